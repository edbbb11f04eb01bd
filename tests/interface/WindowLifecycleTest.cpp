// A window's life: no thread until the first Show, showing nests, Quit deletes the
// window with its views, and the close box only asks; so does the screen when its window
// was destroyed from outside, and a window that stays is put on the screen again.

#include <Application.h>
#include <View.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <atomic>

namespace {

// Both counters are shared by all CountedView objects and live outside them, so a test can read
// them after Quit has deleted the views. They are atomic because a window's own thread can change
// them while the test's thread reads them.
std::atomic<int> sViewsAlive{0};
std::atomic<int> sDetached{0};

class CountedView : public BView {
public:
	CountedView(BRect frame) : BView(frame, "counted", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		sViewsAlive++;
	}
	~CountedView() override { sViewsAlive--; }
	void AttachedToWindow() override { attached++; }
	void DetachedFromWindow() override { sDetached++; }
	// Kept per view, unlike the detach count, because it is read while the view is still alive.
	int attached = 0;
};

// Set by the destructor of RefusingWindow, since a deleted window can no longer be asked anything.
std::atomic<bool> sWindowDeleted{false};

// Answers a quit request with the value given at construction, so with `agree` true it does close.
// It also counts how often it was asked.
class RefusingWindow : public BWindow {
public:
	RefusingWindow(bool agree)
		: BWindow(BRect(10, 10, 109, 109), "refusing", B_TITLED_WINDOW, 0), fAgree(agree)
	{
	}
	~RefusingWindow() override { sWindowDeleted = true; }
	bool QuitRequested() override
	{
		asked++;
		return fAgree;
	}
	// Raised on the window's thread and read by the test without the window's lock, hence atomic.
	std::atomic<int> asked{0};

private:
	bool fAgree;
};

class WindowLifecycleTest : public WindowTest {
protected:
	// The counters are static and outlast a test, so they are reset here. The base call installs
	// the test display before a test makes a window.
	void SetUp() override
	{
		WindowTest::SetUp();
		sViewsAlive = 0;
		sDetached = 0;
		sWindowDeleted = false;
	}
};

TEST_F(WindowLifecycleTest, WindowNeverShownStaysHiddenAndThreadless)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "never", B_TITLED_WINDOW, 0);
	CountedView* view = new CountedView(BRect(0, 0, 9, 9));
	window->AddChild(view);
	EXPECT_TRUE(window->IsHidden());
	EXPECT_LT(window->Thread(), 0);
	EXPECT_EQ(view->attached, 1) << "views attach at once, thread or not";
	EXPECT_TRUE(fDisplay.Windows().empty()) << "the display never hears of it";
	// Quit needs the window locked by its caller. This window has no thread to hand the work to,
	// so the counters are checked as soon as Quit returns.
	ASSERT_TRUE(window->Lock());
	window->Quit();
	EXPECT_EQ(sViewsAlive, 0);
	EXPECT_EQ(sDetached, 1);
}

TEST_F(WindowLifecycleTest, FirstShowStartsTheThreadAndShowsOnTheDisplay)
{
	BWindow* window = MakeWindow(BRect(50, 60, 249, 159), "shown");
	window->Show();
	EXPECT_GE(window->Thread(), 0);
	EXPECT_FALSE(window->IsHidden());
	EXPECT_EQ(fDisplay.WaitForWindow("shown", kTimeout), Token(window));
	BPrivate::TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(Token(window), &info));
	EXPECT_EQ(info.attributes.frame, BRect(50, 60, 249, 159));
	EXPECT_EQ(info.attributes.look, (uint32)B_TITLED_WINDOW_LOOK);
	// The 0 is the number of frames already seen, so the wait ends with the first frame.
	EXPECT_TRUE(fDisplay.WaitForFrames(Token(window), 0, kTimeout));
}

TEST_F(WindowLifecycleTest, ShowAndHideNest)
{
	BWindow* window = MakeWindow();
	// A new window counts as hidden once. Hide makes that two, the first Show brings it back to
	// one (still hidden), and the second Show to zero, which puts the window on the screen.
	window->Hide();
	window->Show();
	EXPECT_TRUE(window->IsHidden()) << "one Show undoes one Hide";
	window->Show();
	EXPECT_FALSE(window->IsHidden());
	window->Lock();
	window->Hide();
	window->Unlock();
	EXPECT_TRUE(fDisplay.WaitForWindowGone(Token(window), kTimeout));
}

