#ifndef _QUEUE_STATUS_VIEW_H
#define _QUEUE_STATUS_VIEW_H

// The block below the find field that tells the translator where the table stands: the
// number of entries, how many are still to translate, how many have a problem, how many
// the filter shows (while one is on), and a warning while the slot field holds a slot no
// application looks in. One line each, in string views a test can read.

#include <View.h>

class BStringView;

class QueueStatusView : public BView {
public:
	explicit QueueStatusView(BRect frame);

	// `shown` is -1 while no filter is on.
	void SetCounts(int32 entries, int32 unfinished, int32 problems, int32 shown);
	void SetSlot(int32 slot, bool searched);

private:
	BStringView* _AddLine(const char* name);

	BStringView* fEntries;
	BStringView* fUnfinished;
	BStringView* fProblems;
	BStringView* fShown;
	BStringView* fSlot;
	float fNextTop;
};

#endif // _QUEUE_STATUS_VIEW_H
