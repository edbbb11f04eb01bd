// The Qt display on the offscreen platform: real Qt windows, real blits read back from
// the screen, Qt's own events turned into messages for the window with that token, and
// the shutdown rules (blocking calls fail once closed, events keep flowing while the
// loopers stop).

#include "MessageRecorder.h"
#include "QtEvents.h"
#include "Watchdog.h"

#include <FrameSlot.h>
#include <InterfaceDefs.h>
#include <QtDisplay.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <unistd.h>

using namespace BPrivate;

namespace {

// Gives a frame of one flat colour. The tests build their colours with qRgb, which sets alpha to
// 255, so the premultiplied format keeps the values unchanged and pixels read back can be compared
// exactly.
QImage
Filled(int width, int height, QRgb colour)
{
	QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
	frame.fill(colour);
	return frame;
}


// Reads the pixels from the screen the window is on, not from the frame given to Present, so a
// match shows that the blit took place. It makes a QPixmap on the way, which belongs on the main
// thread.
QImage
Grab(QWindow* window)
{
	return window->screen()->grabWindow(window->winId()).toImage();
}


// The tests run on the main thread, which is also the one that handles Qt's events. They therefore
// call the display and then let events run through ProcessUntil or ProcessPosted before looking at
// the Qt side, while the recorder collects the posted messages on its own looper thread.
class QtDisplayTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Never deleted here: a looper frees itself when it ends, which Stop() brings about.
		fRecorder = new MessageRecorder;
		fRecorder->Run();
	}

	void TearDown() override
	{
		// The display goes first, while the recorder its windows post to is still running. After
		// Stop() the recorder pointer is dangling and must not be used.
		fDisplay.reset();
		fRecorder->Stop();
	}

	// A window of 200 x 100 pixels at (40, 30), shown and on the screen.
	QWindow* ShowWindow(int32 token, uint32 feel = B_NORMAL_WINDOW_FEEL)
	{
		DisplayWindowAttributes attributes;
		attributes.title = "Test window";
		// The edges of a BRect are inclusive: 239 - 40 + 1 = 200 pixels wide and 129 - 30 + 1 =
		// 100 high.
		attributes.frame = BRect(40, 30, 239, 129);
		attributes.look = B_TITLED_WINDOW_LOOK;
		attributes.feel = feel;
		fDisplay->CreateWindow(token, BMessenger(fRecorder), attributes);
		fDisplay->ShowWindow(token);
		QWindow* window = NULL;
		// Waits until the window is exposed, so that frames presented afterwards can reach the
		// screen. An ASSERT cannot be used in a function that returns a value, so after a timeout
		// the result may be NULL and callers check it themselves.
		EXPECT_TRUE(ProcessUntil([&] {
			window = fDisplay->WindowFor(token);
			return window != NULL && window->isExposed();
		}));
		return window;
	}

	// gtest builds a new fixture for each test, so every test starts with its own display and can
	// use token 1 again.
	std::unique_ptr<QtDisplay> fDisplay = std::make_unique<QtDisplay>();
	MessageRecorder* fRecorder = NULL;
};


TEST_F(QtDisplayTest, OneQtWindowPerKitWindowWithItsTitleFrameLookAndFeel)
{
	DisplayWindowAttributes attributes;
	attributes.title = "R\xc3\xa9glages";
	attributes.frame = BRect(100, 50, 499, 349);
	attributes.look = B_TITLED_WINDOW_LOOK;
	attributes.feel = B_MODAL_APP_WINDOW_FEEL;
	fDisplay->CreateWindow(1, BMessenger(fRecorder), attributes);
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->WindowFor(1) != NULL; }));
	QWindow* window = fDisplay->WindowFor(1);
	EXPECT_EQ(window->title(), QString::fromUtf8("R\xc3\xa9glages"));
	// From 100 to 499 is 400 pixels and from 50 to 349 is 300, since QRect takes a size where
	// BRect takes the last pixel.
	EXPECT_EQ(window->geometry(), QRect(100, 50, 400, 300)) << "both edges are in the frame";
	EXPECT_EQ(window->modality(), Qt::ApplicationModal);
	EXPECT_FALSE(window->isVisible()) << "made hidden, like a kit window";

	fDisplay->SetWindowAttributes(1, B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
								  B_NOT_RESIZABLE);
	fDisplay->SetWindowTitle(1, "Other");
	// The title is changed after the attributes, so its arrival is taken as the sign that both
	// requests were carried out. Swapping the two calls would let the checks below run too early.
	ASSERT_TRUE(ProcessUntil([&] { return window->title() == "Other"; }));
	EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
	EXPECT_EQ(window->modality(), Qt::NonModal);
	// A window that may not be resized has its smallest and largest size both pinned to the size
	// it has now.
	EXPECT_EQ(window->minimumSize(), QSize(400, 300));
	EXPECT_EQ(window->maximumSize(), QSize(400, 300));

	// Same attributes and same target as the first window: the token alone tells the two apart.
	fDisplay->CreateWindow(2, BMessenger(fRecorder), attributes);
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->WindowFor(2) != NULL; }));
	EXPECT_NE(fDisplay->WindowFor(2), window);
	fDisplay->DestroyWindow(1);
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->WindowFor(1) == NULL; }));
}


