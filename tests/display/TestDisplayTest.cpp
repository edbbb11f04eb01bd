// The display for tests: it records windows and frames, waits with a bound, and drives a
// window by posting the messages a screen would.

#include "MessageRecorder.h"

#include <InterfaceDefs.h>
#include <TestDisplay.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace BPrivate;

namespace {

// No Qt event loop runs in these tests. Windows and frames are asked of the display directly,
// while messages reach the recorder on its looper thread and so are waited for with WaitFor before
// they are checked.
class TestDisplayTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRecorder = new MessageRecorder;
		fRecorder->Run();
		fWindow = BMessenger(fRecorder);
	}

	// Stopping also frees the recorder, as a looper deletes itself when it ends.
	void TearDown() override { fRecorder->Stop(); }

	DisplayWindowAttributes Attributes(const char* title)
	{
		DisplayWindowAttributes attributes;
		attributes.title = title;
		// 400 x 300 pixels with the top left corner at (100, 50), the offset behind the screen
		// position in the click test.
		attributes.frame = BRect(100, 50, 499, 349);
		return attributes;
	}

	TestDisplay fDisplay;
	MessageRecorder* fRecorder = NULL;
	BMessenger fWindow;
};

TEST_F(TestDisplayTest, WaitsForAWindowShownLaterByAnotherThread)
{
	std::thread shower([&] {
		// The 20 ms make it likely that the main thread is already waiting when the window
		// appears. The new title is set before the window is shown, so the wait has to go by the
		// current title, not the one it was made with.
		usleep(20000);
		fDisplay.CreateWindow(7, fWindow, Attributes("Hidden first"));
		fDisplay.SetWindowTitle(7, "Editor");
		fDisplay.ShowWindow(7);
	});
	EXPECT_EQ(fDisplay.WaitForWindow("Editor", 5000000), 7);
	shower.join();
}

TEST_F(TestDisplayTest, WaitingForAWindowThatNeverComesEnds)
{
	fDisplay.CreateWindow(3, fWindow, Attributes("Editor")); // made, never shown
	bigtime_t start = system_time();
	// A window counts only once it is shown, so this one runs into the limit of 50000 microseconds
	// and gives -1.
	EXPECT_EQ(fDisplay.WaitForWindow("Editor", 50000), -1);
	// Only a lower bound is checked, because a busy machine may take longer to wake up.
	EXPECT_GE(system_time() - start, 50000);
}

TEST_F(TestDisplayTest, RecordsEveryShowWithItsTitle)
{
	fDisplay.CreateWindow(1, fWindow, Attributes("One"));
	fDisplay.CreateWindow(2, fWindow, Attributes("Two"));
	fDisplay.ShowWindow(2);
	fDisplay.ShowWindow(1);
	fDisplay.HideWindow(1);
	// Renamed while hidden: the record of its first showing must keep "One", and only the next one
	// reads "One again".
	fDisplay.SetWindowTitle(1, "One again");
	fDisplay.ShowWindow(1);
	fDisplay.DestroyWindow(2);

	std::vector<BString> titles = fDisplay.ShownTitles();
	ASSERT_EQ(titles.size(), 3u);
	EXPECT_STREQ(titles[0].String(), "Two");
	EXPECT_STREQ(titles[1].String(), "One");
	EXPECT_STREQ(titles[2].String(), "One again");
	// Destroying window 2 takes it off the list of windows, but its showing stays in the record
	// above.
	EXPECT_EQ(fDisplay.Windows(), std::vector<int32>{1});
	TestDisplay::WindowInfo info;
	EXPECT_FALSE(fDisplay.GetWindow(2, &info));
}

