// Where input goes: mouse messages to the view under the point (and to the same view
// while a button is held), keys to shortcuts first, Enter to the default button, the
// rest to the focus view; a modal-app window keeps input from the others.

#include <Button.h>
#include <InputMapping.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "WindowTable.h"
#include "WindowTestSupport.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

// A view that writes down the input it gets.
class RecordingView : public BView {
public:
	// By default the view is not navigable; a view that Tab should reach has to pass B_NAVIGABLE.
	RecordingView(BRect frame, const char* name, uint32 flags = B_WILL_DRAW)
		: BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, flags)
	{
	}

	void MouseDown(BPoint where) override
	{
		events.push_back("down");
		points.push_back(where);
		// The click count is not an argument of the hook but a field of the message being handled.
		// It stays 0 if there is no current message or the field is missing.
		int32 clicks = 0;
		if (Window()->CurrentMessage() != NULL)
			Window()->CurrentMessage()->FindInt32("clicks", &clicks);
		lastClicks = clicks;
		if (grabOnDown)
			SetMouseEventMask(B_POINTER_EVENTS);
	}
	void MouseUp(BPoint where) override
	{
		events.push_back("up");
		points.push_back(where);
	}
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		events.push_back("moved");
		points.push_back(where);
		// Only moves add a transit, while each mouse hook adds to events and points. An index into
		// transits therefore does not match one into the other two.
		transits.push_back(transit);
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		order.push_back("key");
		// The length is given, so the bytes are appended by count and need no terminator.
		keys.append(bytes, numBytes);
		// The base class passes an unhandled key on to the parent and in the end to the window;
		// the test of rising keys depends on this call.
		BView::KeyDown(bytes, numBytes);
	}
	void MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		order.push_back("message");
		BView::MessageReceived(message);
	}

	// Events and points grow together, so points[i] is the place of events[i], in this view's
	// coordinates.
	std::vector<std::string> events;
	std::vector<BPoint> points;
	std::vector<uint32> transits;
	std::vector<uint32> received;
	// Keys and messages share this one list, because two separate lists could not show which came
	// first.
	std::vector<std::string> order;
	std::string keys;
	int32 lastClicks = 0;
	bool grabOnDown = false;
};

class RecordingWindow : public BWindow {
public:
	RecordingWindow(BRect frame, const char* title, window_look look = B_TITLED_WINDOW_LOOK,
					window_feel feel = B_NORMAL_WINDOW_FEEL)
		: BWindow(frame, title, look, feel, 0)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		BWindow::MessageReceived(message);
	}

	std::vector<uint32> received;
};

class WindowInputTest : public WindowTest {
protected:
	// The views do not overlap, except that the inner one lies in the right one. In the window's
	// coordinates the left view covers 10 to 59 each way, the right one 100 to 149 by 10 to 59,
	// and the inner one 110 to 119 by 20 to 29. No view has the focus at first.
	void SetUp() override
	{
		WindowTest::SetUp();
		fWindow = MakeWindow<RecordingWindow>(BRect(100, 100, 299, 199), "input");
		fLeft = new RecordingView(BRect(10, 10, 59, 59), "left", B_WILL_DRAW | B_NAVIGABLE);
		fRight = new RecordingView(BRect(100, 10, 149, 59), "right", B_WILL_DRAW | B_NAVIGABLE);
		fInner = new RecordingView(BRect(10, 10, 19, 19), "inner");
		fRight->AddChild(fInner);
		fWindow->AddChild(fLeft);
		fWindow->AddChild(fRight);
		Show(fWindow);
	}

	// This hides the base class's Token(), so tests that mean another window have to write
	// WindowTest::Token(window).
	int32 Token() const { return WindowTest::Token(fWindow); }

	// The place is given in the window's coordinates, and the screen position is derived from it
	// so that both agree. The caller keeps the message after Post() and deletes it here.
	void PostMouse(uint32 what, BPoint where, int32 buttons)
	{
		BMessage* message =
			BPrivate::MakeMouseMessage(what, where, fWindow->ConvertToScreen(where), buttons, 0);
		EXPECT_EQ(fDisplay.Post(Token(), message), B_OK);
		delete message;
	}