TEST_F(QtDisplayTest, PresentedFramesReachTheScreenDirtyPartIncluded)
{
	QWindow* window = ShowWindow(1);
	ASSERT_NE(window, nullptr);
	// Read before Present, so that blits made while the window was being shown cannot end the wait
	// below.
	uint64 blits = fDisplay->CountBlits(1);
	fDisplay->Present(1, Filled(200, 100, qRgb(200, 0, 0)), BRect(0, 0, 199, 99));
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->CountBlits(1) > blits; }));
	QImage shown = Grab(window);
	ASSERT_EQ(shown.size(), QSize(200, 100));
	EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 0, 0));
	EXPECT_EQ(shown.pixel(199, 99), qRgb(200, 0, 0));

	// Only the dirty part changed; its right and bottom edges belong to it.
	blits = fDisplay->CountBlits(1);
	// This frame is green all over, but only the 10 x 10 pixels from (10, 10) to (19, 19) are
	// declared dirty. That (9, 9) and (20, 20) stay red shows the copy is limited to that
	// rectangle.
	fDisplay->Present(1, Filled(200, 100, qRgb(0, 150, 0)), BRect(10, 10, 19, 19));
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->CountBlits(1) > blits; }));
	shown = Grab(window);
	EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 150, 0));
	EXPECT_EQ(shown.pixel(19, 19), qRgb(0, 150, 0));
	EXPECT_EQ(shown.pixel(20, 20), qRgb(200, 0, 0));
	EXPECT_EQ(shown.pixel(9, 9), qRgb(200, 0, 0));
}


TEST_F(QtDisplayTest, FramesReplaceEachOtherWhileTheMainThreadIsBusy)
{
	QWindow* window = ShowWindow(1);
	ASSERT_NE(window, nullptr);
	// Lets blits still pending from showing the window run now; otherwise they would be added to
	// the exact count checked at the end.
	ASSERT_TRUE(ProcessPosted());
	uint64 blits = fDisplay->CountBlits(1);

	// The main thread handles no event while the window thread presents 100 frames.
	std::thread presenter([&] {
		// The red part carries the frame's number, so the pixel on the screen tells which frame
		// was drawn: the last one gives (100, 0, 100).
		for (int i = 1; i <= 100; i++)
			fDisplay->Present(1, Filled(200, 100, qRgb(i, 0, 100)), BRect(0, 0, 199, 99));
	});
	// Joining blocks the main thread without handling events, so all 100 frames are presented
	// before a single blit can run.
	presenter.join();

	// Every blit the frames asked for has been posted by now, and has run after this.
	ASSERT_TRUE(ProcessPosted());
	EXPECT_EQ(fDisplay->CountBlits(1), blits + 1) << "one blit, of the latest frame";
	EXPECT_EQ(Grab(window).pixel(50, 50), qRgb(100, 0, 100));
}


TEST_F(QtDisplayTest, CloseBoxPostsQuitRequestedAndKeepsTheWindow)
{
	QWindow* window = ShowWindow(1);
	ASSERT_NE(window, nullptr);
	window->close();
	ASSERT_TRUE(fRecorder->WaitFor(B_QUIT_REQUESTED, NULL));
	// Gives work queued by the close event a chance to run, so that a window destroyed a little
	// later would still be noticed by the checks below.
	ASSERT_TRUE(ProcessPosted());
	EXPECT_EQ(fDisplay->WindowFor(1), window);
	EXPECT_TRUE(window->isVisible());
}


