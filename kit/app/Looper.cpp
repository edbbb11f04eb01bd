#include <Looper.h>

#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "LooperList.h"
#include "MessageDelivery.h"

using BPrivate::LooperList;
using BPrivate::LooperState;
using BPrivate::MessageDelivery;

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
	: BHandler(name), fState(std::make_shared<LooperState>(this)), fPreferredHandler(NULL),
	  fCurrentMessage(NULL), fPriority(priority), fRunCalled(false), fTerminating(false),
	  fDeleting(false)
{
	(void)portCapacity; // the queue grows as needed
	fState->token = LooperList::NewToken();
	fState->handlerToken = fToken;
	LooperList::Default().AddLooper(fState);
	AddHandler(this);
}

// A looper is deleted by its own thread once it quit, or, when it never ran, by whoever
// holds its lock. From then on it is unknown to Lock and to messengers; what is still
// queued is deleted, which answers waiting senders with B_NO_REPLY.
BLooper::~BLooper()
{
	thread_id thread = fState->thread.load();
	if (fState->running.load() && thread != find_thread(NULL)) {
		// Deleted from outside while its thread runs: stop that thread first, so that it
		// does not go on with an object that is going away.
		fprintf(stderr, "BLooper \"%s\" deleted while running; use Quit()\n",
				Name() != NULL ? Name() : "");
		fDeleting = true;
		fTerminating = true;
		BMessage* quit = new BMessage(_QUIT_);
		if (!fState->queue.Post(quit))
			delete quit;
		UnlockFully();
		wait_for_thread(thread, NULL);
		fState->lock.Lock();
	}

	LooperList::Default().RemoveWindow(this);
	LooperList::Default().RemoveLooper(this);
	fState->queue.Close();
	delete fCurrentMessage;
	fCurrentMessage = NULL;
	for (BHandler* handler : fHandlers) {
		handler->SetLooper(NULL);
		if (handler->fNextHandler == this)
			handler->fNextHandler = NULL;
	}
	fHandlers.clear();
	fPreferredHandler = NULL;
	UnlockFully();
}

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return Post(message, fToken, NULL);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	int32 handlerToken = BPrivate::B_PREFERRED_TOKEN;
	if (handler != NULL) {
		if (LooperList::Default().LooperOfHandler(handler->fToken) != this)
			return B_MISMATCHED_VALUES;
		handlerToken = handler->fToken;
	}
	if (replyTo == NULL)
		return Post(message, handlerToken, NULL);
	status_t status;
	BMessenger replyMessenger(replyTo, NULL, &status);
	if (status != B_OK)
		return status;
	return Post(message, handlerToken, &replyMessenger);
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		bool quit = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", quit);
			message->SendReply(&reply);
		}
		if (quit)
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage*
BLooper::CurrentMessage() const
{
	return fCurrentMessage;
}

BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fCurrentMessage;
	fCurrentMessage = NULL;
	return message;
}

BMessageQueue*
BLooper::MessageQueue() const
{
	return &fState->queue;
}

bool
BLooper::IsMessageWaiting() const
{
	return !fState->queue.IsEmpty();
}

int32
BLooper::CountMessages() const
{
	return fState->queue.CountMessages();
}

void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL)
		return;
	fState->lock.Lock();
	if (LooperList::Default().LooperOfHandler(handler->fToken) == NULL) {
		fHandlers.push_back(handler);
		handler->SetLooper(this);
		if (handler != this && handler->fNextHandler == NULL)
			handler->fNextHandler = this;
	}
	fState->lock.Unlock();
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this)
		return false;
	fState->lock.Lock();
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	bool removed = found != fHandlers.end();
	if (removed) {
		fHandlers.erase(found);
		handler->SetLooper(NULL);
		if (handler->fNextHandler == this)
			handler->fNextHandler = NULL;
		if (fPreferredHandler == handler)
			fPreferredHandler = NULL;
		// Handlers that passed messages on to it pass them to the looper now, rather
		// than to a handler that may be deleted next.
		for (BHandler* other : fHandlers) {
			if (other->fNextHandler == handler)
				other->fNextHandler = this;
		}
	}
	fState->lock.Unlock();
	return removed;
}

int32
BLooper::CountHandlers() const
{
	return (int32)fHandlers.size();
}

BHandler*
BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= (int32)fHandlers.size())
		return NULL;
	return fHandlers[index];
}

int32
BLooper::IndexOf(BHandler* handler) const
{
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	return found == fHandlers.end() ? -1 : (int32)(found - fHandlers.begin());
}

BHandler*
BLooper::PreferredHandler() const
{
	return fPreferredHandler;
}

void
BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != NULL && LooperList::Default().LooperOfHandler(handler->fToken) != this)
		return;
	fPreferredHandler = handler;
}