	RecordingWindow* fWindow = NULL;
	RecordingView* fLeft = NULL;
	RecordingView* fRight = NULL;
	RecordingView* fInner = NULL;
};

// The view's corner is taken off the window's point: (20, 30) - (10, 10) = (10, 20). The last
// argument of Click() is the click count that the view later finds in the message.
TEST_F(WindowInputTest, MouseDownReachesTheViewUnderThePointInItsCoordinates)
{
	ASSERT_EQ(fDisplay.Click(Token(), BPoint(20, 30), B_PRIMARY_MOUSE_BUTTON, 0, 2), B_OK);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		ASSERT_EQ(fLeft->events, (std::vector<std::string>{"down", "up"}));
		EXPECT_EQ(fLeft->points[0], BPoint(10, 20));
		EXPECT_EQ(fLeft->lastClicks, 2);
		EXPECT_TRUE(fRight->events.empty());
	});
}

TEST_F(WindowInputTest, TheDeepestViewUnderThePointGetsTheClick)
{
	ASSERT_EQ(fDisplay.Click(Token(), BPoint(115, 25)), B_OK);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fInner->events.size(), 2u);
		// Both ancestors are taken off: 115 - 100 - 10 = 5 and 25 - 10 - 10 = 5. The right view
		// contains the point too but gets nothing.
		EXPECT_EQ(fInner->points[0], BPoint(5, 5));
		EXPECT_TRUE(fRight->events.empty());
		EXPECT_EQ(fWindow->FindView(BPoint(115, 25)), fInner);
		// A point in the window that no view covers gives NULL, not the window.
		EXPECT_EQ(fWindow->FindView(BPoint(80, 80)), (BView*)NULL);
	});
}

// The press over the left view ties the mouse to it: the move and the release go there although
// both happen over the right view. Only the last move, after the release, goes by position again.
TEST_F(WindowInputTest, TheMouseStaysWithTheViewWhileAButtonIsDown)
{
	PostMouse(B_MOUSE_DOWN, BPoint(20, 20), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_MOVED, BPoint(120, 30), B_PRIMARY_MOUSE_BUTTON);
	// The buttons are those still held after the event, so 0 here means that the last one was let
	// go.
	PostMouse(B_MOUSE_UP, BPoint(125, 30), 0);
	PostMouse(B_MOUSE_MOVED, BPoint(125, 30), 0);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fLeft->events, (std::vector<std::string>{"down", "moved", "up"}));
		ASSERT_EQ(fLeft->transits.size(), 1u);
		EXPECT_EQ(fLeft->transits[0], (uint32)B_EXITED_VIEW) << "dragged out, still told";
		// Points outside the view are converted like others: (125, 30) - (10, 10) = (115, 20),
		// well beyond its right edge at 49.
		EXPECT_EQ(fLeft->points[2], BPoint(115, 20)) << "the release, in its coordinates";
		EXPECT_TRUE(fRight->events.size() == 1 && fRight->transits[0] == B_ENTERED_VIEW)
			<< "the view under the mouse has it once the button is up";
	});
}

TEST_F(WindowInputTest, KeysReachTheFocusView)
{
	WithLock(fWindow, [this] { fRight->MakeFocus(); });
	fDisplay.TypeText(Token(), "ab");
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fRight->keys, "ab");
		EXPECT_TRUE(fLeft->keys.empty());
		EXPECT_EQ(fWindow->CurrentFocus(), fRight);
		EXPECT_TRUE(fRight->IsFocus());
	});
}

TEST_F(WindowInputTest, KeysWithoutFocusReachTheWindow)
{
	fDisplay.TypeText(Token(), "q");
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		// The key is counted rather than the whole list compared, because the window's list also
		// holds other messages.
		EXPECT_EQ(
			std::count(fWindow->received.begin(), fWindow->received.end(), (uint32)B_KEY_DOWN), 1);
	});
}

