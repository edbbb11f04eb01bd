#ifndef COLUMN_LIST_TEST_SUPPORT_H
#define COLUMN_LIST_TEST_SUPPORT_H

// A shown window on the test display holding a column list of string rows, set up as the
// editor sets up its list, and the means to drive it as a user would: clicks on cells and
// titles and keys posted to the window, and the list's state read under the window's lock.

#include <ColumnListView.h>
#include <ColumnTypes.h>
#include <InputMapping.h>
#include <TextView.h>

#include "../interface/WindowTestSupport.h"

#include <string>
#include <vector>

// A row of string fields, one per logical index.
class TextRow : public BRow {
public:
	explicit TextRow(const std::vector<std::string>& texts) : BRow(16)
	{
		for (size_t i = 0; i < texts.size(); i++) {
			BStringField* field = new BStringField(texts[i].c_str());
			field->SetEditable(true);
			SetField(field, (int32)i);
		}
	}

	std::string Text(int32 index) const
	{
		const BStringField* field = dynamic_cast<const BStringField*>(GetField(index));
		return field != NULL ? field->String() : "<none>";
	}
};

typedef std::vector<std::vector<std::string>> Table;

// Where the editor is: the row and column indices of the edited cell, and its text;
// row -1 when no edit is open.
struct EditState {
	int32 row = -1;
	int32 column = -1;
	std::string text;
	bool focus = false;

	bool operator==(const EditState& other) const
	{
		return row == other.row && column == other.column && text == other.text;
	}
};

