/*
 * Holds the process-wide pointer to the current main-thread loop and two hooks run when the
 * application is created and deleted; an unset hook is skipped.
 */
#include "MainThreadLoop.h"

#include <atomic>
#include <cstddef>

namespace BPrivate {

static std::atomic<MainThreadLoop*> sCurrentLoop{NULL};
static std::atomic<MainThreadLoop::Hook> sInstallHook{NULL};
static std::atomic<MainThreadLoop::Hook> sRemoveHook{NULL};

MainThreadLoop::~MainThreadLoop()
{
	// The exchange overwrites its first argument on failure, hence the copy. A loop that has since
	// replaced this one as current stays in place.
	MainThreadLoop* self = this;
	sCurrentLoop.compare_exchange_strong(self, NULL);
}

MainThreadLoop*
MainThreadLoop::Current()
{
	return sCurrentLoop.load();
}

void
MainThreadLoop::SetCurrent(MainThreadLoop* loop)
{
	sCurrentLoop.store(loop);
}

void
MainThreadLoop::SetApplicationHooks(Hook install, Hook remove)
{
	sInstallHook.store(install);
	sRemoveHook.store(remove);
}

void
MainThreadLoop::ApplicationCreated()
{
	if (Hook install = sInstallHook.load())
		install();
}

void
MainThreadLoop::ApplicationDeleted()
{
	if (Hook remove = sRemoveHook.load())
		remove();
}

} // namespace BPrivate
