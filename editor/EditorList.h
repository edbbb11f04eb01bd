#ifndef _EDITOR_LIST_H
#define _EDITOR_LIST_H

// The editor window's list of entries: a column list that tells the window when the user
// has changed an entry's item in place, so that the row's reference label follows the
// new item.

#include <ColumnListView.h>

#include <functional>

class EditorList : public BColumnListView {
public:
	EditorList(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
			   border_style border, bool showHorizontalScrollbar);

	// Called with the window locked, after the row's field `logicalField` was edited.
	void SetEditedHook(std::function<void(BRow* row, int32 logicalField)> hook);

	virtual void EditCommitted(BRow* row, BColumn* column);

private:
	std::function<void(BRow*, int32)> fEdited;
};

#endif // _EDITOR_LIST_H
