// The error box: its layout for every set of labels, its stripe colours, and Go()
// returning the chosen button's number, whether chosen by a click, by Enter or by a
// shortcut, and returning too when the box goes without a choice. Go() runs on a thread
// of its own, as the application's thread would; the test answers through the display.

#include <ErrorBox.h>

#include <Button.h>
#include <Screen.h>
#include <StringView.h>
#include <TextView.h>

#include "DialogTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>

namespace {

class ErrorBoxTest : public DialogTest {
protected:
	void TearDown() override
	{
		// A box still shown after a failed test is closed, so that its Go() returns.
		CloseBoxes();
		if (fGo.valid())
			fGo.wait_for(std::chrono::seconds(5));
		DialogTest::TearDown();
	}

	// Calls Go() on a thread of its own and waits for the box to be shown; its token.
	int32 Go(ErrorBox* box, const char* title)
	{
		fGo = std::async(std::launch::async, [box] { return box->Go(); });
		return fDisplay.WaitForWindow(title, kTimeout);
	}

	// What Go() returned, or -2 when it did not return in time.
	int32 Result()
	{
		if (fGo.wait_for(std::chrono::microseconds(kTimeout)) != std::future_status::ready)
			return -2;
		return fGo.get();
	}

	// The middle of a button of a shown box, in window coordinates.
	static BPoint Middle(ErrorBox* box, const char* name)
	{
		BPoint middle(-1, -1);
		if (box->Lock()) {
			if (BView* button = box->FindView(name)) {
				BRect frame = button->Parent()->ConvertToParent(button->Frame());
				middle = BPoint(std::floor((frame.left + frame.right) / 2),
								std::floor((frame.top + frame.bottom) / 2));
			}
			box->Unlock();
		}
		return middle;
	}

