#include "RowSorter.h"

#include <ColumnListView.h>
#include <Errors.h>
#include <Looper.h>

namespace BPrivate {

namespace {

// How long one attempt to take the window's lock lasts before the thread looks whether
// it is to stop.
const bigtime_t kLockAttempt = 10000;

} // namespace

RowSorter::RowSorter(BColumnListView* list) : fList(list)
{
}

RowSorter::~RowSorter()
{
	Stop();
}

RowSorter*
RowSorter::Of(const BColumnListView* list)
{
	return list->fSorter;
}

void
RowSorter::Request(const BMessenger& window)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindow = window;
	fRequested = true;
	fRequests++;
	fStopping = false;
	if (!fThread.joinable())
		fThread = std::thread(&RowSorter::_Run, this);
	fWake.notify_all();
}

void
RowSorter::Stop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fStopping = true;
		fRequested = false;
		fWake.notify_all();
	}
	if (fThread.joinable())
		fThread.join();
}

void
RowSorter::_Run()
{
	std::unique_lock<std::mutex> lock(fLock);
	while (true) {
		fWake.wait(lock, [this] { return fRequested || fStopping; });
		if (fStopping)
			return;
		BMessenger window = fWindow;

		// Wait for the window's lock without holding this one, so that Stop can be
		// called meanwhile.
		status_t status = B_TIMED_OUT;
		while (status == B_TIMED_OUT) {
			lock.unlock();
			status = window.LockTargetWithTimeout(kLockAttempt);
			fLockAttempts++;
			lock.lock();
			if (fStopping) {
				if (status == B_OK) {
					BLooper* looper = NULL;
					window.Target(&looper);
					if (looper != NULL)
						looper->Unlock();
				}
				return;
			}
		}
		fRequested = false;
		if (status != B_OK)
			continue; // the window is gone

		BLooper* looper = NULL;
		window.Target(&looper);
		lock.unlock();
		if (looper != NULL && (BLooper*)fList->Window() == looper)
			fList->_SortNow();
		if (looper != NULL)
			looper->Unlock();
		lock.lock();
	}
}

} // namespace BPrivate
