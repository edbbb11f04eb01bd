/*
 * Checks BLooper and BHandler: locking, message order, routing along the handler chain, replies,
 * idling and the ways a looper can end. Small subclasses run on the looper's own thread, record
 * what they see in atomics or behind a mutex, and raise a Signal that the test thread waits for
 * before it reads. Loopers are created with new because quitting deletes them; after that the
 * pointer serves only as a value for LockGoneLooper and IsGoneLooperLocked.
 */
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "LooperTestSupport.h"
#include "ThreadState.h"

namespace {

const uint32 kTest = 'TEST';

// What the looper's thread saw of the looper while it handled a message.
class SelfObservingLooper : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kTest) {
			BLooper::MessageReceived(message);
			return;
		}
		// All four observations are stored before handled is raised, so a test that waited for the
		// signal reads the complete set.
		lockedWhileHandling = IsLocked();
		lockingThread = LockingThread();
		handlingThread = find_thread(NULL);
		currentMessageIsThis = CurrentMessage() == message;
		handled.Raise();
	}

	std::atomic<bool> lockedWhileHandling{false};
	std::atomic<thread_id> lockingThread{-1};
	std::atomic<thread_id> handlingThread{-1};
	std::atomic<bool> currentMessageIsThis{false};
	Signal handled;
};

// Shared between a test and its locking thread, and in one test with the looper's thread too. The
// status stays B_ERROR until the lock call has returned, which lets a test tell a waiting thread
// from one that got through.
struct LockAttempt {
	LockAttempt(BLooper* target, bigtime_t wait) : looper(target), timeout(wait) {}

	BLooper* looper;
	bigtime_t timeout;
	Signal ready;
	Signal done;
	std::atomic<status_t> status{B_ERROR};
	std::atomic<thread_id> thread{-1};
};

status_t
LockLooperInThread(void* data)
{
	LockAttempt* attempt = (LockAttempt*)data;
	// Stored before ready is raised, because QuitWhileWaitedForLooper reads the id as soon as
	// ready wakes it.
	attempt->thread = find_thread(NULL);
	attempt->ready.Raise();
	attempt->status = LockGoneLooper(attempt->looper, attempt->timeout);
	// The looper may be touched only after B_OK; with any other result it may already be deleted.
	if (attempt->status == B_OK)
		attempt->looper->Unlock();
	attempt->done.Raise();
	return B_OK;
}

thread_id
LockInThread(LockAttempt* attempt)
{
	thread_id thread = spawn_thread(LockLooperInThread, "locker", B_NORMAL_PRIORITY, attempt);
	resume_thread(thread);
	return thread;
}

BMessage
Indexed(uint32 what, int32 index)
{
	BMessage message(what);
	message.AddInt32("index", index);
	return message;
}

} // namespace

TEST(Looper, LockIsRecursiveAndOwnedAcrossThreads)
{
	BLooper* looper = new BLooper("owned");
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
	EXPECT_EQ(looper->CountLocks(), 2);

	LockAttempt heldTwice{looper, 20000};
	thread_id thread = LockInThread(&heldTwice);
	ASSERT_TRUE(heldTwice.done.Wait());
	EXPECT_EQ(heldTwice.status.load(), B_TIMED_OUT);
	EXPECT_TRUE(ThreadEnds(thread));

	// One of two locks is given back, so the count is 1 and the next attempt must still wait. It
	// has no timeout, so only the second Unlock below can let it through.
	looper->Unlock();
	LockAttempt heldOnce{looper, B_INFINITE_TIMEOUT};
	thread = LockInThread(&heldOnce);
	ASSERT_TRUE(heldOnce.ready.Wait());
	EXPECT_TRUE(WaitUntilBlocked(thread, [&] { return heldOnce.status.load() != B_ERROR; }))
		<< "took a lock that was still held";
	// Still the initial value: the attempt has not returned.
	EXPECT_EQ(heldOnce.status.load(), B_ERROR);
	looper->Unlock();
	ASSERT_TRUE(heldOnce.done.Wait());
	EXPECT_EQ(heldOnce.status.load(), B_OK);
	EXPECT_TRUE(ThreadEnds(thread));
	EXPECT_FALSE(looper->IsLocked());

	QuitLooper(looper);
}