	std::future<int32> fGo;
};

struct Labels {
	const char* name;
	const char* right;
	const char* middle;
	const char* left;
	std::vector<std::string> buttons; // view names that exist, right to left
};

class ErrorBoxLayout : public ErrorBoxTest, public ::testing::WithParamInterface<Labels> {};

// Buttons stand right to left, the first 5 units in from the right edge and each further
// one 5 units left of the one before, all at their preferred size and centred in the band
// from 120 to 178.
TEST_P(ErrorBoxLayout, ButtonsRightToLeftAtTheirPreferredSize)
{
	const Labels& labels = GetParam();
	ErrorBox* box =
		new ErrorBox(SIGNAL_RED, "Layout", "Text", labels.right, labels.middle, labels.left);
	ASSERT_TRUE(box->Lock());
	const char* names[] = {"rightB", "middleB", "leftB"};
	const char* texts[] = {labels.right, labels.middle, labels.left};
	float expectedRight = 305;
	for (size_t i = 0; i < 3; i++) {
		BButton* button = dynamic_cast<BButton*>(box->FindView(names[i]));
		if (i >= labels.buttons.size()) {
			EXPECT_EQ(button, nullptr) << names[i];
			continue;
		}
		ASSERT_NE(button, nullptr) << names[i];
		EXPECT_STREQ(button->Label() != NULL ? button->Label() : "", texts[i]);
		EXPECT_EQ(button->IsDefault(), i == 0) << names[i];
		EXPECT_EQ(button->Message() != NULL ? button->Message()->what : 0,
				  (uint32)(MSG_ERRORBOX_RIGHT + i));
		EXPECT_EQ(button->Parent()->Name(), std::string("ErrorView"));
		float width, height;
		button->GetPreferredSize(&width, &height);
		BRect frame = button->Frame();
		EXPECT_FLOAT_EQ(frame.Width(), width) << names[i];
		EXPECT_FLOAT_EQ(frame.Height(), height) << names[i];
		EXPECT_FLOAT_EQ(frame.right, expectedRight) << names[i];
		EXPECT_FLOAT_EQ(frame.top + frame.bottom, 2 * 120 + 58) << names[i] << " centred";
		expectedRight = frame.left - 5;
	}
	EXPECT_EQ(box->DefaultButton(), box->FindView("rightB"));
	box->Quit();
}

INSTANTIATE_TEST_SUITE_P(
	Labels, ErrorBoxLayout,
	::testing::Values(
		Labels{"OkOnly", "OK", "", "", {"rightB"}},
		Labels{"LeftWithoutMiddle", "OK", "", "Left", {"rightB"}},
		Labels{"NullMiddleAndLeft", "OK", NULL, NULL, {"rightB"}},
		Labels{"EmptyRight", "", "", "", {"rightB"}},
		Labels{"TwoButtons", "OK", "Cancel", "", {"rightB", "middleB"}},
		Labels{"ThreeButtons", "Save", "Don't save", "Cancel", {"rightB", "middleB", "leftB"}}),
	[](const ::testing::TestParamInfo<Labels>& caseInfo) { return caseInfo.param.name; });

TEST_F(ErrorBoxTest, WindowTitleTextAndPlaceAreAsGiven)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, "BResource Error", "Probably, the file is read-only.",
								 "OK", "", "");
	ASSERT_TRUE(box->Lock());
	EXPECT_STREQ(box->Title(), "BResource Error");
	EXPECT_EQ(box->Look(), B_MODAL_WINDOW_LOOK);
	EXPECT_EQ(box->Feel(), B_MODAL_APP_WINDOW_FEEL);
	EXPECT_EQ(box->Flags(), (uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	EXPECT_EQ(box->Bounds(), BRect(0, 0, 310, 170));
	BRect screen = BScreen().Frame();
	EXPECT_FLOAT_EQ(box->Frame().left, std::trunc((screen.Width() - 310) / 2));
	EXPECT_FLOAT_EQ(box->Frame().top, std::trunc((screen.Height() - 170) / 2));

	BView* background = box->FindView("ErrorView");
	ASSERT_NE(background, nullptr);
	EXPECT_EQ(background->Frame(), BRect(0, 0, 310, 170));
	EXPECT_EQ(background->ResizingMode(), (uint32)B_FOLLOW_ALL);
	EXPECT_EQ(background->ViewColor(), make_color(216, 216, 216));

	BStringView* title = dynamic_cast<BStringView*>(box->FindView("errorSV"));
	ASSERT_NE(title, nullptr);
	EXPECT_EQ(title->Parent(), background);
	EXPECT_EQ(title->Frame(), BRect(45, 1, 310, 28));
	EXPECT_STREQ(title->Text(), "BResource Error");
	BFont titleFont;
	title->GetFont(&titleFont);
	EXPECT_EQ(titleFont, *be_bold_font);

	BTextView* text = dynamic_cast<BTextView*>(box->FindView("textTV"));
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->Parent(), background);
	EXPECT_EQ(text->Frame(), BRect(45, 38, 308, 120));
	EXPECT_EQ(text->TextRect(), BRect(1, 1, 263, 82));
	EXPECT_STREQ(text->Text(), "Probably, the file is read-only.");
	EXPECT_FALSE(text->IsEditable());
	EXPECT_FALSE(text->IsSelectable());
	EXPECT_TRUE(text->DoesWordWrap());
	EXPECT_EQ(text->ViewColor(), make_color(216, 216, 216));
	BFont textFont;
	text->GetFontAndColor(0, &textFont);
	EXPECT_FLOAT_EQ(textFont.Size(), 10);

	box->SetText("Another text");
	EXPECT_STREQ(text->Text(), "Another text");
	box->Quit();
}

TEST_F(ErrorBoxTest, BoxWithoutGoStaysHidden)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, "Never shown", "Text", "OK", "", "");
	// Without a thread of its own nothing can show it later: what is not shown now never is.
	EXPECT_LT(box->Thread(), 0);
	EXPECT_EQ(fDisplay.WaitForWindow("Never shown", 0), -1);
	EXPECT_TRUE(fDisplay.ShownTitles().empty());
	ASSERT_TRUE(box->Lock());
	EXPECT_TRUE(box->IsHidden());
	box->Quit();
}

