#ifndef _PRIVILEGES_H
#define _PRIVILEGES_H

// Running a piece of a test as an ordinary user would, whatever user runs the tests: on a
// thread of its own that gives up the capabilities that let a process read, write and
// give away files regardless of their permissions and owners (Linux keeps capabilities per thread,
// so the rest of the test keeps them).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

// Gives up the file overrides on the calling thread, for good; false when it could not.
inline bool
DropFileOverridesOfThisThread()
{
	__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	__user_cap_data_struct data[2] = {};
	if (syscall(SYS_capget, &header, data) != 0)
		return false;
	for (int capability :
		 {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_CHOWN, CAP_FSETID}) {
		data[capability / 32].effective &= ~(1u << (capability % 32));
		data[capability / 32].permitted &= ~(1u << (capability % 32));
	}
	return syscall(SYS_capset, &header, data) == 0;
}

// Runs `work` on a thread without file overrides; false when the thread could not give
// them up (`work` then did not run).
inline bool
RunWithoutFileOverrides(const std::function<void()>& work)
{
	bool dropped = false;
	std::thread thread([&] {
		dropped = DropFileOverridesOfThisThread();
		if (dropped)
			work();
	});
	thread.join();
	return dropped;
}

#endif // _PRIVILEGES_H
