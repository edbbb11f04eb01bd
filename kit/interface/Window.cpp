/*
 * Runs a window: messages from its queue are routed to its views, and what those invalidate is
 * painted into one QImage that is handed to the display. Input follows the mouse or the focus
 * whatever handler it was addressed to, while messages for the window itself drive its frame,
 * activation, pulse and closing. Invalid rectangles gather in WindowPrivate's dirty region, which
 * _DrawDirty empties when the queue is idle, or after a message if the last frame is too old. The
 * constructor registers the window in the WindowTable. The thread starts with the first Show, the
 * display's window when it first becomes visible, and one token names the window to both table and
 * display.
 */
#include <Window.h>

#include <Application.h>
#include <Autolock.h>
#include <Button.h>
#include <Message.h>
#include <Messenger.h>
#include <View.h>

#include <Display.h>

#include "InputState.h"
#include "WindowPrivate.h"
#include "WindowTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

using BPrivate::Display;
using BPrivate::WindowPrivate;
using BPrivate::WindowTable;

namespace {

// Wakes the window's thread to draw what another thread invalidated.
const uint32 kUpdateMessage = '_UPD';

// A window busy with a flood of input still shows its changes this often.
const bigtime_t kLongestWithoutFrame = 16000;

// The floor for the pulse thread's wait, 10 ms. A pulse rate of 0 would otherwise make the wait
// return at once and the thread spin.
const bigtime_t kShortestPulse = 10000;

// Brings modifiers to one form for storing and comparing. Command is always added, so a shortcut
// given with 0 is the same as one given with B_COMMAND_KEY, and bits such as the lock keys drop
// out.
uint32
ShortcutModifiers(uint32 modifiers)
{
	return (modifiers & (B_SHIFT_KEY | B_OPTION_KEY | B_CONTROL_KEY)) | B_COMMAND_KEY;
}

// Folds ASCII letters to lower case, so 'S' and 's' name the same shortcut and Shift counts only
// as a modifier. Larger values pass unchanged, since tolower is defined only for the range of an
// unsigned char and EOF.
uint32
ShortcutKey(uint32 key)
{
	return key < 128 ? (uint32)tolower((int)key) : key;
}

// Picks the messages that DispatchMessage routes by mouse position or focus and that a modal
// window can block.
bool
IsInputMessage(uint32 what)
{
	switch (what) {
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
	case B_MOUSE_MOVED:
	case B_MOUSE_WHEEL_CHANGED:
	case B_KEY_DOWN:
	case B_KEY_UP:
	case B_UNMAPPED_KEY_DOWN:
	case B_UNMAPPED_KEY_UP:
	case B_MODIFIERS_CHANGED:
		return true;
	default:
		return false;
	}
}

// Walks the tree depth first, a parent before its children, so the Tab order is the order in which
// views were placed. A hidden child is left out with its whole subtree.
void
CollectNavigable(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		if (child->IsHidden(NULL))
			continue;
		if ((child->Flags() & B_NAVIGABLE) != 0)
			views->push_back(child);
		CollectNavigable(child, views);
	}
}

// Calls the function for the descendants only, not for the view passed in. The function is copied
// at each level, so a result must be collected through a captured reference, as Show does with its
// pulse flag.
template <typename Function>
void
ForEachView(BView* view, Function function)
{
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		function(child);
		ForEachView(child, function);
	}
}

// The feel starts as normal and only the modal and floating types change it. An unknown type gets
// the titled look.
void
LookAndFeelFor(window_type type, window_look* look, window_feel* feel)
{
	*feel = B_NORMAL_WINDOW_FEEL;
	switch (type) {
	case B_DOCUMENT_WINDOW:
		*look = B_DOCUMENT_WINDOW_LOOK;
		break;
	case B_MODAL_WINDOW:
		*look = B_MODAL_WINDOW_LOOK;
		*feel = B_MODAL_APP_WINDOW_FEEL;
		break;
	case B_FLOATING_WINDOW:
		*look = B_FLOATING_WINDOW_LOOK;
		*feel = B_FLOATING_APP_WINDOW_FEEL;
		break;
	case B_BORDERED_WINDOW:
		*look = B_BORDERED_WINDOW_LOOK;
		break;
	case B_TITLED_WINDOW:
	case B_UNTYPED_WINDOW:
	default:
		*look = B_TITLED_WINDOW_LOOK;
		break;
	}
}

} // namespace

// #pragma mark - WindowPrivate

