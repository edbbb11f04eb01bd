#ifndef _HANDLER_H
#define _HANDLER_H

// An object that handles messages. A handler belongs to at most one looper, which calls
// its MessageReceived on the looper's thread with the looper locked. What a handler does
// not handle goes on to its next handler; what the last one does not handle ends in
// BHandler::MessageReceived.

#include <SupportDefs.h>

class BLooper;
class BMessage;
class BMessenger;

namespace BPrivate {
class LooperList;
struct MessageDelivery;
} // namespace BPrivate

class BHandler {
public:
	BHandler(const char* name = NULL);
	virtual ~BHandler();

	// Passes the message to the next handler; without one, answers a sender that waits
	// with B_MESSAGE_NOT_UNDERSTOOD and drops the message.
	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;

	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	// Locks the handler's looper, if it still has one.
	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

private:
	friend class BLooper;
	friend class BMessenger;
	friend struct BPrivate::MessageDelivery;

	BHandler(const BHandler&);
	BHandler& operator=(const BHandler&);

	void SetLooper(BLooper* looper);

	int32 fToken;
	char* fName;
	BLooper* fLooper;
	BHandler* fNextHandler;
};

#endif // _HANDLER_H
