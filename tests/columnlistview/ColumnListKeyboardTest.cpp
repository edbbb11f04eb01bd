// The list without the mouse: Tab brings the keyboard to the rows, the keys move the
// current row and open editors on it, Command+Enter in an editor commits and asks the
// list where to go on, and every committed change is told to the list's hook.

#include "ColumnListTestSupport.h"

namespace {

const int32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
const int32 kCommand = B_COMMAND_KEY | B_CONTROL_KEY;

Table
Numbered(int32 count)
{
	Table rows;
	for (int32 i = 0; i < count; i++)
		rows.push_back({"item" + std::to_string(i), "label" + std::to_string(i)});
	return rows;
}

// A list that notes what its hooks were told.
class HookList : public BColumnListView {
public:
	HookList()
		: BColumnListView(BRect(0, 0, 400, 300), "stringsCLV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
	}

	void CellEdited(BRow* row, BColumn* column, const char* previousText) override
	{
		edited.push_back(std::to_string(IndexOf(row)) + ":" +
						 std::to_string(column->LogicalFieldNum()) + ":" + previousText);
		BColumnListView::CellEdited(row, column, previousText);
	}

	void EditDone(BRow* row, BColumn* column) override
	{
		done.push_back(std::to_string(IndexOf(row)) + ":" +
					   std::to_string(column->LogicalFieldNum()));
		if (doneOpens != NULL)
			StartEditing(RowAt(IndexOf(row) + 1), doneOpens);
	}

	std::vector<std::string> edited;
	std::vector<std::string> done;
	BColumn* doneOpens = NULL;
};

class ColumnListKeyboardTest : public ColumnListTest {
protected:
	// The index of the current row, or -1.
	int32 CurrentIndex()
	{
		int32 index = -1;
		WithLock(fWindow, [&] { index = fList->IndexOf(fList->CurrentRow()); });
		return index;
	}

	std::vector<int32> Selected()
	{
		std::vector<int32> selected;
		WithLock(fWindow, [&] {
			for (BRow* row = fList->CurrentSelection(); row != NULL;
				 row = fList->CurrentSelection(row))
				selected.push_back(fList->IndexOf(row));
		});
		return selected;
	}

	// Whether all of the row can be seen between the titles and the horizontal bar.
	bool InView(int32 index)
	{
		bool inView = false;
		WithLock(fWindow, [&] {
			BRect row;
			BView* rows = fWindow->FindView("outlineV");
			if (rows != NULL && fList->GetRowRect(fList->RowAt(index), &row)) {
				BRect shown = rows->Frame();
				inView = row.top >= shown.top && row.bottom <= shown.bottom;
			}
		});
		return inView;
	}

	bool RowsHaveFocus()
	{
		bool focus = false;
		WithLock(fWindow, [&] {
			BView* rows = fWindow->FindView("outlineV");
			focus = rows != NULL && rows->IsFocus();
		});
		return focus;
	}