struct Stripe {
	int value;
	rgb_color color;
};

class ErrorBoxStripe : public ErrorBoxTest, public ::testing::WithParamInterface<Stripe> {};

TEST_P(ErrorBoxStripe, PaintsTheSignalColourDownTheLeftEdge)
{
	EXPECT_EQ(SignalStripeColor((signal_color)GetParam().value), GetParam().color);

	ErrorBox* box = new ErrorBox((signal_color)GetParam().value, "Stripe", "", "OK", "", "");
	int32 token = Go(box, "Stripe");
	ASSERT_GE(token, 0);
	ASSERT_TRUE(fDisplay.WaitForFrames(token, 0, kTimeout));
	QImage frame = fDisplay.LastFrame(token);
	for (BPoint point :
		 {BPoint(0, 0), BPoint(33, 0), BPoint(16, 85), BPoint(0, 170), BPoint(33, 170)})
		EXPECT_EQ(PixelAt(frame, point.x, point.y), GetParam().color) << point.x << "," << point.y;
	for (BPoint point : {BPoint(34, 0), BPoint(34, 85), BPoint(40, 160)})
		EXPECT_EQ(PixelAt(frame, point.x, point.y), make_color(216, 216, 216))
			<< point.x << "," << point.y;
	fDisplay.PressKey(token, B_ENTER);
	EXPECT_EQ(Result(), 0);
}

// The names of the cases below, in their order.
const char* const kStripeNames[] = {"Red",  "Orange", "Yellow", "Grey",
									"Blue", "Green",  "Zero",   "Seven"};

INSTANTIATE_TEST_SUITE_P(Signals, ErrorBoxStripe,
						 ::testing::Values(Stripe{SIGNAL_RED, make_color(184, 94, 94)},
										   Stripe{SIGNAL_ORANGE, make_color(184, 94, 24)},
										   Stripe{SIGNAL_YELLOW, make_color(232, 232, 0)},
										   Stripe{SIGNAL_GREY, make_color(184, 184, 184)},
										   Stripe{SIGNAL_BLUE, make_color(94, 94, 184)},
										   Stripe{SIGNAL_GREEN, make_color(94, 184, 94)},
										   Stripe{0, make_color(184, 184, 184)},
										   Stripe{7, make_color(184, 184, 184)}),
						 [](const ::testing::TestParamInfo<Stripe>& caseInfo) {
							 return std::string(kStripeNames[caseInfo.index]);
						 });

struct Choice {
	const char* name;
	const char* button; // clicked, or NULL for the Enter key
	int32 result;
};

class ErrorBoxChoice : public ErrorBoxTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ErrorBoxChoice, GoReturnsTheChosenButtonAndTheBoxIsGone)
{
	ErrorBox* box = new ErrorBox(SIGNAL_BLUE, "Choose", "Which one?", "Right", "Middle", "Left");
	int32 token = Go(box, "Choose");
	ASSERT_GE(token, 0);
	if (GetParam().button != NULL) {
		BPoint middle = Middle(box, GetParam().button);
		ASSERT_GE(middle.x, 0);
		fDisplay.Click(token, middle);
	} else
		fDisplay.PressKey(token, B_ENTER);
	EXPECT_EQ(Result(), GetParam().result);
	EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
}

INSTANTIATE_TEST_SUITE_P(
	Buttons, ErrorBoxChoice,
	::testing::Values(Choice{"ClickRight", "rightB", 0}, Choice{"ClickMiddle", "middleB", 1},
					  Choice{"ClickLeft", "leftB", 2}, Choice{"EnterIsRight", NULL, 0}),
	[](const ::testing::TestParamInfo<Choice>& caseInfo) { return caseInfo.param.name; });

