// The text control: label left of the divider, a framed field to its right whose text
// view takes the focus on a click, the message on Enter or on leaving a changed field,
// Tab on to the next control.

#include <TextControl.h>
#include <TextView.h>

#include "EditingTestSupport.h"

#include <cmath>

namespace {

// Drives two text controls, one above the other, with clicks and keys, and checks their text,
// focus, layout and messages. The upper one sends its message to a recorder that runs as a looper
// of its own; the lower one has no message and serves as the place to move the focus to. Tests
// find a spot to click with FieldPoint, then read the controls under the window's lock or ask the
// recorder what arrived. Since messages pass from the window to the recorder, a count is reliable
// after the recorder has been synced.
const uint32 kChanged = 'chgd';
const uint32 kModified = 'mdfd';

class TextControlTest : public EditingTest {
protected:
	void SetUp() override
	{
		EditingTest::SetUp();
		OpenWindow();
		fName = new BTextControl(BRect(5, 25, 145, 40), "languagenameTC", "Language:", "French",
								 new BMessage(kChanged));
		fSlot = new BTextControl(BRect(5, 45, 145, 60), "languageindexTC", "ID (0-49):", "0", NULL);
		fPanel->AddChild(fName);
		fPanel->AddChild(fSlot);
		// The divider follows the measured label, so the layout does not depend on the width of
		// the font in use.
		fName->SetDivider(fName->StringWidth(fName->Label()) + 3);
		fSlot->SetDivider(fSlot->StringWidth(fSlot->Label()) + 3);
		fCatcher = new MessageRecorder("catcher");
		fCatcher->Run();
		fName->SetTarget(BMessenger(fCatcher));
		ShowAndActivate();
	}

	void TearDown() override
	{
		// The base is torn down while the recorder still runs, so a message sent during that time
		// still has a living target.
		EditingTest::TearDown();
		fCatcher->Stop();
	}

	// A point in a control's field, in window coordinates: `fromLeft` from its left edge,
	// or near its right end (past the end of a short text) for kNearTheEnd.
	static constexpr float kNearTheEnd = -1;
	// The text view's frame is in the control's coordinates, and ConvertToParent turns the point
	// into those of the panel. These match window coordinates as long as the panel starts at the
	// window's top left corner. The default lands 20 pixels inside the field, at half its height.
	BPoint FieldPoint(BTextControl* control, float fromLeft = 20)
	{
		BPoint point;
		WithLock(fWindow, [&] {
			BRect frame = control->TextView()->Frame();
			float x = fromLeft == kNearTheEnd ? frame.right - 3 : frame.left + fromLeft;
			point = control->ConvertToParent(BPoint(x, frame.top + frame.Height() / 2));
		});
		return point;
	}

