#include "MainThreadLoop.h"

#include <atomic>

namespace BPrivate {

static std::atomic<MainThreadLoop*> sCurrentLoop{nullptr};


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

} // namespace BPrivate