	void PressKey(char byte, int32 modifiers = 0, int32 key = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(Token(fWindow), byte, modifiers, key), B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	// The list of OpenList replaced by one that notes its hooks, holding `rows`.
	HookList* OpenHookList(const Table& rows)
	{
		OpenList({});
		HookList* list = NULL;
		WithLock(fWindow, [&] {
			fWindow->RemoveChild(fList);
			delete fList;
			list = new HookList;
			for (int32 i = 0; i < 2; i++) {
				BStringColumn* column =
					new BStringColumn("Column", 120, 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
				column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
				column->SetEditFlags(B_EDIT_ENDS_ON_ENTER);
				list->AddColumn(column, i);
			}
			for (const std::vector<std::string>& texts : rows)
				list->AddRow(new TextRow(texts));
			fWindow->AddChild(list);
			fList = list;
		});
		return list;
	}
};

struct MoveCase {
	const char* name;
	std::vector<char> keys; // after Tab has brought the focus to the rows
	int32 current;          // -1: somewhere strictly between the first and the last row
};

const MoveCase kMoves[] = {
	{"TabMakesTheFirstRowCurrent", {}, 0},
	{"DownMovesOneRow", {B_DOWN_ARROW, B_DOWN_ARROW}, 2},
	{"UpStopsAtTheFirstRow", {B_UP_ARROW}, 0},
	{"EndGoesToTheLastRow", {B_END}, 39},
	{"DownStopsAtTheLastRow", {B_END, B_DOWN_ARROW}, 39},
	{"UpFromTheLastRow", {B_END, B_UP_ARROW}, 38},
	{"HomeGoesBackToTheFirstRow", {B_END, B_HOME}, 0},
	{"PageDownMovesAPage", {B_PAGE_DOWN}, -1},
	{"PageUpComesBack", {B_PAGE_DOWN, B_PAGE_UP}, 0},
	{"PageUpFromTheEndMovesAPage", {B_END, B_PAGE_UP}, -1},
};

class ColumnListMoveTest : public ColumnListKeyboardTest,
						   public testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(ColumnListMoveTest, KeysMoveTheCurrentRowIntoView)
{
	OpenList(Numbered(40));
	Press(B_TAB);
	ASSERT_TRUE(RowsHaveFocus()) << "Tab reaches the rows";
	for (char key : GetParam().keys)
		PressKey(key);
	int32 current = CurrentIndex();
	if (GetParam().current >= 0) {
		EXPECT_EQ(current, GetParam().current);
	} else {
		EXPECT_GT(current, 1) << "a page is more than a row";
		EXPECT_LT(current, 38);
	}
	EXPECT_EQ(Selected(), std::vector<int32>{current}) << "the current row is the selected one";
	EXPECT_TRUE(InView(current)) << "row " << current;
	EXPECT_EQ(Editing().row, -1) << "moving opens no editor";
}

INSTANTIATE_TEST_SUITE_P(Keys, ColumnListMoveTest, testing::ValuesIn(kMoves),
						 [](const testing::TestParamInfo<MoveCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST_F(ColumnListKeyboardTest, PageDownShowsTheRowsAfterTheOldView)
{
	OpenList(Numbered(40));
	Press(B_TAB);
	PressKey(B_PAGE_DOWN);
	int32 page = CurrentIndex();
	PressKey(B_PAGE_DOWN);
	EXPECT_EQ(CurrentIndex(), 2 * page) << "a page is the same number of rows each time";
	EXPECT_FALSE(InView(0)) << "the list scrolled";
}

TEST_F(ColumnListKeyboardTest, TabLeavesTheRowsForTheNextView)
{
	OpenList(Numbered(3));
	BTextView* other = NULL;
	WithLock(fWindow, [&] {
		fList->ResizeTo(400, 250);
		other = new BTextView(BRect(0, 260, 400, 290), "otherTV", BRect(0, 0, 400, 30),
							  B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fWindow->AddChild(other);
	});
	Press(B_TAB);
	ASSERT_TRUE(RowsHaveFocus());
	Press(B_TAB);
	EXPECT_FALSE(RowsHaveFocus());
	WithLock(fWindow, [&] { EXPECT_TRUE(other->IsFocus()); });
	EXPECT_EQ(CurrentIndex(), 0) << "the current row stays while the focus is elsewhere";
}

TEST_F(ColumnListKeyboardTest, EnterF2AndShiftEnterOpenTheirColumns)
{
	OpenList(Numbered(3));
	WithLock(fWindow, [&] { fList->SetEditKeyColumns(fList->ColumnAt(1), fList->ColumnAt(0)); });
	Press(B_TAB);
	PressKey(B_DOWN_ARROW);
	PressKey(B_ENTER);
	EXPECT_EQ(Editing().row, 1);
	EXPECT_EQ(Editing().column, 1);
	EXPECT_EQ(Editing().text, "label1");
	EXPECT_TRUE(Editing().focus);

	PressKey(B_ENTER); // commits, and the keys are the rows' again
	EXPECT_TRUE(RowsHaveFocus());
	PressKey(B_ENTER, kShift);
	EXPECT_EQ(Editing().column, 0);
	EXPECT_EQ(Editing().text, "item1");

	PressKey(B_ENTER);
	PressKey(B_DOWN_ARROW);
	PressKey(B_FUNCTION_KEY, 0, B_F2_KEY);
	EXPECT_EQ(Editing().row, 2);
	EXPECT_EQ(Editing().column, 1);
}

TEST_F(ColumnListKeyboardTest, EnterOpensTheFirstEditableColumnByDefault)
{
	OpenList(Numbered(2));
	Press(B_TAB);
	PressKey(B_ENTER);
	EXPECT_EQ(Editing().row, 0);
	EXPECT_EQ(Editing().column, 0);
}

TEST_F(ColumnListKeyboardTest, KeysInAnEditorStayTheEditorsOwn)
{
	OpenList(Numbered(3));
	WithLock(fWindow, [&] { fList->SetEditKeyColumns(fList->ColumnAt(1), fList->ColumnAt(0)); });
	Press(B_TAB);
	PressKey(B_ENTER);
	Type("x");
	PressKey(B_FUNCTION_KEY, 0, B_F2_KEY); // no second editor, nothing reopened
	PressKey(B_END);
	Type("y");
	EXPECT_EQ(Editing().row, 0);
	EXPECT_EQ(Editing().text, "xy");
	PressKey(B_DOWN_ARROW);
	EXPECT_EQ(Editing().row, 1) << "Down moves the editor as it always has";
	EXPECT_EQ(Texts()[0][1], "xy");
}

// Command+Enter commits the text and asks the hook; without anything more the editor is
// closed, as after Enter, and a hook that opens another cell has the editor go there.
TEST_F(ColumnListKeyboardTest, CommandEnterCommitsThenAsksWhereToGoOn)
{
	HookList* list = OpenHookList(Numbered(3));
	ClickCell(0, 1);
	Type("typed"); // over the text, which an editor opens selected
	PressKey(B_ENTER, kCommand);
	EXPECT_EQ(Editing().row, -1);
	EXPECT_EQ(Texts()[0][1], "typed") << "committed, not typed as a line break";
	WithLock(fWindow, [&] {
		EXPECT_EQ(list->done, std::vector<std::string>{"0:1"});
		EXPECT_EQ(list->edited, std::vector<std::string>{"0:1:label0"});
		list->doneOpens = list->ColumnAt(1);
	});

	ClickCell(1, 1);
	PressKey(B_ENTER, kCommand);
	EXPECT_EQ(Editing().row, 2) << "the hook opened the next row";
	WithLock(fWindow, [&] {
		EXPECT_EQ(list->done.size(), 2u);
		EXPECT_EQ(list->edited.size(), 1u) << "an unchanged text is no edit";
	});
}

TEST_F(ColumnListKeyboardTest, EveryCommittedChangeReachesTheHookWithTheTextBefore)
{
	HookList* list = OpenHookList(Numbered(2));
	ClickCell(0, 0);
	Type("A");    // over the selected text
	Press(B_TAB); // commits "A", opens label0
	Press(B_TAB); // label0 unchanged, opens item1
	Type("B");
	Press(B_ENTER);
	WithLock(fWindow, [&] {
		EXPECT_EQ(list->edited, (std::vector<std::string>{"0:0:item0", "1:0:item1"}));
		list->EndEditing();
	});
}