TEST(Looper, ItsThreadHoldsTheLockWhileItHandlesAMessage)
{
	SelfObservingLooper* looper = new SelfObservingLooper;
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	EXPECT_EQ(BLooper::LooperForThread(thread), looper);

	looper->PostMessage(kTest);
	ASSERT_TRUE(looper->handled.Wait());
	EXPECT_TRUE(looper->lockedWhileHandling.load());
	EXPECT_EQ(looper->lockingThread.load(), thread);
	EXPECT_EQ(looper->handlingThread.load(), thread);
	EXPECT_TRUE(looper->currentMessageIsThis.load());
	EXPECT_EQ(looper->Run(), B_NOT_ALLOWED) << "a looper runs once";

	QuitLooper(looper);
}

TEST(Looper, MessagesArriveInTheOrderTheyWerePosted)
{
	RecordingLooper* looper = new RecordingLooper;
	const int32 kCount = 200;
	// Posted before Run and after it, the order is the same.
	for (int32 i = 0; i < kCount / 2; i++) {
		BMessage message = Indexed(kTest, i);
		ASSERT_EQ(looper->PostMessage(&message), B_OK);
	}
	// Exactly 100, since no loop is running yet that could take messages out.
	EXPECT_EQ(looper->CountMessages(), kCount / 2);
	looper->Run();
	for (int32 i = kCount / 2; i < kCount; i++) {
		BMessage message = Indexed(kTest, i);
		// The second half goes through a messenger while the loop is already running, so both ways
		// of sending have to feed one queue in order.
		ASSERT_EQ(BMessenger(looper).SendMessage(&message), B_OK);
	}
	for (int32 i = 0; i < kCount; i++)
		ASSERT_TRUE(looper->handled.Wait());

	std::vector<int32> indices = looper->Indices();
	ASSERT_EQ((int32)indices.size(), kCount);
	for (int32 i = 0; i < kCount; i++)
		EXPECT_EQ(indices[i], i);
	QuitLooper(looper);
}

TEST(Looper, LockOnALooperThatQuitReturnsFalse)
{
	BLooper* looper = new BLooper("quitting");
	thread_id thread = looper->Run();
	// Quit() has to be called with the looper locked.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	// Quit returned: the looper's thread has ended and the looper is gone.
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 0, NULL), B_BAD_THREAD_ID);
	EXPECT_EQ(LockGoneLooper(looper), B_BAD_VALUE);
	EXPECT_EQ(LockGoneLooper(looper, 1000), B_BAD_VALUE);
	EXPECT_FALSE(IsGoneLooperLocked(looper));
	EXPECT_EQ(BLooper::LooperForThread(thread), nullptr);
}

TEST(Looper, LockOnALooperThatQuitByItselfReturnsFalse)
{
	BLooper* looper = new BLooper("asked to quit");
	thread_id thread = looper->Run();
	// Here the looper quits on its own thread and the test holds no lock. The end of that thread
	// is what tells the test that the looper is gone.
	ASSERT_EQ(looper->PostMessage(B_QUIT_REQUESTED), B_OK);
	ASSERT_TRUE(ThreadEnds(thread));
	EXPECT_EQ(LockGoneLooper(looper), B_BAD_VALUE);
}

TEST(Looper, LockOnADeletedLooperReturnsFalse)
{
	BLooper* looper = new BLooper("never run");
	// Deleting directly works only because Run() was never called; a running looper has to go
	// through Quit().
	delete looper;
	EXPECT_EQ(LockGoneLooper(looper), B_BAD_VALUE);
	EXPECT_FALSE(IsGoneLooperLocked(looper));
}

namespace {

// Writes what it handles where the test can read it after the looper is gone.
class LoggingLooper : public BLooper {
public:
	// The log belongs to the caller and must outlive the looper. It has no mutex, so the test
	// reads it only after the looper's thread has ended.
	LoggingLooper(std::vector<int32>* log) : fLog(log) {}

