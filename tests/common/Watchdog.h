#ifndef WATCHDOG_H
#define WATCHDOG_H

// For a test that can fail only by never returning from a call: a thread that fails the
// test when the call has not returned in time, instead of leaving it to hang until the
// test run's own timeout. It first tries `rescue` (something that may end the call), and
// ends the program when even that did not help, so that the failure is reported at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
	Watchdog(const std::string& what, std::chrono::milliseconds timeout,
			 std::function<void()> rescue = NULL)
		: fThread([this, what, timeout, rescue] { _Watch(what, timeout, rescue); })
	{
	}

	// The call returned in time, or after the rescue.
	~Watchdog()
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fDone = true;
		}
		fChanged.notify_all();
		fThread.join();
	}

private:
	void _Watch(const std::string& what, std::chrono::milliseconds timeout,
				const std::function<void()>& rescue)
	{
		std::unique_lock<std::mutex> lock(fLock);
		if (fChanged.wait_for(lock, timeout, [this] { return fDone; }))
			return;
		ADD_FAILURE() << what << ": still not done after " << timeout.count() << " ms";
		if (rescue) {
			lock.unlock();
			rescue();
			lock.lock();
			if (fChanged.wait_for(lock, timeout, [this] { return fDone; }))
				return;
		}
		fprintf(stderr, "%s: still not done; ending the test program\n", what.c_str());
		fflush(stderr);
		std::_Exit(1);
	}

	std::mutex fLock;
	std::condition_variable fChanged;
	bool fDone = false;
	std::thread fThread;
};

#endif // WATCHDOG_H
