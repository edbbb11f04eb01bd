#include <Handler.h>

#include <Looper.h>
#include <Message.h>

#include <cstdlib>
#include <cstring>

#include "LooperList.h"

using BPrivate::LooperList;

BHandler::BHandler(const char* name)
	: fToken(LooperList::Default().AddHandler(this)), fName(name != NULL ? strdup(name) : NULL),
	  fLooper(NULL), fNextHandler(NULL)
{
}

BHandler::~BHandler()
{
	// A handler deleted while still in a looper leaves it first; the deleting thread
	// holds that looper's lock, as for every change of its handlers.
	if (fLooper != NULL)
		fLooper->RemoveHandler(this);
	LooperList::Default().RemoveHandler(fToken);
	free(fName);
}

void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	if (message->IsSourceWaiting())
		message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
}

BLooper*
BHandler::Looper() const
{
	return fLooper;
}

void
BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}

const char*
BHandler::Name() const
{
	return fName;
}

void
BHandler::SetNextHandler(BHandler* handler)
{
	if (handler != this)
		fNextHandler = handler;
}

BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}

bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

// The looper is read from the registry, not from fLooper, which only its lock protects;
// once locked, the handler must still be in it.
status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = LooperList::Default().LooperOfHandler(fToken);
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = LooperList::Default().Lock(looper, timeout);
	if (status != B_OK)
		return status;
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void
BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}

void
BHandler::SetLooper(BLooper* looper)
{
	fLooper = looper;
	LooperList::Default().SetHandlerLooper(fToken, looper);
}
