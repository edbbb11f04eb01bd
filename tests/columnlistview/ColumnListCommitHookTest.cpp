// The list tells its subclass of every committed edit that changed a text (CellEdited):
// which row and column, the text before; the field holds the new one. An edit that ends
// with the text it began with is no change and is not told.

#include "ColumnListTestSupport.h"

#include <thread>

namespace {

struct Told {
	BRow* row;
	BColumn* column;
	std::string previous;
	std::string now;
};

class TellingList : public BColumnListView {
public:
	TellingList()
		: BColumnListView(BRect(0, 0, 400, 300), "stringsCLV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW,
						  B_NO_BORDER, true)
	{
	}

	void CellEdited(BRow* row, BColumn* column, const char* previousText) override
	{
		TextRow* textRow = dynamic_cast<TextRow*>(row);
		int32 field = -1;
		for (int32 i = 0; i < CountColumns(); i++) {
			if (ColumnAt(i) == column)
				field = i;
		}
		// The editor is closed by now, and the field holds the new text.
		told.push_back(
			Told{row, column, previousText, textRow != NULL ? textRow->Text(field) : "<none>"});
		editorOpenWhenTold = GetEditMode();
	}

	std::vector<Told> told;
	bool editorOpenWhenTold = false;
};

class CommitHookTest : public ColumnListTest {
protected:
	void OpenTellingList(const Table& rows)
	{
		fWindow = MakeWindow(BRect(100, 100, 500, 400), "list");
		fTelling = new TellingList();
		fList = fTelling;
		fList->SetSelectionMode(B_SINGLE_SELECTION_LIST);
		for (int32 i = 0; i < 2; i++) {
			std::string title = "Column " + std::to_string(i);
			BStringColumn* column =
				new BStringColumn(title.c_str(), 120, 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
			column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
			column->SetEditFlags(B_EDIT_ENDS_ON_ENTER);
			fList->AddColumn(column, i);
		}
		for (const std::vector<std::string>& texts : rows)
			fList->AddRow(new TextRow(texts), fList->CountRows(NULL), NULL);
		fWindow->AddChild(fList);
		Show(fWindow);
		fDisplay.ActivateWindow(Token(fWindow));
		EXPECT_TRUE(Sync(fWindow));
	}

	void SelectAll()
	{
		WithLock(fWindow, [&] {
			if (BTextView* editor = dynamic_cast<BTextView*>(fWindow->FindView("cellEditorTV")))
				editor->SelectAll();
		});
	}

	std::vector<Told> Told_()
	{
		std::vector<Told> told;
		WithLock(fWindow, [&] { told = fTelling->told; });
		return told;
	}

	TellingList* fTelling = NULL;
};

} // namespace

TEST_F(CommitHookTest, EnterTellsTheTextBeforeOnceTheEditorIsClosed)
{
	OpenTellingList({{"a0", "b0"}, {"a1", "b1"}});
	ClickCell(1, 1);
	Press(B_END);
	Type("x");
	Press(B_ENTER);

	std::vector<Told> told = Told_();
	ASSERT_EQ(told.size(), 1u);
	BRow* row = NULL;
	BColumn* column = NULL;
	WithLock(fWindow, [&] {
		row = fList->RowAt(1);
		column = fList->ColumnAt(1);
		EXPECT_FALSE(fTelling->editorOpenWhenTold);
	});
	EXPECT_EQ(told[0].row, row);
	EXPECT_EQ(told[0].column, column);
	EXPECT_EQ(told[0].previous, "b1");
	EXPECT_EQ(told[0].now, "b1x");
}

TEST_F(CommitHookTest, AnEditThatChangesNothingIsNotTold)
{
	OpenTellingList({{"a0", "b0"}, {"a1", "b1"}});
	ClickCell(0, 0);
	Press(B_END);
	Type("q");
	Press(B_BACKSPACE);
	Press(B_ENTER);
	ClickCell(1, 0);
	Press(B_TAB); // committed unchanged, and on to the next cell
	Press(B_ENTER);
	EXPECT_TRUE(Told_().empty());
}

// Each cell that Tab and the arrows leave changed is told, in the order the user left them.
TEST_F(CommitHookTest, EveryCellLeftChangedIsToldInTurn)
{
	OpenTellingList({{"a0", "b0"}, {"a1", "b1"}});
	ClickCell(0, 0);
	SelectAll();
	Type("A");
	Press(B_TAB);
	SelectAll();
	Type("B");
	Press(B_DOWN_ARROW);
	Press(B_ENTER); // b1, unchanged

	std::vector<Told> told = Told_();
	ASSERT_EQ(told.size(), 2u);
	EXPECT_EQ(told[0].previous, "a0");
	EXPECT_EQ(told[0].now, "A");
	EXPECT_EQ(told[1].previous, "b0");
	EXPECT_EQ(told[1].now, "B");
}

// Another thread that ends the edit (as the application does before a save) holds the
// window's lock; the hook is called then, under that lock.
TEST_F(CommitHookTest, EndEditingFromAnotherThreadTellsUnderTheLock)
{
	OpenTellingList({{"a0", "b0"}});
	ClickCell(0, 1);
	Type("z");
	std::thread other([&] {
		ASSERT_TRUE(fWindow->Lock());
		fList->EndEditing();
		EXPECT_EQ(fTelling->told.size(), 1u);
		fWindow->Unlock();
	});
	other.join();
	std::vector<Told> told = Told_();
	ASSERT_EQ(told.size(), 1u);
	EXPECT_EQ(told[0].previous, "b0");
}
