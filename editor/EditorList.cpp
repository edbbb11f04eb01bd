#include "EditorList.h"

#include "CorvaxEditorRow.h"
#include "QueueNavigator.h"
#include "QueueStatus.h"
#include "UndoHistory.h"

#include <Column.h>

#include <string>

namespace {

// The logical fields of an entry's row that the user edits.
const int32 kItemField = 0;
const int32 kLabelField = 1;

} // namespace

EditorList::EditorList(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
					   border_style border, bool showHorizontalScrollbar)
	: BColumnListView(frame, name, resizingMode, flags, border, showHorizontalScrollbar),
	  fStatus(NULL), fNavigator(NULL), fHistory(NULL)
{
}

void
EditorList::SetHistory(UndoHistory* history)
{
	fHistory = history;
}

void
EditorList::SetEditedHook(std::function<void(BRow* row, int32 logicalField)> hook)
{
	fEdited = std::move(hook);
}

void
EditorList::SetQueue(QueueStatus* status, QueueNavigator* navigator)
{
	fStatus = status;
	fNavigator = navigator;
}

void
EditorList::EditCommitted(BRow* row, BColumn* column)
{
	BColumnListView::EditCommitted(row, column);
	if (fEdited && row != NULL && column != NULL)
		fEdited(row, column->LogicalFieldNum());
}

// After EditCommitted, so that a renamed item's row shows the reference label its check
// compares with.
void
EditorList::CellEdited(BRow* row, BColumn* column, const char* previousText)
{
	if (fHistory != NULL)
		fHistory->TextChanged(row, column->LogicalFieldNum(), previousText);
	if (fStatus == NULL)
		return;
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	if (column->LogicalFieldNum() == kItemField)
		fStatus->ItemChanged(entry, previousText);
	else if (column->LogicalFieldNum() == kLabelField)
		fStatus->LabelChanged(entry, previousText);
}

// In an item, Command+Enter only commits, as Enter does. The mark Done and Next takes off
// the label is part of the edit it commits: one step, undone together.
void
EditorList::EditDone(BRow* row, BColumn* column)
{
	if (fNavigator == NULL || column->LogicalFieldNum() != kLabelField)
		return;
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	std::string before = entry->GetLabel();
	fNavigator->DoneAndNext(entry);
	if (fHistory != NULL && before != entry->GetLabel())
		fHistory->TextChanged(row, kLabelField, before.c_str(), true);
}