// The key visits each level once: the inner view, its parent, then the window. Each RecordingView
// notes it before passing it on.
TEST_F(WindowInputTest, UnhandledKeysRiseFromTheFocusViewToTheWindow)
{
	WithLock(fWindow, [this] { fInner->MakeFocus(); });
	fDisplay.TypeText(Token(), "x");
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fInner->keys, "x");
		EXPECT_EQ(fRight->keys, "x") << "the parent is asked next";
		EXPECT_EQ(
			std::count(fWindow->received.begin(), fWindow->received.end(), (uint32)B_KEY_DOWN), 1);
	});
}

// With no focus, the first Tab picks the first navigable view. Each press is synced before the
// check, since the focus changes in the window's thread.
TEST_F(WindowInputTest, TabMovesTheFocusThroughNavigableViews)
{
	fDisplay.PressKey(Token(), B_TAB);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fWindow->CurrentFocus(), fLeft); });
	fDisplay.PressKey(Token(), B_TAB);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fWindow->CurrentFocus(), fRight); });
	fDisplay.PressKey(Token(), B_TAB, B_SHIFT_KEY);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fWindow->CurrentFocus(), fLeft);
		EXPECT_FALSE(fRight->IsFocus());
	});
}

TEST_F(WindowInputTest, ShortcutReachesItsTargetBeforeTheFocusView)
{
	WithLock(fWindow, [this] {
		// The letter's case does not matter: 'S' is registered and 's' pressed. Shift counts only
		// as a modifier, and Command is implied, so 0 means Command alone. The window keeps the
		// message; without a target it goes to the window itself.
		fWindow->AddShortcut('S', 0, new BMessage('save'), fLeft);
		fWindow->AddShortcut('n', B_SHIFT_KEY, new BMessage('newW'));
		fRight->MakeFocus();
	});
	// Ctrl+S gives Command and Control; Ctrl+Shift+N the shifted shortcut.
	fDisplay.PressKey(Token(), 's', B_COMMAND_KEY | B_CONTROL_KEY);
	fDisplay.PressKey(Token(), 'N', B_COMMAND_KEY | B_CONTROL_KEY | B_SHIFT_KEY);
	// The same letter without Shift matches no shortcut, so it falls through to the focus view as
	// a plain "n".
	fDisplay.PressKey(Token(), 'n', B_COMMAND_KEY | B_CONTROL_KEY);
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow)); // the shortcuts' messages were posted behind the keys
	WithLock(fWindow, [this] {
		EXPECT_EQ(std::count(fLeft->received.begin(), fLeft->received.end(), (uint32)'save'), 1);
		EXPECT_EQ(std::count(fWindow->received.begin(), fWindow->received.end(), (uint32)'newW'), 1)
			<< "Shift must be held for the shifted shortcut, and only then";
		EXPECT_EQ(fRight->keys, "n") << "a Command key that is no shortcut goes on";
	});
}

// A shortcut's message is posted, not delivered on the spot, so a key typed right after it could
// overtake it. The view must see the message first.
TEST_F(WindowInputTest, KeysAfterAShortcutComeAfterItsMessage)
{
	WithLock(fWindow, [this] {
		fWindow->AddShortcut('k', 0, new BMessage('mark'), fLeft);
		fLeft->MakeFocus();
	});
	fDisplay.PressKey(Token(), 'k', B_COMMAND_KEY | B_CONTROL_KEY);
	fDisplay.TypeText(Token(), "z");
	// The first sync waits for the keys, the second for what handling them posted.
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		// Comparing the whole list also shows that the 'k' itself did not reach the view as a key.
		EXPECT_EQ(fLeft->order, (std::vector<std::string>{"message", "key"}));
	});
}

// The test adds no shortcut of its own: Command with C is already there and sends B_COPY to
// whichever view has the focus.
TEST_F(WindowInputTest, EditingShortcutsGoToTheFocusView)
{
	WithLock(fWindow, [this] { fLeft->MakeFocus(); });
	fDisplay.PressKey(Token(), 'c', B_COMMAND_KEY | B_CONTROL_KEY);
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(std::count(fLeft->received.begin(), fLeft->received.end(), (uint32)B_COPY), 1);
	});
}

class CountingButton : public BButton {
public:
	using BButton::BButton;
	// Counts the call and then lets the button send its message as usual, so both the press and
	// its delivery can be checked.
	status_t Invoke(BMessage* message) override
	{
		invoked++;
		return BButton::Invoke(message);
	}
	int invoked = 0;
};

