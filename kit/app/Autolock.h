#ifndef _AUTOLOCK_H
#define _AUTOLOCK_H

// Holds a lock for the life of a block: the constructor locks a BLocker or a BLooper, the
// destructor unlocks it if the constructor got it. IsLocked says whether it did: a looper
// that has quit or been deleted is not locked, and nothing is held then. Unlock gives the
// lock back before the block ends (for example before showing a box that waits for the
// user); the destructor then does nothing.
//
//	BAutolock lock(window);
//	if (!lock.IsLocked())
//		return;
//
// It is here rather than with BLocker in the support kit because it knows loopers too,
// and the support kit sits below the application kit.

#include <Locker.h>

class BLooper;

// The locker's calls are inline, so that a lock held for a block costs what Lock and
// Unlock cost.
class BAutolock {
public:
	BAutolock(BLooper* looper);
	BAutolock(BLocker* locker)
		: fLooper(NULL), fLocker(locker), fIsLocked(locker != NULL && locker->Lock())
	{
	}
	BAutolock(BLocker& locker) : fLooper(NULL), fLocker(&locker), fIsLocked(locker.Lock()) {}
	~BAutolock() { Unlock(); }

	bool IsLocked() { return fIsLocked; }

	void Unlock()
	{
		if (!fIsLocked)
			return;
		fIsLocked = false;
		if (fLooper != NULL)
			UnlockLooper();
		else
			fLocker->Unlock();
	}

private:
	BAutolock(const BAutolock&);
	BAutolock& operator=(const BAutolock&);

	void UnlockLooper();

	BLooper* fLooper;
	BLocker* fLocker;
	bool fIsLocked;
};

#endif // _AUTOLOCK_H