TEST_F(TestDisplayTest, KeepsTheLastFrameAndSavesIt)
{
	fDisplay.CreateWindow(1, fWindow, Attributes("Frames"));
	QImage first(40, 30, QImage::Format_ARGB32_Premultiplied);
	first.fill(qRgb(200, 0, 0));
	QImage second = first.copy();
	second.fill(qRgb(0, 0, 200));
	// A single odd pixel off the diagonal would expose a saved picture with x and y swapped.
	second.setPixel(3, 4, qRgb(10, 20, 30));
	fDisplay.Present(1, first, BRect(0, 0, 39, 29));
	fDisplay.Present(1, second, BRect(0, 0, 39, 29));
	// The number is how many frames the caller has seen already, and the wait is for more than
	// that. With two presented, 1 succeeds and 2 runs out after 1000 microseconds.
	EXPECT_TRUE(fDisplay.WaitForFrames(1, 1, 1000000));
	EXPECT_FALSE(fDisplay.WaitForFrames(1, 2, 1000)) << "only two frames were presented";
	EXPECT_EQ(fDisplay.LastFrame(1).pixel(0, 0), qRgb(0, 0, 200));

	char path[] = "/tmp/corvax-test-display-XXXXXX.png";
	int fd = mkstemps(path, 4);
	ASSERT_GE(fd, 0);
	close(fd);
	ASSERT_EQ(fDisplay.SaveFrame(1, path), B_OK);
	QImage saved(path);
	unlink(path);
	ASSERT_EQ(saved.size(), QSize(40, 30));
	EXPECT_EQ(saved.pixel(3, 4), qRgb(10, 20, 30));
	EXPECT_EQ(saved.pixel(39, 29), qRgb(0, 0, 200));
	EXPECT_NE(fDisplay.SaveFrame(99, path), B_OK);
}

TEST_F(TestDisplayTest, HasAFixedScreenAndAClipboardInMemory)
{
	// Edges are inclusive, so this is a screen of 1024 x 768 pixels.
	EXPECT_EQ(fDisplay.ScreenFrame(), BRect(0, 0, 1023, 767));
	BString text;
	// The 12 bytes are nine of text, a zero byte and "re". EXPECT_STREQ compares up to the first
	// zero byte, so it looks at the nine before it.
	EXPECT_EQ(fDisplay.SetClipboardText("F\xc3\xbcr alle\0rest", 12), B_OK);
	EXPECT_EQ(fDisplay.GetClipboardText(&text), B_OK);
	EXPECT_STREQ(text.String(), "F\xc3\xbcr alle");
}

TEST_F(TestDisplayTest, ClickPostsDownAndUpWhereAsked)
{
	fDisplay.CreateWindow(5, fWindow, Attributes("Click"));
	ASSERT_EQ(fDisplay.Click(5, BPoint(20, 30), B_SECONDARY_MOUSE_BUTTON, B_SHIFT_KEY, 2), B_OK);
	BMessage down;
	BMessage up;
	ASSERT_TRUE(fRecorder->WaitFor(B_MOUSE_DOWN, &down));
	ASSERT_TRUE(fRecorder->WaitFor(B_MOUSE_UP, &up));
	BPoint where;
	BPoint screenWhere;
	int32 buttons = 0;
	int32 clicks = 0;
	int32 modifiers = 0;
	EXPECT_EQ(down.FindPoint("where", &where), B_OK);
	EXPECT_EQ(where, BPoint(20, 30));
	EXPECT_EQ(down.FindPoint("screen_where", &screenWhere), B_OK);
	// The window's corner (100, 50) plus the point (20, 30).
	EXPECT_EQ(screenWhere, BPoint(120, 80));
	EXPECT_EQ(down.FindInt32("buttons", &buttons), B_OK);
	EXPECT_EQ(buttons, B_SECONDARY_MOUSE_BUTTON);
	EXPECT_EQ(down.FindInt32("clicks", &clicks), B_OK);
	EXPECT_EQ(clicks, 2);
	EXPECT_EQ(down.FindInt32("modifiers", &modifiers), B_OK);
	EXPECT_EQ(modifiers, B_SHIFT_KEY);
	EXPECT_EQ(up.FindInt32("buttons", &buttons), B_OK);
	// On a release the field holds the buttons still down, which is none, and not the one let go.
	EXPECT_EQ(buttons, 0);
	EXPECT_EQ(fDisplay.Click(99, BPoint(0, 0)), B_NAME_NOT_FOUND);
}