// Another client destroyed the window on the screen: the kit window is asked as by its
// close box, told why; the Qt window stays the kit window's, and showing it again puts a
// new window on the screen that frames reach.
TEST_F(QtDisplayTest, WindowDestroyedFromOutsideAsksAsTheCloseBoxAndCanBeShownAnew)
{
	// The modal feel differs from the default of this helper, so finding it again after the second
	// showing proves that the attributes were kept.
	QWindow* window = ShowWindow(1, B_MODAL_APP_WINDOW_FEEL);
	ASSERT_NE(window, nullptr);
	ASSERT_NE(window->handle(), nullptr);
	// Reports the loss directly to the display, as no other client exists on the offscreen
	// platform to destroy the window.
	fDisplay->NativeWindowGone(1);
	BMessage request;
	ASSERT_TRUE(fRecorder->WaitFor(B_QUIT_REQUESTED, &request));
	EXPECT_TRUE(request.GetBool(kWindowGoneField));
	EXPECT_EQ(fDisplay->WindowFor(1), window);
	EXPECT_EQ(window->handle(), nullptr) << "nothing is left of the window that went";
	EXPECT_FALSE(window->isVisible());

	fDisplay->ShowWindow(1);
	// The QWindow object is the same as before, so a handle that is no longer null is what shows
	// that a new platform window was made for it.
	ASSERT_TRUE(ProcessUntil([&] { return window->handle() != NULL && window->isExposed(); }));
	EXPECT_EQ(window->geometry(), QRect(40, 30, 200, 100));
	EXPECT_EQ(window->modality(), Qt::ApplicationModal);
	uint64 blits = fDisplay->CountBlits(1);
	fDisplay->Present(1, Filled(200, 100, qRgb(10, 200, 30)), BRect(0, 0, 199, 99));
	ASSERT_TRUE(ProcessUntil([&] { return fDisplay->CountBlits(1) > blits; }));
	EXPECT_EQ(Grab(window).pixel(100, 50), qRgb(10, 200, 30));

	// The close box itself still only asks.
	window->close();
	// The recorder keeps everything it got, so index 0 is still the request from the lost window
	// and index 1 is the one from this close.
	ASSERT_TRUE(fRecorder->WaitFor(B_QUIT_REQUESTED, &request, 1));
	EXPECT_FALSE(request.GetBool(kWindowGoneField));
}


