/*
 * Checks how messengers deliver messages and bring back replies, mostly with real loopers on their
 * own threads. The helper loopers and the handler note what they saw in atomics and raise a Signal
 * last; a test waits for that signal before it reads them. Loopers are made with new because
 * quitting deletes them, while handlers live on the stack and must be detached before they go.
 * Tests with an application never run it, so messages sent to it stay in its queue and can be
 * counted.
 */
#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "LooperTestSupport.h"

namespace {

const uint32 kAsk = 'ASK_';
const uint32 kAnswer = 'ANSR';

// Answers kAsk with kAnswer, carrying the question's "index" plus one; records whether
// the sender was waiting before and after the answer.
class AnsweringLooper : public BLooper {
public:
	AnsweringLooper() : BLooper("answering") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kAsk) {
			BLooper::MessageReceived(message);
			return;
		}
		// The order is the point here: the first reply releases the waiting sender, and only then
		// do the second query and the second reply show the changed state. The signal comes last,
		// so all four results are there once it is raised.
		waitingBefore = message->IsSourceWaiting();
		BMessage answer(kAnswer);
		answer.AddInt32("index", message->GetInt32("index", 0) + 1);
		replyStatus = message->SendReply(&answer);
		waitingAfter = message->IsSourceWaiting();
		secondReplyStatus = message->SendReply(&answer);
		answered.Raise();
	}

	// For a sender that waits, these starting values are the opposite of what is expected, so a
	// looper that never got the question cannot pass.
	std::atomic<bool> waitingBefore{false};
	std::atomic<bool> waitingAfter{true};
	std::atomic<status_t> replyStatus{B_ERROR};
	std::atomic<status_t> secondReplyStatus{B_ERROR};
	Signal answered;
};

// On 'GO__' asks the answering looper and waits for the answer on its own thread.
class AskingLooper : public BLooper {
public:
	AskingLooper(BMessenger target) : BLooper("asking"), fTarget(target) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'GO__') {
			BLooper::MessageReceived(message);
			return;
		}
		BMessage question(kAsk);
		question.AddInt32("index", 41);
		BMessage reply;
		// The first timeout bounds the delivery, the second the wait for the reply. This thread is
		// blocked meanwhile, so the target has to answer from another one.
		status = fTarget.SendMessage(&question, &reply, B_INFINITE_TIMEOUT, kTestTimeout);
		// reply goes away when this method returns, so its content is copied out before done is
		// raised.
		replyWhat = reply.what;
		replyIndex = reply.GetInt32("index", -1);
		replyIsReply = reply.IsReply();
		// Zero stands for a reply that knows no previous message.
		previousWhat = reply.Previous() != NULL ? reply.Previous()->what : 0;
		done.Raise();
	}

	std::atomic<status_t> status{B_ERROR};
	std::atomic<uint32> replyWhat{0};
	std::atomic<int32> replyIndex{-1};
	std::atomic<bool> replyIsReply{false};
	std::atomic<uint32> previousWhat{0};
	Signal done;

private:
	BMessenger fTarget;
};

// Holds every message it gets until released, and answers only when told to.
class SlowLooper : public BLooper {
public:
	SlowLooper() : BLooper("slow") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kAsk) {
			BLooper::MessageReceived(message);
			return;
		}
		// holding tells the test that the message has left the queue and is being handled; release
		// then decides how long it stays unanswered. answer has to be set before release is
		// raised.
		holding.Raise();
		release.Wait();
		if (answer)
			lateReplyStatus = message->SendReply(kAnswer);
		finished.Raise();
	}

	std::atomic<bool> answer{false};
	std::atomic<status_t> lateReplyStatus{B_ERROR};
	Signal holding;
	Signal release;
	Signal finished;
};

// A handler in a looper that records the replies it receives.
class ReplyCatcher : public BHandler {
public:
	ReplyCatcher() : BHandler("reply catcher") {}

	void MessageReceived(BMessage* message) override
	{
		// Keeps only the latest message, whatever its code; the three values are written before
		// the signal.
		what = message->what;
		isReply = message->IsReply();
		previousWhat = message->Previous() != NULL ? message->Previous()->what : 0;
		caught.Raise();
	}

	std::atomic<uint32> what{0};
	std::atomic<bool> isReply{false};
	std::atomic<uint32> previousWhat{0};
	Signal caught;
};

} // namespace

