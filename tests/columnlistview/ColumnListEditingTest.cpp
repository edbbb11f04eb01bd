// Editing cells in place, driven as a user drives it: clicks and keys posted to a real
// window on the test display. The table of cases walks the editor through a list of three
// rows and two editable columns.

#include "ColumnListTestSupport.h"

#include <thread>

namespace {

const Table kRows = {{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}};

// One key press: the text it types (a character or one of the kit's key codes) and the
// modifiers held.
struct Stroke {
	std::string bytes;
	int32 modifiers;
};

Stroke
Key(char byte, int32 modifiers = 0)
{
	return Stroke{std::string(1, byte), modifiers};
}

std::vector<Stroke>
Text(const char* text)
{
	std::vector<Stroke> strokes;
	for (const char* next = text; *next != '\0'; next++)
		strokes.push_back(Key(*next));
	return strokes;
}

std::vector<Stroke>
operator+(std::vector<Stroke> first, const std::vector<Stroke>& second)
{
	first.insert(first.end(), second.begin(), second.end());
	return first;
}

std::vector<Stroke>
operator+(std::vector<Stroke> first, const Stroke& second)
{
	first.push_back(second);
	return first;
}

const int32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
const int32 kLeftOption = B_OPTION_KEY | B_LEFT_OPTION_KEY;
const int32 kRightOption = B_OPTION_KEY | B_RIGHT_OPTION_KEY;

Table
With(Table table, int32 row, int32 column, const char* text)
{
	table[(size_t)row][(size_t)column] = text;
	return table;
}

struct EditCase {
	const char* name;
	uint32 editFlags;
	int32 row; // the cell clicked
	int32 column;
	std::vector<Stroke> strokes;
	// Afterwards: where the editor is (row -1: closed) and with what text, and the texts
	// of the rows.
	int32 editRow;
	int32 editColumn;
	const char* editText;
	Table texts;
};

std::ostream&
operator<<(std::ostream& stream, const EditCase& editCase)
{
	return stream << editCase.name;
}

const uint32 kEnds = B_EDIT_ENDS_ON_ENTER;

const EditCase kCases[] = {
	{"ClickOpensEditorWithCellText", kEnds, 1, 1, {}, 1, 1, "b1", kRows},
	{"EnterCommitsAndCloses", kEnds, 0, 0, Text("new") + Key(B_ENTER), -1, -1, "",
	 With(kRows, 0, 0, "new")},
	{"EnterWithoutFlagMovesOneRowDown", 0, 0, 1, Text("x") + Key(B_ENTER), 1, 1, "b1",
	 With(kRows, 0, 1, "x")},
	{"EnterWithoutFlagOnLastRowEnds", 0, 2, 0, Text("x") + Key(B_ENTER), -1, -1, "",
	 With(kRows, 2, 0, "x")},
	{"TabMovesAcrossTheRow", kEnds, 0, 0, Text("x") + Key(B_TAB), 0, 1, "b0",
	 With(kRows, 0, 0, "x")},
	{"TabAtRowEndMovesToNextRow", kEnds, 0, 1, {Key(B_TAB)}, 1, 0, "a1", kRows},
	{"TabInLastCellEnds", kEnds, 2, 1, Text("x") + Key(B_TAB), -1, -1, "", With(kRows, 2, 1, "x")},
	{"ShiftTabMovesBack", kEnds, 1, 0, {Key(B_TAB, kShift)}, 0, 1, "b0", kRows},
	{"ShiftTabInFirstCellEnds", kEnds, 0, 0, Text("x") + Key(B_TAB, kShift), -1, -1, "",
	 With(kRows, 0, 0, "x")},
	{"DownMovesInTheColumn", kEnds, 0, 0, Text("x") + Key(B_DOWN_ARROW), 1, 0, "a1",
	 With(kRows, 0, 0, "x")},
	{"DownOnLastRowGoesOnInNextColumn", kEnds, 2, 0, {Key(B_DOWN_ARROW)}, 0, 1, "b0", kRows},
	{"DownInLastCellEnds", kEnds, 2, 1, Text("x") + Key(B_DOWN_ARROW), -1, -1, "",
	 With(kRows, 2, 1, "x")},
	{"UpMovesInTheColumn", kEnds, 2, 1, {Key(B_UP_ARROW)}, 1, 1, "b1", kRows},
	{"UpOnFirstRowGoesBackToPreviousColumn", kEnds, 0, 1, {Key(B_UP_ARROW)}, 2, 0, "a2", kRows},
	{"UpInFirstCellEnds", kEnds, 0, 0, Text("x") + Key(B_UP_ARROW), -1, -1, "",
	 With(kRows, 0, 0, "x")},
	{"LeftOptionTabTypesATab", kEnds, 0, 0, Text("x") + Key(B_TAB, kLeftOption), 0, 0, "x\t",
	 kRows},
	{"RightOptionTabMoves", kEnds, 0, 0, {Key(B_TAB, kRightOption)}, 0, 1, "b0", kRows},
	{"EscapeDropsNothing", kEnds, 0, 0, Text("x") + Key(B_ESCAPE), 0, 0, "x", kRows},
	{"EditsLikeATextView", kEnds, 0, 0, Text("ab") + Key(B_LEFT_ARROW) + Text("X"), 0, 0, "aXb",
	 kRows},
	{"TypedTextReachesTheFieldOnlyWhenCommitted", kEnds, 1, 0,
	 Text("typed") + Key(B_TAB) + Text("more") + Key(B_ENTER), -1, -1, "",
	 With(With(kRows, 1, 0, "typed"), 1, 1, "more")},
};

class EditingTableTest : public ColumnListTest, public testing::WithParamInterface<EditCase> {};

} // namespace

