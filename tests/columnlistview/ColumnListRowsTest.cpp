// The rows of a column list as the editor relies on them: indices among the top-level rows,
// ownership, removal, nesting, and the fields' editable flags, without a window.

#include "ColumnListTestSupport.h"

#include <random>

namespace {

// A row that counts how many of its kind are alive.
class CountedRow : public TextRow {
public:
	explicit CountedRow(const std::string& text, float height = 16) : TextRow({text})
	{
		sAlive++;
		(void)height;
	}
	~CountedRow() override { sAlive--; }

	// Shared by all the tests here, which compare it with absolute numbers, so a test that left
	// rows alive would upset the counts of those run after it.
	static int32 sAlive;
};

int32 CountedRow::sAlive = 0;

class TallRow : public BRow {
public:
	explicit TallRow(float height) : BRow(height) {}
};

class ColumnListRowsTest : public testing::Test {
protected:
	// The list is in no window, so the tests call it without taking a lock. The column allows
	// editing before it is added at index 0.
	ColumnListRowsTest()
		: fList(new BColumnListView(BRect(0, 0, 300, 200), "stringsCLV", B_FOLLOW_ALL, B_WILL_DRAW,
									B_NO_BORDER, true)),
		  fColumn(new BStringColumn("Item", 200, 40, 5000, B_TRUNCATE_END))
	{
		fColumn->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
		fList->AddColumn(fColumn, 0);
	}

	// Deleting the list also destroys the rows still in it, which brings `sAlive` back to 0 for
	// the next test.
	~ColumnListRowsTest() override { delete fList; }

	std::string TextAt(int32 index, BRow* parent = NULL)
	{
		TextRow* row = dynamic_cast<TextRow*>(fList->RowAt(index, parent));
		return row != NULL ? row->Text(0) : "<none>";
	}

	BColumnListView* fList;
	BStringColumn* fColumn;
};

} // namespace

// Rows added, taken from the front and the middle and put back at random places, checked
// against a plain vector after every step: RowAt, IndexOf and CountRows agree with it.
TEST_F(ColumnListRowsTest, IndicesStayRightThroughAnyMixOfChanges)
{
	std::vector<BRow*> model;
	// A fixed seed makes the same sequence of changes on each run, so a failing step can be
	// repeated.
	std::mt19937 random(7);
	for (int32 step = 0; step < 3000; step++) {
		uint32 what = random() % 10;
		// Six draws in ten add a row and four remove one, so the list tends to grow. An empty
		// model goes this way whatever was drawn, which keeps the removals below from calling
		// front() or taking a remainder by zero.
		if (what < 4 || model.empty()) {
			BRow* row = new CountedRow(std::to_string(step));
			fList->AddRow(row, (int32)model.size(), NULL);
			model.push_back(row);
		} else if (what < 6) {
			BRow* row = new CountedRow(std::to_string(step));
			// The + 1 lets the index equal the size, so an insertion may also land after the last
			// row.
			int32 index = (int32)(random() % (model.size() + 1));
			fList->AddRow(row, index, NULL);
			model.insert(model.begin() + index, row);
		} else if (what < 8) {
			BRow* row = fList->RowAt(0, NULL);
			ASSERT_EQ(row, model.front());
			fList->RemoveRow(row);
			delete row;
			model.erase(model.begin());
		} else {
			int32 index = (int32)(random() % model.size());
			BRow* row = fList->RowAt(index, NULL);
			ASSERT_EQ(row, model[(size_t)index]);
			fList->RemoveRow(row);
			// Asked before the delete, while the pointer still names a live row.
			EXPECT_EQ(fList->IndexOf(row), -1);
			delete row;
			model.erase(model.begin() + index);
		}
		ASSERT_EQ(fList->CountRows(NULL), (int32)model.size());
		// A full comparison looks up every row, so with 20 rows or more it runs only on each
		// seventh step; the count above is checked on every one.
		if (step % 7 == 0 || model.size() < 20) {
			for (size_t i = 0; i < model.size(); i++) {
				ASSERT_EQ(fList->IndexOf(model[i]), (int32)i) << "step " << step;
				ASSERT_EQ(fList->RowAt((int32)i, NULL), model[i]) << "step " << step;
			}
		}
	}
	EXPECT_EQ(fList->RowAt((int32)model.size(), NULL), (BRow*)NULL);
	EXPECT_EQ(fList->RowAt(-1, NULL), (BRow*)NULL);
}

