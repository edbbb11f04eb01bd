#ifndef _MESSAGE_QUEUE_H
#define _MESSAGE_QUEUE_H

// The queue of a looper: messages in the order they arrived. Every call locks the queue;
// a caller that looks at several messages in a row holds Lock() around them.

#include <Message.h>
#include <SupportDefs.h>

class BApplication;
class BLooper;
class BMessenger;

namespace BPrivate {
struct MessageDelivery;
} // namespace BPrivate

class BMessageQueue {
public:
	BMessageQueue();
	virtual ~BMessageQueue(); // deletes the messages still queued

	void AddMessage(BMessage* message);    // the queue owns it
	void RemoveMessage(BMessage* message); // the caller owns it again
	int32 CountMessages() const;
	bool IsEmpty() const;
	BMessage* FindMessage(int32 index) const;
	BMessage* FindMessage(uint32 what, int32 index = 0) const;

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Takes the oldest message out of the queue; NULL when it is empty.
	BMessage* NextMessage();
	bool IsNextMessage(const BMessage* message) const;

private:
	friend class BApplication;
	friend class BLooper;
	friend class BMessenger;
	friend struct BPrivate::MessageDelivery;

	BMessageQueue(const BMessageQueue&);
	BMessageQueue& operator=(const BMessageQueue&);

	// For the looper that owns the queue: adding fails once the queue is closed (the
	// caller keeps the message), and the looper waits here for its next message.
	bool Post(BMessage* message);
	BMessage* WaitForMessage();
	void Close();
	bool IsClosed() const;

	struct Data;
	Data* fData;
};

#endif // _MESSAGE_QUEUE_H