	void MessageReceived(BMessage* message) override
	{
		fLog->push_back(message->GetInt32("index", -1));
	}

private:
	std::vector<int32>* fLog;
};

} // namespace

TEST(Looper, QuitFromAThreadHoldingTheLockHandlesWhatWasQueuedFirst)
{
	std::vector<int32> log;
	LoggingLooper* looper = new LoggingLooper(&log);
	thread_id thread = looper->Run();
	// Holding the lock keeps the looper from handling anything while the three messages are
	// posted, so they are all still unhandled when Quit() is called.
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	for (int32 i = 0; i < 3; i++) {
		BMessage message = Indexed(kTest, i);
		looper->PostMessage(&message);
	}
	looper->Quit(); // held twice: Quit gives up both and waits for the thread
	// The timeout of 0 demands that the thread has already ended by the time Quit() returns.
	EXPECT_TRUE(ThreadEnds(thread, 0));
	EXPECT_EQ(log, (std::vector<int32>{0, 1, 2}));
	EXPECT_EQ(LockGoneLooper(looper), B_BAD_VALUE);
}

namespace {

// Quits from its own thread while another thread waits for its lock.
class QuitWhileWaitedForLooper : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kTest) {
			BLooper::MessageReceived(message);
			return;
		}
		// The order is fixed by signals: handling tells the test to start the waiter, ready tells
		// this thread that the waiter is about to lock, and WaitUntilBlocked covers the gap until
		// it really waits. This thread holds the looper's lock all along, so the waiter cannot get
		// it first.
		handling.Raise();
		if (waiter->ready.Wait()) {
			EXPECT_TRUE(WaitUntilBlocked(waiter->thread)) << "the waiter never waited for the lock";
		}
		// Has to come last: on the looper's own thread Quit() deletes the object, so no member may
		// be used after it.
		Quit();
	}

	LockAttempt* waiter = NULL;
	Signal handling;
};

} // namespace

TEST(Looper, ThreadWaitingForTheLockLearnsThatTheLooperQuit)
{
	QuitWhileWaitedForLooper* looper = new QuitWhileWaitedForLooper;
	LockAttempt attempt{looper, B_INFINITE_TIMEOUT};
	// Set before Run(), because the looper's thread reads it without any lock of its own.
	looper->waiter = &attempt;
	thread_id looperThread = looper->Run();
	looper->PostMessage(kTest);
	ASSERT_TRUE(looper->handling.Wait());

	// Started only after handling was raised, when the looper's thread is sure to hold the lock.
	thread_id thread = LockInThread(&attempt);
	ASSERT_TRUE(attempt.done.Wait());
	EXPECT_EQ(attempt.status.load(), B_BAD_VALUE);
	EXPECT_TRUE(ThreadEnds(thread));
	EXPECT_TRUE(ThreadEnds(looperThread));
}

namespace {

// The test thread flips agree while the looper's thread reads it, hence the atomics. With agree
// false the looper refuses to quit and keeps running.
class ReluctantLooper : public BLooper {
public:
	bool QuitRequested() override
	{
		asked++;
		return agree.load();
	}

	std::atomic<int> asked{0};
	std::atomic<bool> agree{false};
};

} // namespace

TEST(Looper, QuitRequestedDecidesAndTheAnswerReachesAWaitingSender)
{
	ReluctantLooper* looper = new ReluctantLooper;
	thread_id thread = looper->Run();
	BMessenger messenger(looper);

	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_REPLY);
	// The default is the opposite of the expected answer, so a reply without a "result" field
	// fails the check; the second request below uses false for the same reason.
	EXPECT_FALSE(reply.GetBool("result", true));
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_EQ(looper->asked.load(), 1);

	looper->agree = true;
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
	EXPECT_TRUE(reply.GetBool("result", false));
	// The reply can arrive while the looper is still shutting down, so the thread's end is awaited
	// before the messenger is checked.
	EXPECT_TRUE(ThreadEnds(thread));
	EXPECT_FALSE(messenger.IsValid());
}

