#ifndef LOOPER_TEST_SUPPORT_H
#define LOOPER_TEST_SUPPORT_H

// Small tools for the tests of loopers and messengers: a semaphore that a test waits on
// with a bound, a looper that records what it handles, and a bounded wait for a thread.

#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// Long enough for a loaded machine under a sanitizer, short enough to fail a hung test.
const bigtime_t kTestTimeout = 10000000;

class Signal {
public:
	Signal() : fSemaphore(create_sem(0, "test signal")) {}

	~Signal() { delete_sem(fSemaphore); }

	void Raise() { release_sem(fSemaphore); }

	// true when raised before the time ran out.
	bool Wait(bigtime_t timeout = kTestTimeout)
	{
		return acquire_sem_etc(fSemaphore, 1, B_RELATIVE_TIMEOUT, timeout) == B_OK;
	}

private:
	sem_id fSemaphore;
};

inline bool
ThreadEnds(thread_id thread, bigtime_t timeout = kTestTimeout)
{
	status_t status = wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, timeout, NULL);
	return status == B_OK || status == B_BAD_THREAD_ID;
}

// Records the `what` and the "index" field of every message that reaches it, and raises
// `handled` for each one.
class RecordingLooper : public BLooper {
public:
	RecordingLooper(const char* name = "recording looper") : BLooper(name) {}

	void MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fWhats.push_back(message->what);
			fIndices.push_back(message->GetInt32("index", -1));
		}
		handled.Raise();
	}

	std::vector<uint32> Whats()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fWhats;
	}

	std::vector<int32> Indices()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fIndices;
	}

	Signal handled;

private:
	std::mutex fLock;
	std::vector<uint32> fWhats;
	std::vector<int32> fIndices;
};

// Locks and quits a running looper from the test's thread; Quit returns once the
// looper's thread has ended.
inline void
QuitLooper(BLooper* looper)
{
	if (looper->Lock())
		looper->Quit();
}

// Calls on a looper that may be gone, which is what some tests are about: the
// sanitizer's check of the object's type would stop them before the kit can answer.
__attribute__((no_sanitize("vptr"))) inline status_t
LockGoneLooper(BLooper* looper, bigtime_t timeout = B_INFINITE_TIMEOUT)
{
	return looper->LockWithTimeout(timeout);
}

__attribute__((no_sanitize("vptr"))) inline bool
IsGoneLooperLocked(BLooper* looper)
{
	return looper->IsLocked();
}

#endif // LOOPER_TEST_SUPPORT_H