TEST(Messenger, BlockingSendBetweenTwoLoopersGetsTheAnswer)
{
	AnsweringLooper* answering = new AnsweringLooper;
	answering->Run();
	AskingLooper* asking = new AskingLooper(BMessenger(answering));
	asking->Run();

	// Posted rather than called, so that the blocking send happens on the asking looper's own
	// thread.
	ASSERT_EQ(asking->PostMessage('GO__'), B_OK);
	ASSERT_TRUE(asking->done.Wait());
	EXPECT_EQ(asking->status.load(), B_OK);
	EXPECT_EQ(asking->replyWhat.load(), kAnswer);
	// 41 went out with the question and the answering looper added one.
	EXPECT_EQ(asking->replyIndex.load(), 42);
	EXPECT_TRUE(asking->replyIsReply.load());
	EXPECT_EQ(asking->previousWhat.load(), kAsk);

	// The asker can be done before the other looper has tried its second reply, so that looper
	// needs a wait of its own.
	ASSERT_TRUE(answering->answered.Wait());
	EXPECT_TRUE(answering->waitingBefore.load());
	EXPECT_FALSE(answering->waitingAfter.load());
	EXPECT_EQ(answering->replyStatus.load(), B_OK);
	// The one answer the sender waited for is used up by the first reply.
	EXPECT_EQ(answering->secondReplyStatus.load(), B_DUPLICATE_REPLY);

	QuitLooper(asking);
	QuitLooper(answering);
}

TEST(Messenger, MessageDeletedWithoutAnswerComesBackAsNoReply)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();
	// The odd code shows that the reply object is overwritten even though nobody answered.
	BMessage reply('XXXX');
	// The send itself succeeds; that no answer came can be read only from the code of the reply.
	ASSERT_EQ(BMessenger(looper).SendMessage(kAsk, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);
	QuitLooper(looper);
}

TEST(Messenger, SenderWaitingWhenTheLooperQuitsHearsNoReply)
{
	BLooper* looper = new BLooper("never runs");
	BMessenger messenger(looper);
	// Shared with the thread by pointer and kept on this stack, so the thread must have ended
	// before the test reads the results or returns.
	struct Sender {
		BMessenger target;
		BMessage reply;
		status_t status = B_ERROR;
	} sender{messenger, BMessage()};
	thread_id thread = spawn_thread(
		[](void* data) -> status_t {
			Sender* waiting = (Sender*)data;
			waiting->status = waiting->target.SendMessage(kAsk, &waiting->reply);
			return B_OK;
		},
		"sender", B_NORMAL_PRIORITY, &sender);
	resume_thread(thread);
	// The question waits in the queue of a looper that never runs, until it is deleted.
	bigtime_t end = system_time() + kTestTimeout;
	// Polls, for a limited time, until the question is in the queue. If the looper went away
	// earlier, the send would find no port and never get to wait.
	while (looper->CountMessages() == 0 && system_time() < end)
		snooze(1000);
	// Quit must be called with the looper locked. This looper never ran, so Quit deletes it right
	// here, along with the unanswered question.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	ASSERT_TRUE(ThreadEnds(thread));
	EXPECT_EQ(sender.status, B_OK);
	EXPECT_EQ(sender.reply.what, (uint32)B_NO_REPLY);
}

TEST(Messenger, BoundedWaitForAReplyGivesUp)
{
	SlowLooper* looper = new SlowLooper;
	// Set before Run, so the looper's thread cannot miss it.
	looper->answer = true;
	looper->Run();
	BMessage question(kAsk);
	BMessage reply;
	// The reply may take 20000 microseconds, but the looper holds the question until release is
	// raised below, so the wait is bound to run out.
	EXPECT_EQ(BMessenger(looper).SendMessage(&question, &reply, B_INFINITE_TIMEOUT, 20000),
			  B_TIMED_OUT);
	ASSERT_TRUE(looper->holding.Wait());
	// Raised only after the send has given up, which makes the reply late for certain.
	looper->release.Raise();
	ASSERT_TRUE(looper->finished.Wait());
	EXPECT_EQ(looper->lateReplyStatus.load(), B_BAD_PORT_ID) << "nobody waits any more";
	QuitLooper(looper);
}

