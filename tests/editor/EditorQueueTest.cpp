// The translator's queue in the editor window, driven by posted keys as a user without a
// mouse drives it: Tab round the window, the list's keys, Done and Next through the
// unfinished labels, the find field and the "unfinished only" toggle as a table of what
// they show, the counts of the status block through every kind of change, the rows
// marked for a problem, and the Item menu's new commands.

#include "EditorTestSupport.h"

#include <Commands.h>
#include <ReferenceLanguage.h>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringView.h>
#include <TextControl.h>

#include <algorithm>

namespace {

const int32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
const int32 kCommand = B_COMMAND_KEY | B_CONTROL_KEY;

// Five entries: three still to translate (two marked, one empty).
const Entries kTable = {{"OPEN", "Ouvrir"},
						{"SAVE", "TRANSLATE:Save"},
						{"QUIT", "Quitter"},
						{"HELP", ""},
						{"CLOSE", "TRANSLATE:Close"}};

class EditorQueueTest : public EditorTest {
protected:
	// Until the window has also handled what it posted to itself while it handled what came
	// before (a menu item's command, the find field's change, the queue's new counts, and
	// what those post in turn): each answered ping comes after what the one before left.
	void Settle()
	{
		for (int i = 0; i < 3; i++)
			EXPECT_TRUE(Sync(fEditor));
	}

	std::string StatusLine(const char* name)
	{
		Settle();
		std::string text;
		WithLock(fEditor, [&] {
			if (BStringView* view = dynamic_cast<BStringView*>(fEditor->FindView(name)))
				text = view->Text();
		});
		return text;
	}

	// The status block's lines as one text, after the window has handled what it was told.
	std::string Status()
	{
		std::string status;
		for (const char* name : {"entriesSV", "unfinishedSV", "problemsSV", "shownSV", "slotSV"}) {
			std::string line = StatusLine(name);
			if (!line.empty())
				status += (status.empty() ? "" : " | ") + line;
		}
		return status;
	}

	// The name of the view that has the keyboard focus: the text control's, for its field;
	// "rows" for the list's rows, "editor" for a cell editor.
	std::string Focus()
	{
		Settle();
		std::string name;
		WithLock(fEditor, [&] {
			BView* focus = fEditor->CurrentFocus();
			if (focus == NULL)
				return;
			if (BTextControl* control = dynamic_cast<BTextControl*>(focus->Parent()))
				name = control->Name();
			else if (strcmp(focus->Name(), "outlineV") == 0)
				name = "rows";
			else if (strcmp(focus->Name(), "cellEditorTV") == 0)
				name = "editor";
			else
				name = focus->Name();
		});
		return name;
	}

	// Where the cell editor is: the row's index and the column (0 item, 1 label), or -1.
	std::pair<int32, int32> EditedCell()
	{
		Settle();
		std::pair<int32, int32> cell(-1, -1);
		WithLock(fEditor, [&] {
			if (!fList->GetEditMode())
				return;
			cell.first = fList->IndexOf(fList->CurrentRow());
			cell.second = fList->CurrentColumn() == fList->ColumnAt(0) ? 0 : 1;
		});
		return cell;
	}

	int32 CurrentIndex()
	{
		Settle();
		int32 index = -1;
		WithLock(fEditor, [&] { index = fList->IndexOf(fList->CurrentRow()); });
		return index;
	}

	// The indices of the rows the list shows, in order.
	std::vector<int32> Shown()
	{
		Settle();
		std::vector<int32> shown;
		WithLock(fEditor, [&] {
			for (int32 i = 0; BRow* row = fList->RowAt(i); i++) {
				BRect rect;
				if (fList->GetRowRect(row, &rect))
					shown.push_back(i);
			}
		});
		return shown;
	}

	std::vector<int32> Marked()
	{
		Settle();
		std::vector<int32> marked;
		WithLock(fEditor, [&] {
			for (int32 i = 0; BRow* row = fList->RowAt(i); i++) {
				if (row->IsMarked())
					marked.push_back(i);
			}
		});
		return marked;
	}

	void Key(char byte, int32 modifiers = 0, int32 key = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(Token(fEditor), byte, modifiers, key), B_OK);
		EXPECT_TRUE(Sync(fEditor));
	}

	void ShiftShortcut(char letter) { Shortcut(letter, kShift); }

	// The table replaced, as a reader replaces it.
	void Fill(const Entries& entries)
	{
		WithLock(fEditor, [&] {
			fEditor->MakeEmpty();
			for (const auto& entry : entries)
				fEditor->AddToList(entry.first.c_str(), entry.second.c_str());
		});
	}
};

} // namespace

