#include "Display.h"

#include "QtDisplay.h"

#include <atomic>

namespace BPrivate {

static std::atomic<Display*> sCurrentDisplay{NULL};
static Display* sDefaultDisplay = NULL;

// A program that makes windows links this file (every window reaches its display through
// it), and so gets the Qt display with its application object.
static const bool sApplicationHooksSet = [] {
	MainThreadLoop::SetApplicationHooks([] { Display::InstallDefault(); },
										[] { Display::RemoveDefault(); });
	return true;
}();

Display::~Display()
{
	Display* self = this;
	sCurrentDisplay.compare_exchange_strong(self, NULL);
}

void
Display::CloseFilePanel(int32)
{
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

Display*
Display::InstallDefault()
{
	if (Current() == NULL) {
		sDefaultDisplay = new QtDisplay;
		SetCurrent(sDefaultDisplay);
	}
	return Current();
}

void
Display::RemoveDefault()
{
	if (sDefaultDisplay == NULL)
		return;
	if (Current() == sDefaultDisplay)
		SetCurrent(NULL);
	delete sDefaultDisplay;
	sDefaultDisplay = NULL;
}

void
Display::ActivateLaunchedWindow(int32 token, const BString&, const BString&)
{
	ActivateWindow(token);
}

} // namespace BPrivate
