/*
 * Breaks styled UTF-8 text into lines and converts between byte offsets, line numbers and
 * coordinates. Rebuild() lays out everything, while Update() lays out only from the edited line
 * until the new breaks meet an old one, then shifts the rest. Both find each line's end with
 * _BreakLine(), measure it with _MakeLine() and stack the lines with _PlaceFrom(). The layout
 * keeps no text or styles of its own, so callers pass them each time, and the queries are right
 * only if Rebuild() or Update() has run since the last change.
 */
#include "TextLayout.h"

#include "UTF8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BPrivate {

namespace {

bool
IsBlank(char c)
{
	return c == ' ' || c == '\t';
}

// The end of the line's visible text: without its newline and the blanks before it.
int32
VisibleEnd(const char* text, int32 start, int32 end)
{
	// At most one newline goes, then the blanks before it: "ab  \n" ends at 2. A line of blanks
	// alone ends at its start and so has no visible width.
	if (end > start && text[end - 1] == '\n')
		end--;
	while (end > start && IsBlank(text[end - 1]))
		end--;
	return end;
}

} // namespace

TextLayout::TextLayout() : fLength(0), fWidth(0), fTabWidth(28), fWrap(false)
{
}

void
TextLayout::SetWidth(float width)
{
	fWidth = width;
}

void
TextLayout::SetWrap(bool wrap)
{
	fWrap = wrap;
}

void
TextLayout::SetTabWidth(float width)
{
	// Advance() divides by the tab width, so it must stay above zero.
	fTabWidth = width > 0 ? width : 1;
}

// The x after the text from `from` to `to`, when `from` stands at `x`. `x` counts from the line's
// start, since tab stops do; measuring a piece from 0 would put its tabs in the wrong place. Each
// style run is measured in its own font.
float
TextLayout::Advance(const char* text, const TextStyleRuns& styles, int32 from, int32 to,
					float x) const
{
	int32 run = styles.IndexAt(from);
	int32 position = from;
	while (position < to) {
		int32 runEnd = std::min(to, styles.EndOf(run, to));
		const BFont& font = styles.RunAt(run).style.font;
		while (position < runEnd) {
			int32 stop = position;
			while (stop < runEnd && text[stop] != '\t' && text[stop] != '\n')
				stop++;
			if (stop > position)
				x += font.StringWidth(text + position, stop - position);
			if (stop < runEnd) {
				// A tab goes to the next stop and always moves: with stops every 28, both x = 30
				// and x = 28 lead to 56. A newline is passed over without any width.
				if (text[stop] == '\t')
					x = (std::floor(x / fTabWidth) + 1) * fTabWidth;
				stop++;
			}
			position = stop;
		}
		run++;
	}
	return x;
}

// Where the line that starts at `start` ends, and the width of its visible text.
int32
TextLayout::_BreakLine(const char* text, int32 length, const TextStyleRuns& styles, int32 start,
					   float* width) const
{
	// Without wrap only a newline or the end of the text ends a line. The newline belongs to the
	// line it ends, so the next one starts behind it.
	if (!fWrap) {
		const void* newline = memchr(text + start, '\n', (size_t)(length - start));
		int32 end = newline != NULL ? (int32)((const char*)newline - text) + 1 : length;
		*width = Advance(text, styles, start, VisibleEnd(text, start, end), 0);
		return end;
	}

	// `x` runs over everything passed so far, `visible` stops at the last word, so blanks at the
	// end do not count in the line's width.
	float x = 0;
	float visible = 0;
	int32 position = start;
	while (position < length) {
		char c = text[position];
		if (c == '\n') {
			*width = visible;
			return position + 1;
		}
		int32 stop = position;
		if (IsBlank(c)) {
			// Blanks hang past the edge: they never push a line over.
			while (stop < length && IsBlank(text[stop]))
				stop++;
			x = Advance(text, styles, position, stop, x);
			position = stop;
			continue;
		}
		// A word is everything up to the next blank or newline. In a width of 100, words of 40
		// with blanks of 5 reach 40 and 85; the third would reach 130, so the line ends where it
		// starts, with a width of 85.
		while (stop < length && !IsBlank(text[stop]) && text[stop] != '\n')
			stop++;
		float next = Advance(text, styles, position, stop, x);
		if (next <= fWidth) {
			x = visible = next;
			position = stop;
			continue;
		}
		// A word that is not at the line's start moves down whole, even one too wide for any line;
		// it is split only when the next line begins with it.
		if (position > start) {
			*width = visible;
			return position;
		}
		// A word wider than the line: as much of it as fits, one character at least.
		int32 end = _FitCharacters(text, styles, position, stop, x);
		*width = Advance(text, styles, position, end, x);
		return end;
	}
	*width = visible;
	return length;
}

