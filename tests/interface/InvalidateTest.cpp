// Invalidation: what is invalid is drawn again at the next frame and nothing more; many
// invalidations of one place make one repaint, far-apart ones stay apart.

#include <View.h>
#include <Window.h>

#include "DirtyRegion.h"
#include "WindowTestSupport.h"

#include <atomic>
#include <vector>

namespace {

using BPrivate::DirtyRegion;

// Edges are inclusive, so BRect(0, 0, 9, 9) is ten pixels wide. The first two rectangles overlap
// in 5..9 on both axes. The third starts at column 10, one past the first's right edge, and ends
// at row 4, one above the second's top: it touches both without sharing a pixel with either.
TEST(DirtyRegionTest, OverlappingAndTouchingRectanglesMerge)
{
	DirtyRegion region;
	region.Include(BRect(0, 0, 9, 9));
	region.Include(BRect(5, 5, 14, 14));
	region.Include(BRect(10, 0, 14, 4));
	ASSERT_EQ(region.Rects().size(), 1u);
	EXPECT_EQ(region.Frame(), BRect(0, 0, 14, 14));
}

TEST(DirtyRegionTest, FarApartRectanglesStayApart)
{
	DirtyRegion region;
	region.Include(BRect(0, 0, 9, 9));
	region.Include(BRect(300, 200, 309, 209));
	EXPECT_EQ(region.Rects().size(), 2u);
	// The probe lies inside the box around both rectangles, 0..309 by 0..209, but on neither of
	// them. A region that kept only that one box would answer true here.
	EXPECT_FALSE(region.Intersects(BRect(100, 100, 120, 120)));
	EXPECT_TRUE(region.Intersects(BRect(305, 205, 400, 400)));
}

TEST(DirtyRegionTest, ContainedRectangleAddsNothing)
{
	DirtyRegion region;
	region.Include(BRect(0, 0, 99, 99));
	region.Include(BRect(10, 10, 20, 20));
	ASSERT_EQ(region.Rects().size(), 1u);
	EXPECT_EQ(region.Frame(), BRect(0, 0, 99, 99));
}

TEST(DirtyRegionTest, FractionalRectanglesGrowToWholePixels)
{
	DirtyRegion region;
	region.Include(BRect(0.5f, 1.25f, 9.5f, 9.75f));
	EXPECT_EQ(region.Frame(), BRect(0, 1, 10, 10));
}

TEST(DirtyRegionTest, ManyScatteredRectanglesStayFewAndCoverAll)
{
	DirtyRegion region;
	std::vector<BRect> added;
	for (int i = 0; i < 40; i++) {
		// The steps 37 and 53 wrap round at 400 and 300 and scatter the 4 by 4 pixel squares: i =
		// 11 gives 407 % 400 = 7 and 583 % 300 = 283.
		BRect rect((i * 37) % 400, (i * 53) % 300, (i * 37) % 400 + 3, (i * 53) % 300 + 3);
		added.push_back(rect);
		region.Include(rect);
	}
	// Past the limit rectangles have to be joined, so the region may cover more than was added but
	// never less. The loop below asks that one single dirty rectangle holds each added one whole.
	EXPECT_LE(region.Rects().size(), DirtyRegion::kMaxRects);
	for (const BRect& rect : added) {
		bool covered = false;
		for (const BRect& dirty : region.Rects())
			covered = covered || dirty.Contains(rect);
		EXPECT_TRUE(covered) << rect.left << ", " << rect.top;
	}
}

// A grid cell that notes each Draw and its update rectangle.
class CellView : public BView {
public:
	CellView(BRect frame) : BView(frame, "cell", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect updateRect) override
	{
		draws++;
		lastUpdate = updateRect;
		SetHighColor(color);
		FillRect(Bounds());
	}
	// A plain int will do because the tests read it with the window locked.
	int draws = 0;
	BRect lastUpdate;
	rgb_color color = make_color(255, 255, 255);
};

// A hundred cells of 40 by 30 pixels fill the window without gaps. They are stored row by row, so
// the cell at a row and column is fCells[row * 10 + column].
class InvalidateTest : public WindowTest {
protected:
	void SetUp() override
	{
		WindowTest::SetUp();
		fWindow = MakeWindow(BRect(0, 0, 399, 299), "grid");
		for (int row = 0; row < 10; row++) {
			for (int column = 0; column < 10; column++) {
				CellView* cell =
					new CellView(BRect(column * 40, row * 30, column * 40 + 39, row * 30 + 29));
				fCells.push_back(cell);
				fWindow->AddChild(cell);
			}
		}
		Show(fWindow);
		ASSERT_TRUE(Sync(fWindow));
		// Showing the window draws the cells too. The counters go back to zero only after Sync, so
		// a test counts just its own repaints.
		WithLock(fWindow, [this] {
			for (CellView* cell : fCells)
				cell->draws = 0;
		});
	}