TEST_F(WindowLifecycleTest, QuitDeletesTheWindowAndItsViews)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "quit", B_TITLED_WINDOW, 0);
	BView* parent = new CountedView(BRect(0, 0, 49, 49));
	parent->AddChild(new CountedView(BRect(0, 0, 9, 9)));
	window->AddChild(parent);
	window->AddChild(new CountedView(BRect(50, 0, 59, 9)));
	window->Show();
	// Read now because the window pointer is dangling after Quit, while the display is still asked
	// about this token.
	int32 token = Token(window);
	// Once a frame has been presented the window's thread is running, so the Quit below comes from
	// a different thread than the window's own.
	ASSERT_TRUE(fDisplay.WaitForFrames(token, 0, kTimeout));
	BMessenger messenger(window);

	ASSERT_TRUE(window->Lock());
	window->Quit();
	// There is no wait before these checks: Quit called from another thread must return only after
	// the window and its views are gone. The three detached views are the parent, its child and
	// the parent's sibling.
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(sViewsAlive, 0);
	EXPECT_EQ(sDetached, 3);
	EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
	EXPECT_TRUE(fDisplay.Windows().empty());
}

TEST_F(WindowLifecycleTest, QuitFromTheWindowsOwnThreadDeletesIt)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "self", B_TITLED_WINDOW, 0);
	window->AddChild(new CountedView(BRect(0, 0, 9, 9)));
	window->Show();
	int32 token = Token(window);
	BMessenger messenger(window);
	// The quit request is answered by the window's own thread.
	ASSERT_EQ(fDisplay.CloseBox(token), B_OK);
	ASSERT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
	// The screen window may go before the looper itself has ended, so the messenger is polled as
	// well: at most 500 sleeps of 10 ms, which is 5 seconds.
	for (int i = 0; i < 500 && messenger.IsValid(); i++)
		snooze(10000);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(sViewsAlive, 0);
}

TEST_F(WindowLifecycleTest, CloseBoxOnlyAsksTheWindow)
{
	RefusingWindow* window = MakeWindow<RefusingWindow>(false);
	Show(window);
	ASSERT_EQ(fDisplay.CloseBox(Token(window)), B_OK);
	// The ping queues up behind the close request, so its reply shows that QuitRequested has
	// already run.
	ASSERT_TRUE(Sync(window));
	EXPECT_EQ(window->asked, 1);
	EXPECT_FALSE(sWindowDeleted);
	EXPECT_TRUE(BMessenger(window).IsValid());
}

struct GoneCase {
	const char* name;
	bool agree;  // the window's answer to a quit request
	bool hidden; // hidden again before its screen window goes
	// Expected number of quit requests; compared only when the window stays, since a deleted one
	// cannot be read.
	int asked;
	bool stays;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void
PrintTo(const GoneCase& value, std::ostream* stream)
{
	*stream << value.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class WindowGoneFromTheScreen : public WindowLifecycleTest,
								public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WindowGoneFromTheScreen, IsTakenAsItsCloseBox)
{
	RefusingWindow* window = MakeWindow<RefusingWindow>(GetParam().agree);
	int32 token = Token(window);
	Show(window);
	BMessenger messenger(window);
	if (GetParam().hidden) {
		ASSERT_TRUE(window->Lock());
		window->Hide();
		window->Unlock();
	}
	// Taken before the screen window goes. Read afterwards, the count might already include the
	// redraw, and the wait for a newer frame would run out.
	uint64 frames = Frames(window);
	ASSERT_EQ(fDisplay.WindowGone(token), B_OK);

	if (!GetParam().stays) {
		// An agreeing window deletes itself on its own thread, so from here on only the messenger
		// and the static flag may be used, not `window`.
		EXPECT_TRUE(WaitForDeletion(messenger));
		EXPECT_TRUE(sWindowDeleted);
		return;
	}
	ASSERT_TRUE(Sync(window));
	EXPECT_EQ(window->asked, GetParam().asked);
	EXPECT_TRUE(messenger.IsValid());
	BPrivate::TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(token, &info));
	// The display still knows a hidden window, but with `shown` false.
	EXPECT_EQ(info.shown, !GetParam().hidden) << "a shown window is put on the screen again";
	if (!GetParam().hidden) {
		EXPECT_TRUE(fDisplay.WaitForFrames(token, frames, kTimeout)) << "and drawn there anew";
	}
}

