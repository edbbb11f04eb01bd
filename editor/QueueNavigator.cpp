#include "QueueNavigator.h"

#include "CorvaxEditorRow.h"
#include "QueueStatus.h"

#include <LabelCheck.h>

#include <ColumnListView.h>

#include <cstring>
#include <string>

namespace {

bool
Unfinished(const CorvaxEditorRow* row)
{
	return IsUnfinishedLabel(row->GetLabel());
}

} // namespace

QueueNavigator::QueueNavigator(BColumnListView* list, BColumn* labelColumn, QueueStatus* status)
	: fList(list), fLabelColumn(labelColumn), fStatus(status)
{
}

CorvaxEditorRow*
QueueNavigator::NextUnfinished(BRow* from) const
{
	return _Next(from, true, Unfinished);
}

CorvaxEditorRow*
QueueNavigator::NextProblem(BRow* from) const
{
	return _Next(from, true, QueueStatus::HasProblem);
}

bool
QueueNavigator::GoToNextUnfinished()
{
	return _EditLabel(NextUnfinished());
}

bool
QueueNavigator::GoToNextProblem()
{
	return _EditLabel(NextProblem());
}

void
QueueNavigator::DoneAndNext(CorvaxEditorRow* row)
{
	const char* label = row->GetLabel();
	std::string_view unmarked = UnmarkedLabel(label);
	if (unmarked.size() != strlen(label)) {
		std::string previous(label);
		row->SetLabel(std::string(unmarked).c_str());
		fStatus->LabelChanged(row, previous.c_str());
	}
	// The row just done is not its own next, even when it is still unfinished (empty).
	_EditLabel(_Next(row, false, Unfinished));
}

// The rows shown from the one after `from` to the end, then from the top; `from` itself
// last, if asked for. Without a row to start from, the search starts at the top.
template <typename Predicate>
CorvaxEditorRow*
QueueNavigator::_Next(BRow* from, bool includeFrom, Predicate predicate) const
{
	if (from == NULL)
		from = fList->CurrentRow();
	int32 count = fList->CountRows();
	int32 start = from != NULL ? fList->IndexOf(from) : -1;
	if (start < 0) {
		start = count - 1;
		includeFrom = true;
	}
	for (int32 step = 1; step <= count; step++) {
		if (step == count && !includeFrom)
			break;
		BRow* row = fList->RowAt((start + step) % count);
		if (row->IsHidden())
			continue;
		CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
		if (predicate(entry))
			return entry;
	}
	return NULL;
}

bool
QueueNavigator::_EditLabel(CorvaxEditorRow* row)
{
	if (row == NULL)
		return false;
	return fList->StartEditing(row, fLabelColumn);
}
