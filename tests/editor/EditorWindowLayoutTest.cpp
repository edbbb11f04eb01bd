// The editor window as it is built: its frame and kind, its views and their names, the
// menu bar with the File and Item menus, the list one pixel below the menu bar with its
// two columns, the two header controls, and how all of it follows a resize.

#include "EditorTestSupport.h"

#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringColumn.h>
#include <TextControl.h>

namespace {

// Keeps the window hidden and its lock held while a test body runs, so views can be read straight
// from the test thread. It doesn't use OpenEditor, which would show the window and wait for its
// thread.
class EditorWindowLayoutTest : public EditorTest {
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		fEditor = MakeWindow<EditorWindow>();
		fList = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
		ASSERT_NE(fList, nullptr);
		ASSERT_TRUE(fEditor->Lock());
	}
	void TearDown() override
	{
		// Gives back the lock taken in SetUp, so a test that unlocks the window must lock it again
		// before it ends.
		fEditor->Unlock();
		EditorTest::TearDown();
	}
};

TEST_F(EditorWindowLayoutTest, WindowIsAHiddenDocumentWindow)
{
	EXPECT_TRUE(fEditor->IsHidden());
	EXPECT_STREQ(fEditor->Title(), "Corvax Language Manager");
	// BRect edges are inclusive coordinates: 500 - 100 and 400 - 100 give the bounds 400 by 300
	// below, which is 401 by 301 pixels.
	EXPECT_EQ(fEditor->Frame(), BRect(100, 100, 500, 400));
	EXPECT_EQ(fEditor->Bounds(), BRect(0, 0, 400, 300));
	EXPECT_EQ(fEditor->Type(), B_DOCUMENT_WINDOW);
	// Compared as a whole, not by bit, so one more window flag fails the test.
	EXPECT_EQ(fEditor->Flags(), (uint32)B_ASYNCHRONOUS_CONTROLS);
	EXPECT_TRUE(fDisplay.ShownTitles().empty());
}

TEST_F(EditorWindowLayoutTest, MainViewFillsTheWindow)
{
	BView* main = fEditor->FindView("EW_mainV");
	ASSERT_NE(main, nullptr);
	EXPECT_EQ(main->Parent(), nullptr) << "added to the window itself";
	EXPECT_EQ(main->Frame(), BRect(0, 0, 400, 300));
	EXPECT_EQ(main->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	EXPECT_EQ(main->Flags(), (uint32)B_WILL_DRAW);
	EXPECT_EQ(main->ViewColor(), make_color(216, 216, 216, 255));
	// FindView searches the whole view tree by name, so the parent check is what shows that each
	// view hangs directly under the main view.
	for (const char* name : {"mainMB", "stringsCLV", "languagenameTC", "languageindexTC"}) {
		BView* child = fEditor->FindView(name);
		ASSERT_NE(child, nullptr) << name;
		EXPECT_EQ(child->Parent(), main) << name;
	}
}

// One row of an expected menu. The shortcut is a capital letter, or 0 for none, in which case the
// modifiers aren't compared.
struct ExpectedItem {
	const char* label; // NULL for a separator
	uint32 command;
	char shortcut;
	uint32 modifiers = B_COMMAND_KEY;
};

// Checks one submenu against its rows, in order. A failed ASSERT leaves only this helper; the
// calling test goes on to its next menu.
void
ExpectMenu(BMenuBar* bar, int32 index, const char* title, const std::vector<ExpectedItem>& items)
{
	BMenu* menu = bar->SubmenuAt(index);
	ASSERT_NE(menu, nullptr) << title;
	EXPECT_STREQ(menu->Name(), title);
	EXPECT_STREQ(bar->ItemAt(index)->Label(), title);
	EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN) << title;
	// Must stop here on a mismatch: the loop runs over the menu's items and uses the same index
	// into the expected rows, so a longer menu would read past their end.
	ASSERT_EQ(menu->CountItems(), (int32)items.size()) << title;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		const ExpectedItem& expected = items[i];
		// Separators carry no message or shortcut, so they are done before the checks that read
		// through Message().
		if (expected.label == NULL) {
			EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr) << title << " item " << i;
			continue;
		}
		EXPECT_STREQ(item->Label(), expected.label);
		ASSERT_NE(item->Message(), nullptr) << expected.label;
		EXPECT_EQ(item->Message()->what, expected.command) << expected.label;
		EXPECT_TRUE(item->Message()->IsEmpty()) << expected.label << " carries no data";
		uint32 modifiers = 0;
		char shortcut = item->Shortcut(&modifiers);
		// The item may hold its letter in either case. An item without a shortcut gives 0, which
		// toupper leaves at 0.
		EXPECT_EQ(toupper(shortcut), expected.shortcut) << expected.label;
		if (expected.shortcut != 0) {
			EXPECT_EQ(modifiers, expected.modifiers) << expected.label;
		}
		EXPECT_TRUE(item->IsEnabled()) << expected.label;
		EXPECT_FALSE(item->IsMarked()) << expected.label;
	}
}

