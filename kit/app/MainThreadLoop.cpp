#include "MainThreadLoop.h"

#include <atomic>

namespace BPrivate {

static std::atomic<MainThreadLoop*> sCurrentLoop{nullptr};
static std::atomic<MainThreadLoop::Hook> sInstallHook{nullptr};
static std::atomic<MainThreadLoop::Hook> sRemoveHook{nullptr};


MainThreadLoop::~MainThreadLoop()
{
	MainThreadLoop* self = this;
	sCurrentLoop.compare_exchange_strong(self, nullptr);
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
