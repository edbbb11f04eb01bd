#ifndef _OUTLINE_VIEW_H
#define _OUTLINE_VIEW_H

// The part of a column list that shows the rows, below the titles. It draws only the
// rows that the part being updated touches, and hands clicks and the keys it has the focus
// for to the list. Scrolling it sideways scrolls the titles with it.

#include <View.h>

class BColumnListView;
class BRow;

namespace BPrivate {

class OutlineView : public BView {
public:
	OutlineView(BColumnListView* list, BRect frame);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void FrameResized(float newWidth, float newHeight) override;
	void ScrollTo(BPoint where) override;
	using BView::ScrollTo;

private:
	void _DrawLatch(BRect rect, const BRow* row);
	void _DrawMark(BRect cell, bool selected);

	BColumnListView* fList;
};

} // namespace BPrivate

#endif // _OUTLINE_VIEW_H
