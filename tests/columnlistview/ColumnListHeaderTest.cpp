// The titles: dragging the line at a title's right edge resizes the column within its
// limits, dragging a title moves the column, and only a click that does not drag sorts.

#include "ColumnListTestSupport.h"

namespace {

const Table kRows = {{"b", "2"}, {"a", "1"}};

class ColumnListHeaderTest : public ColumnListTest {
protected:
	// The right edge of a column's title, in window coordinates.
	BPoint TitleEdge(int32 column)
	{
		BPoint point = TitlePoint(column);
		WithLock(fWindow, [&] {
			BRect rect;
			fList->GetCellRect(fList->RowAt(0), fList->ColumnAt(column), &rect);
			point.x = fWindow->ConvertFromScreen(fList->ConvertToScreen(rect.RightTop())).x;
		});
		return point;
	}

	float Width(int32 column)
	{
		float width = -1;
		WithLock(fWindow, [&] { width = fList->ColumnAt(column)->Width(); });
		return width;
	}
};

} // namespace

TEST_F(ColumnListHeaderTest, DraggingATitlesEdgeResizesWithinTheLimits)
{
	OpenList(kRows);
	ASSERT_EQ(Width(0), 120);
	struct {
		float by;
		float width;
	} drags[] = {{50, 170}, {-30, 140}, {-500, 40}, {6000, 5000}};
	for (const auto& drag : drags) {
		BPoint edge = TitleEdge(0);
		Drag(edge, edge + BPoint(drag.by, 0));
		EXPECT_EQ(Width(0), drag.width) << "dragged by " << drag.by;
	}
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CountSortColumns(), 0) << "a drag sorts nothing"; });
}

TEST_F(ColumnListHeaderTest, DraggingATitleMovesTheColumn)
{
	OpenList(kRows);
	BColumn* first = NULL;
	WithLock(fWindow, [&] { first = fList->ColumnAt(0); });
	Drag(TitlePoint(0), TitlePoint(1) + BPoint(20, 0));
	WithLock(fWindow, [&] {
		EXPECT_EQ(fList->ColumnAt(1), first);
		EXPECT_EQ(fList->CountSortColumns(), 0);
		// The moved column still shows its own fields.
		BRect cell;
		ASSERT_TRUE(fList->GetCellRect(fList->RowAt(0), first, &cell));
		EXPECT_EQ(fList->ColumnAt(cell.LeftTop() + BPoint(5, 5)), first);
	});
	ClickCell(0, 1);
	EXPECT_EQ(Editing().text, "b");
}