// The hidden case would agree if it were asked, so its staying alive also shows that no quit
// request reached it.
INSTANTIATE_TEST_SUITE_P(Answers, WindowGoneFromTheScreen,
						 ::testing::Values(GoneCase{"Agrees", true, false, 1, false},
										   GoneCase{"Refuses", false, false, 1, true},
										   GoneCase{"HiddenIsNotAsked", true, true, 0, true}),
						 [](const ::testing::TestParamInfo<GoneCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST_F(WindowLifecycleTest, WindowsJoinTheApplicationsWindowList)
{
	BApplication application("application/x-vnd.corvax-interface-test");
	// Indexes start at zero and a new window goes to the end of the list, so the count before is
	// also the new window's index.
	int32 before = application.CountWindows();
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "listed", B_TITLED_WINDOW, 0);
	EXPECT_EQ(application.CountWindows(), before + 1);
	EXPECT_EQ(application.WindowAt(before), window);
	window->Lock();
	window->Quit();
	EXPECT_EQ(application.CountWindows(), before);
}

TEST_F(WindowLifecycleTest, TitleFrameAndAttributesAreKept)
{
	BWindow* window = MakeWindow<BWindow>(BRect(100, 100, 400, 280), "About",
										  B_FLOATING_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
										  B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE);
	EXPECT_EQ(window->Flags(), 0x42u);
	EXPECT_EQ(window->Look(), B_FLOATING_WINDOW_LOOK);
	EXPECT_EQ(window->Feel(), B_MODAL_APP_WINDOW_FEEL);
	EXPECT_TRUE(window->IsModal());
	EXPECT_EQ(window->Workspaces(), (uint32)B_CURRENT_WORKSPACE);
	// BRect coordinates include both edges, so 100 to 400 is a width of 300 and 100 to 280 a
	// height of 180.
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 300, 180));
	window->SetTitle("Renamed");
	EXPECT_STREQ(window->Title(), "Renamed");
	window->MoveTo(10, 20);
	window->ResizeTo(200, 100);
	// The right edge is 10 + 200 = 210 and the bottom edge 20 + 100 = 120.
	EXPECT_EQ(window->Frame(), BRect(10, 20, 210, 120));
	window->SetWorkspaces(B_ALL_WORKSPACES);
	EXPECT_EQ(window->Workspaces(), (uint32)B_ALL_WORKSPACES);
	// Title and frame were changed before the first Show, so the display must receive the current
	// values and not those given to the constructor.
	Show(window);
	BPrivate::TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(Token(window), &info));
	EXPECT_EQ(info.attributes.title, "Renamed");
	EXPECT_EQ(info.attributes.frame, BRect(10, 20, 210, 120));
	EXPECT_EQ(info.attributes.feel, (uint32)B_MODAL_APP_WINDOW_FEEL);
	EXPECT_EQ(info.attributes.flags, 0x42u);
}

// Literal numbers are compared here because tests that use only the names would still pass if a
// constant were renumbered.
TEST(WindowConstantsTest, ValuesAreThePlatforms)
{
	EXPECT_EQ(B_DOCUMENT_WINDOW, 11);
	EXPECT_EQ(B_MODAL_WINDOW_LOOK, 3);
	EXPECT_EQ(B_FLOATING_WINDOW_LOOK, 7);
	EXPECT_EQ(B_MODAL_APP_WINDOW_FEEL, 1);
	EXPECT_EQ(B_NOT_RESIZABLE | B_NOT_ZOOMABLE, 0x42);
	EXPECT_EQ(B_ASYNCHRONOUS_CONTROLS, 0x80000);
	EXPECT_EQ(B_CURRENT_WORKSPACE, 0);
}

} // namespace
