// What views put into their window's frame: the fixed recursion (view colour, Draw,
// children clipped), drawing modes, text on the baseline and bitmaps with transparency.

#include <Bitmap.h>
#include <Font.h>
#include <View.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Paints known shapes through a view's Draw and checks single pixels of the frame that the window
// delivers. Most tests hand a lambda to Paint, which builds a window around one PaintView and
// returns the first frame; tests that need several views or a later change build the window
// themselves. Drawing happens in view coordinates and checks in window coordinates, so with the
// view at (10, 10) each position moves by 10 both ways. Rectangles include their right and bottom
// edges, which is why many checks come in pairs, on the last painted pixel and on the one after
// it.
const rgb_color kRed = make_color(200, 30, 40);
// Serves both as the default view colour in Paint and as the expected colour of the window's bare
// panel, so a grey pixel alone does not tell the two apart.
const rgb_color kGrey = make_color(216, 216, 216);
const rgb_color kBand = make_color(184, 184, 184);

// A view whose Draw is whatever the test gives it.
class PaintView : public BView {
public:
	// B_WILL_DRAW is the default flag because a view without it does not get its Draw called.
	PaintView(BRect frame, std::function<void(BView*)> paint, uint32 flags = B_WILL_DRAW)
		: BView(frame, "paint", B_FOLLOW_LEFT | B_FOLLOW_TOP, flags), fPaint(std::move(paint))
	{
	}

	void Draw(BRect) override
	{
		// Calling an empty std::function would throw, so a view without a paint function draws
		// just its view colour.
		if (fPaint)
			fPaint(this);
	}

private:
	std::function<void(BView*)> fPaint;
};

class ViewDrawingTest : public WindowTest {
protected:
	// A 200 x 100 window holding one view at (10, 10) that paints with `paint`.
	QImage Paint(std::function<void(BView*)> paint, rgb_color viewColor = kGrey)
	{
		// The view covers window columns 10 to 109 and rows 10 to 59. Adding it hands it over to
		// the window, so no test deletes it.
		BWindow* window = MakeWindow();
		PaintView* view = new PaintView(BRect(10, 10, 109, 59), std::move(paint));
		view->SetViewColor(viewColor);
		window->AddChild(view);
		return Show(window);
	}
};

TEST_F(ViewDrawingTest, StripeInOverModeHasItsColourAndTheViewColourElsewhere)
{
	QImage frame = Paint([](BView* view) {
		view->SetDrawingMode(B_OP_OVER);
		view->SetHighColor(kRed);
		// Height() is 49 for the 50 rows of the view, so the stripe reaches exactly to the last
		// row.
		view->FillRect(BRect(0, 0, 33, view->Bounds().Height()), B_SOLID_HIGH);
	});
	ASSERT_FALSE(frame.isNull());
	// The stripe covers view columns 0 to 33, both included: window columns 10 to 43.
	for (int y = 10; y <= 59; y += 7) {
		// The rows step from 10 by 7 and end on 59, the last row of the view. Column 44 is the
		// first one past the stripe and 109 the last of the view.
		EXPECT_EQ(PixelAt(frame, 10, y), kRed) << "y " << y;
		EXPECT_EQ(PixelAt(frame, 43, y), kRed) << "y " << y;
		EXPECT_EQ(PixelAt(frame, 44, y), kGrey) << "y " << y;
		EXPECT_EQ(PixelAt(frame, 109, y), kGrey) << "y " << y;
	}
	EXPECT_EQ(PixelAt(frame, 10, 60), kGrey) << "the window's own panel colour below the view";
}

TEST_F(ViewDrawingTest, OverModeLeavesTheLowColourOfAPatternOut)
{
	QImage frame = Paint([](BView* view) {
		view->SetHighColor(kRed);
		view->SetLowColor(0, 0, 255);
		view->SetDrawingMode(B_OP_OVER);
		// B_MIXED_COLORS is a checkerboard, so half of the 64 pixels in each 8 x 8 square are set.
		// The second square lies 8 columns to the right, with the same colours but in copy mode.
		view->FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
		view->SetDrawingMode(B_OP_COPY);
		view->FillRect(BRect(8, 0, 15, 7), B_MIXED_COLORS);
	});
	int overHigh = 0, overLow = 0, copyHigh = 0, copyLow = 0;
	for (int y = 10; y < 18; y++) {
		for (int x = 10; x < 18; x++) {
			// Each comparison adds 0 or 1. The counts of 32 and 32 make up the whole square, so no
			// pixel may have a third colour.
			overHigh += PixelAt(frame, x, y) == kRed;
			overLow += PixelAt(frame, x, y) == kGrey;
			copyHigh += PixelAt(frame, x + 8, y) == kRed;
			copyLow += PixelAt(frame, x + 8, y) == make_color(0, 0, 255);
		}
	}
	EXPECT_EQ(overHigh, 32);
	EXPECT_EQ(overLow, 32) << "B_OP_OVER shows the view colour through the clear bits";
	EXPECT_EQ(copyHigh, 32);
	EXPECT_EQ(copyLow, 32) << "B_OP_COPY paints the clear bits in the low colour";
}

