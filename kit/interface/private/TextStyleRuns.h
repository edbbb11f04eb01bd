#ifndef _TEXT_STYLE_RUNS_H
#define _TEXT_STYLE_RUNS_H

// The fonts and colours of a text view's text: runs, each from its offset to the next
// run's, the first at 0. There is always at least one run, so that even an empty text has
// the style new text is typed in. Neighbouring runs always differ. Private to the kit.

#include <Font.h>
#include <GraphicsDefs.h>

#include <vector>

namespace BPrivate {

struct TextStyle {
	BFont font;
	rgb_color color;

	bool operator==(const TextStyle& other) const
	{
		return font == other.font && color == other.color;
	}
	bool operator!=(const TextStyle& other) const { return !(*this == other); }
};

// Copies the properties `mode` names (B_FONT_SIZE, ...) from `source` into `target`.
void ApplyFont(BFont* target, const BFont& source, uint32 mode);

class TextStyleRuns {
public:
	struct Run {
		int32 offset;
		TextStyle style;
	};

	explicit TextStyleRuns(const TextStyle& style);

	// One run over everything.
	void SetTo(const TextStyle& style);

	int32 CountRuns() const { return (int32)fRuns.size(); }
	const Run& RunAt(int32 index) const { return fRuns[index]; }
	// The run that holds the byte at `offset`.
	int32 IndexAt(int32 offset) const;
	const TextStyle& StyleAt(int32 offset) const { return fRuns[IndexAt(offset)].style; }
	// Where run `index` ends, in a text of `textLength` bytes.
	int32 EndOf(int32 index, int32 textLength) const;

	// `length` bytes were inserted at `offset`, making the text `textLength` bytes long;
	// they take the style of the text before them (of the first run at the start), or
	// `style` when one is given.
	void Inserted(int32 offset, int32 length, int32 textLength, const TextStyle* style = NULL);
	// The bytes from `from` to `to` were removed, leaving `textLength` bytes.
	void Removed(int32 from, int32 to, int32 textLength);
	// The text from `from` to `to` takes the properties of `font` that `mode` names (none
	// without a font) and `color` (if given).
	void Apply(int32 from, int32 to, int32 textLength, const BFont* font, uint32 mode,
			   const rgb_color* color);

private:
	void _SplitAt(int32 offset, int32 textLength);
	void _Merge();

	std::vector<Run> fRuns;
};

} // namespace BPrivate

#endif // _TEXT_STYLE_RUNS_H
