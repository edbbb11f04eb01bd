// Rows hidden from view, as a filter hides them: they stay in the list, in their order,
// counted and addressed as before, while drawing, clicks, the keys and the editor pass
// over them. And rows marked for attention, and line breaks shown in a cell.

#include "ColumnListTestSupport.h"

#include <ScrollBar.h>

#include <set>

namespace {

Table
Numbered(int32 count)
{
	Table rows;
	for (int32 i = 0; i < count; i++)
		rows.push_back({"item" + std::to_string(i), "label" + std::to_string(i)});
	return rows;
}

class ColumnListHiddenRowsTest : public ColumnListTest {
protected:
	void Hide(std::initializer_list<int32> indices, bool hidden = true)
	{
		WithLock(fWindow, [&] {
			for (int32 index : indices)
				fList->SetRowHidden(fList->RowAt(index), hidden);
		});
	}

	// The indices (among all rows) of the rows drawn from the top, found where they are
	// drawn: the row under each row's height from the top.
	std::vector<int32> ShownFromTheTop()
	{
		std::vector<int32> shown;
		WithLock(fWindow, [&] {
			for (int32 i = 0; i < fList->CountRows(); i++) {
				BRect rect;
				if (fList->GetRowRect(fList->RowAt(i), &rect))
					shown.push_back(i);
			}
			// Stacked without gaps, in order.
			float top = -1;
			for (int32 i : shown) {
				BRect rect;
				fList->GetRowRect(fList->RowAt(i), &rect);
				if (top >= 0) {
					EXPECT_FLOAT_EQ(rect.top, top) << "row " << i;
				}
				top = rect.bottom + 1;
				EXPECT_EQ(fList->RowAt(rect.LeftTop() + BPoint(5, 5)), fList->RowAt(i));
			}
		});
		return shown;
	}

	int32 CurrentIndex()
	{
		int32 index = -1;
		WithLock(fWindow, [&] { index = fList->IndexOf(fList->CurrentRow()); });
		return index;
	}
};

} // namespace

TEST_F(ColumnListHiddenRowsTest, HiddenRowsStayInTheListInTheirOrder)
{
	OpenList(Numbered(6));
	Hide({1, 3, 4});
	EXPECT_EQ(Texts(), Numbered(6)) << "RowAt and CountRows address every row";
	WithLock(fWindow, [&] {
		EXPECT_EQ(fList->CountRows(), 6);
		EXPECT_EQ(fList->CountHiddenRows(), 3);
		EXPECT_EQ(fList->IndexOf(fList->RowAt(4)), 4);
		EXPECT_TRUE(fList->RowAt(3)->IsHidden());
		EXPECT_FALSE(fList->RowAt(2)->IsHidden());
	});
	EXPECT_EQ(ShownFromTheTop(), (std::vector<int32>{0, 2, 5}));

	Hide({3}, false);
	EXPECT_EQ(ShownFromTheTop(), (std::vector<int32>{0, 2, 3, 5}));
	Hide({0, 2, 3, 5});
	EXPECT_TRUE(ShownFromTheTop().empty());
	Hide({0, 1, 2, 3, 4, 5}, false);
	EXPECT_EQ(ShownFromTheTop().size(), 6u);
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CountHiddenRows(), 0); });
}

TEST_F(ColumnListHiddenRowsTest, ClicksAndKeysGoToTheRowsShown)
{
	OpenList(Numbered(6));
	Hide({1, 2});
	ClickCell(3, 1); // the second row shown
	EXPECT_EQ(Editing().row, 3);
	EXPECT_EQ(Editing().text, "label3");
	Press(B_UP_ARROW); // the editor moves past the hidden rows
	EXPECT_EQ(Editing().row, 0);
	Press(B_ENTER);
	Press(B_DOWN_ARROW); // the rows have the keys now
	EXPECT_EQ(CurrentIndex(), 3);
	Press(B_DOWN_ARROW);
	EXPECT_EQ(CurrentIndex(), 4);
	WithLock(fWindow, [&] {
		EXPECT_FALSE(fList->StartEditing(fList->RowAt(1), fList->ColumnAt(0)))
			<< "a hidden row cannot be edited";
		BRect rect;
		EXPECT_FALSE(fList->GetCellRect(fList->RowAt(2), fList->ColumnAt(0), &rect));
	});
}

