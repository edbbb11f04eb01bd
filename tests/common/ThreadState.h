#ifndef THREAD_STATE_H
#define THREAD_STATE_H

// Whether another thread of the test program is blocked, as the kernel tells: for a test
// that must know a thread waits (for a lock it asked for, say) before it looks whether that
// thread got something it must not get yet. A fixed sleep instead would pass unseen when
// the thread is merely late.

#include <OS.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/syscall.h>

// True when the thread sleeps in the kernel in a futex wait, which is where every lock,
// semaphore and condition variable of the kit waits.
inline bool
IsBlocked(thread_id thread)
{
	std::string task = "/proc/self/task/" + std::to_string(thread);
	char state = '?';
	if (FILE* stat = fopen((task + "/stat").c_str(), "r")) {
		char text[512];
		size_t length = fread(text, 1, sizeof(text) - 1, stat);
		fclose(stat);
		text[length] = '\0';
		// The name in parentheses may hold anything; the state follows the last one.
		std::string line(text);
		size_t end = line.rfind(')');
		if (end != std::string::npos && end + 2 < line.size())
			state = line[end + 2];
	}
	if (state != 'S')
		return false;
	long call = -1;
	if (FILE* syscall = fopen((task + "/syscall").c_str(), "r")) {
		if (fscanf(syscall, "%ld", &call) != 1)
			call = -1;
		fclose(syscall);
	}
	return call == SYS_futex;
}

// Waits, with a bound, until the thread is blocked; false when it did not get there, or
// when `over` says the thread got past the point where it should have blocked.
inline bool
WaitUntilBlocked(thread_id thread, const std::function<bool()>& over = NULL,
				 bigtime_t timeout = 10000000)
{
	bigtime_t deadline = system_time() + timeout;
	while (!IsBlocked(thread)) {
		if (system_time() > deadline || (over && over()))
			return false;
		snooze(500);
	}
	return true;
}

#endif // THREAD_STATE_H