namespace BPrivate {

WindowPrivate*
WindowPrivate::Of(const BWindow* window)
{
	return window->fPrivate;
}

int32
WindowPrivate::TokenOf(const BWindow* window)
{
	return window->fPrivate->token;
}

// Gives a drawing call a painter set up for the view, or null when nothing can be drawn. During an
// update it borrows the painter that _DrawDirty opened. Otherwise it opens one on the frame and
// leaves it open, so that a run of drawing calls shares it until EndDirectDrawing.
DrawingContext*
WindowPrivate::ContextFor(BView* view)
{
	if (updating) {
		if (context.View() == view)
			return &context;
		return context.SetUp(view) ? &context : nullptr;
	}

	// Drawing outside an update goes straight into the frame.
	if (backing.isNull() || window->IsHidden() || updatesDisabled > 0)
		return nullptr;
	if (!directDrawing) {
		if (!context.Painter().begin(&backing))
			return nullptr;
		// A fresh painter has none of the earlier clip and origin, so the context must forget its
		// view, or the test below would take that view as already set up.
		context.Reset();
		directDrawing = true;
	}
	if (context.View() != view && !context.SetUp(view))
		return nullptr;
	// The shape is drawn only after this returns, so its extent is not known here. The view's
	// whole clip is marked for presenting instead.
	const QRect& clip = context.Clip();
	directDirty = directDirty | BRect(clip.left(), clip.top(), clip.right(), clip.bottom());
	RequestUpdate();
	return &context;
}

// Makes the frame image match the window's size and pixel ratio. True means a new image was made
// and the whole window is now dirty, so it must run before the dirty region is read.
bool
WindowPrivate::EnsureBacking()
{
	BRect bounds = window->Bounds();
	// Bounds include both edges, hence the + 1: a width of 99 at a ratio of 1.5 gives 100 * 1.5 =
	// 150 pixels. The minimum of 1 keeps the image from being null.
	int width = std::max(1, (int)std::lround((bounds.Width() + 1) * devicePixelRatio));
	int height = std::max(1, (int)std::lround((bounds.Height() + 1) * devicePixelRatio));
	if (!backing.isNull() && backing.width() == width && backing.height() == height &&
		backing.devicePixelRatio() == devicePixelRatio)
		return false;
	// A painter still open on the old image must end before that image is replaced.
	EndDirectDrawing();
	backing = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
	backing.setDevicePixelRatio(devicePixelRatio);
	// A new QImage holds uninitialised memory, so it is filled before anything can show it.
	backing.fill(QColor(216, 216, 216));
	// What was drawn directly is gone with the old image. The full bounds entered below cover it.
	directDirty = BRect();
	dirty.MakeEmpty();
	dirty.Include(bounds);
	return true;
}

// An image takes one painter at a time, so this comes before _DrawDirty opens its own. directDirty
// stays as it is, and the next _DrawDirty still presents what was drawn. Without an open painter
// it does nothing.
void
WindowPrivate::EndDirectDrawing()
{
	if (!directDrawing)
		return;
	context.Painter().end();
	context.Reset();
	directDrawing = false;
}

void
WindowPrivate::RequestUpdate()
{
	// The window's own thread draws when its queue runs empty anyway.
	if (!threadStarted || window->Thread() == find_thread(NULL))
		return;
	// The exchange lets many invalidations share one message: only the call that turns the flag
	// from false to true posts. DispatchMessage clears it when that message arrives.
	if (!updateRequested.exchange(true))
		window->PostMessage(kUpdateMessage);
}

} // namespace BPrivate

// #pragma mark - construction

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
	: BLooper(title)
{
	window_look look;
	window_feel feel;
	LookAndFeelFor(type, &look, &feel);
	_Init(frame, title, look, feel, flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
				 uint32 workspace)
	: BLooper(title)
{
	_Init(frame, title, look, feel, flags, workspace);
}

// The order matters: Bounds() reads fFrame, and the private state must exist before the token is
// stored in it and before a view is attached.
void
BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
			   uint32 workspace)
{
	fFrame = frame;
	fTitle = strdup(title != NULL ? title : "");
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fWorkspaces = workspace;
	// Counts hides: above 0 is hidden. A new window starts at 1, so one Show makes it visible.
	fShowLevel = 1;
	fActive = false;
	fFocus = NULL;
	fDefaultButton = NULL;
	fKeyMenuBar = NULL;
	fPulseRate = 500000;
	fMinWidth = 0;
	fMaxWidth = 32768;
	fMinHeight = 0;
	fMaxHeight = 32768;
	fPrivate = new WindowPrivate(this);
	fPrivate->token = WindowTable::Default().Register(BMessenger(this), feel);

	fTopView = new BView(Bounds(), NULL, B_FOLLOW_ALL_SIDES, 0);
	// Set before the view is attached, so the view is already known as the top one during _Attach.
	fTopView->fIsTopView = true;
	fTopView->fViewColor = ui_color(B_PANEL_BACKGROUND_COLOR);
	fTopView->_Attach(this);

	AddToWindowList(this);

	// The editing commands go to whatever view has the focus.
	const struct {
		uint32 key;
		uint32 command;
	} kEditShortcuts[] = {{'x', B_CUT}, {'c', B_COPY}, {'v', B_PASTE}, {'a', B_SELECT_ALL}};
	for (const auto& edit : kEditShortcuts) {
		// These go into the list without AddShortcut, so key and modifiers must already have the
		// form that ShortcutKey and ShortcutModifiers give.
		BPrivate::Shortcut shortcut;
		shortcut.key = edit.key;
		shortcut.modifiers = B_COMMAND_KEY;
		shortcut.message = new BMessage(edit.command);
		shortcut.toFocus = true;
		fPrivate->shortcuts.push_back(shortcut);
	}
}

// Runs on the window's thread once it has quit (or on the thread that quit a window that
// never ran), with the window locked.
BWindow::~BWindow()
{
	// The painter must let go of the image before fPrivate, which owns it, is deleted.
	fPrivate->EndDirectDrawing();
	// The views leave while the window's fields and private state are still there, because their
	// detach hooks and _ForgetView use them.
	fTopView->_Detach();
	fTopView->_CallAllDetached();
	delete fTopView;
	fTopView = NULL;

	{
		// Set under the lock, so the pulse thread either sees it before it waits or is already
		// waiting when the notification comes. Otherwise the wake could be lost and the join would
		// last a whole pulse.
		std::lock_guard<std::mutex> lock(fPrivate->pulseLock);
		fPrivate->pulseStop = true;
	}
	fPrivate->pulseWake.notify_all();
	// The thread exists only if pulses were started. It uses fPrivate and fPulseRate, so it must
	// have ended before they go.
	if (fPrivate->pulseThread.joinable())
		fPrivate->pulseThread.join();

	// Out of the table before it leaves the screen: a modal window that is gone from the
	// screen keeps no input from the others, not even for the moment in between.
	WindowTable::Default().Unregister(fPrivate->token);
	if (fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->DestroyWindow(fPrivate->token);
	}
	RemoveFromWindowList();

	for (BPrivate::Shortcut& shortcut : fPrivate->shortcuts)
		delete shortcut.message;
	delete fPrivate;
	free(fTitle);
}

// Takes the lock first if the caller does not hold it, as BLooper::Quit needs the looper locked.
// The window may be gone afterwards, so a caller should not touch it again.
void
BWindow::Quit()
{
	if (!IsLocked() && !Lock())
		return;
	BLooper::Quit();
}

bool
BWindow::QuitRequested()
{
	return true;
}

// #pragma mark - messages

