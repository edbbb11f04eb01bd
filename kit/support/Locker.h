#ifndef _LOCKER_H
#define _LOCKER_H

// A recursive lock with an owner thread, as every looper carries one.

#include <OS.h>

class BLocker {
public:
	BLocker();
	BLocker(const char* name);
	BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	status_t InitCheck() const;

	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	thread_id LockingThread() const;
	bool IsLocked() const; // by the calling thread
	int32 CountLocks() const;

private:
	BLocker(const BLocker&);
	BLocker& operator=(const BLocker&);

	struct Data;
	Data* fData;
	char fName[32];
};

#endif // _LOCKER_H
