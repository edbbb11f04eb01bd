// Frames, bounds and the view tree: rectangles include both edges, views follow their
// parent by their resizing mode, coordinates convert up to the screen and back.

#include <Rect.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <string>
#include <vector>

namespace {

// Width() and Height() are the distances between the edges, not pixel counts, so (0, 0, 400, 300)
// has width 400 but covers 401 columns. Most expected numbers in these tests follow from that
// difference of one.
TEST(RectTest, BothEdgesBelongToTheRectangle)
{
	BRect rect(0, 0, 400, 300);
	EXPECT_FLOAT_EQ(rect.Width(), 400);
	EXPECT_FLOAT_EQ(rect.Height(), 300);
	EXPECT_EQ(rect.IntegerWidth() + 1, 401) << "pixels across";
	EXPECT_TRUE(rect.Contains(BPoint(400, 300)));
	// The right edge is included exactly, not rounded up to the next pixel: 400 is inside, 400.5
	// is not.
	EXPECT_FALSE(rect.Contains(BPoint(400.5f, 0)));
	EXPECT_TRUE(rect.Intersects(BRect(400, 300, 500, 400))) << "sharing one corner pixel";
	EXPECT_FALSE(BRect().IsValid());
	EXPECT_EQ(BRect() | rect, rect) << "an invalid rectangle adds nothing to a union";
}

// A view that counts its frame hooks.
class FrameView : public BView {
public:
	// B_FRAME_EVENTS asks for the FrameResized() and FrameMoved() hooks; without it the counters
	// would stay at 0 and prove nothing.
	FrameView(BRect frame, uint32 mode) : BView(frame, "frame", mode, B_WILL_DRAW | B_FRAME_EVENTS)
	{
	}
	void FrameResized(float width, float height) override
	{
		resized++;
		// A point serves as a pair here: x holds the new width and y the new height, both one less
		// than the pixels covered.
		lastSize = BPoint(width, height);
	}
	void FrameMoved(BPoint where) override
	{
		moved++;
		lastWhere = where;
	}
	int resized = 0;
	int moved = 0;
	BPoint lastSize;
	BPoint lastWhere;
};

// One row of the table below. The parent and the child's first frame are the same for each row, so
// only the mode explains a different result.
struct FollowCase {
	const char* name;
	uint32 mode;
	BRect after; // the child (20, 20, 59, 39) after its parent grows by 100 x 50
};

class FollowTest : public ::testing::TestWithParam<FollowCase> {};

// The parent lives on the stack and owns the child once it is added, so the child is freed with it
// and must not be deleted here.
TEST_P(FollowTest, ChildFollowsItsParentByItsResizingMode)
{
	const FollowCase& test = GetParam();
	BView parent(BRect(0, 0, 199, 99), "parent", B_FOLLOW_ALL, 0);
	BView* child = new BView(BRect(20, 20, 59, 39), "child", test.mode, 0);
	parent.AddChild(child);
	// The parent goes from (0, 0, 199, 99) to (0, 0, 299, 149); its right edge moves by 100 and
	// its bottom edge by 50.
	parent.ResizeBy(100, 50);
	// An edge tied to the parent's right or bottom moves by the whole growth, a centred view by
	// half of it. Following all sides gives right 59 + 100 = 159 and bottom 39 + 50 = 89; centring
	// gives left 20 + 50 = 70 and top 20 + 25 = 45, with the size kept.
	EXPECT_EQ(child->Frame(), test.after)
		<< test.name << ": " << child->Frame().left << ", " << child->Frame().top << ", "
		<< child->Frame().right << ", " << child->Frame().bottom;
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
	ResizingModes, FollowTest,
	::testing::Values(
		FollowCase{"LeftTopStays", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(20, 20, 59, 39)},
		FollowCase{"NoneStays", B_FOLLOW_NONE, BRect(20, 20, 59, 39)},
		FollowCase{"AllGrows", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM, BRect(20, 20, 159, 89)},
		FollowCase{"AllSidesGrows", B_FOLLOW_ALL_SIDES, BRect(20, 20, 159, 89)},
		FollowCase{"RightBottomMoves", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(120, 70, 159, 89)},
		FollowCase{"CentreMovesHalf", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER,
				   BRect(70, 45, 109, 64)},
		FollowCase{"WidthOnly", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(20, 20, 159, 39)}),
	[](const ::testing::TestParamInfo<FollowCase>& caseInfo) { return caseInfo.param.name; });

// Growth has to pass through a view that itself only follows. The middle view stretches by 20 x
// 30, and that change, not the top view's, is what moves the bottom one.
TEST(ViewTreeTest, GrandchildrenFollowWhenTheirParentGrows)
{
	BView top(BRect(0, 0, 99, 99), "top", B_FOLLOW_ALL, 0);
	BView* middle = new BView(BRect(10, 10, 89, 89), "middle", B_FOLLOW_ALL, 0);
	BView* bottom = new BView(BRect(0, 0, 9, 9), "bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
	top.AddChild(middle);
	middle->AddChild(bottom);
	top.ResizeBy(20, 30);
	EXPECT_EQ(middle->Frame(), BRect(10, 10, 109, 119));
	// The frame is in the middle view's coordinates: (0, 0, 9, 9) moves by (20, 30) and keeps its
	// size.
	EXPECT_EQ(bottom->Frame(), BRect(20, 30, 29, 39));
}

TEST(ViewTreeTest, ChildrenAreFoundByIndexAndName)
{
	BView root(BRect(0, 0, 99, 99), "root", B_FOLLOW_ALL, 0);
	BView* a = new BView(BRect(0, 0, 9, 9), "a", B_FOLLOW_NONE, 0);
	BView* b = new BView(BRect(0, 0, 9, 9), "b", B_FOLLOW_NONE, 0);
	BView* c = new BView(BRect(0, 0, 9, 9), "c", B_FOLLOW_NONE, 0);
	root.AddChild(a);
	root.AddChild(c);
	// The second argument names the sibling to insert before, so the order becomes a, b, c
	// although c was added earlier.
	root.AddChild(b, c);
	// This view sits one level down, to show that FindView() searches the whole tree while
	// CountChildren() counts direct children only.
	b->AddChild(new BView(BRect(0, 0, 1, 1), "deep", B_FOLLOW_NONE, 0));
	EXPECT_EQ(root.CountChildren(), 3);
	EXPECT_EQ(root.ChildAt(1), b) << "added before c";
	// The valid indexes are 0 to 2; one past the end gives NULL.
	EXPECT_EQ(root.ChildAt(3), (BView*)NULL);
	EXPECT_EQ(a->NextSibling(), b);
	EXPECT_EQ(c->PreviousSibling(), b);
	EXPECT_EQ(root.FindView("deep")->Parent(), b);
	// The search starts with the view it is called on, so a view finds itself by its own name.
	EXPECT_EQ(root.FindView("root"), &root);
	EXPECT_EQ(root.FindView("missing"), (BView*)NULL);
	// Removing b takes its whole subtree along, which is why "deep" can no longer be found from
	// the root. It also hands b back to the caller, who has to delete it.
	EXPECT_TRUE(b->RemoveSelf());
	EXPECT_EQ(b->Parent(), (BView*)NULL);
	EXPECT_EQ(root.CountChildren(), 2);
	EXPECT_EQ(root.FindView("deep"), (BView*)NULL);
	delete b;
}

// Both wrong additions must leave the tree as it was. A child listed twice would be freed twice
// with its parent, and a root below its own child would make a loop that no walk through the tree
// could leave.
TEST(ViewTreeTest, AViewCannotBeAddedTwiceNorUnderItself)
{
	BView root(BRect(0, 0, 99, 99), "root", B_FOLLOW_ALL, 0);
	BView* child = new BView(BRect(0, 0, 9, 9), "child", B_FOLLOW_NONE, 0);
	root.AddChild(child);
	root.AddChild(child);
	child->AddChild(&root);
	EXPECT_EQ(root.CountChildren(), 1);
	EXPECT_EQ(child->CountChildren(), 0);
}

// The frame says where the view lies in its parent, the bounds which part of its own space shows.
// After ScrollTo(5, 7) the bounds start at (5, 7) and keep the extent of 49, so they end at (54,
// 56).
TEST(ViewTreeTest, ScrollingMovesBoundsNotFrame)
{
	BView parent(BRect(0, 0, 99, 99), "parent", B_FOLLOW_ALL, 0);
	BView* child = new BView(BRect(10, 20, 59, 69), "child", B_FOLLOW_NONE, 0);
	parent.AddChild(child);
	child->ScrollTo(5, 7);
	EXPECT_EQ(child->Frame(), BRect(10, 20, 59, 69));
	EXPECT_EQ(child->Bounds(), BRect(5, 7, 54, 56));
	// Converting up subtracts the bounds' origin and adds the frame's: 5 - 5 + 10 = 10 and 7 - 7 +
	// 20 = 20.
	EXPECT_EQ(child->ConvertToParent(BPoint(5, 7)), BPoint(10, 20));
	EXPECT_EQ(child->ConvertFromParent(BPoint(10, 20)), BPoint(5, 7));
}

class ViewGeometryTest : public WindowTest {};

TEST_F(ViewGeometryTest, WindowResizeGrowsFollowingViewsAndKeepsPinnedOnes)
{
	BWindow* window = MakeWindow(BRect(100, 100, 500, 400), "resize");
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 400, 300));
	FrameView* list =
		new FrameView(BRect(150, 20, 401, 301), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM);
	FrameView* control = new FrameView(BRect(5, 25, 145, 40), B_FOLLOW_LEFT | B_FOLLOW_TOP);
	window->AddChild(list);
	window->AddChild(control);
	Show(window);

