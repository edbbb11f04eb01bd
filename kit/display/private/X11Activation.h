#ifndef _X11_ACTIVATION_H
#define _X11_ACTIVATION_H

// Bringing a window forward on X11 because a later start of the program asked, the way
// the desktop expects it of a program started from a launcher: the launcher's startup
// notification is ended ("remove: ID=..."), and the window manager is asked to activate
// the window (_NET_ACTIVE_WINDOW) with the time of that start, which the startup ID
// carries ("..._TIME<time>"), so that its focus-stealing prevention sees a request the
// user made just now. Private to the display.

#include <SupportDefs.h>

#include <QByteArray>

class QWindow;

namespace BPrivate {

// The X server time a startup-notification ID carries after "_TIME", or 0.
uint32 StartupTime(const QByteArray& startupId);

// On the main thread. False when the program does not run on X11 (nothing was done).
bool ActivateLaunchedOnX11(QWindow* window, const QByteArray& startupId);

} // namespace BPrivate

#endif // _X11_ACTIVATION_H