TEST_P(EditingTableTest, EditorEndsWhereTheKeysTakeIt)
{
	const EditCase& editCase = GetParam();
	OpenList(kRows, editCase.editFlags);
	ClickCell(editCase.row, editCase.column);
	for (const Stroke& stroke : editCase.strokes) {
		EXPECT_EQ(fDisplay.TypeText(Token(fWindow), stroke.bytes.c_str(), stroke.modifiers), B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	EditState expected;
	expected.row = editCase.editRow;
	expected.column = editCase.editRow >= 0 ? editCase.editColumn : -1;
	expected.text = editCase.editRow >= 0 ? editCase.editText : "";
	EditState state = Editing();
	EXPECT_EQ(state, expected);
	if (state.row >= 0) {
		EXPECT_TRUE(state.focus) << "the editor has the keyboard focus";
	}
	EXPECT_EQ(Texts(), editCase.texts);
}

INSTANTIATE_TEST_SUITE_P(Keys, EditingTableTest, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<EditCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

class ColumnListEditingTest : public ColumnListTest {};

TEST_F(ColumnListEditingTest, ClickOnAnotherCellCommitsTheOpenEdit)
{
	OpenList(kRows);
	ClickCell(0, 0);
	Type("x");
	ClickCell(2, 1);

	EditState expected;
	expected.row = 2;
	expected.column = 1;
	expected.text = "b2";
	EXPECT_EQ(Editing(), expected);
	EXPECT_EQ(Texts(), With(kRows, 0, 0, "x"));
}

TEST_F(ColumnListEditingTest, ClickInsideTheEditorStaysInIt)
{
	OpenList(kRows);
	ClickCell(0, 0);
	Type("abc");
	ClickCell(0, 0);

	EditState expected;
	expected.row = 0;
	expected.column = 0;
	expected.text = "abc";
	EXPECT_EQ(Editing(), expected);
	EXPECT_EQ(Texts(), kRows);
}

TEST_F(ColumnListEditingTest, ClickMakesTheRowCurrentAndTheOnlySelectedOne)
{
	OpenList(kRows);
	for (int32 row : {1, 2, 0}) {
		ClickCell(row, 1);
		WithLock(fWindow, [&] {
			EXPECT_EQ(fList->CurrentRow(), fList->RowAt(row));
			EXPECT_EQ(fList->CurrentColumn(), fList->ColumnAt(1));
			EXPECT_EQ(fList->CurrentSelection(), fList->RowAt(row));
			EXPECT_EQ(fList->CurrentSelection(fList->RowAt(row)), (BRow*)NULL);
		});
	}
}

// What keeps a click from opening an editor: the column's flag, the field's own flag, a
// button other than the primary one. The row still becomes the current one.
TEST_F(ColumnListEditingTest, NoEditorWithoutTheFlagsOrThePrimaryButton)
{
	OpenList(kRows);
	WithLock(fWindow, [&] {
		fList->ColumnAt(1)->SetColumnFlags(B_ALLOW_COLUMN_NONE);
		fList->RowAt(2)->GetField(0)->SetEditable(false);
	});
	struct {
		int32 row;
		int32 column;
		int32 buttons;
	} clicks[] = {{0, 1, B_PRIMARY_MOUSE_BUTTON},
				  {2, 0, B_PRIMARY_MOUSE_BUTTON},
				  {1, 0, B_SECONDARY_MOUSE_BUTTON}};
	for (const auto& click : clicks) {
		ClickCell(click.row, click.column, click.buttons);
		EXPECT_EQ(Editing().row, -1) << "row " << click.row << ", column " << click.column;
		WithLock(fWindow, [&] { EXPECT_EQ(fList->CurrentRow(), fList->RowAt(click.row)); });
	}
	// Tab skips the cells that cannot be edited.
	ClickCell(0, 0);
	Press(B_TAB);
	EditState expected;
	expected.row = 1;
	expected.column = 0;
	expected.text = "a1";
	EXPECT_EQ(Editing(), expected);
}

TEST_F(ColumnListEditingTest, EndEditingFromAnotherThreadCommits)
{
	OpenList(kRows);
	ClickCell(1, 1);
	Type("label");
	// Until the edit ends the field keeps its text.
	EXPECT_EQ(Texts(), kRows);

	WithLock(fWindow, [&] {
		EXPECT_TRUE(fList->GetEditMode());
		fList->EndEditing();
		EXPECT_FALSE(fList->GetEditMode());
	});
	EXPECT_EQ(Texts(), With(kRows, 1, 1, "label"));
	// The row stays the current one.
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CurrentRow(), fList->RowAt(1)); });
}

