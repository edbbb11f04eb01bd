#include <Autolock.h>
#include <Locker.h>
#include <Looper.h>
#include <OS.h>

#include <gtest/gtest.h>

#include "LooperTestSupport.h"

namespace {

TEST(Autolock, HoldsALockerForTheBlock)
{
	BLocker locker("block");
	{
		BAutolock lock(&locker);
		EXPECT_TRUE(lock.IsLocked());
		EXPECT_TRUE(locker.IsLocked());
		EXPECT_EQ(locker.LockingThread(), find_thread(NULL));
		{
			BAutolock again(locker);
			EXPECT_TRUE(again.IsLocked());
			EXPECT_EQ(locker.CountLocks(), 2);
		}
		EXPECT_EQ(locker.CountLocks(), 1);
	}
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(locker.CountLocks(), 0);
}

// Given back early, the lock is not given back a second time when the block ends: a lock
// held around the block stays held.
TEST(Autolock, UnlockGivesTheLockBackOnce)
{
	BLocker locker("outer");
	ASSERT_TRUE(locker.Lock());
	{
		BAutolock lock(&locker);
		EXPECT_EQ(locker.CountLocks(), 2);
		lock.Unlock();
		EXPECT_FALSE(lock.IsLocked());
		EXPECT_EQ(locker.CountLocks(), 1);
		lock.Unlock();
		EXPECT_EQ(locker.CountLocks(), 1);
	}
	EXPECT_EQ(locker.CountLocks(), 1);
	EXPECT_TRUE(locker.IsLocked());
	locker.Unlock();
}

TEST(Autolock, NothingToLockIsNotLocked)
{
	BAutolock noLocker((BLocker*)NULL);
	EXPECT_FALSE(noLocker.IsLocked());
	BAutolock noLooper((BLooper*)NULL);
	EXPECT_FALSE(noLooper.IsLocked());
}

// While the block holds a running looper, its own thread cannot handle a message: the
// message posted inside the block is handled only once the block has ended.
TEST(Autolock, HoldsARunningLooperForTheBlock)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();
	{
		BAutolock lock(looper);
		ASSERT_TRUE(lock.IsLocked());
		EXPECT_TRUE(looper->IsLocked());
		EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
		ASSERT_EQ(looper->PostMessage('TEST'), B_OK);
		EXPECT_TRUE(looper->Whats().empty());
	}
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_TRUE(looper->handled.Wait());
	EXPECT_EQ(looper->Whats(), std::vector<uint32>{'TEST'});
	QuitLooper(looper);
}

TEST(Autolock, LooperThatQuitIsNotLocked)
{
	BLooper* looper = new BLooper("quit before the block");
	thread_id thread = looper->Run();
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	ASSERT_TRUE(ThreadEnds(thread));
	BAutolock lock(looper);
	EXPECT_FALSE(lock.IsLocked());
}

TEST(Autolock, DeletedLooperIsNotLocked)
{
	BLooper* looper = new BLooper("deleted before the block");
	delete looper;
	BAutolock lock(looper);
	EXPECT_FALSE(lock.IsLocked());
}

} // namespace
