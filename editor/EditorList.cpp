#include "EditorList.h"

#include "UndoHistory.h"

#include <Column.h>

EditorList::EditorList(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
					   border_style border, bool showHorizontalScrollbar)
	: BColumnListView(frame, name, resizingMode, flags, border, showHorizontalScrollbar),
	  fHistory(NULL)
{
}

void
EditorList::SetHistory(UndoHistory* history)
{
	fHistory = history;
}

void
EditorList::CellEdited(BRow* row, BColumn* column, const char* previousText)
{
	BColumnListView::CellEdited(row, column, previousText);
	if (fHistory != NULL && row != NULL && column != NULL)
		fHistory->TextChanged(row, column->LogicalFieldNum(), previousText);
}

void
EditorList::SetEditedHook(std::function<void(BRow* row, int32 logicalField)> hook)
{
	fEdited = std::move(hook);
}

void
EditorList::EditCommitted(BRow* row, BColumn* column)
{
	BColumnListView::EditCommitted(row, column);
	if (fEdited && row != NULL && column != NULL)
		fEdited(row, column->LogicalFieldNum());
}
