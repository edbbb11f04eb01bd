#ifndef _EDITOR_LIST_VIEW_H
#define _EDITOR_LIST_VIEW_H

// The editor's list of entries: a column list whose committed edits go on to the queue's
// status, and whose Command+Enter in a label is Done and Next. Everything else is the
// column list's own.

#include <ColumnListView.h>

class QueueNavigator;
class QueueStatus;

class EditorListView : public BColumnListView {
public:
	EditorListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
				   border_style border, bool showHorizontalScrollbar);

	// Neither is owned; NULL before the window goes, so that the edit its closing commits
	// reaches neither.
	void SetQueue(QueueStatus* status, QueueNavigator* navigator);

	virtual void CellEdited(BRow* row, BColumn* column, const char* previousText);
	virtual void EditDone(BRow* row, BColumn* column);

private:
	QueueStatus* fStatus;
	QueueNavigator* fNavigator;
};

#endif // _EDITOR_LIST_VIEW_H
