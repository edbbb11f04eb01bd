#ifndef _ROW_SORTER_H
#define _ROW_SORTER_H

// The thread of a column list that sorts its rows. A click on a title asks for a sort
// from the window's thread; this thread then takes the window's lock (waiting for
// whoever holds it), sorts by the keys the list has at that moment, and lets the lock go.
// Asking again before it got to the rows sorts once.
//
// The list stops the thread when it leaves its window, with that window locked: the
// thread, which cannot get the lock then, gives up its wait and ends.

#include <Messenger.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class BColumnListView;

namespace BPrivate {

class RowSorter {
public:
	explicit RowSorter(BColumnListView* list);
	~RowSorter(); // stops the thread

	// From the window's thread, or with the window locked.
	void Request(const BMessenger& window);
	void Stop();

	// What the thread has been asked and has done so far, for a test that must know it
	// had its chance before it looks whether the rows moved: sorts asked for, and attempts
	// at the window's lock that ended (taken, timed out or the window gone).
	static RowSorter* Of(const BColumnListView* list);
	uint64 CountRequests() const { return fRequests.load(); }
	uint64 CountLockAttempts() const { return fLockAttempts.load(); }

private:
	void _Run();

	BColumnListView* fList;
	std::mutex fLock;
	std::condition_variable fWake;
	std::thread fThread;
	BMessenger fWindow;
	bool fRequested = false;
	bool fStopping = false;
	std::atomic<uint64> fRequests{0};
	std::atomic<uint64> fLockAttempts{0};
};

} // namespace BPrivate

#endif // _ROW_SORTER_H
