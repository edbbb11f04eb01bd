#include <Locker.h>

#include <Deadline.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

// The lock word says whether the lock is free (0), held (1) or held with threads that may
// be waiting (2). Taking a free lock and giving back one nobody waits for are a single
// atomic operation each; only contention goes through the mutex and the condition
// variable, which also give bounded waits a clock to wait on.
struct BLocker::Data {
	std::atomic<int32> state{0};
	std::atomic<thread_id> owner{-1};
	std::atomic<int32> count{0}; // nesting of the owner's locks
	std::mutex waitLock;
	std::condition_variable waitCondition;

	status_t Acquire(bigtime_t timeout)
	{
		int32 expected = 0;
		if (state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
										  std::memory_order_relaxed))
			return B_OK;
		if (timeout <= 0)
			return B_WOULD_BLOCK;

		BPrivate::Deadline deadline = BPrivate::Deadline::After(timeout);
		std::unique_lock<std::mutex> guard(waitLock);
		while (state.exchange(2, std::memory_order_acquire) != 0) {
			if (deadline.Passed())
				return B_TIMED_OUT;
			deadline.Wait(waitCondition, guard);
		}
		return B_OK;
	}

	void Release()
	{
		if (state.exchange(0, std::memory_order_release) == 2) {
			std::lock_guard<std::mutex> guard(waitLock);
			waitCondition.notify_one();
		}
	}
};


BLocker::BLocker() : BLocker("some BLocker", true)
{
}


BLocker::BLocker(const char* name) : BLocker(name, true)
{
}


BLocker::BLocker(bool benaphoreStyle) : BLocker("some BLocker", benaphoreStyle)
{
}


BLocker::BLocker(const char* name, bool benaphoreStyle) : fData(new Data)
{
	(void)benaphoreStyle; // both styles are the same lock here
	strncpy(fName, name != NULL ? name : "", sizeof(fName) - 1);
	fName[sizeof(fName) - 1] = '\0';
}


BLocker::~BLocker()
{
	// Waiting threads must be gone; a lock still held by the deleting thread is let go.
	if (IsLocked()) {
		fData->count.store(0, std::memory_order_relaxed);
		fData->owner.store(-1, std::memory_order_relaxed);
		fData->Release();
	}
	delete fData;
}


status_t
BLocker::InitCheck() const
{
	return B_OK;
}


bool
BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	if (fData->owner.load(std::memory_order_relaxed) == self) {
		fData->count.fetch_add(1, std::memory_order_relaxed);
		return B_OK;
	}
	status_t status = fData->Acquire(timeout);
	if (status != B_OK)
		return status;
	fData->owner.store(self, std::memory_order_relaxed);
	fData->count.store(1, std::memory_order_relaxed);
	return B_OK;
}


void
BLocker::Unlock()
{
	if (fData->owner.load(std::memory_order_relaxed) != find_thread(NULL))
		return; // only the owner can unlock
	if (fData->count.fetch_sub(1, std::memory_order_relaxed) > 1)
		return;
	fData->owner.store(-1, std::memory_order_relaxed);
	fData->Release();
}


thread_id
BLocker::LockingThread() const
{
	return fData->owner.load(std::memory_order_relaxed);
}


bool
BLocker::IsLocked() const
{
	return fData->owner.load(std::memory_order_relaxed) == find_thread(NULL);
}


int32
BLocker::CountLocks() const
{
	return fData->owner.load(std::memory_order_relaxed) < 0
			   ? 0
			   : fData->count.load(std::memory_order_relaxed);
}