TEST_F(ViewDrawingTest, AlphaModeBlendsTheHighColourByItsAlpha)
{
	QImage frame = Paint(
		[](BView* view) {
			view->SetDrawingMode(B_OP_ALPHA);
			// This alpha stays in force for both squares; only the drawing mode changes between
			// them.
			view->SetHighColor(make_color(0, 0, 0, 128));
			view->FillRect(BRect(0, 0, 9, 9));
			view->SetDrawingMode(B_OP_COPY);
			view->FillRect(BRect(20, 0, 29, 9));
		},
		make_color(255, 255, 255));
	rgb_color blended = PixelAt(frame, 15, 15);
	// Black at 128 of 255 over white leaves 255 x (1 - 128 / 255) = 127. The tolerance of 2 allows
	// for different rounding in the blend.
	EXPECT_NEAR(blended.red, 127, 2);
	EXPECT_EQ(blended.red, blended.green);
	EXPECT_EQ(PixelAt(frame, 35, 15), make_color(0, 0, 0)) << "B_OP_COPY ignores alpha";
}

TEST_F(ViewDrawingTest, StrokeRectAndLineCoverBothEnds)
{
	QImage frame = Paint(
		[](BView* view) {
			view->SetHighColor(kRed);
			// The outline runs through window columns and rows 10 to 19. The checks take two
			// corners, the right side at (19, 14), the inside, and the first pixel beyond the
			// corner.
			view->StrokeRect(BRect(0, 0, 9, 9));
			// View columns 20 to 30 are window columns 30 to 40, with both end points painted, so
			// 29 and 41 must still be white.
			view->StrokeLine(BPoint(20, 5), BPoint(30, 5));
		},
		make_color(255, 255, 255));
	const rgb_color white = make_color(255, 255, 255);
	EXPECT_EQ(PixelAt(frame, 10, 10), kRed);
	EXPECT_EQ(PixelAt(frame, 19, 19), kRed);
	EXPECT_EQ(PixelAt(frame, 19, 14), kRed);
	EXPECT_EQ(PixelAt(frame, 15, 15), white) << "the inside stays";
	EXPECT_EQ(PixelAt(frame, 20, 20), white);
	EXPECT_EQ(PixelAt(frame, 30, 15), kRed);
	EXPECT_EQ(PixelAt(frame, 40, 15), kRed);
	EXPECT_EQ(PixelAt(frame, 29, 15), white);
	EXPECT_EQ(PixelAt(frame, 41, 15), white);
}

// Rows of the frame (window coordinates) that hold dark ink between two columns.
std::vector<int>
InkRows(const QImage& frame, int left, int right)
{
	// Rows are added from top to bottom and each at most once, so front() is the highest row with
	// ink and back() the lowest. The list is empty if nothing dark was found. The grey panel, with
	// red at 216, does not count as ink.
	std::vector<int> rows;
	for (int y = 0; y < frame.height(); y++) {
		for (int x = left; x <= right; x++) {
			if (PixelAt(frame, x, y).red < 128) {
				rows.push_back(y);
				break;
			}
		}
	}
	return rows;
}