TEST_F(ColumnListHiddenRowsTest, HidingTheEditedRowCommitsAndLeavesNoCurrentRow)
{
	OpenList(Numbered(3));
	ClickCell(1, 1);
	Type("typed");
	Hide({1});
	EXPECT_EQ(Editing().row, -1);
	EXPECT_EQ(Texts()[1][1], "typed");
	EXPECT_EQ(CurrentIndex(), -1);
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CurrentSelection(), nullptr); });
	Hide({1}, false);
	EXPECT_EQ(CurrentIndex(), -1) << "showing it again makes nothing current";
}

TEST_F(ColumnListHiddenRowsTest, RemovingAddingAndSortingKeepWhatIsHidden)
{
	OpenList(Numbered(5));
	Hide({0, 2});
	WithLock(fWindow, [&] {
		BRow* removed = fList->RowAt(2);
		fList->RemoveRow(removed);
		EXPECT_FALSE(removed->IsHidden()) << "a row taken out is hidden no more";
		EXPECT_EQ(fList->CountHiddenRows(), 1);
		delete removed;
		fList->AddRow(new TextRow({"a-new", "b-new"}));
	});
	EXPECT_EQ(ShownFromTheTop(), (std::vector<int32>{1, 2, 3, 4}));
	// Sorted: a-new first, item0 (hidden) next.
	WithLock(fWindow, [&] { fList->SetSortColumn(fList->ColumnAt(0), false, true); });
	ASSERT_TRUE(WaitForTexts({{"a-new", "b-new"},
							  {"item0", "label0"},
							  {"item1", "label1"},
							  {"item3", "label3"},
							  {"item4", "label4"}}));
	EXPECT_EQ(ShownFromTheTop(), (std::vector<int32>{0, 2, 3, 4}));
	WithLock(fWindow, [&] { EXPECT_TRUE(fList->RowAt(1)->IsHidden()); });
}

TEST_F(ColumnListHiddenRowsTest, EmptyingAListWithHiddenRowsTakesEachRowOnce)
{
	OpenList(Numbered(2000));
	WithLock(fWindow, [&] {
		for (int32 i = 0; i < 2000; i += 2)
			fList->SetRowHidden(fList->RowAt(i), true);
		while (BRow* row = fList->RowAt(0)) {
			fList->RemoveRow(row);
			delete row;
		}
		EXPECT_EQ(fList->CountHiddenRows(), 0);
		EXPECT_EQ(fList->CountRows(), 0);
	});
	EXPECT_TRUE(ShownFromTheTop().empty());
}

TEST_F(ColumnListHiddenRowsTest, ScrollBarCoversOnlyTheRowsShown)
{
	OpenList(Numbered(200));
	float all = 0, some = 0;
	WithLock(fWindow, [&] {
		BScrollBar* bar = dynamic_cast<BScrollBar*>(fWindow->FindView("verticalSB"));
		ASSERT_NE(bar, nullptr);
		float min;
		fList->ScrollTo(BPoint(0, 0));
		bar->GetRange(&min, &all);
		for (int32 i = 10; i < 200; i++)
			fList->SetRowHidden(fList->RowAt(i), true);
		fList->ScrollTo(BPoint(0, 0)); // sets the bars at once
		bar->GetRange(&min, &some);
	});
	EXPECT_GT(all, 0);
	EXPECT_EQ(some, 0) << "ten rows fit";
}

TEST_F(ColumnListHiddenRowsTest, HiddenParentHidesItsChildren)
{
	OpenList({{"p", "parent"}, {"q", "other"}});
	WithLock(fWindow, [&] {
		BRow* parent = fList->RowAt(0);
		fList->AddRow(new TextRow({"c", "child"}), parent);
		fList->ExpandOrCollapse(parent, true);
		BRect rect, first;
		EXPECT_TRUE(fList->GetRowRect(fList->RowAt(0, parent), &rect));
		EXPECT_TRUE(fList->GetRowRect(parent, &first));
		fList->SetRowHidden(parent, true);
		EXPECT_FALSE(fList->GetRowRect(fList->RowAt(0, parent), &rect));
		EXPECT_FALSE(fList->GetRowRect(parent, &rect));
		EXPECT_TRUE(fList->GetRowRect(fList->RowAt(1), &rect));
		EXPECT_FLOAT_EQ(rect.top, first.top) << "the other row moves up";
	});
}

