// What a column list draws: its colour slots, the selection, the editor over its cell,
// its border, and only the rows that can be seen.

#include "ColumnListTestSupport.h"

#include <ScrollBar.h>

#include <set>

namespace {

// The tests open a list in a window, change it while holding the window's lock, and then judge it
// by pixels of a drawn frame or by the state of its views. Pixel tests take a new frame after each
// change, since a frame shows only the moment it was made. Where a pixel can't tell,
// CountingColumn notes the texts it is asked to draw, and the scroll bar test reads range,
// proportion and value once the window is in sync.
const Table kRows = {{"a0", "b0"}, {"a1", "b1"}};

// A string column that notes which fields it was asked to draw.
class CountingColumn : public BStringColumn {
public:
	CountingColumn() : BStringColumn("Counted", 120, 40, 5000, B_TRUNCATE_END) {}

	void DrawField(BField* field, BRect rect, BView* parent) override
	{
		// A set keeps each text once, so drawing a row again does not raise the count the tests
		// check.
		drawn.insert(((BStringField*)field)->String());
		BStringColumn::DrawField(field, rect, parent);
	}

	std::set<std::string> drawn;
};

class ColumnListDrawingTest : public ColumnListTest {};

} // namespace

TEST_F(ColumnListDrawingTest, BackgroundSlotFillsTheRowsAndBelowThem)
{
	OpenList(kRows);
	BPoint below(60, 250);
	BPoint beside(300, CellPoint(0, 0).y);
	QImage frame = Drawn();
	EXPECT_EQ(PixelAt(frame, (int)below.x, (int)below.y), make_color(236, 236, 236));

	WithLock(fWindow, [&] { fList->SetColor(B_COLOR_BACKGROUND, make_color(255, 255, 255, 0)); });
	frame = Drawn();
	EXPECT_EQ(PixelAt(frame, (int)below.x, (int)below.y), make_color(255, 255, 255));
	EXPECT_EQ(PixelAt(frame, (int)beside.x, (int)beside.y), make_color(255, 255, 255));
	// Color() gives back the value as it was set, alpha 0 included, while the pixels above are
	// compared with opaque white.
	WithLock(fWindow,
			 [&] { EXPECT_EQ(fList->Color(B_COLOR_BACKGROUND), make_color(255, 255, 255, 0)); });
}

TEST_F(ColumnListDrawingTest, SelectedRowIsHighlightedAcrossTheList)
{
	OpenList(kRows);
	rgb_color selection = make_color(10, 200, 30);
	WithLock(fWindow, [&] {
		// Both slots get the same colour, so the result does not depend on whether the list has
		// the focus.
		fList->SetColor(B_COLOR_SELECTION, selection);
		fList->SetColor(B_COLOR_NON_FOCUS_SELECTION, selection);
		fList->AddToSelection(fList->RowAt(1));
	});
	QImage frame = Drawn();
	EXPECT_EQ(PixelAt(frame, 300, (int)CellPoint(1, 0).y), selection);
	EXPECT_NE(PixelAt(frame, 300, (int)CellPoint(0, 0).y), selection);
}

TEST_F(ColumnListDrawingTest, EditorCoversItsCell)
{
	OpenList(kRows);
	rgb_color edit = make_color(250, 240, 20);
	WithLock(fWindow, [&] { fList->SetColor(B_COLOR_EDIT_BACKGROUND, edit); });
	BPoint cell = CellPoint(1, 1);
	// The same pixel is read before, during and after the edit, so its colour can be put down to
	// the open editor.
	EXPECT_NE(PixelAt(Drawn(), (int)cell.x + 90, (int)cell.y), edit);
	ClickCell(1, 1);
	EXPECT_EQ(PixelAt(Drawn(), (int)cell.x + 90, (int)cell.y), edit);
	Press(B_ENTER);
	EXPECT_NE(PixelAt(Drawn(), (int)cell.x + 90, (int)cell.y), edit);
}

TEST_F(ColumnListDrawingTest, DrawingVisitsOnlyTheRowsThatShow)
{
	OpenList({});
	CountingColumn* column = new CountingColumn;
	WithLock(fWindow, [&] {
		fList->AddColumn(column, 0);
		for (int32 i = 0; i < 10000; i++)
			fList->AddRow(new TextRow({std::to_string(i)}), fList->CountRows(NULL), NULL);
	});
	Drawn();
	// About 300 pixels of 16-pixel rows show.
	WithLock(fWindow, [&] {
		EXPECT_GT(column->drawn.size(), 10u);
		// 300 / 16 is about 19 rows; the bounds leave room for the header and for rows cut at an
		// edge.
		EXPECT_LT(column->drawn.size(), 25u);
		EXPECT_EQ(column->drawn.count("0"), 1u);
		// Cleared under the same lock as the scroll, so the set then holds only what is drawn
		// after it.
		column->drawn.clear();
		fList->ScrollTo(fList->RowAt(5000));
	});
	Drawn();
	WithLock(fWindow, [&] {
		EXPECT_LT(column->drawn.size(), 25u);
		EXPECT_EQ(column->drawn.count("5000"), 1u);
		EXPECT_EQ(column->drawn.count("0"), 0u);
	});
}

