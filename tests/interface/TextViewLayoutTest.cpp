// How a text view lays its text out: word wrap within the text rectangle, lines broken
// again after every edit exactly as a fresh layout of the same text would break them, and
// a view narrower or shorter than its text scrolling to keep the insertion point in sight.

#include <TextView.h>

#include "EditingTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Turns a view's layout into a list of line start offsets and compares it with fixed text
// positions or with the list from a second view built from scratch. The layout tests work on views
// that are in no window, so they need no lock and each test deletes its own view. The scrolling
// tests put the view in a shown window, drive it with keys and read it back under the window's
// lock. Offsets count bytes, so a letter such as "é" takes two of them and edits must fall between
// whole characters.
const BRect kFrame(0, 0, 159, 299);
// Width() is right minus left, so lines may be up to 150 wide. FreshLineStarts uses this rectangle
// too, so its result only compares with views whose text rectangle has the same width.
const BRect kTextRect(2, 2, 152, 290);

BTextView*
MakeView(BRect frame = kFrame, BRect textRect = kTextRect)
{
	// The caller owns the view and deletes it as long as it has not been added to a window.
	return new BTextView(frame, "textTV", textRect, B_FOLLOW_NONE, B_WILL_DRAW);
}

std::vector<int32>
LineStarts(const BTextView& view)
{
	// Holds one byte offset per line. For "one\ntwo" that is {0, 4}, because the newline belongs
	// to the line it ends.
	std::vector<int32> starts;
	for (int32 line = 0; line < view.CountLines(); line++)
		starts.push_back(view.OffsetAt(line));
	return starts;
}

std::vector<int32>
FreshLineStarts(const std::string& text, bool wrap = true)
{
	// Wrapping is set before the text goes in, so this view lays the text out once, with no
	// earlier layout to build on. That makes it the reference for views that were edited step by
	// step.
	BTextView fresh(kFrame, "freshTV", kTextRect, B_FOLLOW_NONE, B_WILL_DRAW);
	fresh.SetWordWrap(wrap);
	fresh.SetText(text.c_str());
	return LineStarts(fresh);
}

// The trailing space lets copies be joined with a place to break between them. The two- and
// three-byte characters make byte offsets differ from character counts.
const char* const kWords = "The quick brown fox jumps over the lazy dog while the café "
						   "owner counts €uros and naïve ideas pass by. ";

TEST(TextViewLayout, WrappedLinesStayWithinTheTextRectAndBreakBetweenWords)
{
	BTextView* view = MakeView();
	std::string text = std::string(kWords) + kWords + kWords;
	view->SetText(text.c_str());
	ASSERT_GT(view->CountLines(), 4);
	for (int32 line = 0; line < view->CountLines(); line++) {
		EXPECT_LE(view->LineWidth(line), kTextRect.Width()) << "line " << line;
		int32 start = view->OffsetAt(line);
		if (line > 0) {
			// A break leaves the space at the end of the upper line: the byte before a line start
			// is the space, and the line itself starts with a letter.
			EXPECT_EQ(text[(size_t)start - 1], ' ') << "line " << line << " starts mid-word";
			EXPECT_NE(text[(size_t)start], ' ');
		}
	}
	delete view;
}

TEST(TextViewLayout, AWordWiderThanTheLineIsBrokenInside)
{
	// The text rectangle is only 50 wide, so the long word cannot fit on any line. "a " takes two
	// bytes, hence the word's start at offset 2, and breaking it gives at least three lines in
	// all.
	BTextView* view = MakeView(BRect(0, 0, 59, 99), BRect(0, 0, 50, 99));
	view->SetText("a supercalifragilisticexpialidocious word");
	ASSERT_GE(view->CountLines(), 3);
	EXPECT_EQ(view->OffsetAt(1), 2) << "the long word starts its own line";
	for (int32 line = 0; line < view->CountLines(); line++)
		EXPECT_LE(view->LineWidth(line), 50.0f) << "line " << line;
	delete view;
}

TEST(TextViewLayout, OnlyNewlinesBreakWithoutWordWrap)
{
	BTextView* view = MakeView();
	view->SetWordWrap(false);
	std::string line(kWords);
	view->SetText((line + "\n" + line + "\n").c_str());
	EXPECT_EQ(view->CountLines(), 3);
	EXPECT_EQ(view->OffsetAt(1), (int32)line.size() + 1);
	EXPECT_GT(view->LineWidth(0), kTextRect.Width());
	delete view;
}

TEST(TextViewLayout, AWiderTextRectReflowsIntoFewerLines)
{
	BTextView* view = MakeView();
	std::string text = std::string(kWords) + kWords;
	view->SetText(text.c_str());
	int32 narrow = view->CountLines();
	// The new width is 450, three times the old one. Going back to the first rectangle must give
	// the first line count again, so nothing of the wide layout may remain.
	view->SetTextRect(BRect(2, 2, 452, 290));
	EXPECT_LT(view->CountLines(), narrow);
	view->SetTextRect(kTextRect);
	EXPECT_EQ(view->CountLines(), narrow);
	delete view;
}

