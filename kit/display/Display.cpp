#include "Display.h"

#include <atomic>

namespace BPrivate {

static std::atomic<Display*> sCurrentDisplay{NULL};


Display::~Display()
{
	Display* self = this;
	sCurrentDisplay.compare_exchange_strong(self, NULL);
}


Display*
Display::Current()
{
	return sCurrentDisplay.load();
}


void
Display::SetCurrent(Display* display)
{
	sCurrentDisplay.store(display);
	MainThreadLoop::SetCurrent(display);
}

} // namespace BPrivate
