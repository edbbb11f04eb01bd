#ifndef _QUEUE_NAVIGATOR_H
#define _QUEUE_NAVIGATOR_H

// Going through the queue: from the current row to the next row shown that is still to
// translate or that has a problem (after the current one, wrapping round, the current one
// last), which becomes current with its label open for editing; and Done and Next, which
// takes the "TRANSLATE:" mark off a label the translator has finished and opens the next
// unfinished label.

#include <SupportDefs.h>

class BColumn;
class BColumnListView;
class BRow;
class CorvaxEditorRow;
class QueueStatus;

class QueueNavigator {
public:
	QueueNavigator(BColumnListView* list, BColumn* labelColumn, QueueStatus* status);

	// The next such row after `from` (the current row when NULL), or NULL when no row
	// shown is one.
	CorvaxEditorRow* NextUnfinished(BRow* from = NULL) const;
	CorvaxEditorRow* NextProblem(BRow* from = NULL) const;

	// Each makes the next such row current and opens its label; false when there is none.
	bool GoToNextUnfinished();
	bool GoToNextProblem();

	// The row's label was just committed by Done and Next.
	void DoneAndNext(CorvaxEditorRow* row);

private:
	template <typename Predicate>
	CorvaxEditorRow* _Next(BRow* from, bool includeFrom, Predicate predicate) const;
	bool _EditLabel(CorvaxEditorRow* row);

	BColumnListView* fList;
	BColumn* fLabelColumn;
	QueueStatus* fStatus;
};

#endif // _QUEUE_NAVIGATOR_H