// The scroll bars follow the rows once the window has handled what it was doing.
TEST_F(ColumnListDrawingTest, ScrollBarsFollowTheRows)
{
	OpenList({});
	BScrollBar* bar = NULL;
	float visible = 0;
	WithLock(fWindow, [&] {
		bar = dynamic_cast<BScrollBar*>(fWindow->FindView("verticalSB"));
		// A BRect's height is one less than the pixels it covers, hence the 1.
		visible = fWindow->FindView("outlineV")->Bounds().Height() + 1;
		for (int32 i = 0; i < 1000; i++)
			fList->AddRow(new TextRow({std::to_string(i), ""}), fList->CountRows(NULL), NULL);
	});
	// A fatal assertion inside the lambda would leave only the lambda, so the pointer is checked
	// out here before its first use.
	ASSERT_NE(bar, nullptr);
	EXPECT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] {
		float min = -1;
		float max = -1;
		bar->GetRange(&min, &max);
		EXPECT_EQ(min, 0);
		// The range ends where the last row touches the bottom: with 300 pixels visible, 16000 -
		// 300 = 15700.
		EXPECT_EQ(max, 1000 * 16 - visible);
		EXPECT_FLOAT_EQ(bar->Proportion(), visible / (1000 * 16));
		// Scrolling to the last row at once uses the range as it is now.
		fList->ScrollTo(BPoint(0, max));
		for (int32 i = 0; i < 990; i++) {
			// Rows move up as the first goes, so index 0 is a new row each time. A removed row
			// belongs to the caller, who deletes it.
			BRow* row = fList->RowAt(0, NULL);
			fList->RemoveRow(row);
			delete row;
		}
		// The list still stands far down when its rows shrink to 160 pixels; it must come back to
		// the top.
		fList->ScrollTo(fList->RowAt(9, NULL));
	});
	EXPECT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] {
		float max = -1;
		bar->GetRange(NULL, &max);
		EXPECT_EQ(max, 0) << "ten rows fit";
		EXPECT_EQ(bar->Value(), 0);
		EXPECT_EQ(fWindow->FindView("outlineV")->Bounds().top, 0);
	});
}

struct BorderCase {
	border_style border;
	rgb_color edge; // the pixel at the list's left edge, beside the rows
};

class ColumnListBorderTest : public ColumnListTest,
							 public testing::WithParamInterface<BorderCase> {};

TEST_P(ColumnListBorderTest, EdgeShowsTheBorder)
{
	OpenList(kRows, B_EDIT_ENDS_ON_ENTER, GetParam().border);
	QImage frame = Drawn();
	EXPECT_EQ(PixelAt(frame, 0, 150), GetParam().edge);
	WithLock(fWindow, [&] { EXPECT_EQ(fList->BorderStyle(), GetParam().border); });
}

std::string
BorderName(const testing::TestParamInfo<BorderCase>& caseInfo)
{
	// Indexed by the border_style value (plain 0, fancy 1, none 2), so the names follow that enum
	// and not the order of kBorders.
	const char* names[] = {"Plain", "Fancy", "None"};
	return names[caseInfo.param.border];
}

const BorderCase kBorders[] = {
	{B_NO_BORDER, make_color(236, 236, 236)},
	{B_PLAIN_BORDER, make_color(120, 120, 120)},
	{B_FANCY_BORDER, tint_color(make_color(216, 216, 216), B_DARKEN_2_TINT)},
};

INSTANTIATE_TEST_SUITE_P(Styles, ColumnListBorderTest, testing::ValuesIn(kBorders), BorderName);

TEST_F(ColumnListDrawingTest, HorizontalScrollBarOnlyWhenAskedFor)
{
	for (bool horizontal : {true, false}) {
		BWindow* window = MakeWindow(BRect(100, 100, 300, 300), "bars");
		BColumnListView* list = new BColumnListView(window->Bounds(), "listCLV", B_FOLLOW_ALL,
													B_WILL_DRAW, B_NO_BORDER, horizontal);
		WithLock(window, [&] {
			window->AddChild(list);
			EXPECT_NE(window->FindView("verticalSB"), (BView*)NULL);
			EXPECT_EQ(window->FindView("horizontalSB") != NULL, horizontal);
		});
	}
}