TEST_F(QtDisplayTest, InputGoesToTheWindowWithThatTokenOnly)
{
	QWindow* window = ShowWindow(1);
	ASSERT_NE(window, nullptr);

	// The two positions agree with the frame: the window's corner (40, 30) plus (15, 25) is (55,
	// 55) on the screen.
	QMouseEvent press(QEvent::MouseButtonPress, QPointF(15, 25), QPointF(55, 55), Qt::LeftButton,
					  Qt::LeftButton, Qt::NoModifier);
	// Qt's button state describes the moment after the event, hence no button on a release.
	QMouseEvent release(QEvent::MouseButtonRelease, QPointF(15, 25), QPointF(55, 55),
						Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
	QCoreApplication::sendEvent(window, &press);
	QCoreApplication::sendEvent(window, &release);
	// An ordinary press one pixel to the right, not Qt's own double-click event, so the click
	// count of 2 expected below has to be worked out by the display.
	QMouseEvent again(QEvent::MouseButtonPress, QPointF(16, 25), QPointF(56, 55), Qt::LeftButton,
					  Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(window, &again);
	// With Control held, the text of S is the control character 0x13 (83 - 64 = 19). The kit
	// window is to get the plain letter "s" instead, with the modifiers reported separately.
	QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "\x13");
	QCoreApplication::sendEvent(window, &key);

	BMessage down;
	ASSERT_TRUE(fRecorder->WaitFor(B_MOUSE_DOWN, &down));
	BPoint where;
	int32 clicks = 0;
	EXPECT_EQ(down.FindPoint("where", &where), B_OK);
	EXPECT_EQ(where, BPoint(15, 25));
	ASSERT_TRUE(fRecorder->WaitFor(B_MOUSE_DOWN, &down, 1));
	EXPECT_EQ(down.FindInt32("clicks", &clicks), B_OK);
	EXPECT_EQ(clicks, 2) << "the second press of a double click";
	EXPECT_TRUE(fRecorder->WaitFor(B_MOUSE_UP, NULL));
	BMessage typed;
	ASSERT_TRUE(fRecorder->WaitFor(B_KEY_DOWN, &typed));
	const char* bytes = NULL;
	int32 modifiers = 0;
	EXPECT_EQ(typed.FindString("bytes", &bytes), B_OK);
	EXPECT_STREQ(bytes, "s");
	EXPECT_EQ(typed.FindInt32("modifiers", &modifiers), B_OK);
	// Only these two bits are compared, so other modifier bits make no difference. Qt's Control is
	// expected to set both of them.
	EXPECT_EQ(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY), B_COMMAND_KEY | B_CONTROL_KEY);

	// Once the window is gone its token finds nothing: input and frames are dropped.
	fDisplay->DestroyWindow(1);
	// No events are handled between DestroyWindow and these two calls, so the token has to stop
	// working at once, not just when the Qt window is gone.
	fDisplay->PostToWindow(1, new BMessage('late'));
	fDisplay->Present(1, Filled(200, 100, qRgb(1, 2, 3)), BRect(0, 0, 199, 99));
	ProcessUntil([&] { return fDisplay->WindowFor(1) == NULL; });
	ASSERT_TRUE(ProcessPosted());
	// A count of zero means something only when the recorder has caught up with its queue, so it
	// is synced after the main thread's posted events have run.
	ASSERT_TRUE(fRecorder->Sync());
	EXPECT_EQ(fRecorder->Count('late'), 0);
}


TEST_F(QtDisplayTest, ResizePostsTheNewBoundsAndThePixelRatio)
{
	QWindow* window = ShowWindow(1);
	ASSERT_NE(window, nullptr);
	// The new size is 339 - 40 + 1 = 300 by 229 - 30 + 1 = 200 pixels.
	fDisplay->SetWindowFrame(1, BRect(40, 30, 339, 229));
	ASSERT_TRUE(ProcessUntil([&] { return window->size() == QSize(300, 200); }));
	BMessage resized;
	bool found = false;
	ASSERT_TRUE(ProcessUntil([&] {
		// An earlier resize with another size may be on record, so the message is picked by its
		// width: bounds of 300 pixels end at 299. Messages() returns a copy, which lets the
		// recorder go on adding while this loop runs.
		for (const BMessage& message : fRecorder->Messages()) {
			int32 width = 0;
			if (message.what == B_WINDOW_RESIZED && message.FindInt32("width", &width) == B_OK &&
				width == 299) {
				resized = message;
				found = true;
			}
		}
		return found;
	}));
	int32 height = 0;
	float ratio = 0;
	EXPECT_EQ(resized.FindInt32("height", &height), B_OK);
	EXPECT_EQ(height, 199);
	EXPECT_EQ(resized.FindFloat("device_pixel_ratio", &ratio), B_OK);
	EXPECT_FLOAT_EQ(ratio, (float)window->devicePixelRatio());
}


TEST_F(QtDisplayTest, ActivationIsPosted)
{
	ASSERT_NE(ShowWindow(1), nullptr);
	fDisplay->ActivateWindow(1);
	BMessage activated;
	// A timeout of 0 makes WaitFor look once and return. A longer wait would block the main
	// thread, which has to handle the activation event for the message to be posted.
	ASSERT_TRUE(
		ProcessUntil([&] { return fRecorder->WaitFor(B_WINDOW_ACTIVATED, &activated, 0, 0); }));
	bool active = false;
	EXPECT_EQ(activated.FindBool("active", &active), B_OK);
	EXPECT_TRUE(active);
}