thread_id
BLooper::Run()
{
	if (fRunCalled)
		return B_NOT_ALLOWED;
	fRunCalled = true;
	fState->running = true;
	thread_id thread =
		spawn_thread(ThreadEntry, Name() != NULL ? Name() : "looper", fPriority, this);
	if (thread < 0) {
		fState->running = false;
		return thread;
	}
	fState->thread = thread;
	resume_thread(thread);
	LooperList::Default().WindowThreadStarted(this, thread);
	return thread;
}

void
BLooper::Quit()
{
	// The caller must hold the lock; one that does not gets it taken for it.
	if (!IsLocked()) {
		fprintf(stderr, "BLooper \"%s\": Quit() without holding the lock\n",
				Name() != NULL ? Name() : "");
		if (!Lock())
			return;
	}

	if (!fState->running.load()) {
		fTerminating = true;
		delete this;
		return;
	}
	thread_id thread = fState->thread.load();
	if (thread == find_thread(NULL)) {
		// The loop ends once the current message is handled.
		fTerminating = true;
		return;
	}

	// From another thread: what is queued before it is handled first, then the looper's
	// thread deletes the looper. The lock is given up so that it can.
	// Once the lock is given up the looper may be gone at any moment: only the state,
	// kept alive here, is touched after that.
	std::shared_ptr<LooperState> state = fState;
	BMessage* quit = new BMessage(_QUIT_);
	if (!state->queue.Post(quit))
		delete quit;
	for (int32 count = state->lock.CountLocks(); count > 0; count--)
		state->lock.Unlock();
	wait_for_thread(thread, NULL);
}

bool
BLooper::QuitRequested()
{
	return true;
}

bool
BLooper::Lock()
{
	return LooperList::Default().Lock(this, B_INFINITE_TIMEOUT) == B_OK;
}

void
BLooper::Unlock()
{
	fState->lock.Unlock();
}

bool
BLooper::IsLocked() const
{
	return LooperList::Default().IsLocked(this);
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	return LooperList::Default().Lock(this, timeout);
}

thread_id
BLooper::LockingThread() const
{
	return fState->lock.LockingThread();
}

int32
BLooper::CountLocks() const
{
	return fState->lock.CountLocks();
}

thread_id
BLooper::Thread() const
{
	return fState->thread.load();
}

team_id
BLooper::Team() const
{
	return getpid();
}

BLooper*
BLooper::LooperForThread(thread_id thread)
{
	return LooperList::Default().LooperForThread(thread);
}

void
BLooper::MessageQueueIdle()
{
}

void
BLooper::AddToWindowList(BWindow* window)
{
	LooperList::Default().AddWindow(window, this);
}

void
BLooper::RemoveFromWindowList()
{
	LooperList::Default().RemoveWindow(this);
}

status_t
BLooper::ThreadEntry(void* data)
{
	BLooper* looper = (BLooper*)data;
	looper->Loop();
	looper->fState->running = false;
	if (looper->fDeleting) {
		// Whoever deletes the looper waits for this thread to end.
		looper->UnlockFully();
		return B_OK;
	}
	delete looper;
	return B_OK;
}

void
BLooper::Loop()
{
	BLocker& lock = fState->lock;
	BMessageQueue& queue = fState->queue;
	for (;;) {
		BMessage* message = queue.NextMessage();
		if (message == NULL) {
			lock.Lock();
			if (!fTerminating)
				MessageQueueIdle();
			if (fTerminating)
				return;
			lock.Unlock();
			message = queue.WaitForMessage();
			if (message == NULL) {
				lock.Lock();
				return;
			}
		}

		lock.Lock();
		if (message->what == _QUIT_) {
			delete message;
			fTerminating = true;
			return;
		}

		BHandler* handler = this;
		MessageDelivery* delivery = MessageDelivery::Of(message);
		if (delivery != NULL) {
			if (delivery->handlerToken == BPrivate::B_PREFERRED_TOKEN) {
				if (fPreferredHandler != NULL)
					handler = fPreferredHandler;
			} else if (delivery->handlerToken != fToken) {
				// NULL when the handler has left the looper: the message is dropped.
				handler = LooperList::Default().HandlerFor(delivery->handlerToken, this);
			}
		}

		fCurrentMessage = message;
		if (handler != NULL)
			DispatchMessage(message, handler);
		delete fCurrentMessage;
		fCurrentMessage = NULL;
		if (fTerminating)
			return;
		lock.Unlock();
	}
}

status_t
BLooper::Post(BMessage* message, int32 handlerToken, const BMessenger* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;
	return MessageDelivery::Post(*fState, *message, handlerToken,
								 replyTo != NULL ? *replyTo : BMessenger());
}

void
BLooper::UnlockFully()
{
	if (!fState->lock.IsLocked())
		return;
	for (int32 count = fState->lock.CountLocks(); count > 0; count--)
		fState->lock.Unlock();
}
