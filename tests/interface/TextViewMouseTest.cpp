// The mouse in a text view: a click places the insertion point and takes the focus, a
// double click selects a word, a triple click a line, a drag or a shift-click selects a
// range. And what the user sees: the insertion point drawn and blinking with the window's
// pulse, the selection highlighted.

#include <TextView.h>

#include "EditingTestSupport.h"

#include <cmath>

namespace {

const BRect kViewFrame(10, 10, 309, 109);

class TextViewMouse : public EditingTest {
protected:
	void SetUp() override
	{
		EditingTest::SetUp();
		OpenWindow();
		fView = new BTextView(kViewFrame, "textTV", BRect(2, 2, 297, 97), B_FOLLOW_NONE,
							  B_WILL_DRAW | B_NAVIGABLE);
		fOther = new BTextView(BRect(10, 150, 309, 170), "otherTV", BRect(2, 2, 297, 18),
							   B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fPanel->AddChild(fView);
		fPanel->AddChild(fOther);
		ShowAndActivate();
		WithLock(fWindow, [&] {
			fView->SetText("hello naïve world\nsecond line here");
			fOther->MakeFocus(true);
		});
	}

	// Where to click, in window coordinates, to land just after the character before
	// `offset`.
	BPoint At(int32 offset)
	{
		BPoint point;
		WithLock(fWindow, [&] {
			float height;
			point = fView->PointAt(offset, &height);
			point.y += height / 2;
			point = fView->ConvertToParent(point);
			point = fPanel->ConvertToParent(point);
		});
		return point + BPoint(1, 0);
	}

	BTextView* fView = NULL;
	BTextView* fOther = NULL;
};

TEST_F(TextViewMouse, AClickPlacesTheInsertionPointAndTakesTheFocus)
{
	Click(At(6));
	EXPECT_EQ(StateOf(fView), (TextState{"hello naïve world\nsecond line here", 6, 6}));
	WithLock(fWindow, [&] {
		EXPECT_TRUE(fView->IsFocus());
		EXPECT_FALSE(fOther->IsFocus());
	});
	// Past the end of the first line: its end, not the next line's start.
	Click(BPoint(300, At(0).y));
	EXPECT_EQ(StateOf(fView).end, 18);
	// Below the text: the end.
	Click(BPoint(20, 100));
	EXPECT_EQ(StateOf(fView).end, 35);
}

TEST_F(TextViewMouse, AClickInsideAMultiByteCharacterLandsBesideIt)
{
	// "ï" starts at offset 8 and takes two bytes.
	BPoint left = At(8);
	BPoint right = At(10);
	for (float x = left.x; x <= right.x; x += 1) {
		Click(BPoint(x, left.y));
		int32 end = StateOf(fView).end;
		EXPECT_TRUE(end == 8 || end == 10) << "at x " << x << " the offset is " << end;
	}
}

TEST_F(TextViewMouse, ADoubleClickSelectsAWord)
{
	Click(At(8), 2);
	EXPECT_EQ(StateOf(fView).start, 6);
	EXPECT_EQ(StateOf(fView).end, 12) << "naïve, with its two-byte letter";
	Click(At(14), 2);
	EXPECT_EQ(StateOf(fView).start, 13);
	EXPECT_EQ(StateOf(fView).end, 18);
}

TEST_F(TextViewMouse, ATripleClickSelectsALine)
{
	Click(At(22), 3);
	EXPECT_EQ(StateOf(fView).start, 19);
	EXPECT_EQ(StateOf(fView).end, 35);
}

TEST_F(TextViewMouse, DraggingSelectsFromWhereThePressWas)
{
	PostMouse(B_MOUSE_DOWN, At(2), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_MOVED, At(4), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_MOVED, At(21), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_UP, At(21), 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_EQ(StateOf(fView).start, 2);
	EXPECT_EQ(StateOf(fView).end, 21);

	PostMouse(B_MOUSE_DOWN, At(13), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_MOVED, At(1), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_UP, At(1), 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_EQ(StateOf(fView).start, 1);
	EXPECT_EQ(StateOf(fView).end, 13);
}

TEST_F(TextViewMouse, DraggingAfterADoubleClickSelectsWholeWords)
{
	PostMouse(B_MOUSE_DOWN, At(2), B_PRIMARY_MOUSE_BUTTON, NULL, 2);
	PostMouse(B_MOUSE_MOVED, At(8), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_UP, At(8), 0);
	ASSERT_TRUE(Sync(fWindow));
	EXPECT_EQ(StateOf(fView).start, 0);
	EXPECT_EQ(StateOf(fView).end, 12);
}

TEST_F(TextViewMouse, AShiftClickExtendsTheSelection)
{
	Click(At(3));
	Click(At(14), 1, B_SHIFT_KEY);
	EXPECT_EQ(StateOf(fView).start, 3);
	EXPECT_EQ(StateOf(fView).end, 14);
}

TEST_F(TextViewMouse, AViewThatIsNotSelectableKeepsItsSelection)
{
	WithLock(fWindow, [&] {
		fView->MakeSelectable(false);
		fView->MakeEditable(false);
	});
	Click(At(6), 2);
	EXPECT_EQ(StateOf(fView).start, 0);
	EXPECT_EQ(StateOf(fView).end, 0);
	WithLock(fWindow, [&] { EXPECT_TRUE(fOther->IsFocus()); });
}

// The insertion point, in window pixels: the column it is drawn in, from its line's top.
class TextViewCaret : public TextViewMouse {
protected:
	QImage ClickForFrame(BPoint where)
	{
		Click(where);
		return Drawn();
	}

	bool CaretDrawn(const QImage& frame, int32 offset)
	{
		BPoint point = At(offset) - BPoint(1, 0);
		int x = (int)std::floor(point.x);
		int y = (int)point.y;
		rgb_color pixel = PixelAt(frame, x, y);
		return pixel.red < 100 && pixel.green < 100 && pixel.blue < 100;
	}
};

// Without a pulse the insertion point stays as a click left it: shown.
TEST_F(TextViewCaret, TheInsertionPointIsDrawnWhereItIs)
{
	WithLock(fWindow, [&] { fWindow->SetPulseRate(0); });
	QImage frame = ClickForFrame(At(5));
	EXPECT_TRUE(CaretDrawn(frame, 5));
	EXPECT_FALSE(CaretDrawn(frame, 2)) << "in a space between letters there is none";
}

TEST_F(TextViewCaret, TheInsertionPointBlinksWithThePulse)
{
	Click(At(5));
	WithLock(fWindow, [&] { fWindow->SetPulseRate(20000); });
	bool seenOn = false;
	bool seenOff = false;
	bigtime_t deadline = system_time() + kTimeout;
	while (!(seenOn && seenOff) && system_time() < deadline) {
		uint64 frames = Frames(fWindow);
		if (!fDisplay.WaitForFrames(Token(fWindow), frames, kTimeout))
			break;
		bool on = CaretDrawn(fDisplay.LastFrame(Token(fWindow)), 5);
		seenOn = seenOn || on;
		seenOff = seenOff || !on;
	}
	EXPECT_TRUE(seenOn);
	EXPECT_TRUE(seenOff);
}

TEST_F(TextViewCaret, AnInactiveWindowShowsNoInsertionPoint)
{
	WithLock(fWindow, [&] { fWindow->SetPulseRate(0); });
	Click(At(5));
	BWindow* other = MakeWindow(BRect(600, 100, 699, 199), "other");
	Show(other);
	fDisplay.ActivateWindow(Token(other));
	EXPECT_FALSE(CaretDrawn(Drawn(), 5));
}

TEST_F(TextViewCaret, TheSelectionIsHighlighted)
{
	Click(At(8), 2);
	QImage frame = Drawn();
	BPoint inside = At(6) + BPoint(1, 0);
	BPoint outside = At(14);
	rgb_color highlight = PixelAt(frame, (int)inside.x, (int)inside.y - 5);
	rgb_color plain = PixelAt(frame, (int)outside.x, (int)outside.y - 5);
	EXPECT_EQ(plain, ui_color(B_DOCUMENT_BACKGROUND_COLOR));
	EXPECT_NE(highlight, plain);
}

} // namespace