	BTextControl* fName = NULL;
	BTextControl* fSlot = NULL;
	MessageRecorder* fCatcher = NULL;
};

TEST_F(TextControlTest, HoldsItsLabelTextAndMessage)
{
	WithLock(fWindow, [&] {
		EXPECT_STREQ(fName->Label(), "Language:");
		EXPECT_STREQ(fName->Text(), "French");
		EXPECT_STREQ(fName->TextView()->Text(), "French");
		EXPECT_EQ(fName->Command(), kChanged);
		EXPECT_EQ(fSlot->Message(), (BMessage*)NULL);
		fSlot->SetText("42");
		EXPECT_STREQ(fSlot->Text(), "42");
		// The divider is cut to a whole pixel: a label 52.6 wide would ask for 55.6 and get 55.
		EXPECT_EQ(fName->Divider(), std::floor(fName->StringWidth("Language:") + 3));
	});
}

TEST_F(TextControlTest, TheFieldLiesRightOfTheDividerWithTheLabelLeftOfIt)
{
	float divider = 0;
	BRect field;
	WithLock(fWindow, [&] {
		divider = fName->Divider();
		field = fName->TextView()->Frame();
		fName->SetDivider(80);
		// The field starts two pixels right of the divider, so 80 gives 82. Its right edge stays
		// put, so moving the divider changes the field's width.
		EXPECT_EQ(fName->TextView()->Frame().left, 82);
		EXPECT_EQ(fName->TextView()->Frame().right, field.right);
		// The first divider must be back before the window is drawn, as the pixel checks below use
		// it.
		fName->SetDivider(divider);
	});
	EXPECT_EQ(field.left, divider + 2) << "a one-pixel frame, then one pixel of space";

	QImage frame = Drawn();
	int top = 25;
	// The control's left edge is at 5 in the panel, and the divider counts from there.
	int borderX = 5 + (int)divider;
	// The frame: one dark pixel on the divider, the field white inside it.
	EXPECT_EQ(PixelAt(frame, borderX, top + 8), ui_color(B_CONTROL_BORDER_COLOR));
	EXPECT_EQ(PixelAt(frame, borderX + 1, top + 8), ui_color(B_DOCUMENT_BACKGROUND_COLOR));
	int dark = 0;
	// Stops short of the frame, so its dark line is not counted as part of the label.
	for (int x = 5; x < borderX - 1; x++) {
		for (int y = top; y < top + 18; y++)
			dark += PixelAt(frame, x, y).red < 128 ? 1 : 0;
	}
	EXPECT_GT(dark, 20) << "the label is drawn left of the divider";
}

TEST_F(TextControlTest, AControlTooLowForALineGrowsToHoldOne)
{
	WithLock(fWindow, [&] {
		float line = fName->TextView()->LineHeight();
		// A BRect includes both edges, so the rows are Height() + 1. The 4 extra are a pixel of
		// frame and a pixel of space, above and below.
		EXPECT_GE(fName->Bounds().Height() + 1, line + 4);
		EXPECT_EQ(fName->Frame().top, 25);
		// The lower control starts at 45, so the upper one may grow to fewer than 21 rows from its
		// top at 25.
		EXPECT_LT(fName->Frame().bottom, fSlot->Frame().top) << "the two still do not touch";
		EXPECT_GE(fName->TextView()->Bounds().Height() + 1, line);
	});
}

TEST_F(TextControlTest, AClickOnTheFieldTakesTheFocusAndTypingGoesThere)
{
	Click(FieldPoint(fName, kNearTheEnd)); // past the end of the text
	WithLock(fWindow, [&] { EXPECT_TRUE(fName->TextView()->IsFocus()); });
	TypeText(" ünd €");
	WithLock(fWindow, [&] { EXPECT_STREQ(fName->Text(), "French ünd €"); });

	Click(FieldPoint(fSlot));
	WithLock(fWindow, [&] {
		EXPECT_TRUE(fSlot->TextView()->IsFocus());
		EXPECT_FALSE(fName->TextView()->IsFocus());
	});
}

TEST_F(TextControlTest, AClickOnTheLabelFocusesTheField)
{
	Click(BPoint(10, 33));
	WithLock(fWindow, [&] { EXPECT_TRUE(fName->TextView()->IsFocus()); });
}

TEST_F(TextControlTest, EnterSendsTheMessageWithItsFields)
{
	Click(FieldPoint(fName));
	Type({Press(B_ENTER)});
	BMessage sent;
	ASSERT_TRUE(fCatcher->WaitFor(kChanged, &sent));
	int64 when = 0;
	void* source = NULL;
	EXPECT_EQ(sent.FindInt64("when", &when), B_OK);
	EXPECT_GT(when, 0);
	EXPECT_EQ(sent.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, (void*)fName);
	WithLock(fWindow, [&] { EXPECT_STREQ(fName->Text(), "French") << "Enter types nothing"; });
}

TEST_F(TextControlTest, LeavingAChangedFieldSendsTheMessage)
{
	Click(FieldPoint(fName));
	Click(FieldPoint(fSlot));
	// Waits for the recorder first; otherwise a message still on its way would be missed and the
	// count of 0 would prove nothing.
	ASSERT_TRUE(fCatcher->Sync());
	EXPECT_EQ(fCatcher->Count(kChanged), 0) << "nothing was changed";
	Click(FieldPoint(fName));
	TypeText("x");
	Click(FieldPoint(fSlot));
	EXPECT_TRUE(fCatcher->WaitFor(kChanged));
}

TEST_F(TextControlTest, TabGoesToTheNextFieldAndSelectsItsText)
{
	WithLock(fWindow, [&] { fSlot->SetText("17"); });
	Click(FieldPoint(fName));
	Type({Press(B_TAB)});
	// Both characters are selected, which is why the "3" typed next replaces "17" instead of
	// joining it.
	EXPECT_EQ(StateOf(fSlot->TextView()), (TextState{"17", 0, 2}));
	TypeText("3");
	WithLock(fWindow, [&] {
		EXPECT_STREQ(fSlot->Text(), "3");
		EXPECT_STREQ(fName->Text(), "French") << "Tab typed nothing";
	});
	Type({Press(B_TAB, B_SHIFT_KEY)});
	WithLock(fWindow, [&] { EXPECT_TRUE(fName->TextView()->IsFocus()); });
}

TEST_F(TextControlTest, ANewlineComingInBecomesASpace)
{
	fDisplay.SetClipboardText("two\nlines", 9);
	Click(FieldPoint(fSlot, kNearTheEnd));
	Type({Press('v', kCtrl)});
	WithLock(fWindow, [&] {
		// The click put the insertion point after the "0", so the pasted text follows it.
		EXPECT_STREQ(fSlot->Text(), "0two lines");
		EXPECT_EQ(fSlot->TextView()->CountLines(), 1);
	});
}

TEST_F(TextControlTest, TheModificationMessageComesWithEveryChange)
{
	WithLock(fWindow, [&] { fName->SetModificationMessage(new BMessage(kModified)); });
	Click(FieldPoint(fName, kNearTheEnd));
	TypeText("ab");
	Type({Press(B_BACKSPACE)});
	// Three changes, each sent as the window handled its key.
	ASSERT_TRUE(Sync(fWindow));
	// The order matters: the window must have handled the keys before syncing the recorder can
	// cover the messages they caused. The three are "a", "b" and the Backspace.
	ASSERT_TRUE(fCatcher->Sync());
	EXPECT_EQ(fCatcher->Count(kModified), 3);
}

TEST_F(TextControlTest, ADisabledControlTakesNoInput)
{
	WithLock(fWindow, [&] { fName->SetEnabled(false); });
	Click(FieldPoint(fName));
	TypeText("x");
	WithLock(fWindow, [&] {
		EXPECT_FALSE(fName->TextView()->IsFocus());
		EXPECT_STREQ(fName->Text(), "French");
	});
}

TEST_F(TextControlTest, ALongTextScrollsInsideTheField)
{
	Click(FieldPoint(fName, kNearTheEnd));
	TypeText(" with a name much longer than the field");
	WithLock(fWindow, [&] {
		BTextView* view = fName->TextView();
		int32 end;
		view->GetSelection(NULL, &end);
		// The point is in the view's own coordinates, which move with scrolling, so it is compared
		// with Bounds() and not with the frame.
		BPoint caret = view->PointAt(end);
		EXPECT_GT(view->Bounds().left, 0);
		EXPECT_LE(caret.x, view->Bounds().right);
		EXPECT_GE(caret.x, view->Bounds().left);
	});
}

} // namespace
