// Buttons: preferred size from the label, pressed look while the mouse is down on them,
// invoking on release over them, and the default button's heavier frame.

#include <Button.h>
#include <StringView.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <InputMapping.h>

#include <cmath>

namespace {

class ButtonTest : public WindowTest {};

// The buttons start with tiny frames, so the sizes asked for must come from the label and font and
// not from the current bounds. Height depends on the font alone, hence equal for both labels.
TEST_F(ButtonTest, PreferredSizeGrowsWithTheLabel)
{
	BButton shortButton(BRect(0, 0, 1, 1), "short", "OK", NULL);
	BButton longButton(BRect(0, 0, 1, 1), "long", "A considerably longer label", NULL);
	float shortWidth, shortHeight, longWidth, longHeight;
	shortButton.GetPreferredSize(&shortWidth, &shortHeight);
	longButton.GetPreferredSize(&longWidth, &longHeight);
	EXPECT_GE(shortWidth, be_plain_font->StringWidth("OK"));
	EXPECT_GT(longWidth, shortWidth);
	EXPECT_GE(longWidth, be_plain_font->StringWidth("A considerably longer label") + 10);
	EXPECT_FLOAT_EQ(longHeight, shortHeight);
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_GT(shortHeight, height.ascent + height.descent);

	// Being the default changes the preferred size, so a layout has to ask for it after
	// MakeDefault, not before.
	longButton.MakeDefault(true);
	float defaultWidth, defaultHeight;
	longButton.GetPreferredSize(&defaultWidth, &defaultHeight);
	EXPECT_GT(defaultWidth, longWidth) << "the default frame takes room";
	EXPECT_GT(defaultHeight, longHeight);
	longButton.ResizeToPreferred();
	EXPECT_FLOAT_EQ(longButton.Bounds().Width(), defaultWidth);
}

// Counts the 'push' messages that reach the window and keeps the last sender. The window handles
// messages in its own thread, so the tests read these fields under its lock.
class CountingWindow : public BWindow {
public:
	CountingWindow() : BWindow(BRect(100, 100, 299, 199), "buttons", B_TITLED_WINDOW, 0) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'push') {
			pushes++;
			void* source = NULL;
			// A control adds itself to the message it sends as the pointer "source". The tests
			// compare the address and do not follow it.
			message->FindPointer("source", &source);
			lastSource = source;
		}
		BWindow::MessageReceived(message);
	}
	int pushes = 0;
	void* lastSource = NULL;
};

// Shows one button, at 10 to 109 across and 10 to 39 down, in a counting window. The window owns
// the button once it is added. The idle picture is taken before any input, as the look to compare
// later frames with.
class ButtonWindowTest : public WindowTest {
protected:
	void SetUp() override
	{
		WindowTest::SetUp();
		fWindow = MakeWindow<CountingWindow>();
		fButton = new BButton(BRect(10, 10, 109, 39), "push", "Push", new BMessage('push'));
		fWindow->AddChild(fButton);
		fIdle = Show(fWindow);
	}

	// The offset is the window's left top corner from CountingWindow's constructor, and the two
	// must change together: (60, 25) in the window is (160, 125) on the screen.
	BPoint Screen(BPoint where) { return where + BPoint(100, 100); }

	CountingWindow* fWindow = NULL;
	BButton* fButton = NULL;
	QImage fIdle;
};

TEST_F(ButtonWindowTest, LooksPressedWhileTheMouseIsDownOnIt)
{
	// The middle of the button. The point used for dragging away, (150, 80), is off the button but
	// still within the window.
	BPoint inside(60, 25);
	BMessage* down =
		BPrivate::MakeMouseMessage(B_MOUSE_DOWN, inside, Screen(inside), B_PRIMARY_MOUSE_BUTTON, 0);
	QImage pressed = PostAndWait(fWindow, down);
	delete down;
	BPoint outside(150, 80);
	// The primary button is still held in this move, so it is a drag, and the button must follow
	// it by letting go of its pressed look.
	BMessage* away = BPrivate::MakeMouseMessage(B_MOUSE_MOVED, outside, Screen(outside),
												B_PRIMARY_MOUSE_BUTTON, 0);
	QImage draggedAway = PostAndWait(fWindow, away);
	delete away;

	// A point of the button's face away from the label.
	EXPECT_NE(pressed.pixel(15, 15), fIdle.pixel(15, 15));
	EXPECT_EQ(draggedAway.pixel(15, 15), fIdle.pixel(15, 15)) << "dragged off, it lets go";
	WithLock(fWindow, [this] { EXPECT_EQ(fButton->Value(), B_CONTROL_OFF); });

	BMessage* up = BPrivate::MakeMouseMessage(B_MOUSE_UP, outside, Screen(outside), 0, 0);
	fDisplay.Post(Token(fWindow), up);
	delete up;
	// One wait covers the mouse event itself. A message the button posts while handling it is
	// queued behind, so a second wait is needed before a count of zero means anything.
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fWindow->pushes, 0) << "released elsewhere"; });
}

