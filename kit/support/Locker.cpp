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
//
// A thread that takes the lock may delete it at once, while the thread that gave it back
// is still waking a waiter. The waking thread therefore holds a reference to this data
// across the wake-up, and the data goes with the last reference.
struct BLocker::Data {
	std::atomic<int32> state{0};
	std::atomic<int32> references{1};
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

	// May delete the data: the caller touches nothing of it afterwards.
	void Release()
	{
		int32 expected = 1;
		if (state.compare_exchange_strong(expected, 0, std::memory_order_release,
										  std::memory_order_relaxed))
			return;
		// Only waiters change the word while it is held, and only to 2.
		references.fetch_add(1, std::memory_order_relaxed);
		state.store(0, std::memory_order_release);
		{
			std::lock_guard<std::mutex> guard(waitLock);
			waitCondition.notify_one();
		}
		Dereference();
	}

	void Dereference()
	{
		if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
			delete this;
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
	Data* data = fData;
	if (IsLocked()) {
		data->count.store(0, std::memory_order_relaxed);
		data->owner.store(-1, std::memory_order_relaxed);
		data->references.fetch_add(1, std::memory_order_relaxed);
		data->Release();
		data->Dereference();
	}
	data->Dereference();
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

// The locker itself may be gone once the lock is given back: only `data` is used.
void
BLocker::Unlock()
{
	Data* data = fData;
	if (data->owner.load(std::memory_order_relaxed) != find_thread(NULL))
		return; // only the owner can unlock
	if (data->count.fetch_sub(1, std::memory_order_relaxed) > 1)
		return;
	data->owner.store(-1, std::memory_order_relaxed);
	data->Release();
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