TEST_F(ViewDrawingTest, TextStandsOnTheBaselineAndDescendersGoBelow)
{
	const float baseline = 30;
	font_height height;
	be_plain_font->GetHeight(&height);
	QImage frame = Paint(
		[baseline](BView* view) {
			view->SetHighColor(0, 0, 0);
			view->SetLowColor(255, 255, 255);
			// The two strings stand far enough apart for InkRows to look at them separately: "HH"
			// from window column 12, "gp" from column 60.
			view->DrawString("HH", BPoint(2, baseline));
			view->DrawString("gp", BPoint(50, baseline));
		},
		make_color(255, 255, 255));
	// The view's (x, 30) is the window's (x + 10, 40).
	std::vector<int> capitals = InkRows(frame, 12, 40);
	ASSERT_FALSE(capitals.empty());
	EXPECT_EQ(capitals.back(), 39) << "capitals end on the row above the baseline";
	// With the top of the capitals on row 31 the height is 40 - 31 = 9 rows. The tolerance is wide
	// because the ascent is a measure for the whole font and capitals need not fill it.
	EXPECT_NEAR(40 - capitals.front(), height.ascent, 3.0f) << "and reach about the ascent";
	std::vector<int> descenders = InkRows(frame, 60, 90);
	ASSERT_FALSE(descenders.empty());
	EXPECT_GT(descenders.back(), 40);
	// The descent is rounded up because a partly covered pixel row can hold ink as well.
	EXPECT_LE(descenders.back(), 40 + (int)std::ceil(height.descent));
}

TEST_F(ViewDrawingTest, PenMovesPastTheText)
{
	float width = be_plain_font->StringWidth("Wide text");
	BPoint pen;
	// The frame is not used here. The pen is read inside Draw, straight after the text, and copied
	// out through the reference for the checks below.
	Paint([&pen](BView* view) {
		view->MovePenTo(5, 20);
		view->DrawString("Wide text");
		pen = view->PenLocation();
	});
	// DrawString without a point starts at the pen and moves it on by the string's width; the
	// height stays on the baseline.
	EXPECT_FLOAT_EQ(pen.x, 5 + width);
	EXPECT_FLOAT_EQ(pen.y, 20);
}

TEST_F(ViewDrawingTest, Cmap8BitmapShowsTheBandThroughItsTransparentIndex)
{
	// A 32 x 32 icon: a black square in the middle, the rest transparent, drawn half
	// over a band as the About box draws its icon.
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	ASSERT_EQ(icon.InitCheck(), B_OK);
	uint8* bits = (uint8*)icon.Bits();
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++) {
			bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
			// Rows are addressed by BytesPerRow because a bitmap may pad its rows beyond the
			// width. Index 0 is black in the system palette, and the square covers columns and
			// rows 8 to 23.
			bits[y * icon.BytesPerRow() + x] = inside ? 0 : B_TRANSPARENT_MAGIC_CMAP8;
		}
	}
	QImage frame = Paint([&icon](BView* view) {
		view->SetDrawingMode(B_OP_OVER);
		view->SetHighColor(kBand);
		// The band ends at view column 33, window column 43, so the icon from window column 31 on
		// lies partly over the band and partly over the bare view.
		view->FillRect(BRect(0, 0, 33, view->Bounds().Height()));
		view->DrawBitmap(&icon, BPoint(21, 10));
	});
	// The icon covers view (21..52, 10..41), window (31..62, 20..51).
	EXPECT_EQ(PixelAt(frame, 32, 21), kBand) << "the band through the icon";
	// Window column 60 is view column 50, past the band, so the transparent pixel there has to
	// show the view colour.
	EXPECT_EQ(PixelAt(frame, 60, 21), kGrey) << "the view colour through the icon";
	EXPECT_EQ(PixelAt(frame, 40, 30), make_color(0, 0, 0)) << "the opaque pixels";
	// This pixel lies to the right of the band and the one before it on the band, so the square is
	// opaque over both.
	EXPECT_EQ(PixelAt(frame, 50, 40), make_color(0, 0, 0));
}

TEST_F(ViewDrawingTest, CopyModeDrawsTransparentPixelsInTheLowColour)
{
	BBitmap icon(BRect(0, 0, 3, 3), B_CMAP8);
	// One byte per pixel allows memset to fill the bitmap, and BitsLength takes in any row
	// padding. Every pixel is then the transparent index, so whatever colour appears comes from
	// the drawing mode.
	memset(icon.Bits(), B_TRANSPARENT_MAGIC_CMAP8, icon.BitsLength());
	QImage frame = Paint([&icon](BView* view) {
		view->SetLowColor(kRed);
		view->SetDrawingMode(B_OP_COPY);
		view->DrawBitmap(&icon, BPoint(0, 0));
	});
	EXPECT_EQ(PixelAt(frame, 11, 11), kRed);
}

