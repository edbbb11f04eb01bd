/*
 * Keeps the fonts and colours of a text as a sorted list of runs, each holding only its start; a
 * run lasts until the next begins. The list always has a run, and the first starts at 0. The owner
 * of the text reports each insertion and removal after making it, with the text's new length, so
 * that the offsets stay in step. Apply() cuts runs at the ends of its range, restyles those
 * between and merges equal neighbours.
 */
#include "TextStyleRuns.h"

#include <algorithm>

namespace BPrivate {

// Copies just the properties named in `mode`. Only the full mask copies the font object as a
// whole.
void
ApplyFont(BFont* target, const BFont& source, uint32 mode)
{
	if ((mode & B_FONT_ALL) == B_FONT_ALL) {
		*target = source;
		return;
	}
	if ((mode & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		source.GetFamilyAndStyle(&family, &style);
		target->SetFamilyAndStyle(family, style);
	}
	if ((mode & B_FONT_SIZE) != 0)
		target->SetSize(source.Size());
	if ((mode & B_FONT_SHEAR) != 0)
		target->SetShear(source.Shear());
	if ((mode & B_FONT_ROTATION) != 0)
		target->SetRotation(source.Rotation());
	if ((mode & B_FONT_SPACING) != 0)
		target->SetSpacing(source.Spacing());
	if ((mode & B_FONT_ENCODING) != 0)
		target->SetEncoding(source.Encoding());
	if ((mode & B_FONT_FACE) != 0)
		target->SetFace(source.Face());
	if ((mode & B_FONT_FLAGS) != 0)
		target->SetFlags(source.Flags());
}

TextStyleRuns::TextStyleRuns(const TextStyle& style)
{
	SetTo(style);
}

void
TextStyleRuns::SetTo(const TextStyle& style)
{
	fRuns.clear();
	fRuns.push_back(Run{0, style});
}

// An offset on a boundary belongs to the run that begins there: for runs at 0, 5 and 9, offset 5
// gives 1 and 20 gives 2.
int32
TextStyleRuns::IndexAt(int32 offset) const
{
	auto after = std::upper_bound(fRuns.begin(), fRuns.end(), offset,
								  [](int32 value, const Run& run) { return value < run.offset; });
	if (after == fRuns.begin())
		return 0;
	return (int32)(after - fRuns.begin()) - 1;
}

// The last run has no successor, so the caller supplies where the text ends.
int32
TextStyleRuns::EndOf(int32 index, int32 textLength) const
{
	if (index + 1 < (int32)fRuns.size())
		return fRuns[index + 1].offset;
	return textLength;
}

void
TextStyleRuns::Inserted(int32 offset, int32 length, int32 textLength, const TextStyle* style)
{
	if (length <= 0)
		return;
	// Runs that begin at the insertion point move behind the new text, which so joins the
	// run before it; the first run always stays at 0.
	for (size_t i = 1; i < fRuns.size(); i++) {
		// With runs at 0 and 5, inserting 3 bytes at 5 moves the second run to 8, and the new
		// bytes take the first run's style.
		if (fRuns[i].offset >= offset)
			fRuns[i].offset += length;
	}
	if (style != NULL)
		Apply(offset, offset + length, textLength, &style->font, B_FONT_ALL, &style->color);
}

// `from` and `to` are offsets in the text before the removal, `textLength` is the length after it.
void
TextStyleRuns::Removed(int32 from, int32 to, int32 textLength)
{
	int32 length = to - from;
	if (length <= 0)
		return;
	// Removing 3 to 8 from runs at 0, 4, 6 and 10 gives 0, 3, 3 and 5. The run from 6 survives at
	// 3, since it still covers what was 8 to 10.
	for (size_t i = 1; i < fRuns.size(); i++) {
		int32& start = fRuns[i].offset;
		if (start >= to)
			start -= length;
		else if (start > from)
			start = from;
	}
	// Of the runs squeezed together at `from`, the last one holds what followed the gap.
	std::vector<Run> kept;
	kept.reserve(fRuns.size());
	for (const Run& run : fRuns) {
		if (!kept.empty() && kept.back().offset == run.offset)
			kept.back() = run;
		else
			kept.push_back(run);
	}
	// Runs at or behind the new end cover nothing. One run is kept even for empty text, so its
	// style is there for what is typed next.
	while (kept.size() > 1 && kept.back().offset >= textLength)
		kept.pop_back();
	kept.front().offset = 0;
	fRuns.swap(kept);
	_Merge();
}

void
TextStyleRuns::Apply(int32 from, int32 to, int32 textLength, const BFont* font, uint32 mode,
					 const rgb_color* color)
{
	if (from >= to)
		return;
	// After both cuts every run lies wholly inside or outside the range. Applying to 3 to 6 in a
	// single run over 10 bytes gives runs at 0, 3 and 6, and only the middle one changes.
	_SplitAt(from, textLength);
	_SplitAt(to, textLength);
	for (Run& run : fRuns) {
		if (run.offset < from || run.offset >= to)
			continue;
		if (font != NULL)
			ApplyFont(&run.style.font, *font, mode);
		if (color != NULL)
			run.style.color = *color;
	}
	_Merge();
}

void
TextStyleRuns::_SplitAt(int32 offset, int32 textLength)
{
	// The start of the text already begins a run, and a run at its end would be empty.
	if (offset <= 0 || offset >= textLength)
		return;
	int32 index = IndexAt(offset);
	if (fRuns[index].offset == offset)
		return;
	fRuns.insert(fRuns.begin() + index + 1, Run{offset, fRuns[index].style});
}

// Dropping a run extends the one before it. Indexes and references to runs taken before this call
// no longer hold.
void
TextStyleRuns::_Merge()
{
	std::vector<Run> merged;
	merged.reserve(fRuns.size());
	for (const Run& run : fRuns) {
		if (!merged.empty() && merged.back().style == run.style)
			continue;
		merged.push_back(run);
	}
	fRuns.swap(merged);
}

} // namespace BPrivate
