#include "EditorListView.h"

#include "CorvaxEditorRow.h"
#include "QueueNavigator.h"
#include "QueueStatus.h"

namespace {

// The logical fields of an entry's row.
const int32 kItemField = 0;
const int32 kLabelField = 1;

} // namespace

EditorListView::EditorListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
							   border_style border, bool showHorizontalScrollbar)
	: BColumnListView(frame, name, resizingMode, flags, border, showHorizontalScrollbar),
	  fStatus(NULL), fNavigator(NULL)
{
}

void
EditorListView::SetQueue(QueueStatus* status, QueueNavigator* navigator)
{
	fStatus = status;
	fNavigator = navigator;
}

void
EditorListView::CellEdited(BRow* row, BColumn* column, const char* previousText)
{
	if (fStatus == NULL)
		return;
	CorvaxEditorRow* entry = static_cast<CorvaxEditorRow*>(row);
	if (column->LogicalFieldNum() == kItemField)
		fStatus->ItemChanged(entry, previousText);
	else if (column->LogicalFieldNum() == kLabelField)
		fStatus->LabelChanged(entry, previousText);
}

// In an item, Command+Enter only commits, as Enter does.
void
EditorListView::EditDone(BRow* row, BColumn* column)
{
	if (fNavigator != NULL && column->LogicalFieldNum() == kLabelField)
		fNavigator->DoneAndNext(static_cast<CorvaxEditorRow*>(row));
}