TEST(Messenger, ReplyGoesToTheReplyHandler)
{
	AnsweringLooper* answering = new AnsweringLooper;
	answering->Run();
	BLooper* catching = new BLooper("catching");
	ReplyCatcher catcher;
	catching->AddHandler(&catcher);
	catching->Run();

	BMessenger target(answering);
	BMessage question(kAsk);
	// With a reply handler the send returns at once, and the answer arrives later as an ordinary
	// message in the handler's looper.
	ASSERT_EQ(target.SendMessage(&question, &catcher), B_OK);
	ASSERT_TRUE(catcher.caught.Wait());
	EXPECT_EQ(catcher.what.load(), kAnswer);
	EXPECT_TRUE(catcher.isReply.load());
	EXPECT_EQ(catcher.previousWhat.load(), kAsk);
	ASSERT_TRUE(answering->answered.Wait());
	EXPECT_FALSE(answering->waitingBefore.load());
	EXPECT_EQ(answering->secondReplyStatus.load(), B_OK) << "nobody waits: replies are free";

	// The same through a messenger to the handler.
	ASSERT_EQ(target.SendMessage(&question, BMessenger(&catcher)), B_OK);
	ASSERT_TRUE(catcher.caught.Wait());
	EXPECT_EQ(catcher.what.load(), kAnswer);

	// The catcher lives on this stack, so it is taken out before the looper is deleted, and both
	// calls need the lock.
	ASSERT_TRUE(catching->Lock());
	catching->RemoveHandler(&catcher);
	catching->Quit();
	QuitLooper(answering);
}

TEST(Messenger, ReplyWithoutReplyTargetGoesToTheApplication)
{
	BApplication application("application/x-vnd.corvax-messenger-test");
	AnsweringLooper* answering = new AnsweringLooper;
	answering->Run();
	ASSERT_EQ(BMessenger(answering).SendMessage(kAsk), B_OK);
	// The looper raises the signal after both of its replies, so two messages are in the
	// application's queue by then.
	ASSERT_TRUE(answering->answered.Wait());
	// The application does not run: the answer waits in its queue.
	ASSERT_EQ(application.CountMessages(), 2);
	// The cast picks the overload that takes an index rather than a code. The message still
	// belongs to the queue and is not deleted here.
	BMessage* answer = application.MessageQueue()->FindMessage((int32)0);
	EXPECT_EQ(answer->what, kAnswer);
	EXPECT_TRUE(answer->IsReply());
	QuitLooper(answering);
}

TEST(Messenger, ReturnAddressOfAWaitingSenderTakesTheAnswer)
{
	class Forwarder : public BLooper {
	public:
		void MessageReceived(BMessage* message) override
		{
			if (message->what != kAsk) {
				BLooper::MessageReceived(message);
				return;
			}
			BMessenger returnAddress = message->ReturnAddress();
			// Recorded before the answer goes out, because the sender checks it as soon as the
			// answer arrives.
			returnAddressValid = returnAddress.IsValid();
			BMessage answer(kAnswer);
			// A plain send instead of SendReply: the return address itself leads to the waiting
			// sender.
			returnAddress.SendMessage(&answer);
		}
		std::atomic<bool> returnAddressValid{false};
	};
	Forwarder* looper = new Forwarder;
	looper->Run();
	BMessage reply;
	ASSERT_EQ(BMessenger(looper).SendMessage(kAsk, &reply), B_OK);
	EXPECT_EQ(reply.what, kAnswer);
	EXPECT_TRUE(looper->returnAddressValid.load());
	QuitLooper(looper);
}

TEST(Messenger, BlockingSendToItsOwnLooperIsRefused)
{
	class SelfAsking : public BLooper {
	public:
		void MessageReceived(BMessage* message) override
		{
			if (message->what != 'GO__') {
				BLooper::MessageReceived(message);
				return;
			}
			BMessage reply;
			// Only this thread could answer the question, and it would be waiting for the reply.
			// The call has to fail at once instead of blocking forever.
			status = BMessenger(this).SendMessage(kAsk, &reply);
			done.Raise();
		}
		// Starts as B_OK, so the expected error can only come from the send.
		std::atomic<status_t> status{B_OK};
		Signal done;
	};
	SelfAsking* looper = new SelfAsking;
	looper->Run();
	looper->PostMessage('GO__');
	ASSERT_TRUE(looper->done.Wait());
	EXPECT_EQ(looper->status.load(), B_MESSAGE_TO_SELF);
	QuitLooper(looper);
}

