#ifndef _TEXT_LAYOUT_H
#define _TEXT_LAYOUT_H

// The lines of a text view: where each line starts, how high it is and where its baseline
// lies, laid out in a given width with or without word wrap. After an edit only the lines
// from the edit on are broken again, until a line starts where one started before: with
// greedy wrapping a line depends only on the text from its start, so everything after
// that point is the same as before, shifted. Typing into a long text so costs a line or
// two, not the whole text.
//
// Widths are measured with the fonts of the text's style runs; a tab advances to the next
// multiple of the tab width, counted from the line's start. Private to the kit.

#include <SupportDefs.h>

#include "TextStyleRuns.h"

#include <vector>

namespace BPrivate {

struct TextLine {
	int32 offset; // of its first byte; the line ends where the next one starts
	float top;    // from the top of the text
	float height;
	float ascent; // the baseline lies this far below the top
	float width;  // of the text up to its last visible character
};

class TextLayout {
public:
	TextLayout();

	void SetWidth(float width);
	float Width() const { return fWidth; }
	void SetWrap(bool wrap);
	bool Wrap() const { return fWrap; }
	void SetTabWidth(float width);
	float TabWidth() const { return fTabWidth; }

	// Lays the whole text out again.
	void Rebuild(const char* text, int32 length, const TextStyleRuns& styles);

	// What an update changed: lines firstLine to lastLine are new; with `below`, the lines
	// after them moved up or down.
	struct Change {
		int32 firstLine;
		int32 lastLine;
		bool below;
	};
	// The `removed` bytes at `offset` were replaced by `inserted` bytes.
	Change Update(const char* text, int32 length, const TextStyleRuns& styles, int32 offset,
				  int32 removed, int32 inserted);

	int32 CountLines() const { return (int32)fLines.size(); }
	const TextLine& Line(int32 index) const { return fLines[index]; }
	// Where line `index` ends: the next line's start, or the end of the text.
	int32 LineEnd(int32 index) const;
	// The line that holds `offset`; an offset where a line starts belongs to that line.
	int32 LineAt(int32 offset) const;
	// The line at `y` from the top of the text; above the first line the first one, below
	// the last the last one.
	int32 LineAtY(float y) const;
	float Height() const;
	float MaxLineWidth() const;

	// How far `offset` lies from the start of its line.
	float XOf(const char* text, const TextStyleRuns& styles, int32 line, int32 offset) const;
	// The offset on `line` nearest to `x` from the line's start, up to `limit`.
	int32 OffsetAtX(const char* text, const TextStyleRuns& styles, int32 line, float x,
					int32 limit) const;
	// Where the text from `from` to `to` ends when it starts at `x`.
	float Advance(const char* text, const TextStyleRuns& styles, int32 from, int32 to,
				  float x) const;

private:
	int32 _BreakLine(const char* text, int32 length, const TextStyleRuns& styles, int32 start,
					 float* width) const;
	int32 _FitCharacters(const char* text, const TextStyleRuns& styles, int32 from, int32 to,
						 float x) const;
	TextLine _MakeLine(const TextStyleRuns& styles, int32 start, int32 end, int32 length,
					   float width) const;
	void _PlaceFrom(int32 index);

	std::vector<TextLine> fLines;
	int32 fLength;
	float fWidth;
	float fTabWidth;
	bool fWrap;
};

} // namespace BPrivate

#endif // _TEXT_LAYOUT_H