bool
BWindow::_InputBlocked(BMessage* message)
{
	// The table answers with the token of the window that keeps input from this one, or a negative
	// value when there is none.
	int32 blocker = WindowTable::Default().BlockingWindow(fPrivate->token);
	if (blocker < 0)
		return false;
	// A drag that began before the modal window came keeps going to its end.
	if ((message->what == B_MOUSE_UP || message->what == B_MOUSE_MOVED) &&
		(fPrivate->mouseView != NULL || fPrivate->maskView != NULL))
		return false;
	// A click on a blocked window brings the blocking one forward. The click itself is still
	// swallowed.
	if (message->what == B_MOUSE_DOWN) {
		if (Display* display = Display::Current())
			display->ActivateWindow(blocker);
	}
	return true;
}

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	// A drop goes to the view under the point where it was dropped, wherever the focus
	// is; what that view does not take goes on to its parents and the window. A window
	// that a modal one blocks takes none.
	if (message->WasDropped() && (handler == this || handler == PreferredHandler())) {
		if (_InputBlocked(message))
			return;
		BPoint where = message->DropPoint();
		ConvertFromScreen(&where);
		BView* view = fTopView->_ViewAt(where);
		if (view != NULL && view != fTopView)
			view->MessageReceived(message);
		else
			MessageReceived(message);
		return;
	}
	if (IsInputMessage(message->what)) {
		// Taken before the blocking test, so the current modifiers stay right even when a modal
		// window keeps the key from this one.
		int32 modifiers;
		if (message->FindInt32("modifiers", &modifiers) == B_OK)
			BPrivate::SetCurrentModifiers((uint32)modifiers);
		if (!_InputBlocked(message)) {
			switch (message->what) {
			case B_MOUSE_DOWN:
			case B_MOUSE_UP:
			case B_MOUSE_MOVED:
				_HandleMouse(message);
				break;
			case B_KEY_DOWN:
				_HandleKeyDown(message);
				break;
			// Goes to the focus alone. Without a focus or without bytes the release is dropped.
			case B_KEY_UP: {
				const char* bytes = NULL;
				if (fFocus != NULL && message->FindString("bytes", &bytes) == B_OK)
					fFocus->KeyUp(bytes, (int32)strlen(bytes));
				break;
			}
			// The wheel acts on the view under the latest mouse position, which _HandleMouse
			// stored. Over the bare top view it goes to the focus instead, or nowhere if there is
			// none.
			case B_MOUSE_WHEEL_CHANGED: {
				BView* view = fTopView->_ViewAt(fPrivate->mouseWhere);
				if (view == fTopView)
					view = fFocus;
				if (view != NULL)
					view->MessageReceived(message);
				break;
			}
			default:
				if (fFocus != NULL)
					fFocus->MessageReceived(message);
				else
					MessageReceived(message);
				break;
			}
		}
	} else if (handler == this) {
		switch (message->what) {
		case kUpdateMessage:
			// Nothing is drawn here: the message only wakes the thread, and the idle queue or the
			// check at the end draws. Once the flag is clear, a later invalidation from another
			// thread can post again.
			fPrivate->updateRequested = false;
			break;
		case B_WINDOW_RESIZED:
			_HandleResized(message);
			break;
		case B_WINDOW_MOVED: {
			// Passed on as coming from the display, so the display is not told its own move back.
			BPoint where;
			if (message->FindPoint("where", &where) == B_OK)
				_SetFrame(fFrame.OffsetToCopy(where), true);
			break;
		}
		case B_WINDOW_ACTIVATED:
			_HandleActivated(message);
			break;
		case _ACTIVATE_LAUNCHED_:
			// A later start of the program: a shown window comes forward.
			if (!IsHidden() && fPrivate->displayWindow) {
				if (Display* display = Display::Current()) {
					BString startupId;
					BString activationToken;
					message->FindString("startup_id", &startupId);
					message->FindString("activation_token", &activationToken);
					display->ActivateLaunchedWindow(fPrivate->token, startupId, activationToken);
				}
			}
			break;
		case B_PULSE:
			_HandlePulse();
			break;
		case B_ZOOM:
			Zoom(fFrame.LeftTop(), fFrame.Width(), fFrame.Height());
			break;
		case B_MINIMIZE: {
			// A message without the field means minimize; false restores the window.
			bool minimize = true;
			message->FindBool("minimize", &minimize);
			Minimize(minimize);
			break;
		}
		// With this field the message reports a lost window on the screen, not a wish to close, so
		// it takes its own path.
		case B_QUIT_REQUESTED:
			if (message->GetBool(BPrivate::kWindowGoneField))
				_DisplayWindowGone();
			else
				BLooper::DispatchMessage(message, handler);
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
		}
	} else {
		BLooper::DispatchMessage(message, handler);
	}

	// A queue that never runs empty never reaches MessageQueueIdle. This draws in between once
	// more than 16 ms have passed since the last frame.
	if (!fPrivate->dirty.IsEmpty() && system_time() - fPrivate->lastPresent > kLongestWithoutFrame)
		_DrawDirty();
}

void
BWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_KEY_DOWN:
	case B_KEY_UP:
	case B_UNMAPPED_KEY_DOWN:
	case B_UNMAPPED_KEY_UP:
	case B_MODIFIERS_CHANGED:
	case B_MOUSE_WHEEL_CHANGED:
		// Input that no view took ends here.
		break;
	case B_SIMPLE_DATA:
		// Files dropped on a window that does not take them itself are the application's
		// to open, as if dropped on its icon: its RefsReceived sees the drop's fields.
		if (message->WasDropped() && message->HasRef("refs") && be_app != NULL) {
			BMessage refs(*message);
			refs.what = B_REFS_RECEIVED;
			be_app->PostMessage(&refs);
			break;
		}
		BLooper::MessageReceived(message);
		break;
	default:
		BLooper::MessageReceived(message);
		break;
	}
}

// The usual way to the screen: the changes made by all queued messages gather first and are drawn
// as one frame.
void
BWindow::MessageQueueIdle()
{
	_DrawDirty();
}