	// Call this with the window locked, as it reads counters that Draw changes.
	int TotalDraws()
	{
		int total = 0;
		for (CellView* cell : fCells)
			total += cell->draws;
		return total;
	}

	BWindow* fWindow = NULL;
	std::vector<CellView*> fCells;
};

TEST_F(InvalidateTest, OneCellChangeRepaintsOnlyThatCell)
{
	// Index 34 is row 3, column 4, which puts the cell's left top at 160, 90 in the window.
	CellView* cell = fCells[34];
	QImage before = fDisplay.LastFrame(Token(fWindow));
	QImage frame = Change(fWindow, [cell] {
		cell->color = make_color(10, 20, 30);
		cell->Invalidate();
	});
	WithLock(fWindow, [&] {
		EXPECT_EQ(cell->draws, 1);
		EXPECT_EQ(TotalDraws(), 1) << "no other cell is drawn again";
		// The update rectangle is in the view's own coordinates, 0, 0, 39, 29, not in the
		// window's.
		EXPECT_EQ(cell->lastUpdate, cell->Bounds());
	});
	EXPECT_EQ(PixelAt(frame, 4 * 40 + 5, 3 * 30 + 5), make_color(10, 20, 30));
	EXPECT_EQ(PixelAt(frame, 5 * 40 + 5, 3 * 30 + 5), make_color(255, 255, 255));
	EXPECT_EQ(before.pixel(4 * 40 + 5, 3 * 30 + 5), qRgb(255, 255, 255))
		<< "the frame handed over before is not touched";
}

TEST_F(InvalidateTest, RepeatedInvalidationsOfOnePlaceDrawOnce)
{
	CellView* cell = fCells[0];
	Change(fWindow, [cell] {
		for (int i = 0; i < 50; i++)
			cell->Invalidate(BRect(0, 0, 9, 9));
	});
	WithLock(fWindow, [&] {
		EXPECT_EQ(cell->draws, 1);
		EXPECT_EQ(cell->lastUpdate, BRect(0, 0, 9, 9)) << "only the part invalidated";
	});
}

TEST_F(InvalidateTest, TwoDistantChangesDrawTwoCellsInOneFrame)
{
	uint64 before = Frames(fWindow);
	Change(fWindow, [this] {
		fCells[0]->Invalidate();
		fCells[99]->Invalidate();
	});
	WithLock(fWindow, [&] {
		EXPECT_EQ(fCells[0]->draws, 1);
		EXPECT_EQ(fCells[99]->draws, 1);
		EXPECT_EQ(TotalDraws(), 2);
	});
	// Two cells were drawn, but both repaints were handed over together as one frame.
	EXPECT_EQ(Frames(fWindow), before + 1);
}

TEST_F(InvalidateTest, MovingAViewRepaintsWhereItWasAndWhereItGoes)
{
	CellView* cell = fCells[0];
	QImage frame = Change(fWindow, [cell] {
		// Black tells the failures apart: a cell still drawn would leave black, pixels never
		// repainted would stay white, and only the window's own background gives 216.
		cell->color = make_color(0, 0, 0);
		cell->RemoveSelf();
	});
	EXPECT_EQ(PixelAt(frame, 5, 5), make_color(216, 216, 216)) << "the window shows through";
	// A removed view belongs to the caller again, so the test deletes it and takes the dangling
	// pointer out of fCells. The former second cell, at 40, 0, is then fCells[0].
	delete cell;
	fCells.erase(fCells.begin());
	CellView* other = fCells[0];
	frame = Change(fWindow, [other] { other->MoveTo(0, 0); });
	EXPECT_EQ(PixelAt(frame, 5, 5), make_color(255, 255, 255));
}

// Views commonly set their colours and font in Draw; that must not make them invalid.
class StatefulView : public BView {
public:
	StatefulView() : BView(BRect(0, 0, 49, 49), "stateful", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect) override
	{
		draws++;
		SetViewColor(200, 200, 200);
		SetFont(be_bold_font);
		SetHighColor(0, 0, 0);
		DrawString("Draw", BPoint(2, 20));
	}
	// Atomic because the test reads it without locking the window.
	std::atomic<int> draws{0};
};

TEST_F(InvalidateTest, SettingStateInDrawDoesNotDrawAgain)
{
	StatefulView* view = new StatefulView;
	Change(fWindow, [&] { fWindow->AddChild(view); });
	uint64 frames = Frames(fWindow);
	// A message lets a window that wrongly thinks itself invalid draw again; once it is
	// handled, such a window has drawn again or still has something to draw.
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] { EXPECT_FALSE(fWindow->NeedsUpdate()); });
	EXPECT_EQ(view->draws, 1);
	EXPECT_EQ(Frames(fWindow), frames);
}

} // namespace
