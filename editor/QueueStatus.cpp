#include "QueueStatus.h"

#include "CorvaxEditorRow.h"

#include <LabelCheck.h>

#include <ColumnListView.h>
#include <Handler.h>
#include <Looper.h>

#include <cstring>

namespace {

uint32
KindsOf(const CorvaxEditorRow* row)
{
	const char* reference = row->GetReference();
	return reference != NULL ? CheckLabel(row->GetLabel(), reference) : CheckLabel(row->GetLabel());
}

// The tally keys every row by the item it has.
std::string_view
ItemOfRow(const void* entry)
{
	return ((const CorvaxEditorRow*)entry)->GetItem();
}

} // namespace

QueueStatus::QueueStatus(BColumnListView* list, BHandler* target)
	: fList(list), fTarget(target), fItems(ItemOfRow), fUnfinished(0), fProblems(0), fPosted(false)
{
}

void
QueueStatus::RowAdded(CorvaxEditorRow* row)
{
	_Added(row);
	_Changed();
}

void
QueueStatus::RowsAdded(BRow* const* rows, int32 count)
{
	if (count <= 0)
		return;
	// Without the room made here the tally grows as it goes, as for single rows.
	fItems.Reserve((size_t)fItems.CountItems() + (size_t)count);
	for (int32 i = 0; i < count; i++)
		_Added((CorvaxEditorRow*)rows[i]);
	_Changed();
}

void
QueueStatus::Reserve(size_t count)
{
	fItems.Reserve((size_t)fItems.CountItems() + count);
}

void
QueueStatus::RowRemoving(CorvaxEditorRow* row)
{
	if (IsUnfinishedLabel(row->GetLabel()))
		fUnfinished--;
	if (row->IsMarked()) {
		row->SetMarked(false);
		fProblems--;
	}
	void* remaining = NULL;
	if (fItems.Remove(row->GetItem(), row, &remaining) == 1)
		_UpdateOther(row->GetItem(), remaining, row);
	_Changed();
}

void
QueueStatus::ItemChanged(CorvaxEditorRow* row, const char* previousItem)
{
	void* other = NULL;
	if (fItems.Remove(previousItem, row, &other) == 1)
		_UpdateOther(previousItem, other, row);
	int32 count = fItems.Add(row->GetItem(), row, &other);
	if (count == 2)
		_UpdateOther(row->GetItem(), other, row);
	_Update(row, count);
	_Changed();
}

void
QueueStatus::LabelChanged(CorvaxEditorRow* row, const char* previousLabel)
{
	fUnfinished +=
		(IsUnfinishedLabel(row->GetLabel()) ? 1 : 0) - (IsUnfinishedLabel(previousLabel) ? 1 : 0);
	_Update(row);
	_Changed();
}

void
QueueStatus::MakeEmpty()
{
	fItems.MakeEmpty();
	fUnfinished = 0;
	fProblems = 0;
	_Changed();
}

void
QueueStatus::CheckAll()
{
	for (int32 i = 0; BRow* row = fList->RowAt(i); i++)
		_Update((CorvaxEditorRow*)row);
	_Changed();
}

int32
QueueStatus::CountEntries() const
{
	return fList->CountRows();
}

int32
QueueStatus::CountUnfinished() const
{
	return fUnfinished;
}

int32
QueueStatus::CountProblems() const
{
	return fProblems;
}

bool
QueueStatus::HasProblem(const CorvaxEditorRow* row)
{
	return row->IsMarked();
}

void
QueueStatus::Acknowledge()
{
	fPosted = false;
}

// A row that comes back (from the history, after the list was emptied) may still carry
// the mark it had: it is not counted yet, so the mark is judged afresh.
void
QueueStatus::_Added(CorvaxEditorRow* row)
{
	if (row->IsMarked())
		row->SetMarked(false);
	const char* label = row->GetLabel();
	if (IsUnfinishedLabel(label))
		fUnfinished++;
	const char* item = row->GetItem();
	void* other = NULL;
	int32 count = fItems.Add(item, row, &other);
	if (count == 2)
		_UpdateOther(item, other, row);
	_Update(row, count);
}

// Marks the row, or takes its mark away, as its label and its item's count (when not
// given, asked of the tally) say.
void
QueueStatus::_Update(CorvaxEditorRow* row, int32 itemCount)
{
	if (itemCount < 0)
		itemCount = fItems.Count(row->GetItem());
	bool problem = (KindsOf(row) & kEditorProblemKinds) != 0 || itemCount > 1;
	if (problem == row->IsMarked())
		return;
	row->SetMarked(problem);
	fProblems += problem ? 1 : -1;
}

// The item's count just became one or two: the one other row with the item changes too.
// The tally names it unless the row it knew went; then the rows are searched once.
void
QueueStatus::_UpdateOther(const char* item, void* known, CorvaxEditorRow* except)
{
	CorvaxEditorRow* other = (CorvaxEditorRow*)known;
	if (other == NULL || other == except) {
		other = _FindOther(item, except);
		if (other == NULL)
			return;
		fItems.Remember(item, other);
	}
	_Update(other);
}

CorvaxEditorRow*
QueueStatus::_FindOther(const char* item, CorvaxEditorRow* except) const
{
	for (int32 i = 0; BRow* row = fList->RowAt(i); i++) {
		CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
		if (entry != except && strcmp(entry->GetItem(), item) == 0)
			return entry;
	}
	return NULL;
}

void
QueueStatus::_Changed()
{
	if (fPosted || fTarget == NULL || fTarget->Looper() == NULL)
		return;
	fPosted = true;
	fTarget->Looper()->PostMessage(kQueueChanged, fTarget);
}
