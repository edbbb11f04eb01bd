#ifndef _QUEUE_FILTER_H
#define _QUEUE_FILTER_H

// The find field's text and the "unfinished only" toggle, applied to the editor's list:
// the rows the filter does not let through are hidden, never taken out, so every reader,
// writer, count and check still sees every entry in its order. A row added while the
// filter is on is hidden if the filter would hide it (the window shows a new row all the
// same); a row edited stays where it is until the filter changes.
//
// A text that only narrows the last one (typed on at its end) asks only the rows still
// shown again.

#include <EntryFilter.h>

#include <SupportDefs.h>

#include <string>

class BColumnListView;
class CorvaxEditorRow;

class QueueFilter {
public:
	explicit QueueFilter(BColumnListView* list);

	// Each applies the filter to the rows at once.
	void SetText(const char* text);
	void SetUnfinishedOnly(bool unfinishedOnly);

	const char* Text() const;
	bool UnfinishedOnly() const;
	bool IsActive() const;

	// The row is in the list now.
	void RowAdded(CorvaxEditorRow* row);
	int32 CountShown() const;

private:
	void _Apply();

	BColumnListView* fList;
	std::string fText;
	EntryFilter fFilter;  // as set
	EntryFilter fApplied; // as the rows show it
};

#endif // _QUEUE_FILTER_H