TEST_F(WindowInputTest, EnterReachesTheDefaultButtonWhereverTheFocusIs)
{
	CountingButton* button = NULL;
	// The window is already running, so its view tree may be changed only under its lock. The
	// button is made the default before it has a window, and the window still has to learn of it
	// when it is added.
	WithLock(fWindow, [&] {
		button = new CountingButton(BRect(10, 70, 80, 95), "ok", "OK", new BMessage('okay'));
		button->MakeDefault(true);
		fWindow->AddChild(button);
		fRight->MakeFocus();
		EXPECT_EQ(fWindow->DefaultButton(), button);
	});
	fDisplay.PressKey(Token(), B_ENTER);
	// The button's message is posted while Enter is handled, so it needs a second sync to arrive.
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] {
		EXPECT_EQ(button->invoked, 1);
		// Enter is taken before the focus view sees it, so that view's list of keys stays empty.
		EXPECT_TRUE(fRight->keys.empty());
		EXPECT_EQ(std::count(fWindow->received.begin(), fWindow->received.end(), (uint32)'okay'), 1)
			<< "a button without a target sends to its window";
	});
}

// Clicks and keys sent to the blocked window are dropped, while the modal one gets its own press
// and release.
TEST_F(WindowInputTest, ModalAppWindowBlocksClicksToTheOtherWindows)
{
	BWindow* modal = MakeWindow<BWindow>(BRect(300, 300, 399, 399), "modal", B_MODAL_WINDOW_LOOK,
										 B_MODAL_APP_WINDOW_FEEL, 0);
	RecordingView* modalView = new RecordingView(BRect(0, 0, 99, 99), "modalView");
	modal->AddChild(modalView);
	Show(modal);

	fDisplay.Click(Token(), BPoint(20, 20));
	fDisplay.TypeText(Token(), "k");
	fDisplay.Click(WindowTest::Token(modal), BPoint(50, 50));
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(modal));
	WithLock(fWindow, [this] {
		EXPECT_TRUE(fLeft->events.empty()) << "blocked while the modal window is shown";
	});
	WithLock(modal, [&] { EXPECT_EQ(modalView->events.size(), 2u); });

	// Hiding is enough to end the blocking; the window need not be closed.
	modal->Lock();
	modal->Hide();
	modal->Unlock();
	fDisplay.Click(Token(), BPoint(20, 20));
	ASSERT_TRUE(Sync(fWindow));
	// Exactly two events, one press and one release: the click sent during the blocking was thrown
	// away, not kept for later.
	WithLock(fWindow, [this] { EXPECT_EQ(fLeft->events.size(), 2u) << "free again"; });
}

// Another program destroyed the modal window on the screen: it is closed as by its close
// box, and the other windows take input again.
TEST_F(WindowInputTest, ModalWindowGoneFromTheScreenBlocksNoLonger)
{
	BWindow* modal = MakeWindow<BWindow>(BRect(300, 300, 399, 399), "modal", B_MODAL_WINDOW_LOOK,
										 B_MODAL_APP_WINDOW_FEEL, 0);
	Show(modal);
	// The token is read while the window still exists; after WindowGone() the pointer may no
	// longer be used.
	int32 token = WindowTest::Token(modal);
	fDisplay.Click(Token(), BPoint(20, 20));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_TRUE(fLeft->events.empty()); });

	// The messenger has to be made while the window lives. It can then tell that the window is
	// gone without touching the freed object.
	BMessenger messenger(modal);
	ASSERT_EQ(fDisplay.WindowGone(token), B_OK);
	ASSERT_TRUE(WaitForDeletion(messenger));
	fDisplay.Click(Token(), BPoint(20, 20));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fLeft->events.size(), 2u) << "free again"; });
}

// A display that notes, as a window leaves it, whether that window still keeps input
// from another one.
class ModalEndDisplay : public BPrivate::TestDisplay {
public:
	// The table is asked before the base class takes the window away, which catches the last
	// moment at which it could still wrongly block. Other windows pass through unrecorded.
	void DestroyWindow(int32 token) override
	{
		if (token == leaving)
			blockerAtDestroy = BPrivate::WindowTable::Default().BlockingWindow(watched);
		TestDisplay::DestroyWindow(token);
	}