TEST(TextViewLayout, TypingAtTheStartPushesWordsToTheNextLine)
{
	BTextView* view = MakeView();
	view->SetText(kWords);
	int32 secondLine = view->OffsetAt(1);
	std::string before(kWords + 0, kWords + secondLine);
	// Enough letters to fill what the first line had left.
	view->Insert(0, "xxxxxxxxxxxxxxxxxxxxxxxx ", 25);
	// Had the break stayed between the same two words, it would now be at secondLine + 25, moved
	// by just the inserted bytes. A smaller offset means that the first line gave up a word.
	EXPECT_LT(view->OffsetAt(1), secondLine + 25) << "a word of the first line moved down";
	EXPECT_EQ(LineStarts(*view), FreshLineStarts(view->Text()));
	delete view;
}

// Edits of every kind, anywhere: after each one the lines are those a fresh layout of the
// same text gives.
class IncrementalLayout : public testing::TestWithParam<bool> {};

TEST_P(IncrementalLayout, MatchesAFreshLayoutAfterEveryEdit)
{
	bool wrap = GetParam();
	BTextView* view = MakeView();
	view->SetWordWrap(wrap);
	view->SetText((std::string(kWords) + "\n" + kWords + kWords + "\n\n" + kWords).c_str());
	const char* const pieces[] = {"x", " ", "é", "\n", "a longer piece of text ", "€€", "\n\n"};
	// The fixed seed makes every run perform the same 300 edits, so a failing step number can be
	// reproduced.
	uint32 seed = 12345;
	auto next = [&seed](uint32 limit) {
		// The product overflows on purpose: uint32 arithmetic wraps, which is the modulus of this
		// generator. The low bits of such a generator repeat quickly, so the result is taken from
		// the bits above the lowest eight. It lies in 0 to limit - 1, and a limit of 0 gives 0
		// instead of dividing by zero.
		seed = seed * 1103515245 + 12345;
		return limit == 0 ? 0 : (seed >> 8) % limit;
	};
	for (int step = 0; step < 300; step++) {
		int32 length = view->TextLength();
		// The + 1 lets the offset equal the length, so text is also appended at the very end.
		int32 offset = (int32)next((uint32)length + 1);
		// Only whole characters: back to the start of the character.
		while (offset > 0 && ((uint8)view->Text()[offset] & 0xc0) == 0x80)
			offset--;
		// About one edit in three deletes, the others insert, so the text tends to grow. With the
		// offset at the end of the text the range is empty and the deletion changes nothing.
		if (next(3) == 0 && length > 0) {
			// Takes 1 to 12 bytes, cut at the end of the text, then moves on past continuation
			// bytes. From the start of "€" a length of 1 becomes 3, so no partial character is
			// left behind.
			int32 end = std::min(length, offset + 1 + (int32)next(12));
			while (end < length && ((uint8)view->Text()[end] & 0xc0) == 0x80)
				end++;
			view->Delete(offset, end);
		} else {
			const char* piece = pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
			view->Insert(offset, piece, (int32)strlen(piece));
		}
		// Stops at the first difference, since later steps would only build on a layout that is
		// already wrong.
		ASSERT_EQ(LineStarts(*view), FreshLineStarts(view->Text(), wrap))
			<< "after step " << step << " the text is \"" << view->Text() << "\"";
	}
	delete view;
}

INSTANTIATE_TEST_SUITE_P(WrapOrNot, IncrementalLayout, testing::Bool(),
						 [](const testing::TestParamInfo<bool>& caseInfo) {
							 return caseInfo.param ? "WithWordWrap" : "WithoutWordWrap";
						 });

TEST(TextViewLayout, AlignmentPlacesTheLines)
{
	BTextView* view = MakeView();
	view->SetText("short");
	float width = view->LineWidth(0);
	EXPECT_EQ(view->PointAt(0).x, kTextRect.left);
	view->SetAlignment(B_ALIGN_RIGHT);
	EXPECT_FLOAT_EQ(view->PointAt(0).x, kTextRect.left + kTextRect.Width() - width);
	view->SetAlignment(B_ALIGN_CENTER);
	EXPECT_FLOAT_EQ(view->PointAt(0).x,
					kTextRect.left + std::floor((kTextRect.Width() - width) / 2));
	delete view;
}