TEST_F(EditorQueueTest, QueueCommandsFollowTheItemMenusOwn)
{
	OpenEditor();
	WithLock(fEditor, [&] {
		BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
		BMenu* menu = bar->SubmenuAt(1);
		ASSERT_GE(menu->CountItems(), 7);
		EXPECT_NE(dynamic_cast<BSeparatorItem*>(menu->ItemAt(2)), nullptr);
		struct {
			const char* label;
			uint32 command;
			char shortcut;
			uint32 modifiers;
		} expected[] = {{"Find...", 'EW10', 'F', B_COMMAND_KEY},
						{"Show Unfinished Only", 'EW11', 'U', B_COMMAND_KEY},
						{"Next Unfinished", 'EW12', 'J', B_COMMAND_KEY},
						{"Next Problem", 'EW13', 'J', B_COMMAND_KEY | B_SHIFT_KEY}};
		for (int32 i = 0; i < 4; i++) {
			BMenuItem* item = menu->ItemAt(3 + i);
			EXPECT_STREQ(item->Label(), expected[i].label);
			EXPECT_EQ(item->Message()->what, expected[i].command) << item->Label();
			EXPECT_TRUE(item->Message()->IsEmpty()) << item->Label();
			uint32 modifiers = 0;
			EXPECT_EQ(toupper(item->Shortcut(&modifiers)), expected[i].shortcut) << item->Label();
			EXPECT_EQ(modifiers, expected[i].modifiers) << item->Label();
			BLooper* looper = NULL;
			EXPECT_EQ(item->Target(&looper), fEditor) << item->Label();
			EXPECT_FALSE(item->IsMarked()) << item->Label();
		}
	});
}

// Tab goes round Language, ID and the list; in the list the keys move and edit; Next
// Unfinished opens the first unfinished label and Done and Next takes the translator
// through the other two, each committed without its mark; after the last one the edit
// closes. The status block follows.
TEST_F(EditorQueueTest, KeyboardOnlyThroughThreeUnfinishedRows)
{
	OpenEditor(kTable);
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1");
	Key(B_TAB);
	EXPECT_EQ(Focus(), "rows") << "the list is the first stop";
	EXPECT_EQ(CurrentIndex(), 0);
	Key(B_TAB);
	EXPECT_EQ(Focus(), "languagenameTC");
	Key(B_TAB);
	EXPECT_EQ(Focus(), "languageindexTC");
	Key(B_TAB);
	EXPECT_EQ(Focus(), "rows");
	Key(B_TAB, kShift);
	EXPECT_EQ(Focus(), "languageindexTC");
	Key(B_TAB);

	Key(B_DOWN_ARROW);
	Key(B_DOWN_ARROW);
	EXPECT_EQ(CurrentIndex(), 2);
	Key(B_ENTER);
	EXPECT_EQ(EditedCell(), std::make_pair(2, 1)) << "Enter opens the label";
	Type("Fermer l'application");
	Key(B_ENTER);
	EXPECT_EQ(EditedCell().first, -1);
	Key(B_ENTER, kShift);
	EXPECT_EQ(EditedCell(), std::make_pair(2, 0)) << "Shift+Enter opens the item";
	Key(B_ENTER);
	Key(B_HOME);

	Shortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(1, 1)) << "the first unfinished label after row 0";
	SelectAllInEditor();
	Type("Enregistrer");
	Key(B_ENTER, kCommand);
	EXPECT_EQ(EditedCell(), std::make_pair(3, 1)) << "Done and Next";
	Type("Aide");
	Key(B_ENTER, kCommand);
	EXPECT_EQ(EditedCell(), std::make_pair(4, 1));
	Key(B_END); // keep the translator's text, just drop the mark
	Key(B_ENTER, kCommand);
	EXPECT_EQ(EditedCell().first, -1) << "nothing is left to translate";
	EXPECT_EQ(Focus(), "rows");

	EXPECT_EQ(Current(), (Entries{{"OPEN", "Ouvrir"},
								  {"SAVE", "Enregistrer"},
								  {"QUIT", "Fermer l'application"},
								  {"HELP", "Aide"},
								  {"CLOSE", "Close"}}));
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 0 | Problems: 0");
}