TEST_F(ViewDrawingTest, ChildrenDrawOverTheirParentClippedToThemselves)
{
	BWindow* window = MakeWindow();
	BView* parent = new PaintView(BRect(10, 10, 109, 59), [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(view->Bounds());
	});
	// The child reaches past its parent's right edge and paints all of itself blue.
	BView* child = new PaintView(BRect(80, 5, 149, 20), [](BView* view) {
		view->SetHighColor(0, 0, 255);
		view->FillRect(BRect(-100, -100, 400, 400));
	});
	parent->AddChild(child);
	window->AddChild(parent);
	QImage frame = Show(window);
	EXPECT_EQ(PixelAt(frame, 95, 20), make_color(0, 0, 255));
	// Column 109 is the last one of the parent, so the child shows there and ends one column
	// before its own frame would.
	EXPECT_EQ(PixelAt(frame, 109, 20), make_color(0, 0, 255));
	EXPECT_EQ(PixelAt(frame, 110, 20), kGrey) << "the child is cut at its parent's edge";
	EXPECT_EQ(PixelAt(frame, 89, 20), kRed) << "left of the child, the parent";
	EXPECT_EQ(PixelAt(frame, 95, 40), kRed) << "below the child, the parent";
}

TEST_F(ViewDrawingTest, HiddenViewsAndTransparentViewColoursDrawNothing)
{
	BWindow* window = MakeWindow();
	BView* hidden = new PaintView(BRect(10, 10, 49, 49), [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(view->Bounds());
	});
	// Hidden before it joins the window, so the first frame must already be without its red.
	hidden->Hide();
	// With no B_WILL_DRAW and a transparent view colour, this view has nothing to paint and the
	// panel's grey has to remain.
	BView* clear = new BView(BRect(60, 10, 99, 49), "clear", B_FOLLOW_NONE, 0);
	clear->SetViewColor(B_TRANSPARENT_COLOR);
	window->AddChild(hidden);
	window->AddChild(clear);
	QImage frame = Show(window);
	EXPECT_EQ(PixelAt(frame, 20, 20), kGrey);
	EXPECT_EQ(PixelAt(frame, 70, 20), kGrey);
}

TEST_F(ViewDrawingTest, ScrolledViewDrawsItsContentMoved)
{
	BWindow* window = MakeWindow();
	BView* view = new PaintView(BRect(10, 10, 109, 59), [](BView* self) {
		self->SetHighColor(kRed);
		// Before scrolling the view shows rows 0 to 49, so this square lies just below its bottom
		// edge and only scrolling brings it into sight.
		self->FillRect(BRect(50, 50, 59, 59));
	});
	view->SetViewColor(255, 255, 255);
	window->AddChild(view);
	Show(window);
	QImage frame = Change(window, [view] { view->ScrollTo(40, 40); });
	// Scrolling moves the origin of Bounds and keeps its size: 99 and 49 more than the new left
	// and top.
	EXPECT_EQ(view->Bounds(), BRect(40, 40, 139, 89));
	// Content (50, 50) shows at view offset (10, 10), window (20, 20).
	EXPECT_EQ(PixelAt(frame, 20, 20), kRed);
	EXPECT_EQ(PixelAt(frame, 19, 19), make_color(255, 255, 255));
}

TEST_F(ViewDrawingTest, HighDensityFrameHasTheRatioTimesThePixels)
{
	BWindow* window = MakeWindow();
	window->AddChild(new PaintView(BRect(10, 10, 109, 59), [](BView* view) {
		view->SetHighColor(kRed);
		view->FillRect(BRect(0, 0, 9, 9));
	}));
	Show(window);
	BMessage* resized = new BMessage(B_WINDOW_RESIZED);
	// Sizes in the message are Width() and Height() values, one less than the pixel count: 199 by
	// 99 stands for 200 x 100, which at ratio 2 becomes 400 x 200.
	resized->AddInt32("width", 199);
	resized->AddInt32("height", 99);
	resized->AddFloat("device_pixel_ratio", 2.0f);
	QImage frame = PostAndWait(window, resized);
	delete resized;
	EXPECT_EQ(frame.width(), 400);
	EXPECT_EQ(frame.height(), 200);
	EXPECT_DOUBLE_EQ(frame.devicePixelRatio(), 2.0);
	// pixel() takes real image pixels and does not apply the ratio. The square's window columns 10
	// to 19 therefore lie at 20 to 39, and 40 is the first pixel outside.
	QRgb red = qRgb(kRed.red, kRed.green, kRed.blue);
	EXPECT_EQ(frame.pixel(20, 20), red);
	EXPECT_EQ(frame.pixel(39, 39), red);
	EXPECT_NE(frame.pixel(40, 40), red);
}

} // namespace
