#ifndef WINDOW_TEST_SUPPORT_H
#define WINDOW_TEST_SUPPORT_H

// A fixture for tests with windows: a test display is the screen, windows made through
// the fixture are quit at the end (and every other window with them), and helpers wait
// (always with a bound) for a window to have handled what was posted to it and to have
// presented a frame.

#include <Message.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <TestDisplay.h>

#include "MessageRecorder.h"
#include "WindowPrivate.h"
#include "WindowsGone.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class WindowTest : public ::testing::Test {
protected:
	static constexpr bigtime_t kTimeout = 5000000;

	void SetUp() override { BPrivate::Display::SetCurrent(&fDisplay); }

	void TearDown() override
	{
		for (BMessenger& window : fWindows) {
			BLooper* looper = NULL;
			window.Target(&looper);
			if (looper != NULL && looper->Lock())
				looper->Quit();
		}
		EXPECT_TRUE(QuitEveryWindow()) << "a window did not end";
		BPrivate::Display::SetCurrent(NULL);
	}

	// A window that the fixture quits at the end (unless the test quit it).
	template <typename WindowType = BWindow, typename... Arguments>
	WindowType* MakeWindow(Arguments... arguments)
	{
		WindowType* window = new WindowType(arguments...);
		fWindows.push_back(BMessenger(window));
		return window;
	}

	BWindow* MakeWindow(BRect frame = BRect(100, 100, 299, 199), const char* title = "test")
	{
		return MakeWindow<BWindow>(frame, title, B_TITLED_WINDOW, 0);
	}

	static int32 Token(const BWindow* window) { return BPrivate::WindowPrivate::TokenOf(window); }

	uint64 Frames(const BWindow* window)
	{
		BPrivate::TestDisplay::WindowInfo info;
		return fDisplay.GetWindow(Token(window), &info) ? info.frames : 0;
	}

	// Shows the window and waits for its first frame.
	QImage Show(BWindow* window)
	{
		window->Show();
		EXPECT_TRUE(fDisplay.WaitForFrames(Token(window), 0, kTimeout));
		return fDisplay.LastFrame(Token(window));
	}

	// Waits, with a bound, until the window has quit and is deleted.
	static bool WaitForDeletion(const BMessenger& window)
	{
		for (int i = 0; i < 500 && window.IsValid(); i++)
			snooze(10000);
		return !window.IsValid();
	}

	// Waits until the window has handled every message posted to it before.
	static bool Sync(BWindow* window)
	{
		BMessage ping('pING');
		BMessage reply;
		return BMessenger(window).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK;
	}

	// Runs `change` with the window locked and returns the frame that follows.
	QImage Change(BWindow* window, const std::function<void()>& change)
	{
		if (!window->Lock())
			return QImage();
		uint64 before = Frames(window);
		change();
		window->Unlock();
		EXPECT_TRUE(fDisplay.WaitForFrames(Token(window), before, kTimeout));
		return fDisplay.LastFrame(Token(window));
	}

	// Posts `message` and returns the frame drawn after it was handled.
	QImage PostAndWait(BWindow* window, BMessage* message)
	{
		uint64 before = Frames(window);
		EXPECT_EQ(fDisplay.Post(Token(window), message), B_OK);
		EXPECT_TRUE(fDisplay.WaitForFrames(Token(window), before, kTimeout));
		return fDisplay.LastFrame(Token(window));
	}

	// Runs `function` on the window's thread, with the window locked.
	static void WithLock(BWindow* window, const std::function<void()>& function)
	{
		ASSERT_TRUE(window->Lock());
		function();
		window->Unlock();
	}

	BPrivate::TestDisplay fDisplay;
	std::vector<BMessenger> fWindows;
};

// The colour of a frame's pixel in window coordinates.
inline rgb_color
PixelAt(const QImage& frame, int x, int y)
{
	QRgb pixel = frame.pixel(x, y);
	return make_color(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel));
}

inline std::ostream&
operator<<(std::ostream& stream, const rgb_color& color)
{
	return stream << "rgb(" << (int)color.red << ", " << (int)color.green << ", " << (int)color.blue
				  << ", " << (int)color.alpha << ")";
}

#endif // WINDOW_TEST_SUPPORT_H
