/*
 * Draws the rows of a column list and passes mouse and key input on to that list, which holds the
 * rows, columns, colours and selection. Draw walks the shown rows from the first one the update
 * rectangle meets and, within each, the visible columns from left to right; the first visible
 * column also gets the latch and the mark. The input handlers read buttons, modifiers and clicks
 * from the window's current message, so they belong in the window's message handling.
 */
#include "OutlineView.h"

#include <ColumnListView.h>
#include <Message.h>
#include <Window.h>

#include "CellEditor.h"
#include "RowList.h"
#include "ShownRows.h"
#include "TitleView.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

// The bar beside a marked row's first cell.
const float kMarkWidth = 3;

} // namespace

OutlineView::OutlineView(BColumnListView* list, BRect frame)
	: BView(frame, "outlineV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE),
	  fList(list)
{
}

void
OutlineView::Draw(BRect updateRect)
{
	// Cleared ahead of the early returns below, so a draw that finds no rows resets it too.
	fList->fRowsInvalid = false;
	ShownRows* shown = fList->_Shown();
	int32 count = shown->CountRows();
	if (count == 0 || updateRect.top >= shown->TotalHeight())
		return;
	// The clamp keeps an update rectangle that starts above the first row from asking for a
	// negative position.
	int32 first = shown->IndexAt(std::max(0.0f, updateRect.top));
	if (first < 0)
		return;

	const rgb_color* colors = fList->fColors;
	// While a cell is edited the focus lies with the editor, not this view, so the selection takes
	// its colour from the editor's focus.
	bool focused = fList->fEditRow != NULL ? fList->fEditor->IsFocus() : IsFocus();
	rgb_color selection = colors[focused ? B_COLOR_SELECTION : B_COLOR_NON_FOCUS_SELECTION];
	BRect bounds = Bounds();
	float right = std::max(bounds.right, fList->_ColumnsWidth() - 1);
	float latchSpace = fList->_LatchSpace();

	for (int32 index = first; index < count; index++) {
		float top = shown->TopOf(index);
		if (top > updateRect.bottom)
			break;
		BRow* row = shown->RowAt(index);
		// The last pixel line of a row is its divider: a row of height 16 at top 32 has its
		// divider at 47, and its cells end at 46.
		float bottom = top + row->Height() - 1;
		rgb_color background = row->IsSelected() ? selection : colors[B_COLOR_BACKGROUND];
		if (row->IsSelected()) {
			SetHighColor(background);
			FillRect(BRect(updateRect.left, top, updateRect.right, bottom - 1));
		}
		SetHighColor(colors[B_COLOR_ROW_DIVIDER]);
		StrokeLine(BPoint(updateRect.left, bottom),
				   BPoint(std::min(right, updateRect.right), bottom));
		bool marked = row->IsMarked();

		SetLowColor(background);
		rgb_color text = colors[row->IsSelected() ? B_COLOR_SELECTION_TEXT : B_COLOR_TEXT];
		float x = 0;
		bool firstColumn = true;
		for (BColumn* column : fList->fColumns) {
			if (!column->IsVisible())
				continue;
			BRect cell(x, top, x + column->Width(), bottom - 1);
			// A cell includes both its edges, so the next one starts a pixel after its right edge:
			// a width of 100 at 0 covers 0 to 100, and the next column begins at 101.
			x += column->Width() + 1;
			bool markHere = marked && firstColumn;
			if (firstColumn && latchSpace > 0) {
				// With a latch width and latch space of 18, a row at depth 2 has its latch from 36
				// to 53 and its cell content from 54. A row without a latch is indented just the
				// same, so siblings line up.
				float indent = fList->_Depth(row) * fList->fLatchWidth;
				if (row->HasLatch())
					_DrawLatch(BRect(cell.left + indent, cell.top,
									 cell.left + indent + latchSpace - 1, cell.bottom),
							   row);
				cell.left += indent + latchSpace;
			}
			firstColumn = false;
			if (cell.left > updateRect.right)
				break;
			// A deep indent in a narrow column can push the left edge past the right one, which
			// leaves no room to draw in.
			if (cell.right < updateRect.left || !cell.IsValid())
				continue;
			if (markHere)
				_DrawMark(cell, row->IsSelected());
			// Looked up by the column's logical index, so the order in which the columns are shown
			// has no bearing on it.
			BField* field = row->GetField(column->LogicalFieldNum());
			if (field != NULL) {
				SetHighColor(text);
				column->DrawField(field, cell, this);
			}
			// _DrawMark may have left the tint as the low colour; the cells after this one need
			// the row's own background again.
			if (markHere)
				SetLowColor(background);
		}
	}
}

// A marked row's first cell: a bar of the mark colour at its left edge and, unless the
// row is selected, a tint of that colour behind its text. The mark colour's alpha is
// ignored, as the background's may be 0.
void
OutlineView::_DrawMark(BRect cell, bool selected)
{
	rgb_color mark = fList->fColors[B_COLOR_MARK];
	mark.alpha = 255;
	if (!selected) {
		rgb_color background = fList->fColors[B_COLOR_BACKGROUND];
		// One part mark to four parts background: 200 over 100 gives (200 + 400) / 5 = 120. The
		// sums are computed as int, so they cannot wrap before the division.
		rgb_color tint = make_color((uint8)((mark.red + 4 * background.red) / 5),
									(uint8)((mark.green + 4 * background.green) / 5),
									(uint8)((mark.blue + 4 * background.blue) / 5), 255);
		SetHighColor(tint);
		FillRect(cell);
		SetLowColor(tint);
	}
	SetHighColor(mark);
	// Both edges count, hence the - 1: a width of 3 covers left to left + 2, or less in a narrower
	// cell.
	FillRect(
		BRect(cell.left, cell.top, std::min(cell.right, cell.left + kMarkWidth - 1), cell.bottom));
}

void
OutlineView::_DrawLatch(BRect rect, const BRow* row)
{
	// A latch space 18 pixels wide in a row of height 16 has Width() 17 and Height() 14, so the
	// size is 8, placed 4 from the left and 3 from the top. Below a size of 3 no latch is drawn.
	float size = std::min(8.0f, std::min(rect.Width(), rect.Height()) - 2);
	if (size < 3)
		return;
	float left = rect.left + std::floor((rect.Width() - size) / 2);
	float top = rect.top + std::floor((rect.Height() - size) / 2);
	SetHighColor(fList->fColors[B_COLOR_TEXT]);
	if (fList->fLatchStyle == B_BOX_LATCH) {
		BRect box(left, top, left + size, top + size);
		StrokeRect(box);
		float middle = top + std::floor(size / 2);
		StrokeLine(BPoint(left + 2, middle), BPoint(left + size - 2, middle));
		// The second stroke turns the minus of an expanded row into the plus of a collapsed one.
		if (!row->IsExpanded()) {
			float centre = left + std::floor(size / 2);
			StrokeLine(BPoint(centre, top + 2), BPoint(centre, top + size - 2));
		}
		return;
	}
	if (row->IsExpanded())
		FillTriangle(BPoint(left, top + 1), BPoint(left + size, top + 1),
					 BPoint(left + size / 2, top + size - 1));
	else
		FillTriangle(BPoint(left + 1, top), BPoint(left + 1, top + size),
					 BPoint(left + size - 1, top + size / 2));
}

void
OutlineView::MouseDown(BPoint where)
{
	// Without a current message, the press counts as a single primary click with no modifiers.
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	int32 modifierKeys = 0;
	int32 clicks = 1;
	if (BMessage* message = Window()->CurrentMessage()) {
		message->FindInt32("buttons", &buttons);
		message->FindInt32("modifiers", &modifierKeys);
		message->FindInt32("clicks", &clicks);
	}
	fList->_RowsMouseDown(where, (uint32)buttons, (uint32)modifierKeys, clicks);
}

void
OutlineView::KeyDown(const char* bytes, int32 numBytes)
{
	int32 modifierKeys = 0;
	int32 key = 0;
	if (BMessage* message = Window()->CurrentMessage()) {
		message->FindInt32("modifiers", &modifierKeys);
		message->FindInt32("key", &key);
	}
	// Keys that arrive as several bytes, and those the list does not use, go to the base class.
	if (numBytes == 1 && fList->_RowsKeyDown(bytes[0], key, (uint32)modifierKeys))
		return;
	BView::KeyDown(bytes, numBytes);
}

void
OutlineView::MakeFocus(bool focus)
{
	// Compared before and after the base call, so that a call that changes nothing neither
	// notifies the list nor redraws.
	bool had = IsFocus();
	BView::MakeFocus(focus);
	if (had == IsFocus())
		return;
	BMessage* current = Window() != NULL ? Window()->CurrentMessage() : NULL;
	if (IsFocus())
		fList->_RowsFocused(current != NULL && current->what == B_KEY_DOWN);
	else
		Invalidate(); // the selection takes the colour it has without the focus
}

void
OutlineView::FrameResized(float, float)
{
	fList->_FixScrollBars();
}

void
OutlineView::ScrollTo(BPoint where)
{
	BView::ScrollTo(where);
	// The titles follow sideways only, which keeps them above their columns while the rows scroll
	// up and down.
	fList->fTitleView->ScrollTo(BPoint(where.x, 0));
}

} // namespace BPrivate