TEST_F(EditorWindowLayoutTest, MenuBarHoldsFileAndItemMenus)
{
	BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
	EXPECT_EQ(bar->ResizingMode(), (uint32)(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP));
	ASSERT_EQ(bar->CountItems(), 2);
	// Order counts, separators included. 'O' stands twice in this menu, told apart only by Shift
	// in the modifiers.
	ExpectMenu(bar, 0, "File",
			   {{"Open Resource...", 'EW06', 'O'},
				{"Import #defined...", 'EW07', 0},
				{"Synchronize...", 'EW09', 0},
				{NULL, 0, 0},
				{"Save As Resource...", 'EW05', 'S'},
				{"Save Into App...", 'EW08', 0},
				{NULL, 0, 0},
				{"About...", B_ABOUT_REQUESTED, 'A'},
				{NULL, 0, 0},
				{"Quit", B_QUIT_REQUESTED, 'Q'},
				// Appended after the original items: several languages side by side.
				{NULL, 0, 0},
				{"Open Language...", 'EW20', 'O', B_COMMAND_KEY | B_SHIFT_KEY},
				{"Open Message File...", 'EW04', 0},
				{"Save Message File...", 'EW03', 0}});
	ExpectMenu(bar, 1, "Item",
			   {{"New", 'EW00', 'N'},
				{"Delete", 'EW01', 'D'},
				// Appended: the translator's queue, then several languages side by side.
				{NULL, 0, 0},
				{"Find...", 'EW10', 'F'},
				{"Show Unfinished Only", 'EW11', 'U'},
				{"Next Unfinished", 'EW12', 'J'},
				{"Next Problem", 'EW13', 'J', B_COMMAND_KEY | B_SHIFT_KEY},
				{NULL, 0, 0},
				{"Reference Language...", 'EW22', 0},
				{"No Reference", 'EW23', 0},
				// Appended after those: nothing lost.
				{NULL, 0, 0},
				{"Undo", 'EW30', 'Z'},
				{"Redo", 'EW31', 'Z', B_COMMAND_KEY | B_SHIFT_KEY}});

	// The original items go to the window; picking a reference needs the application's
	// panel and readers.
	BMenu* items = bar->SubmenuAt(1);
	for (int32 i = 0; i < items->CountItems(); i++) {
		BMenuItem* item = items->ItemAt(i);
		if (item->Message() == NULL)
			continue;
		BLooper* looper = NULL;
		// This item is compared by messenger, as its command goes to the application; the others
		// must target the window object itself. The looper only takes Target's second result and
		// isn't checked.
		if (item->Message()->what == 'EW22')
			EXPECT_EQ(item->Messenger(), be_app_messenger) << item->Label();
		else
			EXPECT_EQ(item->Target(&looper), fEditor) << item->Label();
	}
}

TEST_F(EditorWindowLayoutTest, ListLiesOnePixelBelowTheMenuBar)
{
	BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
	float width, height;
	bar->GetPreferredSize(&width, &height);
	// Rules out a collapsed bar, with which the position checks below could pass while showing
	// nothing.
	EXPECT_GT(height, 10);
	EXPECT_FLOAT_EQ(bar->Frame().top, 0);
	EXPECT_FLOAT_EQ(bar->Frame().bottom, height) << "the bar takes its preferred height";

	// The bar's last pixel row is `height`, so the list starts on the next: a height of 18 would
	// put it at 19. Its right and bottom edges lie one past the window's bounds of 400 and 300.
	EXPECT_EQ(fList->Frame(), BRect(150, height + 1, 401, 301));
	EXPECT_EQ(fList->ResizingMode(), (uint32)(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM));
	EXPECT_TRUE((fList->Flags() & B_WILL_DRAW) != 0);
	EXPECT_EQ(fList->BorderStyle(), B_NO_BORDER);
	EXPECT_EQ(fList->LatchStyle(), 0);
	EXPECT_EQ(fList->SelectionMode(), B_SINGLE_SELECTION_LIST);
	EXPECT_EQ(fList->Color(B_COLOR_BACKGROUND), make_color(255, 255, 255, 0));
	EXPECT_EQ(fList->CountRows(), 0);
}

struct ExpectedColumn {
	const char* title;
	float width;
	int32 field;
};

