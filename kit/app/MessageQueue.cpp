#include <MessageQueue.h>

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
	fData->lock.Lock();
	auto found = std::find(fData->messages.begin(), fData->messages.end(), message);
	if (found != fData->messages.end())
		fData->messages.erase(found);
	fData->Changed();
	fData->lock.Unlock();
}


int32
BMessageQueue::CountMessages() const
{
	fData->lock.Lock();
	int32 count = (int32)fData->messages.size();
	fData->lock.Unlock();
	return count;
}


bool
BMessageQueue::IsEmpty() const
{
	return CountMessages() == 0;
}


BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	BMessage* message = NULL;
	fData->lock.Lock();
	if (index >= 0 && index < (int32)fData->messages.size())
		message = fData->messages[index];
	fData->lock.Unlock();
	return message;
}


BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	BMessage* found = NULL;
	fData->lock.Lock();
	for (BMessage* message : fData->messages) {
		if (message->what == what && index-- == 0) {
			found = message;
			break;
		}
	}
	fData->lock.Unlock();
	return found;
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
	BMessage* message = NULL;
	fData->lock.Lock();
	if (!fData->messages.empty()) {
		message = fData->messages.front();
		fData->messages.pop_front();
		fData->Changed();
	}
	fData->lock.Unlock();
	return message;
}


bool
BMessageQueue::IsNextMessage(const BMessage* message) const
{
	fData->lock.Lock();
	bool next = !fData->messages.empty() && fData->messages.front() == message;
	fData->lock.Unlock();
	return next;
}


bool
BMessageQueue::Post(BMessage* message)
{
	fData->lock.Lock();
	bool posted = !fData->closed;
	if (posted) {
		fData->messages.push_back(message);
		fData->Changed();
		if (fData->waiting > 0)
			fData->condition.notify_one();
	}
	fData->lock.Unlock();
	return posted;
}


// The caller must not hold the queue's lock: waiting releases it once.
BMessage*
BMessageQueue::WaitForMessage()
{
	bigtime_t watchUntil = system_time() + kWatchTime;
	while (fData->count.load(std::memory_order_acquire) == 0 && system_time() < watchUntil)
		std::this_thread::yield();

	Data::Lockable lockable{fData->lock};
	fData->lock.Lock();
	while (fData->messages.empty() && !fData->closed) {
		fData->waiting++;
		fData->condition.wait(lockable);
		fData->waiting--;
	}
	BMessage* message = NULL;
	if (!fData->messages.empty()) {
		message = fData->messages.front();
		fData->messages.pop_front();
		fData->Changed();
	}
	fData->lock.Unlock();
	return message;
}


void
BMessageQueue::Close()
{
	std::deque<BMessage*> left;
	fData->lock.Lock();
	fData->closed = true;
	left.swap(fData->messages);
	fData->Changed();
	fData->condition.notify_all();
	fData->lock.Unlock();
	// Deleted outside the lock: a sender waiting for a reply hears B_NO_REPLY.
	for (BMessage* message : left)
		delete message;
}


bool
BMessageQueue::IsClosed() const
{
	fData->lock.Lock();
	bool closed = fData->closed;
	fData->lock.Unlock();
	return closed;
}