TEST_F(ColumnListEditingTest, FocusTakenByAnotherViewCommits)
{
	OpenList(kRows);
	BTextView* other = NULL;
	WithLock(fWindow, [&] {
		fList->ResizeTo(400, 200);
		other = new BTextView(BRect(0, 220, 200, 240), "otherTV", BRect(0, 0, 200, 20),
							  B_FOLLOW_NONE, B_WILL_DRAW);
		fWindow->AddChild(other);
	});
	ClickCell(0, 1);
	Type("x");
	WithLock(fWindow, [&] { other->MakeFocus(true); });
	EXPECT_TRUE(Sync(fWindow));

	EXPECT_EQ(Editing().row, -1);
	EXPECT_EQ(Texts(), With(kRows, 0, 1, "x"));
	WithLock(fWindow, [&] { EXPECT_TRUE(other->IsFocus()); });
}

TEST_F(ColumnListEditingTest, RemoveRowLeavesNoCurrentRow)
{
	OpenList(kRows);
	BRow* removed = NULL;
	ClickCell(1, 0);
	Type("x");
	WithLock(fWindow, [&] {
		ASSERT_EQ(fList->CurrentRow(), fList->RowAt(1));
		removed = fList->CurrentRow();
		fList->RemoveRow(removed);
		EXPECT_EQ(fList->CurrentRow(), (BRow*)NULL);
		EXPECT_EQ(fList->CurrentColumn(), (BColumn*)NULL);
		EXPECT_EQ(fList->CurrentField(), (BField*)NULL);
		EXPECT_FALSE(fList->GetEditMode());
		EXPECT_EQ(fList->CountRows(NULL), 2);
		EXPECT_EQ(fList->IndexOf(removed), -1);
	});
	// The edit was committed into the row, which the list no longer owns.
	EXPECT_EQ(dynamic_cast<TextRow*>(removed)->Text(0), "x");
	delete removed;
	EXPECT_EQ(Texts(), (Table{{"a0", "b0"}, {"a2", "b2"}}));

	// A removal of any row clears it, until the user clicks a row again.
	ClickCell(0, 1);
	WithLock(fWindow, [&] {
		EXPECT_EQ(fList->CurrentRow(), fList->RowAt(0));
		BRow* other = fList->RowAt(1);
		fList->RemoveRow(other);
		delete other;
		EXPECT_EQ(fList->CurrentRow(), (BRow*)NULL);
	});
	ClickCell(0, 0);
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CurrentRow(), fList->RowAt(0)); });
}