TEST_F(TestDisplayTest, TypedTextArrivesOneCharacterAtATime)
{
	fDisplay.CreateWindow(5, fWindow, Attributes("Type"));
	// Three keys from four bytes: the two bytes of the accented letter have to arrive together.
	ASSERT_EQ(fDisplay.TypeText(5, "a\xc3\xa9Z"), B_OK);
	ASSERT_EQ(fDisplay.PressKey(5, 's', B_COMMAND_KEY | B_CONTROL_KEY), B_OK);
	ASSERT_EQ(fDisplay.PressKey(5, B_ENTER), B_OK);
	const char* expected[] = {"a", "\xc3\xa9", "Z", "s", "\n"};
	for (int i = 0; i < 5; i++) {
		BMessage key;
		// The index counts all key presses so far, so this also checks that typed text and single
		// keys keep their order.
		ASSERT_TRUE(fRecorder->WaitFor(B_KEY_DOWN, &key, i)) << i;
		const char* bytes = NULL;
		ASSERT_EQ(key.FindString("bytes", &bytes), B_OK);
		EXPECT_STREQ(bytes, expected[i]);
	}
	BMessage capital;
	BMessage shortcut;
	BMessage enter;
	ASSERT_TRUE(fRecorder->WaitFor(B_KEY_DOWN, &capital, 2));
	ASSERT_TRUE(fRecorder->WaitFor(B_KEY_DOWN, &shortcut, 3));
	ASSERT_TRUE(fRecorder->WaitFor(B_KEY_DOWN, &enter, 4));
	int32 modifiers = 0;
	int32 key = 0;
	EXPECT_EQ(capital.FindInt32("modifiers", &modifiers), B_OK);
	// TypeText was given no modifiers, so Shift has to be derived from the capital letter.
	EXPECT_TRUE((modifiers & B_SHIFT_KEY) != 0);
	EXPECT_EQ(shortcut.FindInt32("modifiers", &modifiers), B_OK);
	// Compared as a whole: PressKey passes on exactly the modifiers it was given.
	EXPECT_EQ(modifiers, B_COMMAND_KEY | B_CONTROL_KEY);
	EXPECT_EQ(enter.FindInt32("key", &key), B_OK);
	EXPECT_EQ(key, 0x47);
	// Each key goes up after it went down: the last release may still be on its way.
	ASSERT_TRUE(fRecorder->WaitFor(B_KEY_UP, NULL, 4));
	EXPECT_EQ(fRecorder->Count(B_KEY_UP), 5);
}

TEST_F(TestDisplayTest, CloseBoxOnlyAsksTheWindow)
{
	fDisplay.CreateWindow(5, fWindow, Attributes("Close"));
	fDisplay.ShowWindow(5);
	ASSERT_EQ(fDisplay.CloseBox(5), B_OK);
	EXPECT_TRUE(fRecorder->WaitFor(B_QUIT_REQUESTED, NULL));
	TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(5, &info));
	EXPECT_TRUE(info.shown);
}

TEST_F(TestDisplayTest, ActivatingAWindowDeactivatesTheOtherOne)
{
	// Needs its own looper, so that messages for the two windows can be told apart. The fixture
	// does not know it, so the test stops it at the end.
	MessageRecorder* other = new MessageRecorder;
	other->Run();
	fDisplay.CreateWindow(1, fWindow, Attributes("First"));
	fDisplay.CreateWindow(2, BMessenger(other), Attributes("Second"));
	fDisplay.ActivateWindow(1);
	fDisplay.ActivateWindow(2);
	BMessage message;
	bool active = true;
	// Index 0 is the message from its own activation; index 1 is the one sent when the second
	// window took over. The variable starts as true, so false must have come from the message.
	ASSERT_TRUE(fRecorder->WaitFor(B_WINDOW_ACTIVATED, &message, 1));
	EXPECT_EQ(message.FindBool("active", &active), B_OK);
	EXPECT_FALSE(active);
	ASSERT_TRUE(other->WaitFor(B_WINDOW_ACTIVATED, &message));
	EXPECT_EQ(message.FindBool("active", &active), B_OK);
	EXPECT_TRUE(active);
	other->Stop();
}

} // namespace
