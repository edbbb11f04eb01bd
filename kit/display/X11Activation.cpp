/*
 * Ends the launch of a program on X11 and asks for its window to be activated.
 * ActivateLaunchedOnX11 borrows Qt's own xcb connection, broadcasts on the root window that the
 * startup ID is done, then reads the launch time out of the same ID. With a time it sends the
 * activation request itself; without one it leaves that to Qt.
 */
#include "X11Activation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace BPrivate {

namespace {

xcb_atom_t
Atom(xcb_connection_t* connection, const char* name)
{
	// Waits for the server's answer, so each call costs a round trip. The 0 has the server create
	// a name it does not know yet; a failed request gives a NULL reply and so XCB_ATOM_NONE.
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
		connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
	xcb_atom_t atom = reply != NULL ? reply->atom : (xcb_atom_t)XCB_ATOM_NONE;
	free(reply);
	return atom;
}

xcb_window_t
RootOf(xcb_connection_t* connection)
{
	xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
	return screens.rem > 0 ? screens.data->root : (xcb_window_t)XCB_WINDOW_NONE;
}

// The message in 20-byte pieces, the first as _NET_STARTUP_INFO_BEGIN, with its closing
// zero byte, as the startup-notification protocol sends it.
void
SendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t from,
				   const QByteArray& text)
{
	xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
	xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
	QByteArray message = text;
	message.append('\0');
	// A 31-byte text is 32 bytes with its zero and goes out as pieces of 20 and 12; the cleared
	// event pads the last one with zeros.
	for (int offset = 0; offset < message.size(); offset += 20) {
		xcb_client_message_event_t event;
		memset(&event, 0, sizeof(event));
		event.response_type = XCB_CLIENT_MESSAGE;
		event.format = 8;
		event.window = from;
		event.type = offset == 0 ? begin : more;
		memcpy(event.data.data8, message.constData() + offset,
			   (size_t)std::min(20, (int)message.size() - offset));
		xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, (const char*)(&event));
	}
}

} // namespace

// Reads the decimal number after the last "_TIME": "host_TIME4711" gives 4711. A missing marker,
// no digits, trailing text or a value over 32 bits gives 0, which the caller takes as no time.
uint32
StartupTime(const QByteArray& startupId)
{
	int at = startupId.lastIndexOf("_TIME");
	if (at < 0)
		return 0;
	QByteArray digits = startupId.mid(at + 5);
	bool ok = false;
	qulonglong time = digits.toULongLong(&ok);
	return ok && time <= 0xffffffffu ? (uint32)time : 0;
}

// False means that nothing was sent; true means only that the request went out, not that the
// window became active.
bool
ActivateLaunchedOnX11(QWindow* window, const QByteArray& startupId)
{
	auto* x11 =
		qGuiApp != NULL ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : NULL;
	if (x11 == NULL || x11->connection() == NULL || window == NULL)
		return false;
	xcb_connection_t* connection = x11->connection();
	xcb_window_t root = RootOf(connection);
	xcb_window_t id = (xcb_window_t)window->winId();
	if (root == XCB_WINDOW_NONE)
		return false;

	if (!startupId.isEmpty())
		SendStartupMessage(connection, root, id, "remove: ID=" + startupId);

	uint32 time = StartupTime(startupId);
	if (time == 0) {
		// Without the launcher's time the window asks as Qt asks, with the time of the
		// last event it saw.
		xcb_flush(connection);
		window->requestActivate();
		return true;
	}
	xcb_client_message_event_t event;
	memset(&event, 0, sizeof(event));
	event.response_type = XCB_CLIENT_MESSAGE;
	event.format = 32;
	event.window = id;
	event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
	event.data.data32[0] = 1; // the request comes from an application
	event.data.data32[1] = time;
	event.data.data32[2] = XCB_WINDOW_NONE;
	xcb_send_event(connection, 0, root,
				   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
				   (const char*)(&event));
	// xcb buffers requests, so without the flush both messages could sit unsent.
	xcb_flush(connection);
	return true;
}

} // namespace BPrivate