TEST_F(QtDisplayTest, SaveFrameWritesThePixelsOfTheLatestFrame)
{
	ASSERT_NE(ShowWindow(1), nullptr);
	QImage frame = Filled(200, 100, qRgb(20, 40, 60));
	// One line in another colour, so that the saved file is checked for the position of its pixels
	// and not just for a flat fill.
	for (int x = 0; x < 200; x++)
		frame.setPixel(x, 70, qRgb(250, 250, 0));
	// No events are handled between these frames and the save, so the file has to come from the
	// latest frame presented, whether or not it was drawn.
	fDisplay->Present(1, Filled(200, 100, qRgb(9, 9, 9)), BRect(0, 0, 199, 99));
	fDisplay->Present(1, frame, BRect(0, 0, 199, 99));

	char path[] = "/tmp/corvax-qt-display-XXXXXX.png";
	// The 4 is the length of ".png", which mkstemps leaves in place behind the characters it
	// replaces. Only the name is needed, so the descriptor is closed at once.
	int fd = mkstemps(path, 4);
	ASSERT_GE(fd, 0);
	close(fd);
	// Saving needs nothing from the main thread.
	status_t status = B_ERROR;
	// The main thread sits in join() meanwhile, so a save that waited for it would hang here.
	std::thread saver([&] { status = fDisplay->SaveFrame(1, path); });
	saver.join();
	ASSERT_EQ(status, B_OK);
	QImage saved(path);
	unlink(path);
	ASSERT_EQ(saved.size(), QSize(200, 100));
	EXPECT_EQ(saved.pixel(0, 0), qRgb(20, 40, 60));
	EXPECT_EQ(saved.pixel(123, 70), qRgb(250, 250, 0));
	// No window was ever made with token 42.
	EXPECT_EQ(fDisplay->SaveFrame(42, path), B_BAD_VALUE);
}