// A pressed button ties the mouse to the view it went down in until all buttons are up, and
// maskView, when set, comes before that view. The pointers are stored before the hooks are called,
// so that _ForgetView can clear them if a hook removes the view.
void
BWindow::_HandleMouse(BMessage* message)
{
	WindowPrivate* state = fPrivate;
	BPoint where;
	message->FindPoint("where", &where);
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	state->mouseWhere = where;
	state->mouseButtons = (uint32)buttons;

	// The origin is worked out at each call, since an earlier hook may have moved or scrolled the
	// view.
	auto local = [where](BView* view) { return where - view->_WindowOrigin(); };

	switch (message->what) {
	case B_MOUSE_DOWN: {
		BView* view = fTopView->_ViewAt(where);
		state->mouseView = view;
		state->lastMouseView = view;
		view->MouseDown(local(view));
		break;
	}
	case B_MOUSE_UP: {
		BView* view = state->maskView != NULL ? state->maskView : state->mouseView;
		if (view == NULL)
			view = fTopView->_ViewAt(where);
		// Releasing one of two pressed buttons keeps the grab; it ends when none is left. It is
		// cleared before MouseUp, which may remove the view.
		if (buttons == 0) {
			state->mouseView = NULL;
			state->maskView = NULL;
		}
		view->MouseUp(local(view));
		break;
	}
	case B_MOUSE_MOVED: {
		BView* grab = state->maskView != NULL ? state->maskView : state->mouseView;
		BView* under = NULL;
		// While grabbed, only that view gets transits. Dragging out of it and back gives
		// B_EXITED_VIEW once, then B_OUTSIDE_VIEW, then B_ENTERED_VIEW, because lastMouseView is
		// the grab while inside and NULL while outside.
		if (grab != NULL) {
			BPoint point = local(grab);
			bool inside = grab->Bounds().Contains(point);
			bool wasInside = state->lastMouseView == grab;
			uint32 transit = inside ? (wasInside ? B_INSIDE_VIEW : B_ENTERED_VIEW)
									: (wasInside ? B_EXITED_VIEW : B_OUTSIDE_VIEW);
			state->lastMouseView = inside ? grab : NULL;
			grab->MouseMoved(point, transit, NULL);
		} else {
			under = fTopView->_ViewAt(where);
			BView* last = state->lastMouseView;
			// Stored before the exit hook runs: if that hook removes the view under the mouse, the
			// field becomes NULL and the enter call below is skipped.
			state->lastMouseView = under;
			if (under != last) {
				if (last != NULL)
					last->MouseMoved(local(last), B_EXITED_VIEW, NULL);
				// The exit may have removed views: look again.
				if (state->lastMouseView == under)
					under->MouseMoved(local(under), B_ENTERED_VIEW, NULL);
			} else {
				under->MouseMoved(local(under), B_INSIDE_VIEW, NULL);
			}
		}
		// Walks a copy, since a hook may change the list. Each view is looked up in the current
		// list before its call, so one removed meanwhile is not touched.
		std::vector<BView*> listeners = state->pointerViews;
		for (BView* view : listeners) {
			// These two have already had this move.
			if (view == grab || view == under)
				continue;
			auto& current = state->pointerViews;
			if (std::find(current.begin(), current.end(), view) == current.end())
				continue;
			BPoint point = local(view);
			view->MouseMoved(point, view->Bounds().Contains(point) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW,
							 NULL);
		}
		break;
	}
	}
}

// Tries takers in a fixed order: shortcuts, the default button for Enter, the focus, Tab
// navigation, and last the window's MessageReceived.
void
BWindow::_HandleKeyDown(BMessage* message)
{
	if (_HandleShortcut(message))
		return;

	const char* bytes = NULL;
	char single[2] = {0, 0};
	// Without a string the single "byte" field stands in, with the second element of the array as
	// terminator.
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL) {
		int8 byte = 0;
		message->FindInt8("byte", &byte);
		single[0] = (char)byte;
		bytes = single;
	}
	int32 length = (int32)strlen(bytes);
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);

	// This comes before the focus, so a focused view gets no plain Enter while a default button is
	// enabled and visible.
	if (length == 1 && bytes[0] == B_ENTER && (modifiers & B_COMMAND_KEY) == 0 &&
		fDefaultButton != NULL && fDefaultButton->IsEnabled() && !fDefaultButton->IsHidden()) {
		fDefaultButton->KeyDown(bytes, length);
		return;
	}
	if (fFocus != NULL) {
		fFocus->KeyDown(bytes, length);
		return;
	}
	// Reached only without a focus. With one, Tab has gone to that view's KeyDown.
	if (length == 1 && bytes[0] == B_TAB && (modifiers & B_COMMAND_KEY) == 0) {
		_KeyboardNavigation((modifiers & B_SHIFT_KEY) != 0);
		return;
	}
	MessageReceived(message);
}

// Command+key: the menus of the key menu bar would come first; then the window's own
// shortcuts. True when the key was a shortcut.
bool
BWindow::_HandleShortcut(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if ((modifiers & B_COMMAND_KEY) == 0)
		return false;
	int32 rawChar = 0;
	int8 byte = 0;
	message->FindInt32("raw_char", &rawChar);
	message->FindInt8("byte", &byte);
	// The byte is signed in the message. Going through uint8 keeps -23 as 233 rather than a huge
	// value from sign extension.
	uint32 key = ShortcutKey(rawChar != 0 ? (uint32)rawChar : (uint32)(uint8)byte);

	// The first match wins, so the order of the list decides between entries that both fit.
	for (const BPrivate::Shortcut& shortcut : fPrivate->shortcuts) {
		if (shortcut.key != key)
			continue;
		// Shift and Option must match exactly: Command+Shift+S does not fire a shortcut for
		// Command+S. Control, tested next, must be down if the shortcut asks for it, but an extra
		// Control does no harm.
		uint32 relevant = B_SHIFT_KEY | B_OPTION_KEY;
		if ((shortcut.modifiers & relevant) != ((uint32)modifiers & relevant))
			continue;
		if ((shortcut.modifiers & B_CONTROL_KEY) != 0 && (modifiers & B_CONTROL_KEY) == 0)
			continue;

		// The stored message is kept for the next press; the handler gets a copy stamped with the
		// time.
		BMessage copy(*shortcut.message);
		copy.AddInt64("when", system_time());
		BHandler* target = shortcut.toFocus ? (BHandler*)fFocus : shortcut.target;
		// An editing command without a focus does nothing, but the key still counts as used and
		// goes no further.
		if (shortcut.toFocus && target == NULL)
			return true;
		// Handled at once, so that keys typed after the shortcut see what it did.
		if (target == NULL)
			target = this;
		// A handler of this window runs now on this thread. One that belongs to another looper
		// gets the message through that looper's queue.
		if (target->Looper() == this)
			DispatchMessage(&copy, target);
		else
			BMessenger(target).SendMessage(&copy);
		return true;
	}
	return false;
}

