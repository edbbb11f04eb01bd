/*
 * Checks the kernel kit's thread calls and clock with real threads. Several tests hand a Probe to
 * a thread function: the thread records its own id, releases one semaphore to say it runs, then
 * blocks on the other until the test lets it go. A test so knows the thread is running before it
 * asserts, and decides when it may end. The Probe lives on the test's stack, so the closing wait
 * also keeps it there until the thread is done with it.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>

namespace {

// In microseconds, so 10 seconds: a bound on what should happen soon, so that a failure ends the
// test instead of hanging it.
const bigtime_t kTimeout = 10000000;

// Both semaphores start at 0, so an acquire blocks until the other side has released.
struct Probe {
	sem_id started = create_sem(0, "started");
	sem_id proceed = create_sem(0, "proceed");
	std::atomic<thread_id> self{-1};
	std::atomic<bool> afterExit{false};
	std::atomic<bool> unwound{false};

	~Probe()
	{
		delete_sem(started);
		delete_sem(proceed);
	}
};

status_t
ReportAndReturn(void* data)
{
	Probe* probe = (Probe*)data;
	probe->self = find_thread(NULL);
	release_sem(probe->started);
	// The result is not looked at: 42 comes back whether the test released the semaphore or the
	// time ran out.
	acquire_sem_etc(probe->proceed, 1, B_RELATIVE_TIMEOUT, kTimeout);
	return 42;
}

// Its destructor runs only when the frame holding it is unwound, which tells an orderly exit from
// a thread that merely stopped.
struct SetOnUnwind {
	std::atomic<bool>& flag;
	~SetOnUnwind() { flag = true; }
};

status_t
ExitEarly(void* data)
{
	Probe* probe = (Probe*)data;
	SetOnUnwind guard{probe->unwound};
	// The 7 differs from the 0 returned below, so the status shows which way the thread ended.
	exit_thread(7);
	probe->afterExit = true;
	return 0;
}

// Takes the single count ReportAndReturn releases, so it can succeed only once for each thread.
bool
started(Probe& probe, bigtime_t timeout = kTimeout)
{
	return acquire_sem_etc(probe.started, 1, B_RELATIVE_TIMEOUT, timeout) == B_OK;
}

} // namespace

TEST(Thread, SpawnedThreadWaitsUntilResumed)
{
	Probe probe;
	thread_id thread = spawn_thread(ReportAndReturn, "suspended", B_NORMAL_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	// Gives the thread 50 ms to run wrongly. A timed out acquire takes no count, so the later call
	// can still succeed.
	EXPECT_FALSE(started(probe, 50000));
	EXPECT_EQ(resume_thread(thread), B_OK);
	EXPECT_TRUE(started(probe));
	EXPECT_EQ(probe.self.load(), thread);
	// The thread now runs or blocks on proceed; neither is the suspended state that resume_thread
	// needs.
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
	release_sem(probe.proceed);

	status_t result = 0;
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, &result), B_OK);
	EXPECT_EQ(result, 42);
}

TEST(Thread, WaitingForASuspendedThreadStartsIt)
{
	Probe probe;
	// Released ahead, so the thread will not block; with no resume, only the wait itself can start
	// it.
	release_sem(probe.proceed);
	thread_id thread = spawn_thread(ReportAndReturn, "never resumed", B_NORMAL_PRIORITY, &probe);
	status_t result = 0;
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, &result), B_OK);
	EXPECT_EQ(result, 42);
}

TEST(Thread, BoundedWaitForARunningThreadTimesOut)
{
	Probe probe;
	thread_id thread = spawn_thread(ReportAndReturn, "busy", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	ASSERT_TRUE(started(probe));
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 20000, NULL), B_TIMED_OUT);
	// A timeout of 0 only asks, and has its own error. Neither failed wait uses up the thread, so
	// the last one still succeeds.
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 0, NULL), B_WOULD_BLOCK);
	release_sem(probe.proceed);
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, NULL), B_OK);
}

TEST(Thread, ExitThreadEndsTheThreadWithItsStatus)
{
	Probe probe;
	thread_id thread = spawn_thread(ExitEarly, "exiting", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	status_t result = 0;
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, &result), B_OK);
	EXPECT_EQ(result, 7);
	EXPECT_FALSE(probe.afterExit.load());
	EXPECT_TRUE(probe.unwound.load()) << "the thread's frames were not unwound";
}

TEST(Thread, AThreadOnceWaitedForIsGone)
{
	Probe probe;
	release_sem(probe.proceed);
	thread_id thread = spawn_thread(ReportAndReturn, "reaped", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, NULL), B_OK);
	EXPECT_EQ(wait_for_thread(thread, NULL), B_BAD_THREAD_ID);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
}

// Libraries tear down what they keep per thread after the thread's function has returned;
// once the wait is over, none of that may still be running.
std::atomic<bool> sTornDown{false};

struct SlowTeardown {
	~SlowTeardown()
	{
		// Long enough for a wait that ends too early to find the flag still false.
		snooze(50000);
		sTornDown = true;
	}
};

// Destroyed as its thread exits; naming it in UseThreadState is what gives that thread one to
// destroy.
thread_local SlowTeardown tThreadState;

status_t
UseThreadState(void*)
{
	(void)&tThreadState;
	return B_OK;
}

TEST(Thread, WaitingEndsOnlyOnceTheThreadsOwnStorageIsTornDown)
{
	sTornDown = false;
	thread_id thread = spawn_thread(UseThreadState, "teardown", B_NORMAL_PRIORITY, NULL);
	resume_thread(thread);
	ASSERT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, NULL), B_OK);
	EXPECT_TRUE(sTornDown.load());
}

TEST(Thread, FindThreadNamesTheCaller)
{
	EXPECT_EQ(find_thread(NULL), find_thread(NULL));
	EXPECT_EQ(find_thread(NULL), current_team()) << "the main thread's id is the team's";

	Probe probe;
	thread_id thread = spawn_thread(ReportAndReturn, "findable", B_NORMAL_PRIORITY, &probe);
	resume_thread(thread);
	ASSERT_TRUE(started(probe));
	EXPECT_NE(probe.self.load(), find_thread(NULL));
	EXPECT_EQ(find_thread("findable"), thread);
	EXPECT_EQ(rename_thread(thread, "renamed"), B_OK);
	EXPECT_EQ(find_thread("renamed"), thread);
	EXPECT_EQ(find_thread("findable"), B_NAME_NOT_FOUND);
	release_sem(probe.proceed);
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, NULL), B_OK);
}

TEST(Thread, UnknownIdsAreReportedNotFollowed)
{
	for (thread_id id : {(thread_id)-1, (thread_id)0, (thread_id)INT32_MAX}) {
		EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID) << id;
		EXPECT_EQ(wait_for_thread(id, NULL), B_BAD_THREAD_ID) << id;
		EXPECT_EQ(rename_thread(id, "x"), B_BAD_THREAD_ID) << id;
	}
	EXPECT_EQ(spawn_thread(NULL, "no function", B_NORMAL_PRIORITY, NULL), B_BAD_VALUE);
	// A thread waiting for itself would never finish, so the call must refuse at once.
	EXPECT_EQ(wait_for_thread(find_thread(NULL), NULL), B_WOULD_BLOCK);
}

TEST(Clock, SystemTimeAdvancesWithSnooze)
{
	bigtime_t start = system_time();
	EXPECT_EQ(snooze(10000), B_OK);
	bigtime_t afterSnooze = system_time();
	EXPECT_GE(afterSnooze - start, 10000);
	// Takes a point in time, not a duration.
	EXPECT_EQ(snooze_until(afterSnooze + 10000, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), afterSnooze + 10000);
	// 10^9 seconds times 10^6 is 10^15 microseconds since 1970, a moment in September 2001; the LL
	// keeps the product in 64 bits.
	EXPECT_GT(real_time_clock_usecs(), 1000000000LL * 1000000) << "after 2001";
}
