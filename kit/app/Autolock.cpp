#include <Autolock.h>

#include <Looper.h>

#include "LooperList.h"

using BPrivate::LooperList;

// The looper may be gone already: the looper list answers for a pointer to a looper
// that no longer exists, where a call on the looper itself could not.
BAutolock::BAutolock(BLooper* looper)
	: fLooper(looper), fLocker(NULL),
	  fIsLocked(looper != NULL && LooperList::Default().Lock(looper, B_INFINITE_TIMEOUT) == B_OK)
{
}

void
BAutolock::UnlockLooper()
{
	fLooper->Unlock();
}