TEST_F(ColumnListRowsTest, TakingTheFirstRowUntilNoneIsLeftEmptiesTheList)
{
	for (int32 i = 0; i < 5000; i++)
		fList->AddRow(new CountedRow(std::to_string(i)), fList->CountRows(NULL), NULL);
	int32 taken = 0;
	// Ends when RowAt(0) finds no row. The text must be read before the row is deleted, and since
	// row i was made with the text i, it equals the number taken so far.
	while (BRow* row = fList->RowAt(0, NULL)) {
		ASSERT_EQ(TextAt(0), std::to_string(taken));
		fList->RemoveRow(row);
		delete row;
		taken++;
	}
	EXPECT_EQ(taken, 5000);
	EXPECT_EQ(fList->CountRows(NULL), 0);
	EXPECT_EQ(CountedRow::sAlive, 0);
}

TEST_F(ColumnListRowsTest, ListOwnsItsRowsAndRemovedRowsBelongToTheRemover)
{
	// A list apart from the fixture's, so that it can be deleted in mid-test and the rows counted
	// afterwards.
	BColumnListView* list =
		new BColumnListView(BRect(0, 0, 100, 100), "ownerCLV", B_FOLLOW_ALL, B_WILL_DRAW);
	list->AddColumn(new BStringColumn("Item", 50, 10, 100, B_TRUNCATE_END), 0);
	BRow* parent = new CountedRow("parent");
	list->AddRow(parent);
	list->AddRow(new CountedRow("child"), parent);
	list->AddRow(new CountedRow("second"));
	BRow* removed = new CountedRow("removed");
	list->AddRow(removed);
	EXPECT_EQ(CountedRow::sAlive, 4);

	list->RemoveRow(removed);
	EXPECT_EQ(CountedRow::sAlive, 4) << "RemoveRow only unlinks";
	delete list;
	// Parent, child and second went with the list: 4 - 3 leaves the removed row alone.
	EXPECT_EQ(CountedRow::sAlive, 1) << "the list destroyed its rows and their children";
	delete removed;
	EXPECT_EQ(CountedRow::sAlive, 0);
}

TEST_F(ColumnListRowsTest, ChildRowsAreCountedUnderTheirParentOnly)
{
	BRow* first = new TextRow({"first"});
	BRow* second = new TextRow({"second"});
	fList->AddRow(first);
	fList->AddRow(second);
	BRow* child = new TextRow({"child"});
	BRow* grandchild = new TextRow({"grandchild"});
	fList->AddRow(child, 0, first);
	fList->AddRow(grandchild, child);

	EXPECT_EQ(fList->CountRows(NULL), 2);
	EXPECT_EQ(fList->CountRows(first), 1);
	EXPECT_EQ(fList->RowAt(2, NULL), (BRow*)NULL);
	EXPECT_EQ(fList->RowAt(0, first), child);
	EXPECT_EQ(fList->IndexOf(second), 1);
	// The index counts among the siblings under the same parent, so `child` is 0 although `first`
	// is 0 too.
	EXPECT_EQ(fList->IndexOf(child), 0);
	EXPECT_TRUE(first->HasLatch());
	EXPECT_FALSE(second->HasLatch());

	BRow* parent = NULL;
	bool visible = true;
	EXPECT_TRUE(fList->FindParent(child, &parent, &visible));
	EXPECT_EQ(parent, first);
	EXPECT_FALSE(visible) << "rows start collapsed";
	fList->ExpandOrCollapse(first, true);
	// `first` is open now but `child` is still folded: a row is visible only when every row above
	// it in the tree is expanded.
	EXPECT_TRUE(fList->FindParent(grandchild, &parent, &visible));
	EXPECT_EQ(parent, child);
	EXPECT_FALSE(visible);
	fList->ExpandOrCollapse(child, true);
	fList->FindParent(grandchild, &parent, &visible);
	EXPECT_TRUE(visible);
	// A top-level row has no parent to find, hence false.
	EXPECT_FALSE(fList->FindParent(first, &parent, &visible));

	// Rows shown: first, child, grandchild, second.
	BRect rect;
	ASSERT_TRUE(fList->GetRowRect(second, &rect));
	BRect firstRect;
	ASSERT_TRUE(fList->GetRowRect(first, &firstRect));
	// Three rows of 16 lie above `second`: 3 * 16 = 48.
	EXPECT_EQ(rect.top - firstRect.top, 48);

	// Removing a parent takes its children with it.
	fList->RemoveRow(first);
	EXPECT_EQ(fList->CountRows(NULL), 1);
	EXPECT_EQ(fList->IndexOf(child), -1);
	EXPECT_EQ(fList->IndexOf(second), 0);
	// The removed row keeps its own children, so it still has a latch outside the list.
	EXPECT_EQ(first->HasLatch(), true);
	ASSERT_TRUE(fList->GetRowRect(second, &rect));
	EXPECT_EQ(rect.top, firstRect.top);
	delete first;
}