TEST_F(ColumnListEditingTest, EditorMovesIntoViewWhenItLeavesTheVisibleRows)
{
	Table rows;
	for (int32 i = 0; i < 100; i++)
		rows.push_back({"item " + std::to_string(i), "label " + std::to_string(i)});
	OpenList(rows);
	ClickCell(0, 0);
	Press(B_UP_ARROW, 0); // before the first cell: ends
	ClickCell(0, 1);
	Press(B_UP_ARROW); // back to the last row of the first column
	EditState expected;
	expected.row = 99;
	expected.column = 0;
	expected.text = "item 99";
	EXPECT_EQ(Editing(), expected);
	WithLock(fWindow, [&] {
		BRect rowRect;
		ASSERT_TRUE(fList->GetRowRect(fList->RowAt(99), &rowRect));
		EXPECT_TRUE(fList->Bounds().Contains(rowRect)) << "the edited row is scrolled into view";
	});
}

// The editor's label column is far wider than the list: a click into its visible part
// edits there and leaves the columns before it in sight.
TEST_F(ColumnListEditingTest, EditingACellWiderThanTheListKeepsTheColumnsBeforeIt)
{
	OpenList(kRows);
	WithLock(fWindow, [&] { fList->ColumnAt(1)->SetWidth(1500); });
	ASSERT_TRUE(Sync(fWindow));
	BPoint before = CellPoint(1, 0);
	ClickCell(1, 1);

	EditState expected;
	expected.row = 1;
	expected.column = 1;
	expected.text = "b1";
	EXPECT_EQ(Editing(), expected);
	EXPECT_EQ(CellPoint(1, 0), before) << "the list did not scroll sideways";
}

namespace {

// Records each commit as the hook sees it: the row's index, the field and its text then.
class CommitRecorder : public BColumnListView {
public:
	CommitRecorder()
		: BColumnListView(BRect(0, 0, 400, 300), "stringsCLV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW,
						  B_NO_BORDER, true)
	{
	}

	void EditCommitted(BRow* row, BColumn* column) override
	{
		int32 field = column->LogicalFieldNum();
		commits.push_back(std::to_string(IndexOf(row)) + "/" + std::to_string(field) + "=" +
						  ((TextRow*)row)->Text(field));
	}

	std::vector<std::string> commits;
};

} // namespace

// Every commit reaches the hook once, after the field holds the text: Tab, Enter, a click
// elsewhere and EndEditing alike; a click that opens no editor commits nothing.
TEST_F(ColumnListEditingTest, EachCommitReachesTheHookWithTheFieldsNewText)
{
	CommitRecorder* recorder = new CommitRecorder();
	OpenList(kRows, B_EDIT_ENDS_ON_ENTER, B_NO_BORDER, 2, recorder);
	ClickCell(0, 0);
	Type("x");
	Press(B_TAB);
	Type("y");
	Press(B_ENTER);
	ClickCell(2, 0);
	Type("z");
	ClickCell(1, 1);
	WithLock(fWindow, [&] { fList->EndEditing(); });
	WithLock(fWindow, [&] { fList->EndEditing(); });
	std::vector<std::string> commits;
	WithLock(fWindow, [&] { commits = recorder->commits; });
	EXPECT_EQ(commits, (std::vector<std::string>{"0/0=x", "0/1=y", "2/0=z", "1/1=b1"}));
}