TEST(Messenger, MessengerToAGoneLooperFindsNothing)
{
	BLooper* looper = new BLooper("going");
	BHandler handler("in going");
	looper->AddHandler(&handler);
	thread_id thread = looper->Run();
	BMessenger toLooper(looper);
	BMessenger toHandler(&handler);
	ASSERT_TRUE(toLooper.IsValid());
	ASSERT_TRUE(toHandler.IsValid());

	QuitLooper(looper);
	// Once the thread has ended the looper is gone, so the checks below do not race with its
	// deletion.
	ASSERT_TRUE(ThreadEnds(thread));
	for (const BMessenger& messenger : {toLooper, toHandler}) {
		EXPECT_FALSE(messenger.IsValid());
		EXPECT_EQ(messenger.SendMessage(kAsk), B_BAD_PORT_ID);
		BMessage reply;
		EXPECT_EQ(messenger.SendMessage(kAsk, &reply), B_BAD_PORT_ID);
		EXPECT_FALSE(messenger.LockTarget());
		// Starts with the old address, so the null below shows that Target writes the argument
		// even when it finds nothing.
		BLooper* targetLooper = looper;
		EXPECT_EQ(messenger.Target(&targetLooper), nullptr);
		EXPECT_EQ(targetLooper, nullptr);
	}
	// The handler was never removed by hand; the looper let go of it when it was deleted.
	EXPECT_EQ(handler.Looper(), nullptr);
	EXPECT_FALSE(handler.LockLooper());
}

TEST(Messenger, MessengerToADeletedLooperThatNeverRanFindsNothing)
{
	BLooper* looper = new BLooper("deleted");
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	// A looper that never ran has no thread to stop and can be deleted directly.
	delete looper;
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(kAsk), B_BAD_PORT_ID);
	EXPECT_FALSE(messenger.LockTarget());
}

TEST(Messenger, TargetNamesTheHandlerAndItsLooper)
{
	BLooper* looper = new BLooper("target");
	BHandler handler("handler");
	looper->AddHandler(&handler);

	BLooper* found = NULL;
	EXPECT_EQ(BMessenger(&handler).Target(&found), &handler);
	EXPECT_EQ(found, looper);
	EXPECT_EQ(BMessenger(looper).Target(&found), looper);
	// Without a handler the messenger means the looper's preferred one, which is not a fixed
	// object: the target is null while the looper is still reported.
	EXPECT_EQ(BMessenger(NULL, looper).Target(&found), nullptr) << "the preferred handler";
	EXPECT_EQ(found, looper);
	EXPECT_TRUE(BMessenger(looper).IsTargetLocal());

	status_t status;
	BHandler loose("loose");
	// Only the status of these temporary messengers matters. This handler belongs to no looper,
	// the next one to a looper other than the one given.
	BMessenger(&loose, NULL, &status);
	EXPECT_EQ(status, B_BAD_HANDLER);
	BLooper* other = new BLooper("other");
	BMessenger(&handler, other, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	// The cast settles which constructor is meant, since a bare NULL would also fit a signature.
	BMessenger((BHandler*)NULL, NULL, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	BMessenger unset;
	EXPECT_FALSE(unset.IsValid());
	EXPECT_EQ(unset.SendMessage(kAsk), B_BAD_PORT_ID);

	looper->RemoveHandler(&handler);
	delete looper;
	delete other;
}

TEST(Messenger, LockTargetLocksTheLooper)
{
	BLooper* looper = new BLooper("lockable");
	looper->Run();
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.LockTarget());
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));

	// The attempt needs a second thread, because the one that holds the lock could simply take it
	// again.
	struct Attempt {
		BMessenger messenger;
		status_t status = B_ERROR;
	} attempt{messenger};
	thread_id thread = spawn_thread(
		[](void* data) -> status_t {
			Attempt* trying = (Attempt*)data;
			trying->status = trying->messenger.LockTargetWithTimeout(20000);
			return B_OK;
		},
		"attempt", B_NORMAL_PRIORITY, &attempt);
	resume_thread(thread);
	// The other thread must be finished before the lock is given back below, or it could still
	// succeed within its 20000 microseconds.
	ASSERT_TRUE(ThreadEnds(thread));
	EXPECT_EQ(attempt.status, B_TIMED_OUT);
	looper->Unlock();
	QuitLooper(looper);
}