void
BWindow::_HandleResized(BMessage* message)
{
	float width;
	float height;
	int32 value;
	// Each dimension may come as an int32 or as a float. If either is absent, the message is
	// ignored.
	if (message->FindInt32("width", &value) == B_OK)
		width = (float)value;
	else if (message->FindFloat("width", &width) != B_OK)
		return;
	if (message->FindInt32("height", &value) == B_OK)
		height = (float)value;
	else if (message->FindFloat("height", &height) != B_OK)
		return;

	float ratio;
	// Handled before the size, so a change of ratio alone still redraws, with EnsureBacking making
	// an image of the new density. The comparisons also turn away NaN.
	if (message->FindFloat("device_pixel_ratio", &ratio) == B_OK && ratio > 0 && ratio <= 16 &&
		ratio != fPrivate->devicePixelRatio) {
		fPrivate->devicePixelRatio = ratio;
		_Invalidate(Bounds());
	}
	if (width < 0 || height < 0 || !std::isfinite(width) || !std::isfinite(height))
		return;
	// The display's size is taken as it is, without the limits that ResizeTo applies.
	if (width != fFrame.Width() || height != fFrame.Height())
		_SetFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width, fFrame.top + height), true);
}

void
BWindow::_HandleActivated(BMessage* message)
{
	bool active = false;
	if (message->FindBool("active", &active) != B_OK || active == fActive)
		return;
	// Set before the hooks, so IsActive already gives the new answer inside them. A repeated state
	// was dropped above and calls no hook.
	fActive = active;
	WindowActivated(active);
	ForEachView(fTopView, [active](BView* view) { view->WindowActivated(active); });
}

// The window on the screen went away without the kit asking (another program destroyed
// it). A shown window takes it as its close box: it quits if it agrees, as it would, and
// otherwise asks the display for a new window on the screen, so that it is neither kept
// open and modal out of sight nor lost. A hidden window gets a new one when it is shown.
void
BWindow::_DisplayWindowGone()
{
	if (IsHidden())
		return;
	if (QuitRequested()) {
		Quit();
		return;
	}
	if (!fPrivate->displayWindow)
		return;
	if (Display* display = Display::Current()) {
		display->ShowWindow(fPrivate->token);
		if ((fFlags & B_AVOID_FOCUS) == 0)
			display->ActivateWindow(fPrivate->token);
	}
	_Invalidate(Bounds());
}

// One message serves the whole window: it is spread to the visible views that asked for pulses.
void
BWindow::_HandlePulse()
{
	ForEachView(fTopView, [](BView* view) {
		if ((view->Flags() & B_PULSE_NEEDED) != 0 && !view->IsHidden(NULL))
			view->Pulse();
	});
}

void
BWindow::_StartPulse()
{
	WindowPrivate* state = fPrivate;
	// A joinable thread is one that was already started, so there is at most one per window.
	// Before the window's own thread runs there is nobody to take the pulses.
	if (!state->threadStarted || state->pulseThread.joinable())
		return;
	BMessenger messenger(this);
	// The thread only sends messages, so the Pulse hooks run on the window's thread. It holds
	// pulseLock except while waiting, which guards its reads of fPulseRate and pulseStop.
	state->pulseThread = std::thread([state, messenger]() {
		std::unique_lock<std::mutex> lock(state->pulseLock);
		while (!state->pulseStop) {
			bigtime_t rate = std::max(kShortestPulse, state->window->fPulseRate);
			// SetPulseRate cuts this wait short, so a new rate holds from then on instead of after
			// the old interval. Such a wake also sends a pulse if the rate is above 0.
			state->pulseWake.wait_for(lock, std::chrono::microseconds(rate));
			if (state->pulseStop)
				break;
			// A rate of 0 turns pulses off; the thread goes on waking every 10 ms without sending.
			if (state->window->fPulseRate > 0)
				messenger.SendMessage(B_PULSE);
		}
	});
}

// #pragma mark - hooks

void
BWindow::FrameMoved(BPoint)
{
}

void
BWindow::FrameResized(float, float)
{
}

void
BWindow::WorkspacesChanged(uint32, uint32)
{
}

void
BWindow::WindowActivated(bool)
{
}

void
BWindow::Zoom(BPoint, float, float)
{
}

void
BWindow::Minimize(bool minimize)
{
	// Goes through the same count as Hide and Show, so minimizing a window that is already hidden
	// needs one more Show.
	if (minimize)
		Hide();
	else
		Show();
}

void
BWindow::MenusBeginning()
{
}

void
BWindow::MenusEnded()
{
}

// #pragma mark - showing

void
BWindow::Show()
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	bool wasHidden = IsHidden();
	// Calls are counted: after two Hides, the first Show changes nothing on the screen and the
	// second brings the window back.
	fShowLevel--;
	if (wasHidden && !IsHidden())
		_Shown();
	// The thread starts at the first call even if the count still keeps the window hidden, so it
	// can take messages from then on.
	bool start = !fPrivate->threadStarted;
	// Set before _StartPulse, which refuses to work without it.
	fPrivate->threadStarted = true;
	if (start) {
		bool pulse = false;
		ForEachView(fTopView, [&pulse](BView* view) {
			pulse = pulse || (view->Flags() & B_PULSE_NEEDED) != 0;
		});
		Run();
		if (pulse)
			_StartPulse();
	}
}