	// Atomic, so that the test can set and read them whichever thread destroys the window.
	std::atomic<int32> leaving{-1};
	std::atomic<int32> watched{-1};
	// Starts at -2 because -1 is the answer for "nothing blocks"; a -2 left at the end means that
	// the hook never ran for the window.
	std::atomic<int32> blockerAtDestroy{-2};
};

// Whoever sees the modal window gone from the screen may click the other windows at once:
// the one that quit blocks nothing by then.
TEST(ModalWindowEnd, BlocksNothingOnceGoneFromTheScreen)
{
	ModalEndDisplay display;
	// The display must be set before the first window is created, and taken back at the end,
	// because it lives on this function's stack.
	BPrivate::Display::SetCurrent(&display);
	BWindow* window = new BWindow(BRect(100, 100, 199, 199), "other", B_TITLED_WINDOW, 0);
	BWindow* modal = new BWindow(BRect(300, 300, 399, 399), "modal", B_MODAL_WINDOW_LOOK,
								 B_MODAL_APP_WINDOW_FEEL, 0);
	window->Show();
	modal->Show();
	int32 windowToken = BPrivate::WindowPrivate::TokenOf(window);
	int32 modalToken = BPrivate::WindowPrivate::TokenOf(modal);
	ASSERT_TRUE(display.WaitForFrames(modalToken, 0, 5000000));
	// Checks that the blocking was really there; otherwise finding none at the end would prove
	// nothing.
	EXPECT_EQ(BPrivate::WindowTable::Default().BlockingWindow(windowToken), modalToken);

	// The watched window is set first, since setting leaving is what arms the hook.
	display.watched = windowToken;
	display.leaving = modalToken;
	// Quit() needs the lock and destroys the window, so neither the pointer nor an Unlock() may
	// follow.
	ASSERT_TRUE(modal->Lock());
	modal->Quit();
	EXPECT_EQ(display.blockerAtDestroy.load(), -1);

	ASSERT_TRUE(window->Lock());
	window->Quit();
	// No window may be left when the display goes, as each would still refer to it.
	EXPECT_TRUE(QuitEveryWindow());
	BPrivate::Display::SetCurrent(NULL);
}

// Between two modal windows the one shown later wins: the first loses its input although it is
// modal itself.
TEST_F(WindowInputTest, ModalWindowShownLaterBlocksAnEarlierOne)
{
	BWindow* first = MakeWindow<RecordingWindow>(BRect(300, 300, 399, 399), "first",
												 B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL);
	RecordingView* firstView = new RecordingView(BRect(0, 0, 99, 99), "firstView");
	first->AddChild(firstView);
	Show(first);
	BWindow* second = MakeWindow<RecordingWindow>(BRect(400, 300, 499, 399), "second",
												  B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL);
	RecordingView* secondView = new RecordingView(BRect(0, 0, 99, 99), "secondView");
	second->AddChild(secondView);
	Show(second);

	fDisplay.Click(WindowTest::Token(first), BPoint(5, 5));
	fDisplay.Click(WindowTest::Token(second), BPoint(5, 5));
	ASSERT_TRUE(Sync(first));
	ASSERT_TRUE(Sync(second));
	WithLock(first, [&] { EXPECT_TRUE(firstView->events.empty()); });
	WithLock(second, [&] { EXPECT_EQ(secondView->events.size(), 2u); });
}

// The right view hears of a move that is not over it, without taking it from the left view. Its
// point is (20 - 100, 20 - 10) = (-80, 10): negative coordinates are normal for such a view.
TEST_F(WindowInputTest, ViewWithPointerEventMaskHearsEveryMove)
{
	WithLock(fWindow, [this] { fRight->SetEventMask(B_POINTER_EVENTS); });
	fDisplay.MoveMouse(Token(), BPoint(20, 20));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		ASSERT_EQ(fRight->transits.size(), 1u);
		EXPECT_EQ(fRight->transits[0], (uint32)B_OUTSIDE_VIEW);
		EXPECT_EQ(fRight->points[0], BPoint(-80, 10));
		ASSERT_EQ(fLeft->transits.size(), 1u);
		EXPECT_EQ(fLeft->transits[0], (uint32)B_ENTERED_VIEW);
	});
}