	// The new size comes from the display's side, as width and height in the sense of BRect: 500 x
	// 350 moves the window's right edge to 600 and its bottom edge to 450. The window's own thread
	// handles it, so the test has to sync before it looks.
	ASSERT_EQ(fDisplay.Resize(Token(window), 500, 350), B_OK);
	ASSERT_TRUE(Sync(window));
	WithLock(window, [&] {
		EXPECT_EQ(window->Frame(), BRect(100, 100, 600, 450));
		EXPECT_EQ(list->Frame(), BRect(150, 20, 501, 351));
		EXPECT_EQ(list->resized, 1);
		// The list now spans 150 to 501 and 20 to 351, which gives 351 and 331. Exactly one call
		// is expected for the one resize.
		EXPECT_EQ(list->lastSize, BPoint(351, 331));
		EXPECT_EQ(control->Frame(), BRect(5, 25, 145, 40));
		EXPECT_EQ(control->resized, 0);
		EXPECT_EQ(control->moved, 0);
	});
	EXPECT_TRUE(fDisplay.WaitForFrames(Token(window), 1, kTimeout));
	// An image counts pixels, so it is one larger each way than the window's width and height.
	QImage frame = fDisplay.LastFrame(Token(window));
	EXPECT_EQ(frame.width(), 501);
	EXPECT_EQ(frame.height(), 351);
}