// Runs when the window goes from hidden to visible. The display's window is made the first time
// and kept through later hides, so title, frame, look, feel and flags set before then travel in
// the attributes. Afterwards their setters tell the display directly.
void
BWindow::_Shown()
{
	WindowTable::Default().SetShown(fPrivate->token, true);
	if (Display* display = Display::Current()) {
		if (!fPrivate->displayWindow) {
			BPrivate::DisplayWindowAttributes attributes;
			attributes.title = fTitle;
			attributes.frame = fFrame;
			attributes.look = fLook;
			attributes.feel = fFeel;
			attributes.flags = fFlags;
			display->CreateWindow(fPrivate->token, BMessenger(this), attributes);
			fPrivate->displayWindow = true;
		}
		display->ShowWindow(fPrivate->token);
		// A window that comes up takes the keyboard, unless it asks not to.
		if ((fFlags & B_AVOID_FOCUS) == 0)
			display->ActivateWindow(fPrivate->token);
	}
	// Nothing is drawn or presented while hidden, so the whole window is drawn anew.
	_Invalidate(Bounds());
}

void
BWindow::Hide()
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	bool wasShown = !IsHidden();
	fShowLevel++;
	if (wasShown) {
		WindowTable::Default().SetShown(fPrivate->token, false);
		// A drag ends with the hiding, so its grab does not carry over to the next time the window
		// is shown.
		fPrivate->mouseView = NULL;
		fPrivate->maskView = NULL;
		fPrivate->EndDirectDrawing();
		if (fPrivate->displayWindow) {
			if (Display* display = Display::Current())
				display->HideWindow(fPrivate->token);
		}
	}
}

bool
BWindow::IsHidden() const
{
	return fShowLevel > 0;
}

// Only asks the display. fActive changes when B_WINDOW_ACTIVATED comes back, and asking with false
// does nothing.
void
BWindow::Activate(bool active)
{
	if (!active || IsHidden() || !fPrivate->displayWindow)
		return;
	if (Display* display = Display::Current())
		display->ActivateWindow(fPrivate->token);
}

bool
BWindow::IsActive() const
{
	return fActive;
}

void
BWindow::SetTitle(const char* title)
{
	free(fTitle);
	fTitle = strdup(title != NULL ? title : "");
	if (fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->SetWindowTitle(fPrivate->token, fTitle);
	}
}

// The string belongs to the window and is freed by the next SetTitle.
const char*
BWindow::Title() const
{
	return fTitle;
}

// #pragma mark - geometry

void
BWindow::MoveTo(BPoint where)
{
	_SetFrame(fFrame.OffsetToCopy(where), false);
}

void
BWindow::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}

void
BWindow::ResizeTo(float width, float height)
{
	// With limits of 100 and 400, a width of 50 becomes 100 and 500 becomes 400. ResizeBy comes
	// through here too, so it keeps the same limits.
	width = std::fmin(fMaxWidth, std::fmax(fMinWidth, width));
	height = std::fmin(fMaxHeight, std::fmax(fMinHeight, height));
	_SetFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width, fFrame.top + height), false);
}

void
BWindow::ResizeBy(float dw, float dh)
{
	ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh);
}

// The one place where the frame changes. fromDisplay says who began it: a change by the program is
// passed to the display, one by the display is not sent back.
void
BWindow::_SetFrame(BRect frame, bool fromDisplay)
{
	// Ends the exchange when the display reports a frame that the program has just set.
	if (frame == fFrame)
		return;
	BRect old = fFrame;
	fFrame = frame;
	if (!fromDisplay && fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->SetWindowFrame(fPrivate->token, frame);
	}
	if (old.LeftTop() != frame.LeftTop())
		FrameMoved(frame.LeftTop());
	if (old.Width() != frame.Width() || old.Height() != frame.Height()) {
		// The top view is resized before FrameResized is called, so the hook finds the views
		// already following the new size.
		fTopView->ResizeTo(frame.Width(), frame.Height());
		_Invalidate(Bounds());
		FrameResized(frame.Width(), frame.Height());
	}
}

BRect
BWindow::Frame() const
{
	return fFrame;
}

// Width is right minus left, so a window 100 pixels wide has bounds from 0 to 99.
BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// A maximum below its minimum is raised to it, so ResizeTo has a range to clamp to. The current
// size is left alone.
void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	fMinWidth = minWidth;
	fMaxWidth = std::fmax(minWidth, maxWidth);
	fMinHeight = minHeight;
	fMaxHeight = std::fmax(minHeight, maxHeight);
}

void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
	if (minWidth != NULL)
		*minWidth = fMinWidth;
	if (maxWidth != NULL)
		*maxWidth = fMaxWidth;
	if (minHeight != NULL)
		*minHeight = fMinHeight;
	if (maxHeight != NULL)
		*maxHeight = fMaxHeight;
}

// Window coordinates start at the frame's left top: with a frame at (100, 50), the point (10, 10)
// is (110, 60) on the screen. The other conversions add or subtract the same offset.
void
BWindow::ConvertToScreen(BPoint* point) const
{
	*point += fFrame.LeftTop();
}

BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	return point + fFrame.LeftTop();
}

void
BWindow::ConvertFromScreen(BPoint* point) const
{
	*point -= fFrame.LeftTop();
}

BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fFrame.LeftTop();
}

void
BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fFrame.LeftTop());
}

BRect
BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.left, fFrame.top);
}

void
BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fFrame.left, -fFrame.top);
}

BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}

// #pragma mark - views

void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}

bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}

// The top view is not shown to callers: a point on bare window background gives NULL, just as a
// point outside does.
BView*
BWindow::FindView(BPoint point) const
{
	if (!Bounds().Contains(point))
		return NULL;
	BView* view = fTopView->_ViewAt(point);
	return view == fTopView ? NULL : view;
}

BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}

// NULL when a grabbed view has been left or the last view was removed.
BView*
BWindow::LastMouseMovedView() const
{
	return fPrivate->lastMouseView;
}

// The field changes first, so while the old view handles MakeFocus(false), CurrentFocus already
// gives the new one. NULL leaves the window without a focus.
void
BWindow::_SetFocus(BView* view)
{
	BView* old = fFocus;
	fFocus = view;
	if (old != NULL)
		old->MakeFocus(false);
}