TEST_F(EditorWindowLayoutTest, TwoEditableStringColumns)
{
	// In display order. Together the columns are 1700 wide while the list's frame spans 251 (401 -
	// 150), so the label column runs far beyond what is visible.
	const ExpectedColumn expected[] = {{"Item", 200, 0}, {"Label", 1500, 1}};
	ASSERT_EQ(fList->CountColumns(), 2);
	for (int32 i = 0; i < 2; i++) {
		BStringColumn* column = dynamic_cast<BStringColumn*>(fList->ColumnAt(i));
		ASSERT_NE(column, nullptr);
		EXPECT_STREQ(column->Title(), expected[i].title);
		EXPECT_FLOAT_EQ(column->Width(), expected[i].width);
		EXPECT_FLOAT_EQ(column->MinWidth(), 40);
		EXPECT_FLOAT_EQ(column->MaxWidth(), 5000);
		EXPECT_EQ(column->Truncation(), (uint32)B_TRUNCATE_END);
		EXPECT_EQ(column->Alignment(), B_ALIGN_LEFT);
		EXPECT_EQ(column->ColumnFlags(), 16u);
		EXPECT_EQ(column->EditFlags(), 1u);
		// Ties the column to the row field it shows: item texts are field 0 and labels field 1,
		// whatever place the column has on screen.
		EXPECT_EQ(column->LogicalFieldNum(), expected[i].field);
	}
}

// An expected text control. Left, top and right must match the frame; its bottom is only a lower
// limit, since the control's height depends on its font.
struct ExpectedControl {
	const char* name;
	BRect frame;
	const char* label;
	const char* text;
};

TEST_F(EditorWindowLayoutTest, HeaderControlsOnTheLeft)
{
	const ExpectedControl expected[] = {
		{"languagenameTC", BRect(5, 25, 145, 40), "Language:", "French"},
		{"languageindexTC", BRect(5, 45, 145, 60), "ID (0-49):", "0"}};
	for (const ExpectedControl& control : expected) {
		BTextControl* view = dynamic_cast<BTextControl*>(fEditor->FindView(control.name));
		ASSERT_NE(view, nullptr) << control.name;
		EXPECT_FLOAT_EQ(view->Frame().left, control.frame.left) << control.name;
		EXPECT_FLOAT_EQ(view->Frame().top, control.frame.top) << control.name;
		EXPECT_FLOAT_EQ(view->Frame().right, control.frame.right) << control.name;
		EXPECT_GE(view->Frame().bottom, control.frame.bottom) << control.name;
		EXPECT_STREQ(view->Label(), control.label);
		EXPECT_STREQ(view->Text(), control.text);
		EXPECT_EQ(view->Message(), nullptr) << control.name << " sends nothing";
		EXPECT_EQ(view->ResizingMode(), (uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP));
		EXPECT_TRUE((view->Flags() & B_WILL_DRAW) != 0) << control.name;
		// The flag may sit on the control or on the text view inside it; either one satisfies the
		// check.
		EXPECT_TRUE((view->Flags() & B_NAVIGABLE) != 0 ||
					(view->TextView()->Flags() & B_NAVIGABLE) != 0)
			<< control.name << " can be reached with Tab";
		// The kit places the divider on whole pixels.
		EXPECT_NEAR(view->Divider(), view->StringWidth(control.label) + 3, 1) << control.name;
	}
}

TEST_F(EditorWindowLayoutTest, ResizingGrowsTheListAndKeepsTheControls)
{
	// The window's own thread has to handle the resize, and it can't while this thread holds the
	// lock. Sync then waits until the window has answered.
	fEditor->Unlock();
	Show(fEditor);
	fDisplay.Resize(Token(fEditor), 600, 450);
	ASSERT_TRUE(Sync(fEditor));
	// Taken again for reading the frames, and for TearDown, which unlocks once.
	ASSERT_TRUE(fEditor->Lock());
	BRect list = fList->Frame();
	EXPECT_FLOAT_EQ(list.left, 150);
	// The window grows by 200 and 150, and the list's far edges move with it: 401 + 200 and 301 +
	// 150. Its left edge stays put.
	EXPECT_FLOAT_EQ(list.right, 601);
	EXPECT_FLOAT_EQ(list.bottom, 451);
	BView* name = fEditor->FindView("languagenameTC");
	BView* slot = fEditor->FindView("languageindexTC");
	EXPECT_FLOAT_EQ(name->Frame().left, 5);
	EXPECT_FLOAT_EQ(name->Frame().top, 25);
	EXPECT_FLOAT_EQ(name->Frame().right, 145);
	EXPECT_FLOAT_EQ(slot->Frame().top, 45);
	EXPECT_FLOAT_EQ(slot->Frame().right, 145);
	BView* bar = fEditor->FindView("mainMB");
	EXPECT_FLOAT_EQ(bar->Frame().top, 0);
	// The list still starts right under the bar, so the added height went into the list and not
	// into the bar or a gap.
	EXPECT_FLOAT_EQ(list.top, bar->Frame().bottom + 1);
}

} // namespace