TEST_F(QtDisplayTest, ClipboardWorksFromALooperThread)
{
	std::future<BString> answer = std::async(std::launch::async, [&] {
		BString text;
		// The literal is split because "e" is a hexadecimal digit and would otherwise become part
		// of the \x9f escape. The length counts bytes: two letters, two characters of two bytes
		// each and the "e" make 7.
		fDisplay->SetClipboardText("Gr\xc3\xbc\xc3\x9f"
								   "e",
								   7);
		if (fDisplay->GetClipboardText(&text) != B_OK)
			text = "(failed)";
		return text;
	});
	// Polls the future without blocking, so that the main thread keeps handling the events the
	// clipboard calls depend on. Calling get() straight away would leave both threads waiting for
	// each other.
	ASSERT_TRUE(ProcessUntil(
		[&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
	EXPECT_STREQ(answer.get().String(), "Gr\xc3\xbc\xc3\x9f"
										"e");
}


TEST_F(QtDisplayTest, ScreenFrameNeedsNoMainThread)
{
	QRect geometry = QGuiApplication::primaryScreen()->geometry();
	std::future<BRect> frame =
		std::async(std::launch::async, [&] { return fDisplay->ScreenFrame(); });
	// Blocks the main thread without handling events, so the answer can arrive only if the call
	// manages without it.
	ASSERT_EQ(frame.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	// QRect's right() and bottom() are the last pixels inside, just like the edges of a BRect, so
	// no correction by one is needed.
	EXPECT_EQ(frame.get(),
			  BRect(geometry.left(), geometry.top(), geometry.right(), geometry.bottom()));
}


TEST_F(QtDisplayTest, ABlockingCallFailsWhenTheDisplayCloses)
{
	// The main thread never gets to the call: closing alone must end the wait.
	std::future<status_t> answer = std::async(std::launch::async, [&] {
		BString text;
		return fDisplay->GetClipboardText(&text);
	});
	// The call is waiting for the main thread.
	QElapsedTimer timer;
	timer.start();
	// Ends when the call is pending, when it has returned too early, or after 5 seconds. The wait
	// of 1 ms also keeps the loop from spinning.
	while (fDisplay->CountPendingCalls() == 0 &&
		   answer.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout &&
		   timer.elapsed() < 5000) {
	}
	EXPECT_EQ(fDisplay->CountPendingCalls(), 1u);
	// Still unanswered just before Close, so the answer that follows can be put down to closing.
	EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
	// There are no loopers to stop in this test, so the callback is empty.
	fDisplay->Close(std::function<void()>());
	ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_NE(answer.get(), B_OK);

	BString text;
	EXPECT_NE(fDisplay->GetClipboardText(&text), B_OK) << "and so does every later one";
	EXPECT_NE(fDisplay->SetClipboardText("x", 1), B_OK);
}


TEST_F(QtDisplayTest, EventsKeepFlowingWhileTheLoopersStop)
{
	ASSERT_NE(ShowWindow(1), nullptr);
	// Created on the main thread, and a queued call runs on the thread its receiver belongs to.
	QObject onMainThread;
	std::thread::id mainThread = std::this_thread::get_id();
	std::thread::id stopperThread;
	bool mainThreadAnswered = false;
	// The variables set in here are read without a lock afterwards, which relies on Close
	// returning only when the callback is done.
	fDisplay->Close([&] {
		stopperThread = std::this_thread::get_id();
		// A looper that needs the main thread while it stops gets it.
		std::promise<void> ran;
		QMetaObject::invokeMethod(
			&onMainThread, [&ran] { ran.set_value(); }, Qt::QueuedConnection);
		mainThreadAnswered =
			ran.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready;
	});
	EXPECT_NE(stopperThread, mainThread);
	EXPECT_TRUE(mainThreadAnswered);
	EXPECT_TRUE(fDisplay->IsClosed());
	EXPECT_EQ(fDisplay->WindowFor(1), nullptr) << "the Qt windows go after the loopers";
}


TEST_F(QtDisplayTest, EventLoopEndsWhenAskedFromAnyThread)
{
	// Asked once the loop runs: the loop itself says when it does.
	auto running = std::make_shared<std::promise<void>>();
	std::future<void> started = running->get_future();
	QMetaObject::invokeMethod(
		QCoreApplication::instance(), [running] { running->set_value(); }, Qt::QueuedConnection);
	// If the loop never starts, the quitter gives up after 10 seconds without asking, so that
	// join() below cannot wait forever.
	std::thread quitter([&] {
		if (started.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
			fDisplay->QuitEventLoop();
	});
	{
		// Its scope holds nothing but the loop, so the limit of 10 seconds applies to that wait
		// alone.
		Watchdog watchdog("the event loop asked to end from another thread",
						  std::chrono::milliseconds(10000), [] { QCoreApplication::exit(1); });
		fDisplay->RunEventLoop();
	}
	quitter.join();

	// Asked before it runs, the loop returns at once.
	QtDisplay other;
	// The request has to be remembered, since no loop exists yet that could be told to end.
	other.QuitEventLoop();
	{
		Watchdog watchdog("the event loop asked to end before it ran",
						  std::chrono::milliseconds(10000), [] { QCoreApplication::exit(1); });
		other.RunEventLoop();
	}
	// Getting here is the result: both loops returned.
	SUCCEED();
}


TEST(DefaultDisplay, IsAQtDisplayUnlessOneIsInstalledAlready)
{
	// The test needs a process in which no display is current, so it uses no fixture that makes
	// one.
	ASSERT_EQ(BPrivate::Display::Current(), nullptr);
	BPrivate::Display* installed = BPrivate::Display::InstallDefault();
	EXPECT_NE(dynamic_cast<QtDisplay*>(installed), nullptr);
	EXPECT_EQ(BPrivate::Display::Current(), installed);
	EXPECT_EQ(MainThreadLoop::Current(), installed) << "it takes the main thread in Run";
	EXPECT_EQ(BPrivate::Display::InstallDefault(), installed) << "installed once";
	BPrivate::Display::RemoveDefault();
	EXPECT_EQ(BPrivate::Display::Current(), nullptr);
	EXPECT_EQ(MainThreadLoop::Current(), nullptr);

	// A test's display stays: it is neither replaced nor deleted.
	std::unique_ptr<QtDisplay> own = std::make_unique<QtDisplay>();
	// SetCurrent leaves ownership with the test, so the current display is reset to NULL below
	// before the unique_ptr deletes it.
	BPrivate::Display::SetCurrent(own.get());
	EXPECT_EQ(BPrivate::Display::InstallDefault(), own.get());
	BPrivate::Display::RemoveDefault();
	EXPECT_EQ(BPrivate::Display::Current(), own.get());
	BPrivate::Display::SetCurrent(NULL);
}

} // namespace
