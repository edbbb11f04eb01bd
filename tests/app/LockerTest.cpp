/*
 * Checks BLocker for nesting, timeouts, ownership, hand-over to a waiting thread and mutual
 * exclusion. Several tests hold the lock in the test thread, let AttemptLock try it on a second
 * thread, and read the shared LockAttempt once its done signal is raised. Lock and record live on
 * the test's stack, so a passing test also waits for the thread to end before it returns.
 */
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include "LooperTestSupport.h"
#include "ThreadState.h"

#include <atomic>

namespace {

// Only status is atomic, because a test may poll it during the attempt; B_ERROR there means the
// attempt has not returned yet. The plain fields may be read only after done.Wait().
struct LockAttempt {
	LockAttempt(BLocker* target, bigtime_t wait) : locker(target), timeout(wait) {}

	BLocker* locker;
	bigtime_t timeout;
	Signal ready;
	Signal done;
	std::atomic<status_t> status{B_ERROR};
	bool lockedHere = false;
	thread_id owner = -1;
	int32 count = -1;
};

// Tries the lock from another thread and reports what that thread saw.
status_t
AttemptLock(void* data)
{
	LockAttempt* attempt = (LockAttempt*)data;
	// Raised before the lock call, so ready says only that the attempt is about to start, not that
	// the thread is already waiting.
	attempt->ready.Raise();
	attempt->status = attempt->locker->LockWithTimeout(attempt->timeout);
	// Asked after a failed attempt too: IsLocked() answers for the calling thread, while
	// LockingThread() names whoever holds the lock.
	attempt->lockedHere = attempt->locker->IsLocked();
	attempt->owner = attempt->locker->LockingThread();
	attempt->count = attempt->locker->CountLocks();
	if (attempt->status == B_OK)
		attempt->locker->Unlock();
	attempt->done.Raise();
	return B_OK;
}

thread_id
AttemptInThread(LockAttempt* attempt)
{
	thread_id thread = spawn_thread(AttemptLock, "attempt", B_NORMAL_PRIORITY, attempt);
	resume_thread(thread);
	return thread;
}

struct Counter {
	BLocker locker;
	int64 value = 0;
};

status_t
CountUp(void* data)
{
	Counter* counter = (Counter*)data;
	for (int i = 0; i < 20000; i++) {
		if (!counter->locker.Lock())
			return B_ERROR;
		// Even rounds go through the counts 1, 2, 1, 0 and odd rounds 1, 0. The increment is a
		// plain one, so a lock that let two threads in could lose updates.
		if (i % 2 == 0)
			counter->locker.Lock(); // nested
		counter->value++;
		if (i % 2 == 0)
			counter->locker.Unlock();
		counter->locker.Unlock();
	}
	return B_OK;
}

} // namespace

TEST(Locker, NestedLocksOfTheOwnerKeepOthersOut)
{
	BLocker locker("nested");
	ASSERT_TRUE(locker.Lock());
	ASSERT_TRUE(locker.Lock());
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.LockingThread(), find_thread(NULL));
	EXPECT_EQ(locker.CountLocks(), 2);

	// The timeout is in microseconds: 20000 waits 20 ms and ends in B_TIMED_OUT, while the 0 used
	// further down does not wait and gives B_WOULD_BLOCK.
	LockAttempt whileTwice{&locker, 20000};
	thread_id thread = AttemptInThread(&whileTwice);
	ASSERT_TRUE(whileTwice.done.Wait());
	EXPECT_EQ(whileTwice.status.load(), B_TIMED_OUT);
	EXPECT_FALSE(whileTwice.lockedHere);
	EXPECT_EQ(whileTwice.owner, find_thread(NULL));
	EXPECT_TRUE(ThreadEnds(thread));

	// The count drops from 2 to 1, so this thread still owns the lock.
	locker.Unlock();
	LockAttempt whileOnce{&locker, 0};
	thread = AttemptInThread(&whileOnce);
	ASSERT_TRUE(whileOnce.done.Wait());
	EXPECT_EQ(whileOnce.status.load(), B_WOULD_BLOCK);
	EXPECT_TRUE(ThreadEnds(thread));

	locker.Unlock();
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(locker.LockingThread(), -1);
	EXPECT_EQ(locker.CountLocks(), 0);
	LockAttempt afterRelease{&locker, 0};
	thread = AttemptInThread(&afterRelease);
	ASSERT_TRUE(afterRelease.done.Wait());
	EXPECT_EQ(afterRelease.status.load(), B_OK);
	EXPECT_TRUE(afterRelease.lockedHere);
	EXPECT_EQ(afterRelease.owner, thread);
	EXPECT_EQ(afterRelease.count, 1);
	EXPECT_TRUE(ThreadEnds(thread));
}

TEST(Locker, WaitingThreadGetsTheLockWhenItIsGivenBack)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	LockAttempt attempt{&locker, B_INFINITE_TIMEOUT};
	thread_id thread = AttemptInThread(&attempt);
	ASSERT_TRUE(attempt.ready.Wait());
	EXPECT_TRUE(WaitUntilBlocked(thread, [&] { return attempt.status.load() != B_ERROR; }))
		<< "took a lock that was still held";
	locker.Unlock();
	ASSERT_TRUE(attempt.done.Wait());
	EXPECT_EQ(attempt.status.load(), B_OK);
	EXPECT_EQ(attempt.owner, thread);
	EXPECT_TRUE(ThreadEnds(thread));
}

TEST(Locker, UnlockByAnotherThreadIsIgnored)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	struct Args {
		BLocker* locker;
	} args{&locker};
	thread_id thread = spawn_thread(
		[](void* data) -> status_t {
			((Args*)data)->locker->Unlock();
			return B_OK;
		},
		"intruder", B_NORMAL_PRIORITY, &args);
	resume_thread(thread);
	ASSERT_TRUE(ThreadEnds(thread));
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.CountLocks(), 1);
	locker.Unlock();
}

TEST(Locker, ContendedLockExcludesEveryOtherThread)
{
	Counter counter;
	thread_id threads[4];
	for (thread_id& thread : threads) {
		thread = spawn_thread(CountUp, "counter", B_NORMAL_PRIORITY, &counter);
		resume_thread(thread);
	}
	// Each thread must have ended before counter leaves scope; the joins also make the plain read
	// of value below race-free.
	for (thread_id thread : threads) {
		status_t result = B_ERROR;
		ASSERT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTestTimeout, &result), B_OK);
		EXPECT_EQ(result, B_OK);
	}
	EXPECT_EQ(counter.value, 4 * 20000);
	EXPECT_FALSE(counter.locker.IsLocked());
}
