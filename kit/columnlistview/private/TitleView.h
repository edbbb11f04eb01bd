#ifndef _TITLE_VIEW_H
#define _TITLE_VIEW_H

// The header of a column list: one title per shown column, with the sort keys marked.
// A click on a title sorts by it; dragging the line at a title's right edge resizes the
// column within its limits, and dragging a title elsewhere moves the column there.

#include <View.h>

class BColumn;
class BColumnListView;

namespace BPrivate {

class TitleView : public BView {
public:
	TitleView(BColumnListView* list, BRect frame);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;

private:
	enum Tracking { kNone, kIgnoring, kPressing, kMoving, kResizing };

	BColumn* _ResizableAt(float x) const;

	BColumnListView* fList;
	Tracking fTracking;
	BColumn* fColumn;
	BPoint fStart;
	float fStartWidth;
	bool fControl;
};

} // namespace BPrivate

#endif // _TITLE_VIEW_H
