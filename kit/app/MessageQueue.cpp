#include <MessageQueue.h>

#include <Autolock.h>
#include <Locker.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

// The queue's lock is the public Lock(), so a caller that walks the queue sees it hold
// still. The looper sleeps on a condition variable under that same lock; it is woken
// only when it really waits.
//
// Waking a sleeping thread costs several microseconds, more than handling a message. So
// a looper whose queue has run empty first watches it for a short while, giving the
// processor away between looks, and only then goes to sleep: messages that come in
// bursts, and answers to what it just sent, are picked up at once.
static const bigtime_t kWatchTime = 50;

struct BMessageQueue::Data {
	// Lets the condition variable release and take the recursive lock.
	struct Lockable {
		BLocker& locker;
		void lock() { locker.Lock(); }
		void unlock() { locker.Unlock(); }
	};

	mutable BLocker lock{"message queue"};
	std::condition_variable_any condition;
	std::deque<BMessage*> messages;
	std::atomic<int32> count{0}; // of messages, for looking without the lock
	int32 waiting = 0;
	bool closed = false;

	// After every change of the messages, with the lock held.
	void Changed() { count.store((int32)messages.size(), std::memory_order_release); }
};

BMessageQueue::BMessageQueue() : fData(new Data)
{
}

BMessageQueue::~BMessageQueue()
{
	for (BMessage* message : fData->messages)
		delete message;
	delete fData;
}

void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message != NULL && !Post(message))
		delete message;
}

void
BMessageQueue::RemoveMessage(BMessage* message)
{
	BAutolock lock(fData->lock);
	auto found = std::find(fData->messages.begin(), fData->messages.end(), message);
	if (found != fData->messages.end())
		fData->messages.erase(found);
	fData->Changed();
}

int32
BMessageQueue::CountMessages() const
{
	BAutolock lock(fData->lock);
	return (int32)fData->messages.size();
}

bool
BMessageQueue::IsEmpty() const
{
	return CountMessages() == 0;
}

BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	BAutolock lock(fData->lock);
	if (index < 0 || index >= (int32)fData->messages.size())
		return NULL;
	return fData->messages[index];
}

BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	BAutolock lock(fData->lock);
	for (BMessage* message : fData->messages) {
		if (message->what == what && index-- == 0)
			return message;
	}
	return NULL;
}

bool
BMessageQueue::Lock()
{
	return fData->lock.Lock();
}

void
BMessageQueue::Unlock()
{
	fData->lock.Unlock();
}

bool
BMessageQueue::IsLocked() const
{
	return fData->lock.IsLocked();
}

BMessage*
BMessageQueue::NextMessage()
{
	BAutolock lock(fData->lock);
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	fData->Changed();
	return message;
}

bool
BMessageQueue::IsNextMessage(const BMessage* message) const
{
	BAutolock lock(fData->lock);
	return !fData->messages.empty() && fData->messages.front() == message;
}

bool
BMessageQueue::Post(BMessage* message)
{
	BAutolock lock(fData->lock);
	if (fData->closed)
		return false;
	fData->messages.push_back(message);
	fData->Changed();
	if (fData->waiting > 0)
		fData->condition.notify_one();
	return true;
}

// The caller must not hold the queue's lock: waiting releases it once.
BMessage*
BMessageQueue::WaitForMessage()
{
	bigtime_t watchUntil = system_time() + kWatchTime;
	while (fData->count.load(std::memory_order_acquire) == 0 && system_time() < watchUntil)
		std::this_thread::yield();

	Data::Lockable lockable{fData->lock};
	BAutolock lock(fData->lock);
	while (fData->messages.empty() && !fData->closed) {
		fData->waiting++;
		fData->condition.wait(lockable);
		fData->waiting--;
	}
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	fData->Changed();
	return message;
}

void
BMessageQueue::Close()
{
	std::deque<BMessage*> left;
	{
		BAutolock lock(fData->lock);
		fData->closed = true;
		left.swap(fData->messages);
		fData->Changed();
		fData->condition.notify_all();
	}
	// Deleted outside the lock: a sender waiting for a reply hears B_NO_REPLY.
	for (BMessage* message : left)
		delete message;
}

bool
BMessageQueue::IsClosed() const
{
	BAutolock lock(fData->lock);
	return fData->closed;
}