TEST(TextViewLayout, LineHeightsFollowTheFont)
{
	BTextView* view = MakeView();
	view->SetText("one\ntwo\nthree");
	font_height height;
	be_plain_font->GetHeight(&height);
	// The ascent is rounded up alone, the descent and leading as one sum. With 9.3, 2.4 and 0.5
	// that is 10 + 3 = 13, where rounding each of them would give 14.
	float expected = std::ceil(height.ascent) + std::ceil(height.descent + height.leading);
	EXPECT_EQ(view->LineHeight(0), expected);
	// Both line numbers are included, so 0 to 2 covers three lines.
	EXPECT_EQ(view->TextHeight(0, 2), 3 * expected);
	BFont big(be_plain_font);
	big.SetSize(24);
	view->SetFontAndColor(&big);
	EXPECT_GT(view->LineHeight(0), expected * 1.5f);
	// One pixel below the first line's height falls in the second line, which starts at offset 4,
	// after "one\n".
	EXPECT_EQ(view->OffsetAt(BPoint(5, kTextRect.top + view->LineHeight(0) + 1)), 4)
		<< "a click on the second line lands at its start";
	delete view;
}

// Scrolling, driven by keys in a shown window.
class TextViewScrolling : public EditingTest {
protected:
	// The window and its panel must exist before the view is added, and the panel owns the view
	// from then on, so these tests do not delete it. Focus is set once the window is shown, and
	// under its lock because the window runs in its own thread.
	void Open(BRect frame, BRect textRect, bool wrap)
	{
		OpenWindow();
		fView = new BTextView(frame, "textTV", textRect, B_FOLLOW_NONE, B_WILL_DRAW);
		fView->SetWordWrap(wrap);
		fPanel->AddChild(fView);
		ShowAndActivate();
		WithLock(fWindow, [&] { fView->MakeFocus(true); });
	}

	// Whether the insertion point lies within what the view shows.
	bool CaretVisible()
	{
		bool visible = false;
		WithLock(fWindow, [&] {
			int32 start;
			int32 end;
			fView->GetSelection(&start, &end);
			float height;
			// PointAt and Bounds both use the view's own coordinates, which move with scrolling,
			// so they compare directly. The - 1 is there because a rectangle includes its bottom
			// row: a caret 15 high at y 0 ends on row 14.
			BPoint point = fView->PointAt(end, &height);
			BRect bounds = fView->Bounds();
			visible = point.x >= bounds.left && point.x <= bounds.right && point.y >= bounds.top &&
					  point.y + height - 1 <= bounds.bottom;
		});
		return visible;
	}

	BRect Bounds()
	{
		BRect bounds;
		WithLock(fWindow, [&] { bounds = fView->Bounds(); });
		return bounds;
	}

	BTextView* fView = NULL;
};

TEST_F(TextViewScrolling, AOneLineViewScrollsSidewaysWithTheInsertionPoint)
{
	// The view shows x 0 to 99 and does not wrap, so four pieces of 15 characters have to run out
	// on the right.
	Open(BRect(10, 10, 109, 26), BRect(2, 0, 97, 16), false);
	for (int i = 0; i < 4; i++) {
		TypeText("typing ünïcode ");
		EXPECT_TRUE(CaretVisible()) << "after " << i + 1 << " pieces";
	}
	EXPECT_GT(Bounds().left, 0) << "the start has scrolled out of sight";
	EXPECT_EQ(Bounds().top, 0);

	Type({Press(B_HOME)});
	EXPECT_EQ(Bounds().left, 0);
	EXPECT_TRUE(CaretVisible());
	Type({Press(B_END)});
	EXPECT_GT(Bounds().left, 0);
	EXPECT_TRUE(CaretVisible());

	// Deleting all of it brings the start back.
	Type({Press('a', kCtrl), Press(B_BACKSPACE)});
	EXPECT_EQ(Bounds().left, 0);
	EXPECT_EQ(StateOf(fView), (TextState{"", 0, 0}));
}

TEST_F(TextViewScrolling, ATallerTextScrollsDownAndUpWithTheInsertionPoint)
{
	// The view is 60 pixels high, while eight entered lines and the empty one after the last Enter
	// make nine.
	Open(BRect(10, 10, 209, 69), BRect(2, 2, 197, 57), true);
	for (int i = 0; i < 8; i++)
		Type({Key{"line", 0}, Press(B_ENTER)});
	EXPECT_GT(Bounds().top, 0);
	EXPECT_TRUE(CaretVisible());
	Type({Press(B_HOME, kCtrl)});
	EXPECT_EQ(Bounds().top, 0);
	EXPECT_TRUE(CaretVisible());
}

TEST_F(TextViewScrolling, AResizableViewGrowsWithItsText)
{
	// The frame from 10 to 59 has a Width() of 49, the value the view must return to once its text
	// is gone.
	Open(BRect(10, 10, 59, 26), BRect(2, 0, 47, 16), false);
	WithLock(fWindow, [&] { fView->MakeResizable(true, fPanel); });
	TypeText("a text wider than fifty pixels");
	BRect grown = Bounds();
	EXPECT_GT(grown.Width(), 49);
	EXPECT_EQ(grown.left, 0) << "it grows instead of scrolling";
	WithLock(fWindow, [&] { fView->SetText(""); });
	EXPECT_EQ(Bounds().Width(), 49) << "never narrower than it was made";
}

} // namespace