TEST(Messenger, ComparisonFollowsTheTarget)
{
	BLooper* looper = new BLooper("compared");
	BHandler first("first");
	BHandler second("second");
	looper->AddHandler(&first);
	looper->AddHandler(&second);

	BMessenger toFirst(&first);
	BMessenger copy = toFirst;
	EXPECT_TRUE(copy == toFirst);
	EXPECT_FALSE(copy != toFirst);
	EXPECT_TRUE(BMessenger(&second) != toFirst);
	// The looper itself and its preferred handler are different targets, though the looper is the
	// same.
	EXPECT_TRUE(BMessenger(looper) != BMessenger(NULL, looper));
	EXPECT_TRUE(BMessenger() == BMessenger());

	// A strict order that agrees with equality: usable as keys.
	std::set<BMessenger> keys{
		toFirst,     copy, BMessenger(&second), BMessenger(looper), BMessenger(NULL, looper),
		BMessenger()};
	// Six go in, but copy equals toFirst, so five remain.
	EXPECT_EQ(keys.size(), 5u);
	// Neither comes before the other, which is how an ordered set recognises equal keys.
	EXPECT_FALSE(toFirst < copy);
	EXPECT_FALSE(copy < toFirst);

	looper->RemoveHandler(&first);
	looper->RemoveHandler(&second);
	delete looper;
}

TEST(Messenger, CopiesOfTheApplicationMessengerReachTheApplication)
{
	BApplication application("application/x-vnd.corvax-messenger-test");
	BMessenger copy = be_app_messenger;
	EXPECT_TRUE(copy.IsValid());
	EXPECT_TRUE(copy == be_app_messenger);
	BLooper* looper = NULL;
	EXPECT_EQ(copy.Target(&looper), &application);
	EXPECT_EQ(looper, &application);

	status_t status;
	// The signature differs from the application's only in the case of its letters and still finds
	// it; -1 leaves the team open.
	BMessenger bySignature("application/X-VND.Corvax-Messenger-Test", -1, &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_TRUE(bySignature == be_app_messenger);
	BMessenger(("application/x-vnd.someone-else"), -1, &status);
	EXPECT_NE(status, B_OK);

	EXPECT_EQ(copy.SendMessage('PING'), B_OK);
	// Nothing takes the message out, because the application does not run.
	EXPECT_EQ(application.CountMessages(), 1);
}

TEST(Messenger, MessengerStoredInAMessageComesBackWhole)
{
	BLooper* looper = new BLooper("stored");
	BMessenger messenger(looper);
	BMessage message;
	ASSERT_EQ(message.AddMessenger("target", messenger), B_OK);
	EXPECT_TRUE(message.HasMessenger("target"));
	EXPECT_FALSE(message.HasMessenger("target", 1));

	type_code type;
	bool fixedSize = false;
	ASSERT_EQ(message.GetInfo("target", &type, &fixedSize), B_OK);
	EXPECT_EQ(type, (type_code)B_MESSENGER_TYPE);
	EXPECT_TRUE(fixedSize);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("target", B_MESSENGER_TYPE, &data, &size), B_OK);
	EXPECT_EQ(size, 24);

	BMessenger found;
	ASSERT_EQ(message.FindMessenger("target", &found), B_OK);
	EXPECT_TRUE(found == messenger);
	EXPECT_TRUE(found.IsValid());
	// An unset messenger can be stored like any other and comes back as invalid, overwriting the
	// valid one in found.
	ASSERT_EQ(message.ReplaceMessenger("target", BMessenger()), B_OK);
	ASSERT_EQ(message.FindMessenger("target", 0, &found), B_OK);
	EXPECT_FALSE(found.IsValid());
	EXPECT_EQ(message.FindMessenger("missing", &found), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.FindMessenger("target", NULL), B_BAD_VALUE);

	// Four bytes under the right type are too few for the 24 of a stored messenger, so the lookup
	// must refuse them rather than read on.
	message.AddData("short", B_MESSENGER_TYPE, "abcd", 4);
	EXPECT_EQ(message.FindMessenger("short", &found), B_BAD_DATA);
	delete looper;
}

TEST(Messenger, MessageThatWasNotSentCannotBeAnswered)
{
	BMessage message(kAsk);
	EXPECT_FALSE(message.WasDelivered());
	EXPECT_FALSE(message.IsSourceWaiting());
	EXPECT_FALSE(message.IsReply());
	EXPECT_FALSE(message.IsSourceRemote());
	EXPECT_FALSE(message.WasDropped());
	EXPECT_EQ(message.Previous(), nullptr);
	EXPECT_FALSE(message.ReturnAddress().IsValid());
	// A message that was never delivered has no sender to reply to, which gives an error of its
	// own.
	EXPECT_EQ(message.SendReply(kAnswer), B_BAD_REPLY);
}