void
BWindow::_KeyboardNavigation(bool backward)
{
	std::vector<BView*> views;
	CollectNavigable(fTopView, &views);
	if (views.empty())
		return;
	auto current = std::find(views.begin(), views.end(), fFocus);
	// Wraps at both ends. Going back adds size - 1 instead of subtracting 1, which would
	// underflow: from index 0 of 3 it gives (0 + 2) % 3 = 2. A focus not in the list starts at the
	// first view, or at the last when going back.
	size_t index;
	if (current == views.end())
		index = backward ? views.size() - 1 : 0;
	else if (backward)
		index = (current - views.begin() + views.size() - 1) % views.size();
	else
		index = (current - views.begin() + 1) % views.size();
	views[index]->MakeFocus(true);
}

// Clears the pointers to this one view, without calling its hooks. _HandleMouse depends on this
// when a hook removes views, so a new view pointer kept by the window needs clearing here too.
void
BWindow::_ForgetView(BView* view)
{
	WindowPrivate* state = fPrivate;
	if (fFocus == view)
		fFocus = NULL;
	if ((BView*)fDefaultButton == view)
		fDefaultButton = NULL;
	if (state->mouseView == view)
		state->mouseView = NULL;
	if (state->maskView == view)
		state->maskView = NULL;
	if (state->lastMouseView == view)
		state->lastMouseView = NULL;
	auto& views = state->pointerViews;
	views.erase(std::remove(views.begin(), views.end(), view), views.end());
	// Otherwise ContextFor could take the view as still set up.
	if (state->context.View() == view)
		state->context.Reset();
}

void
BWindow::SetDefaultButton(BButton* button)
{
	if (button == fDefaultButton)
		return;
	BButton* old = fDefaultButton;
	// Stored before the buttons are told, so a call back into this method with the same button
	// ends at the test above.
	fDefaultButton = button;
	if (old != NULL)
		old->MakeDefault(false);
	if (button != NULL)
		button->MakeDefault(true);
}

BButton*
BWindow::DefaultButton() const
{
	return fDefaultButton;
}

// #pragma mark - shortcuts

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, NULL);
}

// The window takes over the message and deletes it when the shortcut is removed or the window
// goes. A NULL target means the window itself.
void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	// Replaces an entry for the same keys, the editing ones included: adding 'c' with 0 removes
	// the kit's copy shortcut.
	RemoveShortcut(key, modifiers);
	BPrivate::Shortcut shortcut;
	shortcut.key = ShortcutKey(key);
	shortcut.modifiers = ShortcutModifiers(modifiers);
	shortcut.message = message;
	shortcut.target = target;
	// Later shortcuts come first, so that a program's own wins over the kit's.
	fPrivate->shortcuts.insert(fPrivate->shortcuts.begin(), shortcut);
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	key = ShortcutKey(key);
	modifiers = ShortcutModifiers(modifiers);
	auto& shortcuts = fPrivate->shortcuts;
	for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it) {
		if (it->key == key && it->modifiers == modifiers) {
			delete it->message;
			// Erasing makes the iterator invalid, so the loop must end here.
			shortcuts.erase(it);
			return;
		}
	}
}

// The built-in editing shortcuts count as well: 'C' with 0 becomes 'c' with Command and is found
// in a new window.
bool
BWindow::HasShortcut(uint32 key, uint32 modifiers)
{
	key = ShortcutKey(key);
	modifiers = ShortcutModifiers(modifiers);
	for (const BPrivate::Shortcut& shortcut : fPrivate->shortcuts) {
		if (shortcut.key == key && shortcut.modifiers == modifiers)
			return true;
	}
	return false;
}

void
BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	fKeyMenuBar = bar;
}

BMenuBar*
BWindow::KeyMenuBar() const
{
	return fKeyMenuBar;
}

// #pragma mark - attributes

void
BWindow::SetWorkspaces(uint32 workspaces)
{
	if (workspaces == fWorkspaces)
		return;
	uint32 old = fWorkspaces;
	fWorkspaces = workspaces;
	WorkspacesChanged(old, workspaces);
}

uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}

status_t
BWindow::SetType(window_type type)
{
	window_look look;
	window_feel feel;
	LookAndFeelFor(type, &look, &feel);
	SetLook(look);
	return SetFeel(feel);
}

// Worked out from the look alone, so it need not return what SetType was given: B_UNTYPED_WINDOW
// gets the titled look and reads back as B_TITLED_WINDOW.
window_type
BWindow::Type() const
{
	switch (fLook) {
	case B_DOCUMENT_WINDOW_LOOK:
		return B_DOCUMENT_WINDOW;
	case B_MODAL_WINDOW_LOOK:
		return B_MODAL_WINDOW;
	case B_FLOATING_WINDOW_LOOK:
		return B_FLOATING_WINDOW;
	case B_BORDERED_WINDOW_LOOK:
		return B_BORDERED_WINDOW;
	case B_TITLED_WINDOW_LOOK:
		return B_TITLED_WINDOW;
	default:
		return B_UNTYPED_WINDOW;
	}
}

status_t
BWindow::SetLook(window_look look)
{
	fLook = look;
	if (fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->SetWindowAttributes(fPrivate->token, fLook, fFeel, fFlags);
	}
	return B_OK;
}

window_look
BWindow::Look() const
{
	return fLook;
}

status_t
BWindow::SetFeel(window_feel feel)
{
	fFeel = feel;
	// The table is told even before there is a window on the screen, since its answers on blocking
	// do not come from the display.
	WindowTable::Default().SetFeel(fPrivate->token, feel);
	if (fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->SetWindowAttributes(fPrivate->token, fLook, fFeel, fFlags);
	}
	return B_OK;
}

window_feel
BWindow::Feel() const
{
	return fFeel;
}

status_t
BWindow::SetFlags(uint32 flags)
{
	fFlags = flags;
	if (fPrivate->displayWindow) {
		if (Display* display = Display::Current())
			display->SetWindowAttributes(fPrivate->token, fLook, fFeel, fFlags);
	}
	return B_OK;
}

uint32
BWindow::Flags() const
{
	return fFlags;
}