namespace {

// Detaches the first message and answers it while handling the second.
class DetachingLooper : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case 'FRST':
			// Detaching hands ownership to this object; otherwise the looper would delete the
			// message when this call returns. The sender stays blocked, since no reply has been
			// sent yet.
			fDetached = DetachCurrentMessage();
			detachedIsGone = CurrentMessage() == NULL;
			// Posted to itself, so the answer is given in a later turn of the loop, not within
			// this call.
			PostMessage('SCND');
			break;
		case 'SCND':
			if (fDetached != NULL) {
				fDetached->SendReply('DONE');
				// The detached message is ours to delete, and only after the reply, which needs it
				// to find the sender.
				delete fDetached;
				fDetached = NULL;
			}
			break;
		default:
			BLooper::MessageReceived(message);
		}
	}

	std::atomic<bool> detachedIsGone{false};

private:
	BMessage* fDetached = NULL;
};

} // namespace

TEST(Looper, DetachedMessageOutlivesItsTurnAndCanStillBeAnswered)
{
	DetachingLooper* looper = new DetachingLooper;
	looper->Run();
	BMessage reply;
	// Blocks through both turns: 'FRST' is detached, 'SCND' sends 'DONE'. detachedIsGone was set
	// in the first turn, so it is settled once the reply is here.
	ASSERT_EQ(BMessenger(looper).SendMessage('FRST', &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'DONE');
	EXPECT_TRUE(looper->detachedIsGone.load());
	QuitLooper(looper);
}

namespace {

// Takes exactly one message code and leaves the others to BHandler, which passes them to the next
// handler. That makes the route of a message visible in who recorded it.
class NamedHandler : public BHandler {
public:
	NamedHandler(const char* name, uint32 handles) : BHandler(name), fHandles(handles) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != fHandles) {
			BHandler::MessageReceived(message);
			return;
		}
		{
			// The inner scope releases the mutex before handled is raised, so a woken test can
			// call Received() without running into it.
			std::lock_guard<std::mutex> guard(fLock);
			fReceived.push_back(message->what);
		}
		handled.Raise();
	}

	std::vector<uint32> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

	Signal handled;

private:
	uint32 fHandles;
	std::mutex fLock;
	std::vector<uint32> fReceived;
};

} // namespace

TEST(Looper, MessagesReachTheHandlerTheyAreFor)
{
	RecordingLooper* looper = new RecordingLooper;
	NamedHandler first("first", 'ONE_');
	NamedHandler second("second", 'TWO_');
	looper->AddHandler(&first);
	looper->AddHandler(&second);
	EXPECT_EQ(looper->CountHandlers(), 3); // the looper is its own first handler
	EXPECT_EQ(looper->HandlerAt(0), looper);
	// The looper is at 0, first at 1 and second at 2, in the order they were added.
	EXPECT_EQ(looper->IndexOf(&second), 2);
	EXPECT_EQ(first.Looper(), looper);
	EXPECT_EQ(first.NextHandler(), looper);
	looper->SetPreferredHandler(&second);
	looper->Run();

	ASSERT_EQ(looper->PostMessage('ONE_', &first), B_OK);
	ASSERT_TRUE(first.handled.Wait());
	ASSERT_EQ(looper->PostMessage('TWO_', NULL), B_OK) << "to the preferred handler";
	ASSERT_TRUE(second.handled.Wait());
	// Not handled by the handler: it goes on to the next handler, the looper.
	ASSERT_EQ(looper->PostMessage('TWO_', &first), B_OK);
	// The message was aimed at first, so it follows first's chain to the looper; that second is
	// preferred and would take this code plays no part.
	ASSERT_TRUE(looper->handled.Wait());
	EXPECT_EQ(looper->Whats(), std::vector<uint32>{'TWO_'});

	// A chain of its own: first passes on to second.
	ASSERT_TRUE(looper->Lock());
	// The loop is running now, so the chain is changed only under the looper's lock.
	first.SetNextHandler(&second);
	looper->Unlock();
	ASSERT_EQ(looper->PostMessage('TWO_', &first), B_OK);
	ASSERT_TRUE(second.handled.Wait());
	// One came through the preferred handler, one through first's new chain. The 'TWO_' that went
	// to the looper is not among them.
	EXPECT_EQ(second.Received().size(), 2u);

	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->RemoveHandler(&second));
	EXPECT_EQ(second.Looper(), nullptr);
	// Removing a handler also clears it as the preferred one.
	EXPECT_EQ(looper->PreferredHandler(), nullptr);
	EXPECT_EQ(first.NextHandler(), looper) << "no handler passes on to one that left";
	EXPECT_FALSE(looper->RemoveHandler(&second));
	EXPECT_FALSE(looper->RemoveHandler(looper));
	// The handlers live on the test's stack, so they leave the looper before it quits and before
	// they go out of scope.
	looper->RemoveHandler(&first);
	looper->Unlock();
	QuitLooper(looper);
}

