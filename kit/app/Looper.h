#ifndef _LOOPER_H
#define _LOOPER_H

// A message loop: a thread of its own (started by Run), a queue of messages and one
// recursive lock with an owner thread. The thread takes the lock for every message it
// handles, so whoever else holds the lock may touch the looper's data. A looper is
// registered while it exists: Lock on one that has quit or was deleted returns false,
// and messengers find it by a token, never by a pointer.
//
// Quit ends the loop. From the looper's own thread the loop stops once the current
// message is handled; from a thread that holds the lock, Quit waits until the looper's
// thread has ended. Either way the looper then deletes itself.

#include <AppDefs.h>
#include <Handler.h>
#include <OS.h>

#include <atomic>
#include <memory>
#include <vector>

class BMessage;
class BMessageQueue;
class BWindow;

namespace BPrivate {
struct LooperState;
} // namespace BPrivate

class BLooper : public BHandler {
public:
	BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY,
			int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// A copy of the message is queued. Without a handler it goes to the looper itself;
	// with a NULL handler to the preferred handler. Replies go to replyTo, or to the
	// application when none is given.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	// Hands the message to the handler: B_QUIT_REQUESTED for the looper itself asks
	// QuitRequested and quits when it agrees; everything else goes to MessageReceived.
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// The message being handled; the looper deletes it afterwards unless it was detached,
	// after which the caller owns it.
	BMessage* CurrentMessage() const;
	BMessage* DetachCurrentMessage();

	BMessageQueue* MessageQueue() const;
	bool IsMessageWaiting() const;
	int32 CountMessages() const;

	// Handlers; the caller holds the lock or the looper is not running.
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();

	bool Lock();
	void Unlock();
	bool IsLocked() const; // by the calling thread
	status_t LockWithTimeout(bigtime_t timeout);
	thread_id LockingThread() const;
	int32 CountLocks() const;

	thread_id Thread() const;
	team_id Team() const;
	static BLooper* LooperForThread(thread_id thread);

protected:
	// Called on the looper's thread with the looper locked whenever the queue has run
	// empty and the loop is about to wait for the next message.
	virtual void MessageQueueIdle();

	// Window classes call these: a window joins the application's window list when it
	// is constructed and leaves it when it is destroyed.
	void AddToWindowList(BWindow* window);
	void RemoveFromWindowList();

private:
	friend class BApplication;
	friend class BMessenger;
	friend struct BPrivate::MessageDelivery;

	BLooper(const BLooper&);
	BLooper& operator=(const BLooper&);

	static status_t ThreadEntry(void* looper);
	// Handles messages until the looper quits; returns with the lock held.
	void Loop();
	status_t Post(BMessage* message, int32 handlerToken, const BMessenger* replyTo);
	void UnlockFully();

	std::shared_ptr<BPrivate::LooperState> fState;
	std::vector<BHandler*> fHandlers;
	BHandler* fPreferredHandler;
	BMessage* fCurrentMessage;
	int32 fPriority;
	bool fRunCalled;
	std::atomic<bool> fTerminating;
	std::atomic<bool> fDeleting;
};

#endif // _LOOPER_H
