#ifndef WINDOWS_GONE_H
#define WINDOWS_GONE_H

// Ends every window of a test program and waits until each one's thread is gone: the
// windows a test made, and those the kit opened for them on its own. A menu's windows
// close when the window of their menu bar goes, but on their own threads, and nobody
// waits for them; one still drawing when the test program's Qt application object goes
// reads fonts that are freed with it, and one still tearing down its thread reads Qt's
// data for the thread after Qt has gone. So the fixtures with windows end here, and so
// does the main of the test programs with windows, before the application object goes,
// as BApplication::Run does at its end.

#include <Looper.h>
#include <OS.h>

#include "LooperList.h"

#include <algorithm>
#include <memory>

// false when a window was still there when `timeout` ran out.
inline bool
QuitEveryWindow(bigtime_t timeout = 10000000)
{
	BPrivate::LooperList& list = BPrivate::LooperList::Default();
	bigtime_t deadline = system_time() + timeout;
	while (BLooper* window = list.WindowLooperAt(0)) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return false;
		// The window may go at any moment: it is reached through its state only.
		std::shared_ptr<BPrivate::LooperState> state = list.LooperFor(list.TokenOf(window));
		if (!state) {
			snooze(1000); // it is leaving the list of windows
			continue;
		}
		thread_id thread = state->thread.load();
		status_t status = list.Lock(state, std::min<bigtime_t>(left, 100000));
		if (status == B_OK) {
			// Quit waits for the window's thread, which deletes the window.
			state->looper->Quit();
		} else if (status == B_BAD_VALUE && thread >= 0) {
			// It quit on its own thread and is being deleted there.
			wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, left, NULL);
		}
	}
	// Windows that quit on their own earlier have left the list; their threads may still
	// be ending.
	return list.WaitForWindowThreads(std::max<bigtime_t>(0, deadline - system_time()));
}

#endif // WINDOWS_GONE_H