TEST(Looper, PostingToAHandlerOfAnotherLooperIsRefused)
{
	BLooper* looper = new BLooper("one");
	BLooper* other = new BLooper("other");
	BHandler handler("elsewhere");
	other->AddHandler(&handler);
	// The target must belong to the looper that posts. A handler of another looper and one in no
	// looper give the same error, while a bad reply handler, tried last, gives B_BAD_HANDLER.
	EXPECT_EQ(looper->PostMessage(kTest, &handler), B_MISMATCHED_VALUES);
	BHandler loose("in no looper");
	EXPECT_EQ(looper->PostMessage(kTest, &loose), B_MISMATCHED_VALUES);
	EXPECT_EQ(looper->PostMessage(kTest, looper, &loose), B_BAD_HANDLER);
	other->RemoveHandler(&handler);
	delete looper;
	delete other;
}

TEST(Looper, MessageForAHandlerThatLeftIsDropped)
{
	RecordingLooper* looper = new RecordingLooper;
	BHandler handler("leaving");
	looper->AddHandler(&handler);
	BMessenger toHandler(&handler);
	ASSERT_TRUE(toHandler.IsValid());

	// Queued while the handler is there, handled after it left.
	ASSERT_EQ(looper->PostMessage(kTest, &handler), B_OK);
	looper->RemoveHandler(&handler);
	EXPECT_EQ(toHandler.SendMessage(kTest), B_BAD_HANDLER);
	looper->Run();
	// Messages are handled in order, so once 'LAST' is recorded the earlier kTest has had its
	// turn. Its absence from the record shows that it was not redirected to the looper either.
	looper->PostMessage('LAST');
	ASSERT_TRUE(looper->handled.Wait());
	EXPECT_EQ(looper->Whats(), std::vector<uint32>{'LAST'});
	QuitLooper(looper);
}

TEST(Looper, UnhandledMessageEndsInBHandlerAndAWaitingSenderHearsSo)
{
	RecordingLooper* looper = new RecordingLooper;
	BHandler plain("plain");
	looper->AddHandler(&plain);
	// Cuts the chain that AddHandler set up; otherwise 'WHAT' would go on to the looper and be
	// recorded there.
	plain.SetNextHandler(NULL);
	looper->Run();

	BMessage reply;
	ASSERT_EQ(BMessenger(&plain).SendMessage('WHAT', &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_MESSAGE_NOT_UNDERSTOOD);
	// Without a waiting sender nothing at all happens, and the loop goes on.
	ASSERT_EQ(looper->PostMessage('WHAT', &plain), B_OK);
	// Serves as a marker: when it is handled, the 'WHAT' before it is done, and the record must
	// hold kTest alone.
	ASSERT_EQ(looper->PostMessage(kTest), B_OK);
	ASSERT_TRUE(looper->handled.Wait());
	EXPECT_EQ(looper->Whats(), std::vector<uint32>{kTest});

	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(&plain);
	looper->Quit();
}

namespace {

// Counts how often the queue ran empty and what the looper looked like then.
class IdleLooper : public BLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kTest)
			handled++;
		else
			BLooper::MessageReceived(message);
	}

	void MessageQueueIdle() override
	{
		idleCalls++;
		lockedWhenIdle = IsLocked();
		emptyWhenIdle = CountMessages() == 0;
		// A snapshot, because handled goes on counting. All values are stored before idle is
		// raised, so the test reads a finished set.
		handledWhenIdle = handled.load();
		idle.Raise();
	}

	std::atomic<int> handled{0};
	std::atomic<int> idleCalls{0};
	std::atomic<int> handledWhenIdle{-1};
	std::atomic<bool> lockedWhenIdle{false};
	std::atomic<bool> emptyWhenIdle{false};
	Signal idle;
};

} // namespace