// A marked row shows the mark colour beside its first cell, with its text on a tint; the
// other rows do not, and a row no longer marked is drawn without it.
TEST_F(ColumnListHiddenRowsTest, MarkedRowShowsTheMarkColourBesideItsFirstCell)
{
	OpenList(Numbered(3));
	rgb_color mark = make_color(200, 0, 0);
	WithLock(fWindow, [&] {
		fList->SetColor(B_COLOR_BACKGROUND, make_color(255, 255, 255));
		fList->SetColor(B_COLOR_MARK, mark);
		fList->RowAt(1)->SetMarked(true);
	});
	auto cellLeft = [&](int32 row) {
		BRect rect;
		WithLock(fWindow, [&] {
			fList->GetCellRect(fList->RowAt(row), fList->ColumnAt(0), &rect);
			rect = fList->ConvertToScreen(rect);
			rect = fWindow->ConvertFromScreen(rect);
		});
		return rect;
	};
	QImage frame = Drawn();
	BRect marked = cellLeft(1);
	BRect plain = cellLeft(2);
	int y = (int)(marked.top + marked.bottom) / 2;
	EXPECT_EQ(PixelAt(frame, (int)marked.left + 1, y), mark);
	rgb_color tint = PixelAt(frame, (int)marked.right - 3, y);
	EXPECT_NE(tint, make_color(255, 255, 255)) << "the cell is tinted";
	EXPECT_GT(tint.red, tint.green) << "with the mark's colour";
	int plainY = (int)(plain.top + plain.bottom) / 2;
	EXPECT_EQ(PixelAt(frame, (int)plain.left + 1, plainY), make_color(255, 255, 255));
	EXPECT_EQ(PixelAt(frame, (int)plain.right - 3, plainY), make_color(255, 255, 255));
	rgb_color otherColumn = PixelAt(frame, (int)marked.right + 60, y);
	EXPECT_EQ(otherColumn, make_color(255, 255, 255)) << "only the first cell";

	WithLock(fWindow, [&] {
		EXPECT_TRUE(fList->RowAt(1)->IsMarked());
		fList->RowAt(1)->SetMarked(false);
	});
	EXPECT_EQ(PixelAt(Drawn(), (int)marked.left + 1, y), make_color(255, 255, 255));
}

namespace {

// The columns of a cell's pixels that are not the background, from its left edge.
std::set<int>
InkedColumns(const QImage& frame, BRect cell, rgb_color background)
{
	std::set<int> inked;
	for (int x = (int)cell.left; x <= (int)cell.right; x++) {
		for (int y = (int)cell.top + 1; y < (int)cell.bottom; y++) {
			if (PixelAt(frame, x, y) != background)
				inked.insert(x);
		}
	}
	return inked;
}

} // namespace

// "one\ntwo" shows as "one", a dim mark and "two": wider than "onetwo" by the mark, and
// the mark is neither the text's colour nor the background. The field keeps the break.
TEST_F(ColumnListHiddenRowsTest, LineBreakShowsAsADimMark)
{
	OpenList({{"onetwo", ""}, {"one\ntwo", ""}, {"one\r\ntwo", ""}});
	rgb_color white = make_color(255, 255, 255);
	WithLock(fWindow, [&] { fList->SetColor(B_COLOR_BACKGROUND, white); });
	QImage frame = Drawn();
	auto cell = [&](int32 row) {
		BRect rect;
		WithLock(fWindow, [&] {
			fList->GetCellRect(fList->RowAt(row), fList->ColumnAt(0), &rect);
			rect = fWindow->ConvertFromScreen(fList->ConvertToScreen(rect));
		});
		return rect;
	};
	std::set<int> joined = InkedColumns(frame, cell(0), white);
	std::set<int> broken = InkedColumns(frame, cell(1), white);
	std::set<int> crlf = InkedColumns(frame, cell(2), white);
	ASSERT_FALSE(joined.empty());
	ASSERT_FALSE(broken.empty());
	EXPECT_GT(*broken.rbegin() - *joined.rbegin(), 5) << "the mark takes room";
	EXPECT_EQ(*crlf.rbegin(), *broken.rbegin()) << "\\r\\n is one break";

	// Mid greys, which black text on white has only at the edges of its strokes: the mark
	// adds many.
	auto dimPixels = [&](BRect rect) {
		int dim = 0;
		for (int x = (int)rect.left; x <= (int)rect.right; x++) {
			for (int y = (int)rect.top + 1; y < (int)rect.bottom; y++) {
				rgb_color pixel = PixelAt(frame, x, y);
				if (pixel.red > 100 && pixel.red < 160 && pixel.red == pixel.blue)
					dim++;
			}
		}
		return dim;
	};
	EXPECT_GT(dimPixels(cell(1)), dimPixels(cell(0)) + 6) << "the mark is drawn dim";
	EXPECT_EQ(Texts()[1][0], "one\ntwo");
}
