/*
 * Hides and shows list rows to fit a text and a toggle. Each setter updates the wanted filter,
 * then one pass over the rows applies it and records it as applied; rows added later are judged by
 * that record.
 */
#include "QueueFilter.h"

#include "CorvaxEditorRow.h"

#include <ColumnListView.h>

QueueFilter::QueueFilter(BColumnListView* list) : fList(list)
{
}

void
QueueFilter::SetText(const char* text)
{
	fText = text != NULL ? text : "";
	fFilter.SetText(fText);
	_Apply();
}

void
QueueFilter::SetUnfinishedOnly(bool unfinishedOnly)
{
	fFilter.SetUnfinishedOnly(unfinishedOnly);
	_Apply();
}

const char*
QueueFilter::Text() const
{
	return fText.c_str();
}

bool
QueueFilter::UnfinishedOnly() const
{
	return fFilter.UnfinishedOnly();
}

bool
QueueFilter::IsActive() const
{
	return fFilter.IsActive();
}

void
QueueFilter::RowAdded(CorvaxEditorRow* row)
{
	if (fApplied.IsActive() && !fApplied.Matches(row->GetItem(), row->GetLabel()))
		fList->SetRowHidden(row, true);
}

int32
QueueFilter::CountShown() const
{
	return fList->CountRows() - fList->CountHiddenRows();
}

void
QueueFilter::_Apply()
{
	// Compared before fApplied is overwritten below: going from "ab" to "abc", rows already hidden
	// cannot match and are skipped.
	bool narrows = fFilter.Narrows(fApplied);
	bool active = fFilter.IsActive();
	for (int32 i = 0; BRow* row = fList->RowAt(i); i++) {
		if (narrows && row->IsHidden())
			continue;
		CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
		bool shown = !active || fFilter.Matches(entry->GetItem(), entry->GetLabel());
		// The flags are opposites, so equal values mean the row must change.
		if (shown == row->IsHidden())
			fList->SetRowHidden(row, !shown);
	}
	fApplied.SetText(fText);
	fApplied.SetUnfinishedOnly(fFilter.UnfinishedOnly());
}
