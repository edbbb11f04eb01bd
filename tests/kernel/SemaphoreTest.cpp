/*
 * Checks counting semaphores through the kernel kit's C calls: how the count moves, in which order
 * waiters are served, and which errors come back. Tests that need a blocked thread start one with
 * StartAcquiring, wait in CountBecomes until it has queued up, then release or delete the
 * semaphore and collect the thread's status with ResultOf. This relies on the count going below
 * zero by the amount the waiters ask for. The fixture gives its tests a fresh semaphore with count
 * 0, and a parameterized suite at the end tries dead ids on the calls.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Ten seconds in microseconds; it bounds the waits of the helpers, so that a lost wakeup fails a
// test instead of hanging it.
const bigtime_t kTimeout = 10000000;

// Handed to the thread by pointer, so it must stay alive until the thread has read it. Several
// threads may share one, as they only read it.
struct AcquireRequest {
	sem_id semaphore;
	int32 count;
	uint32 flags;
	bigtime_t timeout;
};

// A thread that blocks in acquire_sem_etc and ends with its result.
status_t
AcquireInThread(void* data)
{
	AcquireRequest* request = (AcquireRequest*)data;
	return acquire_sem_etc(request->semaphore, request->count, request->flags, request->timeout);
}

thread_id
StartAcquiring(AcquireRequest* request)
{
	thread_id thread = spawn_thread(AcquireInThread, "acquirer", B_NORMAL_PRIORITY, request);
	EXPECT_GE(thread, 0);
	// A spawned thread stays suspended until it is resumed.
	resume_thread(thread);
	return thread;
}

// The count reaches `expected` once the waiters have queued up.
bool
CountBecomes(sem_id semaphore, int32 expected)
{
	bigtime_t end = system_time() + kTimeout;
	int32 count;
	// Also ends early, with false, when the semaphore no longer exists.
	while (get_sem_count(semaphore, &count) == B_OK && system_time() < end) {
		if (count == expected)
			return true;
		snooze(1000);
	}
	return false;
}

status_t
ResultOf(thread_id thread)
{
	// Stays B_ERROR when the wait fails, so the caller's comparison with the expected status fails
	// too.
	status_t result = B_ERROR;
	status_t status = wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, kTimeout, &result);
	EXPECT_EQ(status, B_OK) << "the thread did not end in time";
	return result;
}

class SemaphoreTest : public testing::Test {
protected:
	void SetUp() override { semaphore = create_sem(0, "test"); }
	// A test may already have deleted the semaphore; the second delete then just returns
	// B_BAD_SEM_ID, which is ignored.
	void TearDown() override { delete_sem(semaphore); }

	int32 Count()
	{
		// A start value that no test expects as a count.
		int32 count = INT32_MIN;
		EXPECT_EQ(get_sem_count(semaphore, &count), B_OK);
		return count;
	}

	sem_id semaphore;
};

} // namespace

TEST_F(SemaphoreTest, AcquireTakesWhatReleaseGave)
{
	ASSERT_GT(semaphore, 0);
	EXPECT_EQ(release_sem_etc(semaphore, 3, 0), B_OK);
	EXPECT_EQ(Count(), 3);
	EXPECT_EQ(acquire_sem_etc(semaphore, 2, 0, 0), B_OK);
	EXPECT_EQ(Count(), 1);
	EXPECT_EQ(acquire_sem(semaphore), B_OK);
	EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, BoundedAcquireGivesUpAndTakesNothing)
{
	release_sem(semaphore);
	bigtime_t start = system_time();
	// One unit is there and two are wanted, so the call waits its 20 ms out and must leave the
	// single unit alone.
	EXPECT_EQ(acquire_sem_etc(semaphore, 2, B_RELATIVE_TIMEOUT, 20000), B_TIMED_OUT);
	EXPECT_GE(system_time() - start, 20000);
	// A relative timeout of zero does not wait at all and has its own error, while an absolute
	// deadline already past reports B_TIMED_OUT.
	EXPECT_EQ(acquire_sem_etc(semaphore, 2, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	EXPECT_EQ(acquire_sem_etc(semaphore, 2, B_ABSOLUTE_TIMEOUT, system_time() - 1), B_TIMED_OUT);
	EXPECT_EQ(Count(), 1);
	EXPECT_EQ(acquire_sem_etc(semaphore, 1, B_RELATIVE_TIMEOUT, 0), B_OK);
}

TEST_F(SemaphoreTest, DeleteWakesEveryWaiterWithBadSemId)
{
	const int kWaiters = 4;
	// Without a timeout flag the last value is ignored and the thread waits without limit.
	AcquireRequest request = {semaphore, 1, 0, 0};
	std::vector<thread_id> threads;
	for (int i = 0; i < kWaiters; i++)
		threads.push_back(StartAcquiring(&request));
	// All four must be blocked before the delete. A thread arriving later would also get
	// B_BAD_SEM_ID, but without having been woken.
	ASSERT_TRUE(CountBecomes(semaphore, -kWaiters));

	EXPECT_EQ(delete_sem(semaphore), B_OK);
	for (thread_id thread : threads)
		EXPECT_EQ(ResultOf(thread), B_BAD_SEM_ID);
}

TEST_F(SemaphoreTest, DeleteWakesABoundedWaiterToo)
{
	AcquireRequest request = {semaphore, 1, B_RELATIVE_TIMEOUT, kTimeout};
	thread_id thread = StartAcquiring(&request);
	ASSERT_TRUE(CountBecomes(semaphore, -1));
	bigtime_t start = system_time();
	delete_sem(semaphore);
	EXPECT_EQ(ResultOf(thread), B_BAD_SEM_ID);
	// The waiter's own timeout is 10 seconds, so ending within 5 shows that the delete woke it.
	EXPECT_LT(system_time() - start, kTimeout / 2);
}

// A large request at the front is not overtaken by a small one behind it.
TEST_F(SemaphoreTest, WaitersAreServedInArrivalOrder)
{
	AcquireRequest large = {semaphore, 2, 0, 0};
	AcquireRequest small = {semaphore, 1, 0, 0};
	thread_id first = StartAcquiring(&large);
	// The second thread starts only once the first is queued, which fixes their order: -2 for the
	// large request, then -3 with the small one.
	ASSERT_TRUE(CountBecomes(semaphore, -2));
	thread_id second = StartAcquiring(&small);
	ASSERT_TRUE(CountBecomes(semaphore, -3));

	// This unit would satisfy the small request, but the large one is first in line and still
	// lacks one.
	release_sem(semaphore);
	EXPECT_EQ(Count(), -2); // one released, three still asked for
	release_sem(semaphore);
	EXPECT_EQ(ResultOf(first), B_OK);
	EXPECT_EQ(Count(), -1);
	release_sem(semaphore);
	EXPECT_EQ(ResultOf(second), B_OK);
	EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, WaiterThatGivesUpLetsTheOnesBehindThrough)
{
	AcquireRequest large = {semaphore, 2, B_RELATIVE_TIMEOUT, 100000};
	AcquireRequest small = {semaphore, 1, 0, 0};
	thread_id first = StartAcquiring(&large);
	ASSERT_TRUE(CountBecomes(semaphore, -2));
	thread_id second = StartAcquiring(&small);
	ASSERT_TRUE(CountBecomes(semaphore, -3));
	// One unit is too few for the large request, so the count is -3 + 1 = -2. When that request
	// gives up after 100 ms its 2 are added back, giving 0, and the unit goes to the small
	// request.
	release_sem(semaphore);

	EXPECT_EQ(ResultOf(first), B_TIMED_OUT);
	EXPECT_EQ(ResultOf(second), B_OK);
	EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, ReleaseAllWakesEveryWaiter)
{
	AcquireRequest request = {semaphore, 3, 0, 0};
	thread_id first = StartAcquiring(&request);
	thread_id second = StartAcquiring(&request);
	ASSERT_TRUE(CountBecomes(semaphore, -6));
	// With B_RELEASE_ALL the amount comes from the waiters, here 2 × 3 = 6, which lifts -6 to 0.
	// Without the flag an amount of 0 is refused.
	EXPECT_EQ(release_sem_etc(semaphore, 0, B_RELEASE_ALL), B_OK);
	EXPECT_EQ(ResultOf(first), B_OK);
	EXPECT_EQ(ResultOf(second), B_OK);
	EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, ReleaseIfWaitingOnlyKeepsNothingForLater)
{
	EXPECT_EQ(release_sem_etc(semaphore, 1, B_RELEASE_IF_WAITING_ONLY), B_OK);
	EXPECT_EQ(Count(), 0);
}

TEST_F(SemaphoreTest, BadArgumentsAreRefused)
{
	EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
	EXPECT_EQ(acquire_sem_etc(semaphore, 0, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(semaphore, -1, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(semaphore, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(get_sem_count(semaphore, NULL), B_BAD_VALUE);
	// Lifts the count from 0 to the largest int32, leaving no room for one more.
	release_sem_etc(semaphore, INT32_MAX, 0);
	EXPECT_EQ(release_sem(semaphore), B_BAD_VALUE) << "the count would overflow";
}

TEST_F(SemaphoreTest, InfoNamesTheSemaphoreAndItsLastHolder)
{
	sem_id named = create_sem(1, "a name longer than the thirty-one bytes that fit");
	// Makes this thread the latest holder and takes the count from 1 to 0, both checked below.
	ASSERT_EQ(acquire_sem(named), B_OK);
	sem_info info;
	ASSERT_EQ(get_sem_info(named, &info), B_OK);
	EXPECT_EQ(info.sem, named);
	EXPECT_EQ(info.team, current_team());
	// The first 31 bytes of the name; the terminating null takes the last of the 32.
	EXPECT_EQ(std::string(info.name), std::string("a name longer than the thirty-o"));
	EXPECT_EQ(info.count, 0);
	EXPECT_EQ(info.latest_holder, find_thread(NULL));
	delete_sem(named);
}

TEST(SemaphoreIds, DeletedIdIsNotHandedOutAgain)
{
	sem_id first = create_sem(0, "first");
	delete_sem(first);
	sem_id second = create_sem(0, "second");
	EXPECT_NE(first, second);
	delete_sem(second);
}

// Every call on an id that was deleted or never existed reports B_BAD_SEM_ID.
struct CallOnId {
	const char* name;
	std::function<status_t(sem_id)> call;
};

// Named in test output by its case, not by its bytes.
void
PrintTo(const CallOnId& value, std::ostream* stream)
{
	*stream << value.name;
}

class UnknownSemaphoreId : public testing::TestWithParam<CallOnId> {};

TEST_P(UnknownSemaphoreId, GivesBadSemId)
{
	// Created with one unit, so an acquire that still reached it would succeed at once and show up
	// as a wrong status.
	sem_id deleted = create_sem(1, "deleted");
	delete_sem(deleted);
	for (sem_id id : {deleted, (sem_id)-1, (sem_id)0, (sem_id)INT32_MAX})
		EXPECT_EQ(GetParam().call(id), B_BAD_SEM_ID) << "id " << id;
}

INSTANTIATE_TEST_SUITE_P(
	EveryCall, UnknownSemaphoreId,
	testing::Values(
		CallOnId{"acquire_sem", [](sem_id id) { return acquire_sem(id); }},
		CallOnId{"acquire_sem_etc",
				 [](sem_id id) { return acquire_sem_etc(id, 1, B_RELATIVE_TIMEOUT, 1000); }},
		CallOnId{"release_sem", [](sem_id id) { return release_sem(id); }},
		CallOnId{"release_sem_etc", [](sem_id id) { return release_sem_etc(id, 2, 0); }},
		CallOnId{"delete_sem", [](sem_id id) { return delete_sem(id); }},
		CallOnId{"get_sem_count",
				 [](sem_id id) {
					 // A valid place for the result, so that only the id can be the reason for the
					 // error.
					 int32 count;
					 return get_sem_count(id, &count);
				 }},
		CallOnId{"get_sem_info",
				 [](sem_id id) {
					 sem_info semInfo;
					 return get_sem_info(id, &semInfo);
				 }}),
	[](const testing::TestParamInfo<CallOnId>& caseInfo) {
		// Becomes part of the test's name, so case names must be unique and use only letters,
		// digits and underscores.
		return std::string(caseInfo.param.name);
	});