class ColumnListTest : public WindowTest {
protected:
	// A window with a list of two editable string columns (or as many as the first row
	// has fields), filled with `rows`, shown and active.
	// `list`, when given, is a list of a subclass made by the test, to use instead.
	BColumnListView* OpenList(const Table& rows, uint32 editFlags = B_EDIT_ENDS_ON_ENTER,
							  border_style border = B_NO_BORDER, int32 columns = 2,
							  BColumnListView* list = NULL)
	{
		fWindow = MakeWindow(BRect(100, 100, 500, 400), "list");
		fList = list != NULL ? list
							 : new BColumnListView(BRect(0, 0, 400, 300), "stringsCLV",
												   B_FOLLOW_ALL_SIDES, B_WILL_DRAW, border, true);
		fList->SetSelectionMode(B_SINGLE_SELECTION_LIST);
		for (int32 i = 0; i < columns; i++) {
			std::string title = "Column " + std::to_string(i);
			BStringColumn* column =
				new BStringColumn(title.c_str(), 120, 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
			column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
			column->SetEditFlags(editFlags);
			fList->AddColumn(column, i);
		}
		for (const std::vector<std::string>& texts : rows)
			fList->AddRow(new TextRow(texts), fList->CountRows(NULL), NULL);
		fWindow->AddChild(fList);
		Show(fWindow);
		fDisplay.ActivateWindow(Token(fWindow));
		EXPECT_TRUE(Sync(fWindow));
		return fList;
	}

	// The middle of a cell, in window coordinates.
	BPoint CellPoint(int32 row, int32 column)
	{
		BPoint point(-1, -1);
		WithLock(fWindow, [&] {
			BRect rect;
			if (fList->GetCellRect(fList->RowAt(row), fList->ColumnAt(column), &rect))
				point = fList->ConvertToScreen(rect.LeftTop() + BPoint(12, rect.Height() / 2));
		});
		return fWindow->ConvertFromScreen(point);
	}

	// A point on a column's title.
	BPoint TitlePoint(int32 column)
	{
		BPoint point(-1, -1);
		WithLock(fWindow, [&] {
			BRect rect;
			if (fList->GetCellRect(fList->RowAt(0), fList->ColumnAt(column), &rect)) {
				BPoint local(rect.left + 12, fList->Bounds().top + 5);
				point = fList->ConvertToScreen(local);
			}
		});
		return fWindow->ConvertFromScreen(point);
	}

	void ClickCell(int32 row, int32 column, int32 buttons = B_PRIMARY_MOUSE_BUTTON,
				   int32 modifiers = 0)
	{
		EXPECT_EQ(fDisplay.Click(Token(fWindow), CellPoint(row, column), buttons, modifiers), B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	void ClickTitle(int32 column, int32 modifiers = 0)
	{
		EXPECT_EQ(
			fDisplay.Click(Token(fWindow), TitlePoint(column), B_PRIMARY_MOUSE_BUTTON, modifiers),
			B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	// Presses the primary button at `from`, moves to `to` in a few steps and releases.
	void Drag(BPoint from, BPoint to)
	{
		int32 token = Token(fWindow);
		auto post = [&](uint32 what, BPoint where, int32 buttons) {
			BMessage* message = BPrivate::MakeMouseMessage(
				what, where, fWindow->ConvertToScreen(where), buttons, 0, 1);
			EXPECT_EQ(fDisplay.Post(token, message), B_OK);
			delete message;
		};
		post(B_MOUSE_DOWN, from, B_PRIMARY_MOUSE_BUTTON);
		for (int step = 1; step <= 4; step++)
			post(B_MOUSE_MOVED,
				 from + BPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4),
				 B_PRIMARY_MOUSE_BUTTON);
		post(B_MOUSE_UP, to, 0);
		EXPECT_TRUE(Sync(fWindow));
	}

	void Press(char byte, int32 modifiers = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(Token(fWindow), byte, modifiers), B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	void Type(const char* text)
	{
		EXPECT_EQ(fDisplay.TypeText(Token(fWindow), text), B_OK);
		EXPECT_TRUE(Sync(fWindow));
	}

	// Every row's texts, in the list's order.
	Table Texts()
	{
		Table table;
		WithLock(fWindow, [&] {
			for (int32 i = 0; BRow* row = fList->RowAt(i, NULL); i++) {
				TextRow* textRow = dynamic_cast<TextRow*>(row);
				std::vector<std::string> texts;
				for (int32 f = 0; f < row->CountFields(); f++)
					texts.push_back(textRow->Text(f));
				table.push_back(texts);
			}
		});
		return table;
	}

	EditState Editing()
	{
		EditState state;
		WithLock(fWindow, [&] {
			if (!fList->GetEditMode())
				return;
			BTextView* editor = dynamic_cast<BTextView*>(fWindow->FindView("cellEditorTV"));
			if (editor == NULL)
				return;
			state.row = fList->IndexOf(fList->CurrentRow());
			for (int32 i = 0; i < fList->CountColumns(); i++) {
				if (fList->ColumnAt(i) == fList->CurrentColumn())
					state.column = i;
			}
			state.text = editor->Text();
			state.focus = editor->IsFocus();
		});
		return state;
	}

	// The frame that shows everything the window has handled so far.
	QImage Drawn()
	{
		EXPECT_TRUE(Sync(fWindow));
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			if (!fWindow->Lock())
				break;
			bool pending = fWindow->NeedsUpdate();
			fWindow->Unlock();
			if (!pending)
				return fDisplay.LastFrame(Token(fWindow));
			snooze(1000);
		}
		ADD_FAILURE() << "the window did not draw";
		return QImage();
	}

	// Waits (with a bound) until the rows are in the order of `expected`.
	bool WaitForTexts(const Table& expected)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			if (Texts() == expected)
				return true;
			snooze(1000);
		}
		return false;
	}

	BWindow* fWindow = NULL;
	BColumnListView* fList = NULL;
};

inline std::ostream&
operator<<(std::ostream& stream, const EditState& state)
{
	if (state.row < 0)
		return stream << "no edit";
	return stream << "editing row " << state.row << ", column " << state.column << ": \""
				  << state.text << "\"";
}

#endif // COLUMN_LIST_TEST_SUPPORT_H