// The window is never shown here: conversion and lookup work from the stored frames alone. Each
// level adds its left top corner, so x is 100 + 10 + 5 + 1 = 116 and y is 50 + 10 + 6 + 2 = 68.
TEST_F(ViewGeometryTest, PointsConvertToTheScreenAndBack)
{
	BWindow* window = MakeWindow(BRect(100, 50, 299, 149), "convert");
	BView* outer = new BView(BRect(10, 10, 99, 99), "outer", B_FOLLOW_NONE, 0);
	BView* inner = new BView(BRect(5, 6, 20, 20), "inner", B_FOLLOW_NONE, 0);
	outer->AddChild(inner);
	window->AddChild(outer);
	EXPECT_EQ(inner->ConvertToScreen(BPoint(1, 2)), BPoint(116, 68));
	EXPECT_EQ(inner->ConvertFromScreen(BPoint(116, 68)), BPoint(1, 2));
	EXPECT_EQ(inner->ConvertToScreen(BRect(0, 0, 9, 9)), BRect(115, 66, 124, 75));
	EXPECT_EQ(window->ConvertToScreen(BPoint(0, 0)), BPoint(100, 50));
	EXPECT_EQ(outer->Parent(), (BView*)NULL) << "a view added to the window has no parent";
	EXPECT_EQ(inner->Parent(), outer);
	EXPECT_EQ(inner->Window(), window);
	EXPECT_EQ(window->ChildAt(0), outer);
	EXPECT_EQ(window->FindView("inner"), inner);
	// The views did not move, but their place on the screen is worked out from the window's
	// current frame, so the result shifts by the same (100, 10).
	window->MoveTo(200, 60);
	EXPECT_EQ(inner->ConvertToScreen(BPoint(1, 2)), BPoint(216, 78));
}

