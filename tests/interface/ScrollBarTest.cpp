// Scroll bars: the value scrolls the target view, scrolling the target moves the knob,
// and the arrows, the track and the knob change the value by mouse.

#include <ScrollBar.h>
#include <View.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <InputMapping.h>

namespace {

// Runs a vertical bar beside the view it scrolls and checks that the value of the one and the
// scroll position of the other agree. SetUp puts both into a window of 200 by 200 pixels, and
// Press posts a mouse message to that window through the test display. The window handles what is
// posted, so a test calls Sync before it reads the outcome with Value. Direct calls to the views
// go through WithLock.
class ScrollBarTest : public WindowTest {
protected:
	void SetUp() override
	{
		WindowTest::SetUp();
		fWindow = MakeWindow(BRect(100, 100, 299, 299), "scroll");
		fTarget = new BView(BRect(0, 0, 185, 199), "target", B_FOLLOW_ALL, B_WILL_DRAW);
		fBar = new BScrollBar(BRect(186, 0, 199, 199), "bar", fTarget, 0, 1000, B_VERTICAL);
		fBar->SetSteps(10, 100);
		fBar->SetProportion(0.2f);
		fWindow->AddChild(fTarget);
		fWindow->AddChild(fBar);
		Show(fWindow);
	}

	void Press(BPoint where, uint32 what, int32 buttons)
	{
		BMessage* message =
			BPrivate::MakeMouseMessage(what, where, fWindow->ConvertToScreen(where), buttons, 0);
		EXPECT_EQ(fDisplay.Post(Token(fWindow), message), B_OK);
		delete message;
	}

	float Value()
	{
		// Starts outside the range of 0 to 1000, so a read that never ran cannot pass for a real
		// value.
		float value = -1;
		WithLock(fWindow, [&] { value = fBar->Value(); });
		return value;
	}

	BWindow* fWindow = NULL;
	BView* fTarget = NULL;
	BScrollBar* fBar = NULL;
};

TEST_F(ScrollBarTest, ValueScrollsTheTargetAndTheTargetMovesTheValue)
{
	WithLock(fWindow, [this] {
		EXPECT_EQ(fTarget->ScrollBar(B_VERTICAL), fBar);
		EXPECT_EQ(fTarget->ScrollBar(B_HORIZONTAL), (BScrollBar*)NULL);
		fBar->SetValue(250);
		EXPECT_EQ(fTarget->Bounds().LeftTop(), BPoint(0, 250));
		fTarget->ScrollTo(0, 400);
		EXPECT_FLOAT_EQ(fBar->Value(), 400);
		fBar->SetValue(5000);
		EXPECT_FLOAT_EQ(fBar->Value(), 1000) << "kept in the range";
		// Shrinking the range pulls the value in from 1000 to 300, and the target has to follow.
		fBar->SetRange(0, 300);
		EXPECT_FLOAT_EQ(fBar->Value(), 300);
		EXPECT_EQ(fTarget->Bounds().top, 300);
	});
}

TEST_F(ScrollBarTest, ArrowsStepAndTheTrackPages)
{
	Press(BPoint(192, 195), B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON); // the lower arrow
	Press(BPoint(192, 195), B_MOUSE_UP, 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_FLOAT_EQ(Value(), 10);
	Press(BPoint(192, 150), B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON); // the track below the knob
	Press(BPoint(192, 150), B_MOUSE_UP, 0);
	ASSERT_TRUE(Sync(fWindow));
	// One page of 100 on top of the arrow's step of 10.
	EXPECT_FLOAT_EQ(Value(), 110);
	Press(BPoint(192, 5), B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON); // the upper arrow
	Press(BPoint(192, 5), B_MOUSE_UP, 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_FLOAT_EQ(Value(), 100);
}

TEST_F(ScrollBarTest, DraggingTheKnobToTheEndReachesTheMaximum)
{
	// The knob starts at the top of the track, just below the upper arrow.
	Press(BPoint(192, 20), B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON);
	Press(BPoint(192, 400), B_MOUSE_MOVED, B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_FLOAT_EQ(Value(), 1000) << "dragged past the window, the mouse stays with it";
	// Back at the point where the knob was grabbed, the value must be 0 again, with no drift from
	// the overshoot.
	Press(BPoint(192, 20), B_MOUSE_MOVED, B_PRIMARY_MOUSE_BUTTON);
	Press(BPoint(192, 20), B_MOUSE_UP, 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_FLOAT_EQ(Value(), 0);
	WithLock(fWindow, [this] { EXPECT_EQ(fTarget->Bounds().top, 0); });
}

TEST_F(ScrollBarTest, WheelOverTheTargetScrollsIt)
{
	BMessage* wheel = BPrivate::MakeWheelMessage(0, 2);
	// The wheel message carries no position, so the mouse is first moved over the target.
	Press(BPoint(50, 50), B_MOUSE_MOVED, 0);
	fDisplay.Post(Token(fWindow), wheel);
	delete wheel;
	ASSERT_TRUE(Sync(fWindow));
	// Six small steps of 10 for a wheel movement of 2, three steps for each unit.
	EXPECT_FLOAT_EQ(Value(), 60);
}

} // namespace
