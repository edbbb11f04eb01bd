#ifndef _QUEUE_STATUS_H
#define _QUEUE_STATUS_H

// What is left to do in the table, kept current as entries come, change and go: how many
// entries there are, how many are still to translate (an empty label or one still marked
// "TRANSLATE:"), and how many have a problem, each such row marked in the list. A row has
// a problem when the label check finds one of the editor's kinds in its label, judged
// against its reference label when it has one, or when its item appears more than once.
//
// Every change costs the same however large the table is: one row is checked, and the
// rows that share its item are found through a tally of items. Only CheckAll, for when
// the reference labels change, looks at every row.
//
// The window tells it every change to its rows, on its thread or under its lock; each
// change that alters a count or a mark posts one kQueueChanged to the target, until the
// target says it has seen them (Acknowledge), so that a reader adding 100,000 entries
// wakes the window once.

#include <ItemTally.h>
#include <SupportDefs.h>

class BColumnListView;
class BHandler;
class BRow;
class CorvaxEditorRow;

// Posted to the target when the counts or marks changed.
const uint32 kQueueChanged = 'qsCH';

class QueueStatus {
public:
	QueueStatus(BColumnListView* list, BHandler* target);

	// The row is in the list now.
	void RowAdded(CorvaxEditorRow* row);
	// The rows (CorvaxEditorRows) are in the list now, all of them just added: the tally
	// is sized for them once, and the target told once.
	void RowsAdded(BRow* const* rows, int32 count);
	// Room for about `count` more rows, made now in one step, for rows that come in
	// several RowsAdded: the tally is then not grown again on the way (which would read
	// every row it holds once more).
	void Reserve(size_t count);
	// The row is about to leave the list; no edit is open in it.
	void RowRemoving(CorvaxEditorRow* row);
	// The row's item or label changed; the text it had before.
	void ItemChanged(CorvaxEditorRow* row, const char* previousItem);
	void LabelChanged(CorvaxEditorRow* row, const char* previousLabel);
	// Every row is about to go.
	void MakeEmpty();
	// The rows' reference labels changed: every row is judged again.
	void CheckAll();

	int32 CountEntries() const;
	int32 CountUnfinished() const;
	int32 CountProblems() const;

	// Whether a row has a problem, as its mark shows it.
	static bool HasProblem(const CorvaxEditorRow* row);

	// The target handled kQueueChanged: the next change posts another.
	void Acknowledge();

private:
	void _Added(CorvaxEditorRow* row);
	void _Update(CorvaxEditorRow* row, int32 itemCount = -1);
	void _UpdateOther(const char* item, void* known, CorvaxEditorRow* except);
	CorvaxEditorRow* _FindOther(const char* item, CorvaxEditorRow* except) const;
	void _Changed();

	BColumnListView* fList;
	BHandler* fTarget;
	ItemTally fItems;
	int32 fUnfinished;
	int32 fProblems;
	bool fPosted;
};

#endif // _QUEUE_STATUS_H