TEST_F(EditorQueueTest, NextUnfinishedWrapsAndStaysWhenNoneIsLeft)
{
	OpenEditor(kTable);
	ClickCell(4, 0);
	Key(B_ENTER);
	Shortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(1, 1)) << "from the last row round to the top";
	Shortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(3, 1));
	Shortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(4, 1));
	Key(B_ENTER);

	Fill({{"A", "a"}, {"B", "b"}});
	Shortcut('j');
	EXPECT_EQ(EditedCell().first, -1) << "nothing unfinished: nothing opens";
}

TEST_F(EditorQueueTest, DoneAndNextInAnItemOnlyCommits)
{
	OpenEditor(kTable);
	ClickCell(1, 0);
	Type("STORE");
	Key(B_ENTER, kCommand);
	EXPECT_EQ(EditedCell().first, -1);
	EXPECT_EQ(Current()[1], (std::pair<std::string, std::string>{"STORE", "TRANSLATE:Save"}));
}

// New, working in the list: the new row is current, in view, its item open. Shown even
// where the filter would hide it, and at the end of the table.
TEST_F(EditorQueueTest, NewInTheListOpensTheNewItemAndIsShownWhateverTheFilter)
{
	Entries many;
	for (int i = 0; i < 60; i++)
		many.push_back({"ITEM" + std::to_string(i), "Label " + std::to_string(i)});
	OpenEditor(many);
	Shortcut('f');
	Type("ITEM5");
	EXPECT_EQ(Shown(), (std::vector<int32>{5, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
	Key(B_ENTER); // from the find field to the rows
	EXPECT_EQ(Focus(), "rows");
	EXPECT_EQ(CurrentIndex(), 5);
	Shortcut('n');
	EXPECT_EQ(EditedCell(), std::make_pair(60, 0));
	EXPECT_EQ(Shown().back(), 60) << "the new row shows though it does not match";
	WithLock(fEditor, [&] {
		BRect row, rows;
		ASSERT_TRUE(fList->GetRowRect(fList->RowAt(60), &row));
		rows = fEditor->FindView("outlineV")->Frame();
		EXPECT_LE(row.bottom, rows.bottom) << "scrolled to";
	});
	Type("ITEM_NEW");
	Key(B_ENTER);
	EXPECT_EQ(Current().back(), (std::pair<std::string, std::string>{"ITEM_NEW", "Label"}));
	EXPECT_EQ(Current().size(), 61u);
}

// A table of what the find field and the toggle show: typed into the field as a user types.
struct FilterCase {
	const char* name;
	const char* text;
	bool unfinishedOnly;
	std::vector<int32> shown;
};

const FilterCase kFilters[] = {
	{"NothingShowsAll", "", false, {0, 1, 2, 3, 4}},
	{"TextInItems", "HEL", false, {3}},
	{"TextInLabelsWithoutCase", "OUV", false, {0}},
	{"TextInEither", "qu", false, {2}},
	{"NoMatch", "zzz", false, {}},
	{"TheMarkIsText", "translate", false, {1, 4}},
	{"UnfinishedOnly", "", true, {1, 3, 4}},
	{"UnfinishedAndText", "help", true, {3}},
	{"UnfinishedAndTextThatOnlyFinishedHave", "ouvrir", true, {}},
};

class EditorFilterTest : public EditorQueueTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(EditorFilterTest, ShowsTheRowsItLetsThrough)
{
	const FilterCase& c = GetParam();
	OpenEditor(kTable);
	if (c.unfinishedOnly)
		Shortcut('u');
	Shortcut('f');
	EXPECT_EQ(Focus(), "findTC");
	if (c.text[0] != '\0')
		Type(c.text);
	EXPECT_EQ(Shown(), c.shown);
	EXPECT_EQ(Current().size(), kTable.size()) << "the table keeps every entry";
	if (c.text[0] != '\0' || c.unfinishedOnly) {
		EXPECT_NE(Status().find("Shown: " + std::to_string(c.shown.size())), std::string::npos)
			<< Status();
	}
	WithLock(fEditor, [&] {
		BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
		BMenuItem* toggle = bar->SubmenuAt(1)->FindItem("Show Unfinished Only");
		ASSERT_NE(toggle, nullptr);
		EXPECT_EQ(toggle->IsMarked(), c.unfinishedOnly);
	});

	Key(B_ESCAPE);
	std::vector<int32> all =
		c.unfinishedOnly ? std::vector<int32>{1, 3, 4} : std::vector<int32>{0, 1, 2, 3, 4};
	EXPECT_EQ(Shown(), all) << "Escape empties the field";
	if (c.unfinishedOnly) {
		Shortcut('u');
		EXPECT_EQ(Shown().size(), 5u) << "the toggle goes off again";
	}
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1");
}

INSTANTIATE_TEST_SUITE_P(Filters, EditorFilterTest, testing::ValuesIn(kFilters),
						 [](const testing::TestParamInfo<FilterCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// Typing on narrows, taking a letter back widens again: the list follows the field.
TEST_F(EditorQueueTest, FilterFollowsTheFieldAsOneTypes)
{
	OpenEditor(kTable);
	Shortcut('f');
	Type("s");
	EXPECT_EQ(Shown(), (std::vector<int32>{1, 4})) << "SAVE, CLOSE";
	Type("a");
	EXPECT_EQ(Shown(), (std::vector<int32>{1}));
	Key(B_BACKSPACE);
	EXPECT_EQ(Shown(), (std::vector<int32>{1, 4}));
	Key(B_BACKSPACE);
	EXPECT_EQ(Shown().size(), 5u) << "an empty field shows all";
}

// Delete removes the current entry of those shown; the entries it hid are all still there.
TEST_F(EditorQueueTest, DeleteWhileFilteredRemovesTheCurrentEntry)
{
	OpenEditor(kTable);
	Shortcut('u');
	ClickCell(3, 0); // HELP
	Key(B_ENTER);
	Shortcut('d');
	EXPECT_EQ(Current(), (Entries{{"OPEN", "Ouvrir"},
								  {"SAVE", "TRANSLATE:Save"},
								  {"QUIT", "Quitter"},
								  {"CLOSE", "TRANSLATE:Close"}}));
	EXPECT_EQ(Shown(), (std::vector<int32>{1, 3}));
	EXPECT_EQ(Status(), "Entries: 4 | To translate: 2 | Problems: 0 | Shown: 2");
}

// The counts follow every change: an edit, New, Delete and a table read anew.
TEST_F(EditorQueueTest, CountsFollowEditsNewAndDelete)
{
	OpenEditor(kTable);
	ClickCell(0, 1);
	SelectAllInEditor();
	Type("TRANSLATE:Open");
	Key(B_ENTER);
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 4 | Problems: 1");
	ClickCell(3, 1);
	Type("Aide");
	Key(B_ENTER);
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 0");

	Shortcut('n'); // an edit was open last: the focus is in the list
	Key(B_ENTER);
	EXPECT_EQ(Status(), "Entries: 6 | To translate: 3 | Problems: 0");
	ClickCell(5, 0);
	Key(B_ENTER);
	Shortcut('d');
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 0");

	Fill({{"A", ""}, {"B", "TRANSLATE:b"}});
	EXPECT_EQ(Status(), "Entries: 2 | To translate: 2 | Problems: 1");
	WithLock(fEditor, [&] { fEditor->MakeEmpty(); });
	EXPECT_EQ(Status(), "Entries: 0 | To translate: 0 | Problems: 0");
}

// Rows with a problem are marked: an empty label, and every row of an item that appears
// more than once, as long as it does. Next Problem goes from one to the next.
TEST_F(EditorQueueTest, ProblemsAreMarkedAndVisitedInTurn)
{
	OpenEditor({{"A", "a"}, {"B", ""}, {"C", "c"}, {"A", "again"}, {"D", "d"}});
	EXPECT_EQ(Marked(), (std::vector<int32>{0, 1, 3}));
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 1 | Problems: 3");

	ShiftShortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(0, 1)) << "from the top, the first problem";
	ShiftShortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(1, 1));
	Type("b");
	Key(B_ENTER);
	EXPECT_EQ(Marked(), (std::vector<int32>{0, 3})) << "the label is mended";
	ShiftShortcut('j');
	EXPECT_EQ(EditedCell(), std::make_pair(3, 1));

	Key(B_TAB, kShift); // to the item of row 3
	SelectAllInEditor();
	Type("E");
	Key(B_ENTER);
	EXPECT_TRUE(Marked().empty()) << "renamed: A appears once";
	ClickCell(4, 0);
	SelectAllInEditor();
	Type("C");
	Key(B_ENTER);
	EXPECT_EQ(Marked(), (std::vector<int32>{2, 4})) << "renamed onto C: both rows of C";
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 0 | Problems: 2");

	ClickCell(2, 0);
	Key(B_ENTER);
	Shortcut('d');
	EXPECT_TRUE(Marked().empty()) << "the other C is alone again";
	Shortcut('n'); // twice the same item: both new rows are marked
	Key(B_ENTER);
	Shortcut('n');
	Key(B_ENTER);
	EXPECT_EQ(Marked(), (std::vector<int32>{4, 5}));
	EXPECT_EQ(Status(), "Entries: 6 | To translate: 0 | Problems: 2");
}

// The slot field's number is watched as it is typed: one that no application looks in is
// named in the status block before anything is saved.
TEST_F(EditorQueueTest, SlotOutsideTheSearchedOnesIsShown)
{
	OpenEditor(kTable);
	EXPECT_EQ(StatusLine("slotSV"), "");
	WithLock(fEditor, [&] { fEditor->SetLanguageIndex(57); });
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1 | ID 57 is not 0-49");
	Key(B_TAB); // rows
	Key(B_TAB); // Language
	Key(B_TAB); // ID, its text selected
	Type("49");
	EXPECT_EQ(StatusLine("slotSV"), "");
	Type("0");
	EXPECT_EQ(StatusLine("slotSV"), "ID 490 is not 0-49");
	WithLock(fEditor, [&] { EXPECT_EQ(fEditor->GetLanguageIndex(), 490); });
}

// The status block and the find field sit in the free space left of the list, below the
// slot field; the views the window had keep their places.
TEST_F(EditorQueueTest, QueueViewsLieBelowTheHeaderFields)
{
	OpenEditor();
	WithLock(fEditor, [&] {
		BView* slot = fEditor->FindView("languageindexTC");
		for (const char* name : {"findTC", "queueV"}) {
			BView* view = fEditor->FindView(name);
			ASSERT_NE(view, nullptr) << name;
			BRect frame = view->Frame();
			EXPECT_GE(frame.left, 5) << name;
			EXPECT_LE(frame.right, 145) << name;
			EXPECT_GT(frame.top, slot->Frame().bottom) << name;
			EXPECT_LT(frame.bottom, 190) << name << " leaves the panel below it bare";
			EXPECT_EQ(view->Flags() & B_NAVIGABLE, 0u) << name << " is not a stop of Tab";
		}
		BTextControl* find = dynamic_cast<BTextControl*>(fEditor->FindView("findTC"));
		EXPECT_STREQ(find->Label(), "Find:");
		EXPECT_EQ(find->TextView()->Flags() & B_NAVIGABLE, 0u);
	});
}

// The label that holds a line break keeps it: the mark is only drawn.
TEST_F(EditorQueueTest, LineBreakStaysInTheLabel)
{
	OpenEditor({{"TWO_LINES", "Line one\nLine two"}});
	ClickCell(0, 1);
	Key(B_ENTER);
	EXPECT_EQ(Current()[0].second, "Line one\nLine two");
}

// Against a reference, the labels whose conversions or white space differ from their
// reference label are marked too; a row renamed in place is judged against its new item's
// reference label; without a reference only what a label shows by itself counts.
TEST_F(EditorQueueTest, ReferenceLabelsAreCheckedAgainstAsTheyChange)
{
	OpenEditor({{"FILES", "%s fichiers"},
				{"NAME", "Nom "},
				{"OPEN", "Ouvrir"},
				{"SAVE", "TRANSLATE:Save %d"}});
	EXPECT_TRUE(Marked().empty()) << "no reference yet";
	ReferenceLanguage* reference = new ReferenceLanguage("English");
	reference->Add("FILES", "%d files");
	reference->Add("NAME", "Name");
	reference->Add("OPEN", "Open");
	reference->Add("SAVE", "Save %d");
	reference->Add("COUNT", "%d of %d");
	WithLock(fEditor, [&] { fEditor->SetReference(reference); });
	EXPECT_EQ(Marked(), (std::vector<int32>{0, 1}));
	EXPECT_EQ(Status(), "Entries: 4 | To translate: 1 | Problems: 2");

	ClickCell(2, 0);
	SelectAllInEditor();
	Type("COUNT"); // "Ouvrir" now stands for "%d of %d"
	Key(B_ENTER);
	EXPECT_EQ(Marked(), (std::vector<int32>{0, 1, 2}));
	ShiftShortcut('j'); // from row 2, round to the first problem
	EXPECT_EQ(EditedCell(), std::make_pair(0, 1));
	SelectAllInEditor();
	Type("%d fichiers");
	Key(B_ENTER);
	EXPECT_EQ(Marked(), (std::vector<int32>{1, 2}));

	fEditor->PostMessage(MSG_NO_REFERENCE);
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_TRUE(Marked().empty()) << "without the reference, nothing is wrong";
	EXPECT_EQ(Status(), "Entries: 4 | To translate: 1 | Problems: 0");
}
