#ifndef _EDITOR_LIST_H
#define _EDITOR_LIST_H

// The editor window's list of entries: a column list that tells the window when the user
// has changed an entry's item in place, so that the row's reference label follows the
// new item; whose committed changes go on to the translator's queue, so that its counts
// and marks stay current, and into the window's undo history; and whose Command+Enter in a
// label is the queue's Done and Next (one step of the history with the edit it commits).
// Everything else is the column list's own.

#include <ColumnListView.h>

#include <functional>

class QueueNavigator;
class QueueStatus;
class UndoHistory;

class EditorList : public BColumnListView {
public:
	EditorList(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
			   border_style border, bool showHorizontalScrollbar);

	// Called with the window locked, after the row's field `logicalField` was edited.
	void SetEditedHook(std::function<void(BRow* row, int32 logicalField)> hook);
	// Neither is owned; NULL before the window goes, so that the edit its closing commits
	// reaches neither.
	void SetQueue(QueueStatus* status, QueueNavigator* navigator);
	// Not owned; NULL before the window goes, so that the edit its closing commits is not
	// recorded.
	void SetHistory(UndoHistory* history);

	virtual void EditCommitted(BRow* row, BColumn* column);
	virtual void CellEdited(BRow* row, BColumn* column, const char* previousText);
	virtual void EditDone(BRow* row, BColumn* column);

private:
	std::function<void(BRow*, int32)> fEdited;
	QueueStatus* fStatus;
	QueueNavigator* fNavigator;
	UndoHistory* fHistory;
};

#endif // _EDITOR_LIST_H