struct Shortcuts {
	const char* name;
	std::vector<std::pair<int32, uint32>> set; // button, key
	char pressed;
	int32 result;
};

class ErrorBoxShortcut : public ErrorBoxTest, public ::testing::WithParamInterface<Shortcuts> {};

TEST_P(ErrorBoxShortcut, KeyChoosesItsButton)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, "Keys", "Press", "OK", "", "");
	for (const auto& shortcut : GetParam().set)
		box->SetShortcut(shortcut.first, shortcut.second);
	int32 token = Go(box, "Keys");
	ASSERT_GE(token, 0);
	fDisplay.PressKey(token, GetParam().pressed);
	EXPECT_EQ(Result(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
	Keys, ErrorBoxShortcut,
	::testing::Values(Shortcuts{"RightButton", {{0, 'o'}}, 'o', 0},
					  Shortcuts{"LowByteOfTheKey", {{0, 0x1200 | 'k'}}, 'k', 0},
					  Shortcuts{"SameKeyLeftMostWins", {{0, 'x'}, {1, 'x'}, {2, 'x'}}, 'x', 2},
					  Shortcuts{"MiddleBeforeRight", {{0, 'x'}, {1, 'x'}}, 'x', 1},
					  Shortcuts{"ButtonNotCreated", {{1, 'm'}}, 'm', 1},
					  Shortcuts{"LaterCallReplaces", {{0, 'a'}, {0, 'b'}}, 'b', 0}),
	[](const ::testing::TestParamInfo<Shortcuts>& caseInfo) { return caseInfo.param.name; });

// Keys that are no shortcut leave the box waiting: a later click still decides.
TEST_F(ErrorBoxTest, OtherKeysChooseNothing)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, "Waiting", "Press", "OK", "Other", "");
	box->SetShortcut(0, 'o');
	box->SetShortcut(7, 'q');
	box->SetShortcut(-1, 'w');
	BMessenger messenger(box);
	int32 token = Go(box, "Waiting");
	ASSERT_GE(token, 0);
	for (char key : {'p', 'q', 'w', ' ', '\0', 'O'})
		fDisplay.PressKey(token, key);
	// The box has handled the keys, and a key that chose would have ended it then.
	BMessage ping('pING');
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&ping, &reply, kTimeout, kTimeout), B_OK);
	ASSERT_EQ(messenger.LockTarget(), true) << "the box ended";
	box->Unlock();
	EXPECT_EQ(fGo.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
	BPoint middle = Middle(box, "middleB");
	fDisplay.Click(token, middle);
	EXPECT_EQ(Result(), 1);
}

TEST_F(ErrorBoxTest, GoReturnsWhenClosedWithoutChoice)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, "Closed", "Nobody answers", "OK", "", "");
	int32 token = Go(box, "Closed");
	ASSERT_GE(token, 0);
	fDisplay.CloseBox(token);
	EXPECT_EQ(Result(), (int32)ERRORBOX_NO_CHOICE);
	EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
}

// The box goes the moment it is answered, often before the caller wakes: Go() must not
// read it then (the sanitizer build sees any read).
TEST_F(ErrorBoxTest, AnswerRightAwayManyTimes)
{
	for (int i = 0; i < 25; i++) {
		std::string title = "Quick " + std::to_string(i);
		ErrorBox* box = new ErrorBox(SIGNAL_RED, title.c_str(), "", "OK", "No", "");
		int32 token = Go(box, title.c_str());
		ASSERT_GE(token, 0);
		BMessage choice(i % 2 == 0 ? MSG_ERRORBOX_RIGHT : MSG_ERRORBOX_MIDDLE);
		fDisplay.Post(token, &choice);
		ASSERT_EQ(Result(), i % 2);
		ASSERT_TRUE(WaitForNoWindows());
	}
}

} // namespace