bool
BWindow::IsModal() const
{
	return fFeel == B_MODAL_APP_WINDOW_FEEL || fFeel == B_MODAL_ALL_WINDOW_FEEL ||
		   fFeel == B_MODAL_SUBSET_WINDOW_FEEL;
}

bool
BWindow::IsFloating() const
{
	return fFeel == B_FLOATING_APP_WINDOW_FEEL || fFeel == B_FLOATING_ALL_WINDOW_FEEL ||
		   fFeel == B_FLOATING_SUBSET_WINDOW_FEEL;
}

void
BWindow::SetPulseRate(bigtime_t rate)
{
	{
		// The pulse thread reads the rate under this lock. A negative rate becomes 0, which means
		// no pulses.
		std::lock_guard<std::mutex> lock(fPrivate->pulseLock);
		fPulseRate = std::max((bigtime_t)0, rate);
	}
	fPrivate->pulseWake.notify_all();
}

bigtime_t
BWindow::PulseRate() const
{
	return fPulseRate;
}

// #pragma mark - drawing

void
BWindow::_Invalidate(BRect windowRect)
{
	// A part outside the window is cut off, and if nothing is left no update is requested.
	BRect rect = windowRect & Bounds();
	if (!rect.IsValid())
		return;
	fPrivate->dirty.Include(rect);
	fPrivate->RequestUpdate();
}

// Draws at once on the window's thread, or on the caller's while no thread has started. From
// elsewhere it does nothing and the requested update does the drawing.
void
BWindow::UpdateIfNeeded()
{
	if (Thread() == find_thread(NULL) || !fPrivate->threadStarted)
		_DrawDirty();
}

bool
BWindow::NeedsUpdate() const
{
	return !fPrivate->dirty.IsEmpty();
}

// Calls nest. Invalid parts go on gathering meanwhile and are drawn after the last EnableUpdates.
void
BWindow::DisableUpdates()
{
	fPrivate->updatesDisabled++;
}

void
BWindow::EnableUpdates()
{
	// A surplus call is ignored, so the count cannot go below 0.
	if (fPrivate->updatesDisabled > 0 && --fPrivate->updatesDisabled == 0)
		fPrivate->RequestUpdate();
}

void
BWindow::Flush() const
{
}

void
BWindow::Sync() const
{
}

// Draws what is invalid into the frame and hands the frame to the display.
void
BWindow::_DrawDirty()
{
	WindowPrivate* state = fPrivate;
	// The dirty region is kept, so what became invalid while hidden or disabled is drawn later.
	if (IsHidden() || state->updatesDisabled > 0)
		return;
	// This order is needed: the direct painter must be closed before another opens on the image,
	// and EnsureBacking may replace the image and make everything dirty, which the test below must
	// see.
	state->EndDirectDrawing();
	state->EnsureBacking();
	if (state->dirty.IsEmpty() && !state->directDirty.IsValid())
		return;

	// Directly drawn parts are already in the image and need presenting only, not another Draw.
	BRect presented = state->directDirty;
	state->directDirty = BRect();
	if (!state->dirty.IsEmpty()) {
		QRegion region;
		for (const BRect& rect : state->dirty.Rects()) {
			// A QRect made from two points includes both corners, as a BRect does: (0, 0) to (9,
			// 9) covers 10 by 10.
			region += QRect(QPoint((int)rect.left, (int)rect.top),
							QPoint((int)rect.right, (int)rect.bottom));
		}
		presented = presented | state->dirty.Frame();
		// Invalidations made while drawing belong to the next frame.
		state->dirty.MakeEmpty();

		state->updateRegion = region;
		// From here ContextFor hands out this painter instead of opening a second one on the same
		// image.
		state->updating = true;
		QPainter& painter = state->context.Painter();
		if (painter.begin(&state->backing)) {
			state->context.Reset();
			_DrawView(fTopView);
			painter.end();
		}
		state->context.Reset();
		state->updating = false;
	}

	presented = presented & Bounds();
	// Stored even when nothing goes to the display, since DispatchMessage measures the time
	// between frames from it.
	state->lastPresent = system_time();
	if (!presented.IsValid() || !state->displayWindow)
		return;
	if (Display* display = Display::Current())
		display->Present(state->token, state->backing, presented);
}

// The one recursion by which views draw: the view colour, the view's Draw, then the
// children, each clipped to itself and to what is being updated.
void
BWindow::_DrawView(BView* view)
{
	// A hidden view takes its whole subtree out of the drawing.
	if (view->fShowLevel > 0)
		return;
	BPrivate::DrawingContext& context = fPrivate->context;
	if (!context.SetUp(view))
		return;
	// The clip is a reference into the context and changes once a child is set up. The update
	// rectangle is therefore worked out now and kept for DrawAfterChildren.
	const QRect& clip = context.Clip();
	QPointF origin = context.Origin();
	// Moves the clip into the view's coordinates: with the origin at (20, 30), a clip from (20,
	// 30) to (59, 49) gives (0, 0) to (39, 19).
	BRect update(clip.left() - origin.x(), clip.top() - origin.y(), clip.right() - origin.x(),
				 clip.bottom() - origin.y());

	// A transparent view keeps the pixels its parent has just drawn. Otherwise the colour replaces
	// what is there, and as its alpha is not passed on, the fill is opaque.
	if (view->fViewColor != B_TRANSPARENT_COLOR) {
		QPainter& painter = context.Painter();
		painter.setCompositionMode(QPainter::CompositionMode_Source);
		const rgb_color& color = view->fViewColor;
		painter.fillRect(clip, QColor(color.red, color.green, color.blue));
	}
	if ((view->fFlags & B_WILL_DRAW) != 0)
		view->Draw(update);
	// Later children are drawn over earlier ones where they overlap.
	for (size_t i = 0; i < view->fChildren.size(); i++)
		_DrawView(view->fChildren[i]);
	// The children have moved the context to themselves, so it must be set up for this view again
	// before it draws on top of them.
	if ((view->fFlags & B_DRAW_ON_CHILDREN) != 0 && context.SetUp(view))
		view->DrawAfterChildren(update);
}