// The end of the longest stretch of whole characters that stays within the width. The first
// character is taken unmeasured, so even a width of 0 moves the line on.
int32
TextLayout::_FitCharacters(const char* text, const TextStyleRuns& styles, int32 from, int32 to,
						   float x) const
{
	std::vector<int32> ends;
	for (int32 offset = NextCharOffset(text, to, from); offset <= to;
		 offset = NextCharOffset(text, to, offset)) {
		ends.push_back(offset);
		if (offset == to)
			break;
	}
	size_t low = 0; // ends[low] always taken
	size_t high = ends.size();
	// A binary search, which relies on the width growing with the text. For four characters of 30
	// in a width of 100, the third end (90) fits and the fourth (120) does not, so ends[2] is
	// returned.
	while (high - low > 1) {
		size_t middle = (low + high) / 2;
		if (Advance(text, styles, from, ends[middle], x) <= fWidth)
			low = middle;
		else
			high = middle;
	}
	return ends.empty() ? to : ends[low];
}

TextLine
TextLayout::_MakeLine(const TextStyleRuns& styles, int32 start, int32 end, int32 length,
					  float width) const
{
	TextLine line;
	line.offset = start;
	// Only a placeholder: _PlaceFrom() sets the top once the line stands in the list.
	line.top = 0;
	line.width = width;
	float ascent = 0;
	float descent = 0;
	// The empty line after a final newline starts at `length`, where there is no character, so it
	// takes the style of the last one. Empty text uses the first run.
	int32 first = styles.IndexAt(std::min(start, std::max(0, length - 1)));
	int32 last = end > start ? styles.IndexAt(end - 1) : first;
	for (int32 run = first; run <= last; run++) {
		font_height height;
		styles.RunAt(run).style.font.GetHeight(&height);
		ascent = std::max(ascent, std::ceil(height.ascent));
		descent = std::max(descent, std::ceil(height.descent + height.leading));
	}
	line.ascent = ascent;
	line.height = ascent + descent;
	return line;
}

void
TextLayout::Rebuild(const char* text, int32 length, const TextStyleRuns& styles)
{
	fLines.clear();
	fLength = length;
	int32 position = 0;
	while (true) {
		float width;
		int32 end = _BreakLine(text, length, styles, position, &width);
		// Forces a step of one character should a break make no progress; otherwise the loop would
		// not end.
		if (end <= position && position < length)
			end = NextCharOffset(text, length, position);
		fLines.push_back(_MakeLine(styles, position, end, length, width));
		if (end >= length) {
			// Text that ends in a newline gets an empty last line for the insertion point: "a\n"
			// has lines at 0 and 2. Empty text still gets one line, so the list is never empty
			// after a rebuild.
			if (end > position && text[end - 1] == '\n')
				fLines.push_back(_MakeLine(styles, length, length, length, 0));
			break;
		}
		position = end;
	}
	_PlaceFrom(0);
}

// `text` and `styles` are already the changed ones, while fLines still describes the old text.
// `offset` is the same in both, and behind the edit old and new offsets differ by `delta`.
TextLayout::Change
TextLayout::Update(const char* text, int32 length, const TextStyleRuns& styles, int32 offset,
				   int32 removed, int32 inserted)
{
	Change change;
	if (fLines.empty()) {
		Rebuild(text, length, styles);
		change.firstLine = 0;
		change.lastLine = CountLines() - 1;
		change.below = true;
		return change;
	}

	// Replacing 2 bytes at 10 with 5 gives a delta of 3, an old edit end of 12 and a new one of
	// 15.
	int32 delta = inserted - removed;
	int32 oldEditEnd = offset + removed;
	int32 newEditEnd = offset + inserted;
	int32 editLine = LineAt(offset);
	// With wrap, a shorter word may now fit at the end of the line before.
	int32 first = fWrap && editLine > 0 ? editLine - 1 : editLine;
	// Must be read before the lines are replaced; it later tells whether the line before the edit
	// kept its break.
	int32 firstOldEnd = LineEnd(first);

	std::vector<TextLine> lines;
	int32 reuse = CountLines(); // the first old line that stays, shifted
	int32 position = fLines[first].offset;
	while (true) {
		float width;
		int32 end = _BreakLine(text, length, styles, position, &width);
		if (end <= position && position < length)
			end = NextCharOffset(text, length, position);
		lines.push_back(_MakeLine(styles, position, end, length, width));
		if (end >= length) {
			if (end > position && text[end - 1] == '\n')
				lines.push_back(_MakeLine(styles, length, length, length, 0));
			break;
		}
		// Old lines can be kept only from a break that lies behind the edit in both texts. With a
		// delta of 3, a new line ending at 23 looks for an old line starting at 20; from there on
		// the text is the same, and so are the breaks.
		if (end >= newEditEnd && end - delta >= oldEditEnd) {
			int32 old = LineAt(end - delta);
			if (old > first && fLines[old].offset == end - delta) {
				reuse = old;
				break;
			}
		}
		position = end;
	}

	float oldHeight = 0;
	for (int32 i = first; i < reuse; i++)
		oldHeight += fLines[i].height;
	float newHeight = 0;
	for (const TextLine& line : lines)
		newHeight += line.height;
	int32 replaced = reuse - first;

	// The line before the edit is unchanged when it still ends where it did.
	bool firstSame = first < editLine && lines.size() > 1 && lines[1].offset == firstOldEnd;

	// Lines that stay need only their offsets moved; _PlaceFrom() below renews their tops.
	for (int32 i = reuse; i < CountLines(); i++)
		fLines[i].offset += delta;
	fLines.erase(fLines.begin() + first, fLines.begin() + reuse);
	fLines.insert(fLines.begin() + first, lines.begin(), lines.end());
	fLength = length;
	_PlaceFrom(first);

	change.firstLine = firstSame ? first + 1 : first;
	change.lastLine = first + (int32)lines.size() - 1;
	// Lines further down move only if the number of lines or their total height changed; otherwise
	// redrawing firstLine to lastLine is enough.
	change.below = (int32)lines.size() != replaced || newHeight != oldHeight;
	return change;
}

