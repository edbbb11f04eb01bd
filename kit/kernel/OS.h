#ifndef _OS_H
#define _OS_H

// Kernel services of the platform: threads, counting semaphores and the clock. They are
// local to the process (a semaphore is a mutex and a condition variable, not a
// machine-wide object). An id that was deleted or never existed gives B_BAD_SEM_ID or
// B_BAD_THREAD_ID, never a crash.

#include <SupportDefs.h>

typedef int32 sem_id;
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;
typedef int32 area_id;

#define B_OS_NAME_LENGTH 32
#define B_INFINITE_TIMEOUT (9223372036854775807LL)

// flags of acquire_sem_etc and release_sem_etc
enum {
	B_CAN_INTERRUPT = 0x01,
	B_CHECK_PERMISSION = 0x04,
	B_KILL_CAN_INTERRUPT = 0x20,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_RELEASE_ALL = 0x08,
	B_RELEASE_IF_WAITING_ONLY = 0x10,
	B_TIMEOUT = 0x08,
	B_RELATIVE_TIMEOUT = 0x08,
	B_ABSOLUTE_TIMEOUT = 0x10
};

enum {
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120
};

typedef struct sem_info {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
} sem_info;

sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id id);
status_t acquire_sem(sem_id id);
status_t acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id id);
status_t release_sem_etc(sem_id id, int32 count, uint32 flags);
status_t get_sem_count(sem_id id, int32* threadCount);
status_t get_sem_info(sem_id id, sem_info* info);

typedef status_t (*thread_func)(void*);

enum thread_state {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
};

// A thread made by spawn_thread starts suspended; resume_thread starts it.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* returnValue);
// As wait_for_thread, bounded like acquire_sem_etc (B_RELATIVE_TIMEOUT, B_ABSOLUTE_TIMEOUT).
status_t wait_for_thread_etc(thread_id thread, uint32 flags, bigtime_t timeout,
							 status_t* returnValue);
status_t rename_thread(thread_id thread, const char* newName);
void exit_thread(status_t status);

// find_thread(NULL) is the calling thread; a name finds a thread spawned with that name.
thread_id find_thread(const char* name);

// The process id serves as the team.
team_id current_team();

bigtime_t system_time(); // microseconds on a monotonic clock
bigtime_t real_time_clock_usecs();
status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t time, int timeBase);

#define B_SYSTEM_TIMEBASE 0

#endif // _OS_H
