/*
 * Reports cell edits to whichever history was set last, by row, logical field and the text before
 * the edit.
 */
#include "EditorListView.h"

#include "UndoHistory.h"

EditorListView::EditorListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
							   border_style border, bool showHorizontalScrollbar)
	: BColumnListView(frame, name, resizingMode, flags, border, showHorizontalScrollbar),
	  fHistory(NULL)
{
}

void
EditorListView::SetHistory(UndoHistory* history)
{
	fHistory = history;
}

void
EditorListView::CellEdited(BRow* row, BColumn* column, const char* previousText)
{
	// With no history, as right after construction, the edit goes unrecorded.
	if (fHistory != NULL)
		fHistory->TextChanged(row, column->LogicalFieldNum(), previousText);
}