// Needs the line before `index` to be placed already, as its bottom is where this one begins.
void
TextLayout::_PlaceFrom(int32 index)
{
	float top = index > 0 ? fLines[index - 1].top + fLines[index - 1].height : 0;
	for (size_t i = (size_t)index; i < fLines.size(); i++) {
		fLines[i].top = top;
		top += fLines[i].height;
	}
}

// Counts the newline or trailing blanks as part of the line. The last line has no successor to
// bound it and ends with the text.
int32
TextLayout::LineEnd(int32 index) const
{
	if (index + 1 < CountLines())
		return fLines[index + 1].offset;
	return fLength;
}

int32
TextLayout::LineAt(int32 offset) const
{
	auto after =
		std::upper_bound(fLines.begin(), fLines.end(), offset,
						 [](int32 value, const TextLine& line) { return value < line.offset; });
	if (after == fLines.begin())
		return 0;
	return (int32)(after - fLines.begin()) - 1;
}

// Clamps at both ends: a y above the text gives the first line, one below it the last.
int32
TextLayout::LineAtY(float y) const
{
	if (fLines.empty())
		return 0;
	auto after =
		std::upper_bound(fLines.begin(), fLines.end(), y,
						 [](float value, const TextLine& line) { return value < line.top; });
	if (after == fLines.begin())
		return 0;
	return (int32)(after - fLines.begin()) - 1;
}

float
TextLayout::Height() const
{
	if (fLines.empty())
		return 0;
	return fLines.back().top + fLines.back().height;
}

float
TextLayout::MaxLineWidth() const
{
	float width = 0;
	for (const TextLine& line : fLines)
		width = std::max(width, line.width);
	return width;
}

float
TextLayout::XOf(const char* text, const TextStyleRuns& styles, int32 line, int32 offset) const
{
	int32 start = fLines[line].offset;
	// Measured from the line's start so that tabs fall on the right stops. An offset before the
	// line counts as its start.
	return Advance(text, styles, start, std::max(start, offset), 0);
}

// `limit` is the furthest offset that may be returned. It lets the caller keep the result before a
// newline or a wrapped line's break.
int32
TextLayout::OffsetAtX(const char* text, const TextStyleRuns& styles, int32 line, float x,
					  int32 limit) const
{
	int32 start = fLines[line].offset;
	if (x <= 0 || limit <= start)
		return start;
	// The widest offset still left of x, then whichever of it and the next is nearer.
	int32 low = start;
	float lowX = 0;
	int32 high = limit;
	float highX = XOf(text, styles, line, limit);
	if (x >= highX)
		return limit;
	while (true) {
		// The middle is moved back to a character's start; if that is `low` again, the next
		// character is tried, and reaching `high` means that the two are neighbours.
		int32 middle = CharStart(text, limit, low + (high - low) / 2);
		if (middle <= low)
			middle = NextCharOffset(text, limit, low);
		if (middle >= high)
			break;
		float middleX = XOf(text, styles, line, middle);
		if (middleX <= x) {
			low = middle;
			lowX = middleX;
		} else {
			high = middle;
			highX = middleX;
		}
	}
	// With characters 10 wide and x = 26, the search ends between 2 (at 20) and 3 (at 30); 26 is
	// nearer to 30, so the answer is 3. A tie goes to the left.
	return x - lowX <= highX - x ? low : high;
}

} // namespace BPrivate