TEST_F(ViewGeometryTest, ScreenFrameComesFromTheDisplay)
{
	BScreen screen(B_MAIN_SCREEN_ID);
	EXPECT_TRUE(screen.IsValid());
	// The last pixel has the index size - 1, since the frame includes its right and bottom edges.
	EXPECT_EQ(screen.Frame(), BRect(0, 0, BPrivate::TestDisplay::kScreenWidth - 1,
									BPrivate::TestDisplay::kScreenHeight - 1));
	// An id that names no screen gives an object that can still be asked, and it reports itself as
	// invalid.
	BScreen other(screen_id{3});
	EXPECT_FALSE(other.IsValid());
}

// Notes its hooks in a log shared by a small tree.
class HookView : public BView {
public:
	// The log is borrowed, not owned, and has to outlive the view, because the detach hooks write
	// to it as well.
	HookView(const char* name, std::vector<std::string>* log)
		: BView(BRect(0, 0, 9, 9), name, B_FOLLOW_NONE, 0), fLog(log)
	{
	}
	void AttachedToWindow() override { fLog->push_back(std::string("attached ") + Name()); }
	void AllAttached() override { fLog->push_back(std::string("all attached ") + Name()); }
	void DetachedFromWindow() override { fLog->push_back(std::string("detached ") + Name()); }
	void AllDetached() override { fLog->push_back(std::string("all detached ") + Name()); }

private:
	std::vector<std::string>* fLog;
};

// The first hook runs from the parent down, the "all" hook from the children up, so a parent's
// AllAttached() can rely on its whole subtree being attached. Detaching keeps the same order. The
// hooks run inside AddChild() and RemoveChild(), so the log can be read right after the call.
TEST_F(ViewGeometryTest, AttachingCallsParentsFirstAndAllAttachedChildrenFirst)
{
	std::vector<std::string> log;
	BWindow* window = MakeWindow();
	HookView* parent = new HookView("parent", &log);
	parent->AddChild(new HookView("child", &log));
	window->AddChild(parent);
	EXPECT_EQ(log, (std::vector<std::string>{"attached parent", "attached child",
											 "all attached child", "all attached parent"}));
	log.clear();
	window->RemoveChild(parent);
	EXPECT_EQ(log, (std::vector<std::string>{"detached parent", "detached child",
											 "all detached child", "all detached parent"}));
	EXPECT_EQ(parent->Window(), (BWindow*)NULL);
	// The child stays in its parent's tree but loses the window too. Deleting the parent then
	// frees both.
	EXPECT_EQ(parent->ChildAt(0)->Window(), (BWindow*)NULL);
	delete parent;
}

// A view with a preferred size, which ResizeToPreferred applies.
class SizedView : public BView {
public:
	SizedView() : BView(BRect(0, 0, 1, 1), "sized", B_FOLLOW_NONE, 0) {}
	void GetPreferredSize(float* width, float* height) override
	{
		*width = 80;
		*height = 25;
	}
};

TEST(ViewSizeTest, ResizeToPreferredTakesThePreferredSize)
{
	SizedView view;
	// The size comes from the overridden GetPreferredSize() and is applied as width and height, so
	// the right edge lands on 80 and the bottom on 25.
	view.ResizeToPreferred();
	EXPECT_EQ(view.Frame(), BRect(0, 0, 80, 25));
	view.MoveTo(10, 5);
	// MoveTo() keeps the size, giving (10, 5, 90, 30); the resize then moves only the right and
	// bottom edges, to 60 and 35.
	view.ResizeBy(-30, 5);
	EXPECT_EQ(view.Frame(), BRect(10, 5, 60, 35));
	float width, height;
	// The qualified call skips the override and reaches the base version, which answers with the
	// current size: 60 - 10 = 50 and 35 - 5 = 30.
	view.BView::GetPreferredSize(&width, &height);
	EXPECT_FLOAT_EQ(width, 50) << "a plain view prefers the size it has";
	EXPECT_FLOAT_EQ(height, 30);
}

} // namespace
