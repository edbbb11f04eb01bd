/*
 * Reads the monotonic and the wall clock in microseconds, and puts the calling thread to sleep for
 * a span or until a moment on system_time()'s clock.
 */
#include <OS.h>

#include <chrono>
#include <thread>

// The clock of system_time() is the monotonic one, which the kit's bounded waits use too.

bigtime_t
system_time()
{
	return std::chrono::duration_cast<std::chrono::microseconds>(
			   std::chrono::steady_clock::now().time_since_epoch())
		.count();
}

bigtime_t
real_time_clock_usecs()
{
	return std::chrono::duration_cast<std::chrono::microseconds>(
			   std::chrono::system_clock::now().time_since_epoch())
		.count();
}

status_t
snooze(bigtime_t microseconds)
{
	if (microseconds > 0)
		std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
	return B_OK;
}

status_t
snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	// A moment already reached is no error: for time 500 at clock 800 the call returns B_OK at
	// once.
	bigtime_t now = system_time();
	if (time > now)
		std::this_thread::sleep_for(std::chrono::microseconds(time - now));
	return B_OK;
}