// B_PULSE_NEEDED is what makes the window call Pulse(); a view without it is passed over.
class PulsingView : public BView {
public:
	PulsingView() : BView(BRect(0, 0, 9, 9), "pulse", B_FOLLOW_NONE, B_PULSE_NEEDED) {}
	void Pulse() override { pulses++; }
	// Atomic because the window's thread counts while the test reads it without the lock.
	std::atomic<int> pulses{0};
};

TEST_F(WindowInputTest, PulseReachesTheViewsThatNeedIt)
{
	PulsingView* view = new PulsingView;
	WithLock(fWindow, [&] {
		// The rate is in microseconds, so a pulse is due every 20 ms and three take about 60 ms.
		fWindow->SetPulseRate(20000);
		fWindow->AddChild(view);
	});
	// The loop ends as soon as three pulses have come; the deadline only keeps a failing test from
	// hanging.
	bigtime_t deadline = system_time() + kTimeout;
	while (view->pulses < 3 && system_time() < deadline)
		snooze(5000);
	EXPECT_GE(view->pulses, 3);
}

TEST_F(WindowInputTest, GetMouseTellsTheLatestPlaceAndButtons)
{
	PostMouse(B_MOUSE_MOVED, BPoint(30, 40), B_SECONDARY_MOUSE_BUTTON);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		BPoint where;
		uint32 buttons;
		// With false the call does not look through the queue for waiting mouse messages, so the
		// sync before it is needed for the move to count. The answer is in the view's coordinates:
		// (30, 40) - (10, 10) = (20, 30).
		fLeft->GetMouse(&where, &buttons, false);
		EXPECT_EQ(where, BPoint(20, 30));
		EXPECT_EQ(buttons, (uint32)B_SECONDARY_MOUSE_BUTTON);
	});
}

// Keeps each change in order, so a missing, doubled or wrong call shows up in a single comparison.
class ActivationView : public BView {
public:
	ActivationView() : BView(BRect(0, 0, 9, 9), "activation", B_FOLLOW_NONE, 0) {}
	void WindowActivated(bool active) override { changes.push_back(active); }
	std::vector<bool> changes;
};

TEST_F(WindowInputTest, ShownWindowBecomesActiveAndTheOtherOneIsTold)
{
	ActivationView* first = new ActivationView;
	WithLock(fWindow, [&] {
		EXPECT_TRUE(fWindow->IsActive());
		// The window is already active, and adding a view does not report that: the view's first
		// entry is the later loss.
		fWindow->AddChild(first);
	});
	BWindow* other = MakeWindow(BRect(300, 300, 399, 399), "other");
	ActivationView* second = new ActivationView;
	// Added before the window is shown, so this view is there to hear of the activation.
	other->AddChild(second);
	Show(other);
	// Two windows change, each in its own thread, so both have to be synced before either is
	// checked.
	ASSERT_TRUE(Sync(other));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] {
		EXPECT_FALSE(fWindow->IsActive());
		EXPECT_EQ(first->changes, std::vector<bool>{false});
	});
	WithLock(other, [&] {
		EXPECT_TRUE(other->IsActive());
		EXPECT_EQ(second->changes, std::vector<bool>{true});
	});
}

// B_AVOID_FOCUS keeps the activation where it was. Both windows are synced first, so that a wrong
// activation would have had time to arrive.
TEST_F(WindowInputTest, WindowThatAvoidsFocusIsNotActivated)
{
	BWindow* floating =
		MakeWindow<BWindow>(BRect(300, 300, 399, 399), "floating", B_NO_BORDER_WINDOW_LOOK,
							B_FLOATING_APP_WINDOW_FEEL, B_AVOID_FOCUS);
	Show(floating);
	ASSERT_TRUE(Sync(floating));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] { EXPECT_TRUE(fWindow->IsActive()); });
	WithLock(floating, [&] { EXPECT_FALSE(floating->IsActive()); });
}

} // namespace