// A full click must send one message, name the button as its source and leave the control's value
// off again, since a push button keeps no state.
TEST_F(ButtonWindowTest, ClickInvokesItsMessageToTheWindow)
{
	fDisplay.Click(Token(fWindow), BPoint(60, 25));
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fWindow->pushes, 1);
		EXPECT_EQ(fWindow->lastSource, (void*)fButton);
		EXPECT_EQ(fButton->Value(), B_CONTROL_OFF);
	});
}

TEST_F(ButtonWindowTest, DisabledButtonSendsNothing)
{
	// The window's thread uses the button too, so it is changed under the lock. The same click as
	// in the test before must now give nothing.
	WithLock(fWindow, [this] { fButton->SetEnabled(false); });
	fDisplay.Click(Token(fWindow), BPoint(60, 25));
	ASSERT_TRUE(Sync(fWindow));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fWindow->pushes, 0); });
}

TEST_F(ButtonWindowTest, TargetGetsTheMessageInsteadOfTheWindow)
{
	MessageRecorder* counter = new MessageRecorder("counter");
	counter->Run();
	WithLock(fWindow, [&] { EXPECT_EQ(fButton->SetTarget(counter), B_OK); });
	fDisplay.Click(Token(fWindow), BPoint(60, 25));
	// Waiting for the recorder first proves that the click was handled and its message delivered,
	// so the zero count read afterwards is not just read too early.
	EXPECT_TRUE(counter->WaitFor('push'));
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] { EXPECT_EQ(fWindow->pushes, 0); });
	counter->Stop();
}

TEST_F(ButtonWindowTest, DefaultButtonHasAHeavierFrame)
{
	// At half height, x = 10 is the button's left edge and x = 11 the pixel inside it. On a plain
	// button they differ in colour; with the default frame the edge colour reaches at least to 11.
	QImage frame = Change(fWindow, [this] { fButton->MakeDefault(true); });
	// The plain button's edge is one pixel deep; the default frame is deeper.
	EXPECT_EQ(fIdle.pixel(10, 25), frame.pixel(10, 25));
	EXPECT_NE(fIdle.pixel(11, 25), frame.pixel(11, 25));
	EXPECT_EQ(frame.pixel(11, 25), frame.pixel(10, 25));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fWindow->DefaultButton(), fButton);
		// Clearing the window's default must also reach the button: its own flag has to go, or it
		// would keep the heavy frame.
		fWindow->SetDefaultButton(NULL);
		EXPECT_FALSE(fButton->IsDefault());
	});
}

TEST_F(ButtonWindowTest, StringViewTakesItsParentsColour)
{
	BView* panel = new BView(BRect(0, 50, 199, 99), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(200, 100, 50);
	// The label is never given a colour. It joins the panel before the panel joins the window, so
	// it has to pick up the colour when the whole branch is attached.
	BStringView* label = new BStringView(BRect(5, 5, 150, 30), "label", "Label");
	panel->AddChild(label);
	QImage frame = Change(fWindow, [&] { fWindow->AddChild(panel); });
	// In the panel this is (150, 10), the last column of the label, so the pixel checks the
	// label's own background and not the panel beside it.
	EXPECT_EQ(PixelAt(frame, 150, 60), make_color(200, 100, 50));
	WithLock(fWindow, [&] {
		EXPECT_EQ(label->ViewColor(), make_color(200, 100, 50));
		float width, height;
		label->GetPreferredSize(&width, &height);
		EXPECT_FLOAT_EQ(width, std::ceil(be_plain_font->StringWidth("Label")));
	});
}

} // namespace
