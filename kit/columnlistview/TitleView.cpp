/*
 * Draws the column titles with their sort indicators and turns mouse gestures on them into list
 * changes. MouseDown picks the gesture: resizing near a right edge, otherwise a press on a title.
 * MouseMoved resizes at once, or turns a press into a move once the mouse has gone far enough.
 * MouseUp then reports a click or moves the column. fTracking, fColumn and the start values carry
 * the gesture between these calls.
 */
#include "TitleView.h"

#include <ColumnListView.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

// How near a title's right edge a press resizes the column, and how far the mouse must
// move before a press on a title becomes a drag that moves it.
const float kResizeSlop = 3;
const float kDragDistance = 4;
const float kIndicatorWidth = 14;

} // namespace

TitleView::TitleView(BColumnListView* list, BRect frame)
	: BView(frame, "titleV", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW), fList(list),
	  fTracking(kNone), fColumn(NULL), fStartWidth(0), fControl(false)
{
}

void
TitleView::Draw(BRect updateRect)
{
	const rgb_color* colors = fList->fColors;
	BRect bounds = Bounds();
	float x = 0;
	for (BColumn* column : fList->fColumns) {
		if (!column->IsVisible())
			continue;
		BRect rect(x, bounds.top, x + column->Width(), bounds.bottom - 1);
		// Advanced before the tests below, so columns skipped on the left still count. The extra
		// pixel is there because a rect from x to x + Width() covers Width() + 1 pixels.
		x += column->Width() + 1;
		if (rect.left > updateRect.right)
			break;
		if (rect.right < updateRect.left)
			continue;

		// The sort keys: a triangle pointing up for ascending, down for descending, the
		// further keys in a lighter shade.
		BRect titleRect = rect;
		for (size_t key = 0; key < fList->fSortKeys.size(); key++) {
			if (fList->fSortKeys[key].column != column)
				continue;
			// Narrows only the title's rect, so the text keeps clear of the triangle, which spans
			// from 11 to 3 pixels left of the right edge.
			titleRect.right -= kIndicatorWidth;
			float left = rect.right - kIndicatorWidth + 3;
			float middle = std::floor((rect.top + rect.bottom) / 2);
			rgb_color shade = colors[B_COLOR_HEADER_TEXT];
			if (key > 0)
				shade = tint_color(colors[B_COLOR_HEADER_BACKGROUND], B_DARKEN_3_TINT);
			SetHighColor(shade);
			if (fList->fSortKeys[key].ascending)
				FillTriangle(BPoint(left, middle + 2), BPoint(left + 8, middle + 2),
							 BPoint(left + 4, middle - 2));
			else
				FillTriangle(BPoint(left, middle - 2), BPoint(left + 8, middle - 2),
							 BPoint(left + 4, middle + 2));
			break;
		}
		if (column->ShowHeading()) {
			SetHighColor(colors[B_COLOR_HEADER_TEXT]);
			SetLowColor(colors[B_COLOR_HEADER_BACKGROUND]);
			column->DrawTitle(titleRect, this);
		}
		SetHighColor(colors[B_COLOR_SEPARATOR_LINE]);
		StrokeLine(BPoint(rect.right, rect.top + 2), BPoint(rect.right, rect.bottom - 2));
	}
	SetHighColor(colors[B_COLOR_SEPARATOR_BORDER]);
	StrokeLine(BPoint(updateRect.left, bounds.bottom), BPoint(updateRect.right, bounds.bottom));
}

BColumn*
TitleView::_ResizableAt(float x) const
{
	// Starting at -1 makes each sum the pixel where Draw puts the separator: a first column 100
	// wide ends at -1 + 101 = 100, and presses from 97 to 103 take hold of it. Columns whose
	// minimum and maximum width are equal are passed over.
	float right = -1;
	for (BColumn* column : fList->fColumns) {
		if (!column->IsVisible())
			continue;
		right += column->Width() + 1;
		if (std::fabs(x - right) <= kResizeSlop && column->MinWidth() < column->MaxWidth())
			return column;
	}
	return NULL;
}

void
TitleView::MouseDown(BPoint where)
{
	int32 modifierKeys = 0;
	if (BMessage* message = Window()->CurrentMessage())
		message->FindInt32("modifiers", &modifierKeys);
	fControl = (modifierKeys & B_CONTROL_KEY) != 0;
	fStart = where;
	// Keeps the moves and the release coming when the mouse leaves the titles, so a gesture gets
	// its end.
	SetMouseEventMask(B_POINTER_EVENTS);

	// A click on the titles while a cell is edited only ends the edit.
	if (fList->GetEditMode()) {
		fList->EndEditing();
		fTracking = kIgnoring;
		return;
	}
	// Tested before the plain press, because the zone round an edge lies on the titles and would
	// otherwise count as a click.
	if (BColumn* column = _ResizableAt(where.x)) {
		fTracking = kResizing;
		fColumn = column;
		fStartWidth = column->Width();
		return;
	}
	fColumn = fList->_ColumnAtX(where.x);
	fTracking = fColumn != NULL ? kPressing : kIgnoring;
}

void
TitleView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	switch (fTracking) {
	case kResizing:
		// Reckoned from the width at the press, not the last one, so rounding does not add up: 100
		// wide, pressed at 200 and now at 215.4, gives 115.
		fColumn->SetWidth(std::round(fStartWidth + where.x - fStart.x));
		break;
	case kPressing:
		// Exactly 4 pixels is still a click. Once moving, the gesture stays a move even if the
		// mouse comes back.
		if (std::fabs(where.x - fStart.x) > kDragDistance)
			fTracking = kMoving;
		break;
	default:
		break;
	}
}

void
TitleView::MouseUp(BPoint where)
{
	Tracking tracking = fTracking;
	BColumn* column = fColumn;
	// The gesture is ended before the list is called, which works from the local copies.
	fTracking = kNone;
	fColumn = NULL;
	if (tracking == kPressing) {
		fList->_TitleClicked(column, fControl);
	} else if (tracking == kMoving) {
		BColumn* over = fList->_ColumnAtX(where.x);
		// A drop behind the last column moves the column to the end; one left of the first, or on
		// its own title, changes nothing.
		if (over == NULL && where.x >= fList->_ColumnsWidth())
			fList->MoveColumn(column, fList->CountColumns() - 1);
		else if (over != NULL && over != column) {
			for (int32 index = 0; index < fList->CountColumns(); index++) {
				if (fList->ColumnAt(index) == over) {
					fList->MoveColumn(column, index);
					break;
				}
			}
		}
	}
}

} // namespace BPrivate