TEST(Looper, IdleHookRunsOnceTheQueueHasRunEmpty)
{
	IdleLooper* looper = new IdleLooper;
	// Posted before Run(), so the queue cannot run empty between two of them: the first idle call
	// must see 5 handled, and the one after the sixth message must see 6.
	for (int i = 0; i < 5; i++)
		looper->PostMessage(kTest);
	looper->Run();
	ASSERT_TRUE(looper->idle.Wait());
	EXPECT_EQ(looper->handledWhenIdle.load(), 5) << "idle before the queue was empty";
	EXPECT_TRUE(looper->lockedWhenIdle.load());
	EXPECT_TRUE(looper->emptyWhenIdle.load());
	EXPECT_EQ(looper->idleCalls.load(), 1);

	looper->PostMessage(kTest);
	ASSERT_TRUE(looper->idle.Wait());
	EXPECT_EQ(looper->handledWhenIdle.load(), 6);
	EXPECT_EQ(looper->idleCalls.load(), 2);
	QuitLooper(looper);
}

TEST(Looper, QueueKeepsWhatWasPostedUntilTheLoopRuns)
{
	BLooper* looper = new BLooper("queued");
	// Without Run() no thread takes messages out, so the test can inspect the queue without racing
	// the loop.
	looper->PostMessage('ONE_');
	looper->PostMessage('TWO_');
	EXPECT_EQ(looper->CountMessages(), 2);
	EXPECT_TRUE(looper->IsMessageWaiting());
	BMessageQueue* queue = looper->MessageQueue();
	// The cast selects the lookup by position, where 1 is the second message. The two-argument
	// form counts only messages with the given code, so 'ONE_' has an entry 0 but no entry 1.
	ASSERT_NE(queue->FindMessage((int32)1), nullptr);
	EXPECT_EQ(queue->FindMessage((int32)1)->what, (uint32)'TWO_');
	EXPECT_EQ(queue->FindMessage('ONE_', 0)->what, (uint32)'ONE_');
	EXPECT_EQ(queue->FindMessage('ONE_', 1), nullptr);
	ASSERT_TRUE(looper->Lock());
	looper->Quit(); // never ran: deleted at once, with what it had queued
	EXPECT_EQ(LockGoneLooper(looper), B_BAD_VALUE);
}

TEST(Looper, HandlerLocksTheLooperItIsIn)
{
	BLooper* looper = new BLooper("handler's");
	BHandler handler("locking");
	EXPECT_FALSE(handler.LockLooper()) << "in no looper yet";
	looper->AddHandler(&handler);
	looper->Run();

	ASSERT_TRUE(handler.LockLooper());
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
	// The lock count goes from 1 to 2 here and back to 1 with the first UnlockLooper(). The second
	// one comes after the removal and changes nothing, so it takes looper->Unlock() to reach 0.
	EXPECT_EQ(handler.LockLooperWithTimeout(0), B_OK) << "the lock nests";
	handler.UnlockLooper();
	EXPECT_TRUE(looper->RemoveHandler(&handler));
	handler.UnlockLooper(); // in no looper: nothing to unlock
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_EQ(handler.LockLooperWithTimeout(0), B_BAD_VALUE);
	QuitLooper(looper);
}
