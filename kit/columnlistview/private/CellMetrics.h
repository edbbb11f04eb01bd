#ifndef _CELL_METRICS_H
#define _CELL_METRICS_H

// Where text sits in a cell of a column list, shared by the columns that draw it and the
// editor that opens over it, so that text does not move when an edit begins.

#include <Font.h>
#include <Rect.h>

#include <cmath>

namespace BPrivate {

// Between a cell's left or right edge and its text.
const float kCellTextMargin = 8;

// The baseline of one line of text in the font, centred in `rect`.
inline float
CellBaseline(BRect rect, const font_height& height)
{
	float textHeight = height.ascent + height.descent;
	return rect.top + std::floor((rect.Height() + 1 - textHeight) / 2) + std::ceil(height.ascent);
}

} // namespace BPrivate

#endif // _CELL_METRICS_H