TEST_F(ColumnListRowsTest, FieldsTakeTheirEditableFlagFromTheColumn)
{
	BStringColumn* plain = new BStringColumn("Plain", 100, 40, 500, B_TRUNCATE_END);
	fList->AddColumn(plain, 1);
	TextRow* row = new TextRow({"item", "label"});
	// Both flags are set to the opposite of what the columns say, so the checks after AddRow fail
	// if the fields merely keep their own.
	row->GetField(0)->SetEditable(false);
	row->GetField(1)->SetEditable(true);
	fList->AddRow(row);
	EXPECT_TRUE(row->GetField(0)->IsEditable());
	EXPECT_FALSE(row->GetField(1)->IsEditable());

	// A change of the column's flags reaches the fields of rows already in the list.
	plain->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
	EXPECT_TRUE(row->GetField(1)->IsEditable());
	fColumn->SetColumnFlags(B_ALLOW_COLUMN_NONE);
	EXPECT_FALSE(row->GetField(0)->IsEditable());

	BStringField* replacement = new BStringField("new");
	row->SetField(replacement, 1);
	EXPECT_TRUE(replacement->IsEditable());
	EXPECT_EQ(row->Text(1), "new");
}

TEST_F(ColumnListRowsTest, StringFieldsKeepTheirOwnCopy)
{
	char text[] = "original";
	BStringField field(text);
	text[0] = 'X';
	EXPECT_STREQ(field.String(), "original");
	field.SetString(NULL);
	EXPECT_STREQ(field.String(), "");
}

TEST_F(ColumnListRowsTest, RowsOfDifferentHeightsStackWithoutGaps)
{
	std::vector<BRow*> rows;
	for (float height : {16.0f, 30.0f, 20.0f, 16.0f, 42.0f}) {
		rows.push_back(new TallRow(height));
		fList->AddRow(rows.back());
	}
	// Tops are compared as distances from the first row's, so the tests need not know where the
	// rows begin in the view.
	auto top = [&](BRow* row) {
		BRect rect;
		EXPECT_TRUE(fList->GetRowRect(row, &rect));
		return rect.top;
	};
	float first = top(rows[0]);
	EXPECT_EQ(top(rows[1]) - first, 16);
	EXPECT_EQ(top(rows[4]) - first, 16 + 30 + 20 + 16);

	// The vector keeps its old numbering after a removal: rows[0] now dangles and rows[1] is the
	// list's first row.
	fList->RemoveRow(rows[0]);
	delete rows[0];
	EXPECT_EQ(top(rows[1]), first);
	EXPECT_EQ(top(rows[3]) - first, 30 + 20);
	// rows[1] covers 0 to 30 and rows[2] 30 to 50, so 35 falls in the second and 29 still in the
	// first.
	EXPECT_EQ(fList->RowAt(BPoint(10, first + 30 + 5)), rows[2]);
	EXPECT_EQ(fList->RowAt(BPoint(10, first + 29)), rows[1]);

	fList->RemoveRow(rows[2]);
	delete rows[2];
	EXPECT_EQ(top(rows[3]) - first, 30);
	// The rows left are 30, 16 and 42 high and end at 88: 87 hits the last one, 88 is below them
	// all.
	EXPECT_EQ(fList->RowAt(BPoint(10, first + 30 + 16 + 41)), rows[4]);
	EXPECT_EQ(fList->RowAt(BPoint(10, first + 30 + 16 + 42)), (BRow*)NULL);
}

TEST_F(ColumnListRowsTest, ClearDestroysEveryRow)
{
	for (int32 i = 0; i < 10; i++)
		fList->AddRow(new CountedRow(std::to_string(i)));
	// Unlike RemoveRow, which only unlinks, Clear deletes the rows, so no pointer to them may be
	// used afterwards.
	fList->Clear();
	EXPECT_EQ(fList->CountRows(NULL), 0);
	EXPECT_EQ(CountedRow::sAlive, 0);
}
