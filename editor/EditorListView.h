#ifndef _EDITOR_LIST_VIEW_H
#define _EDITOR_LIST_VIEW_H

// The editor's list of entries: a column list whose committed edits go into the window's
// undo history. Everything else is the column list's own.

#include <ColumnListView.h>

class UndoHistory;

class EditorListView : public BColumnListView {
public:
	EditorListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
				   border_style border, bool showHorizontalScrollbar);

	// Not owned; NULL before the window goes, so that the edit its closing commits is not
	// recorded.
	void SetHistory(UndoHistory* history);

	virtual void CellEdited(BRow* row, BColumn* column, const char* previousText);

private:
	UndoHistory* fHistory;
};

#endif // _EDITOR_LIST_VIEW_H
