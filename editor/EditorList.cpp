#include "EditorList.h"

#include <Column.h>

EditorList::EditorList(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
					   border_style border, bool showHorizontalScrollbar)
	: BColumnListView(frame, name, resizingMode, flags, border, showHorizontalScrollbar)
{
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
