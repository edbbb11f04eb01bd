// Menus as data: items and submenus in order, lookup by label and command, targets,
// enabling, marking, shortcuts; invoking an item sends a copy of its message with the
// fields the platform adds; a menu bar's size follows the menu font.

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include "EditingTestSupport.h"

#include <cmath>

namespace {

// The codes differ from each other, so the catcher can tell by what alone which item spoke.
const uint32 kOpen = 'EW06';
const uint32 kImport = 'EW07';
const uint32 kQuit = 'EW08'; // not B_QUIT_REQUESTED, which would end the catcher
const uint32 kNew = 'EW00';

// The editor's File menu, as far as these tests need it.
BMenu*
MakeFileMenu()
{
	// The tests rely on these positions: 0 Open, 1 Import, 2 separator, 3 Recent, 4 separator, 5
	// Quit. The caller owns the menu and deletes it with its items, unless a menu bar takes it
	// over.
	BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
	file->AddItem(new BMenuItem("Open Resource...", new BMessage(kOpen), 'O'));
	file->AddItem(new BMenuItem("Import #defined...", new BMessage(kImport)));
	file->AddSeparatorItem();
	BMenu* recent = new BMenu("Recent");
	recent->AddItem(new BMenuItem("New", new BMessage(kNew), 'N', B_SHIFT_KEY));
	file->AddItem(recent);
	file->AddSeparatorItem();
	file->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
	return file;
}

TEST(Menu, ItemsAndSubmenusKeepTheirOrder)
{
	BMenu* file = MakeFileMenu();
	ASSERT_EQ(file->CountItems(), 6);
	EXPECT_STREQ(file->ItemAt(0)->Label(), "Open Resource...");
	EXPECT_EQ(dynamic_cast<BSeparatorItem*>(file->ItemAt(2)) != NULL, true);
	EXPECT_STREQ(file->ItemAt(3)->Label(), "Recent") << "a submenu's item takes its name";
	EXPECT_NE(file->SubmenuAt(3), (BMenu*)NULL);
	EXPECT_EQ(file->SubmenuAt(3)->Supermenu(), file);
	EXPECT_EQ(file->SubmenuAt(3)->Superitem(), file->ItemAt(3));
	// With six items, 6 is the first index past the end and gives NULL.
	EXPECT_EQ(file->ItemAt(6), (BMenuItem*)NULL);
	EXPECT_EQ(file->IndexOf(file->ItemAt(5)), 5);
	EXPECT_EQ(file->IndexOf(file->SubmenuAt(3)), 3);
	EXPECT_EQ(file->ItemAt(0)->Menu(), file);

	// Adding at 0 moves the other items down by one. A refused AddItem takes nothing over, which
	// is why the test deletes far itself.
	BMenuItem* first = new BMenuItem("First", NULL);
	EXPECT_TRUE(file->AddItem(first, 0));
	EXPECT_EQ(file->ItemAt(0), first);
	EXPECT_FALSE(file->AddItem(first)) << "an item is in one menu only";
	BMenuItem* far = new BMenuItem("Far", NULL);
	EXPECT_FALSE(file->AddItem(far, 99)) << "past the end";
	EXPECT_FALSE(file->AddItem(far, -1));
	delete far;
	// RemoveItem hands the item back without deleting it, so first needs a delete of its own
	// besides the menu's.
	EXPECT_TRUE(file->RemoveItem(first));
	EXPECT_EQ(first->Menu(), (BMenu*)NULL);
	delete first;
	delete file;
}

TEST(Menu, FindItemLooksByLabelAndByCommandIntoSubmenus)
{
	BMenu* file = MakeFileMenu();
	EXPECT_EQ(file->FindItem("Quit"), file->ItemAt(5));
	EXPECT_EQ(file->FindItem(kOpen), file->ItemAt(0));
	// "New" is not in the File menu itself but in Recent, so the search has to go down into the
	// submenu, by label here and by command below.
	BMenuItem* nested = file->FindItem("New");
	ASSERT_NE(nested, (BMenuItem*)NULL);
	EXPECT_EQ(nested->Menu(), file->SubmenuAt(3));
	EXPECT_EQ(file->FindItem(kNew), nested);
	EXPECT_EQ(file->FindItem("Missing"), (BMenuItem*)NULL);
	EXPECT_EQ(file->FindItem((uint32)'none'), (BMenuItem*)NULL);
	// The cast picks the search by label; a bare NULL could just as well be taken for a command
	// number.
	EXPECT_EQ(file->FindItem((const char*)NULL), (BMenuItem*)NULL);
	delete file;
}

TEST(Menu, ShortcutsCarryTheCommandKey)
{
	BMenu* file = MakeFileMenu();
	uint32 modifiers = 0;
	EXPECT_EQ(file->ItemAt(0)->Shortcut(&modifiers), 'O');
	EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);
	// The item was made with B_SHIFT_KEY alone; the command key is added to whatever modifiers are
	// given.
	EXPECT_EQ(file->FindItem("New")->Shortcut(&modifiers), 'N');
	EXPECT_EQ(modifiers, (uint32)(B_COMMAND_KEY | B_SHIFT_KEY));
	EXPECT_EQ(file->ItemAt(1)->Shortcut(&modifiers), 0);
	// The variable still held command and shift from the call before, so an item without a
	// shortcut must write the zero itself.
	EXPECT_EQ(modifiers, 0u);
	delete file;
}

TEST(Menu, MessageAndCommandAreTheItemsOwn)
{
	BMenuItem item("Open", new BMessage(kOpen));
	EXPECT_EQ(item.Command(), kOpen);
	ASSERT_NE(item.Message(), (BMessage*)NULL);
	EXPECT_EQ(item.Message()->what, kOpen);
	// The item owns its message and frees the old one when it gets a new one, so the test deletes
	// neither.
	item.SetMessage(new BMessage(kQuit));
	EXPECT_EQ(item.Command(), kQuit);
	BMenuItem none("None", NULL);
	EXPECT_EQ(none.Command(), 0u);
}

// An item counts as enabled only if it and every menu above it are. Switching a menu off leaves
// the flags of its items alone, so they come back by themselves when it is switched on again.
TEST(Menu, EnablingFollowsTheMenusAbove)
{
	BMenu* file = MakeFileMenu();
	BMenuItem* nested = file->FindItem("New");
	EXPECT_TRUE(nested->IsEnabled());
	file->SubmenuAt(3)->SetEnabled(false);
	EXPECT_FALSE(nested->IsEnabled());
	EXPECT_FALSE(file->ItemAt(3)->IsEnabled()) << "the submenu's item shows it";
	// The submenu is switched on again first, so that what disables the nested item next can only
	// be the File menu, two levels up.
	file->SubmenuAt(3)->SetEnabled(true);
	file->SetEnabled(false);
	EXPECT_FALSE(nested->IsEnabled());
	EXPECT_FALSE(file->ItemAt(0)->IsEnabled());
	file->SetEnabled(true);
	file->ItemAt(0)->SetEnabled(false);
	EXPECT_FALSE(file->ItemAt(0)->IsEnabled());
	EXPECT_TRUE(file->ItemAt(1)->IsEnabled());
	BSeparatorItem* separator = dynamic_cast<BSeparatorItem*>(file->ItemAt(2));
	separator->SetEnabled(true);
	EXPECT_FALSE(separator->IsEnabled()) << "a separator never is";
	delete file;
}

TEST(Menu, MarkingAndRadioMode)
{
	BMenu menu("Size");
	for (const char* label : {"Small", "Medium", "Large"})
		menu.AddItem(new BMenuItem(label, NULL));
	menu.ItemAt(0)->SetMarked(true);
	menu.ItemAt(2)->SetMarked(true);
	EXPECT_TRUE(menu.ItemAt(0)->IsMarked()) << "without radio mode, marks add up";
	// Of several marked items FindMarked gives the first in menu order.
	EXPECT_EQ(menu.FindMarked(), menu.ItemAt(0));
	menu.SetRadioMode(true);
	// In radio mode marking one item clears all the others, so both older marks go, not only the
	// one FindMarked would have found.
	menu.ItemAt(1)->SetMarked(true);
	EXPECT_FALSE(menu.ItemAt(0)->IsMarked());
	EXPECT_TRUE(menu.ItemAt(1)->IsMarked());
	EXPECT_FALSE(menu.ItemAt(2)->IsMarked());
	EXPECT_EQ(menu.FindMarked(), menu.ItemAt(1));
}

class MenuInvoking : public EditingTest {
protected:
	void SetUp() override
	{
		EditingTest::SetUp();
		fCatcher = new MessageRecorder("catcher");
		fCatcher->Run();
	}

	// The catcher stops last, so it can still take whatever is sent while the base class tears
	// down.
	void TearDown() override
	{
		EditingTest::TearDown();
		fCatcher->Stop();
	}

	MessageRecorder* fCatcher = NULL;
};

TEST_F(MenuInvoking, InvokeSendsACopyWithWhenSourceAndIndex)
{
	BMenu* file = MakeFileMenu();
	EXPECT_EQ(file->SetTargetForItems(BMessenger(fCatcher)), B_OK);
	BMenuItem* quit = file->ItemAt(5);
	// Added to the item's own message, this field has to turn up in the copy that is sent.
	quit->Message()->AddString("kept", "yes");
	EXPECT_EQ(quit->Invoke(), B_OK);
	EXPECT_EQ(quit->Invoke(), B_OK);
	BMessage sent;
	ASSERT_TRUE(fCatcher->WaitFor(kQuit, &sent));
	int64 when = 0;
	void* source = NULL;
	int32 index = -1;
	const char* kept = NULL;
	EXPECT_EQ(sent.FindInt64("when", &when), B_OK);
	EXPECT_GT(when, 0);
	EXPECT_EQ(sent.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, (void*)quit);
	EXPECT_EQ(sent.FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 5);
	EXPECT_EQ(sent.FindString("kept", &kept), B_OK);
	EXPECT_STREQ(kept, "yes");
	// The platform's fields go into the copy only; otherwise a second Invoke would start from a
	// message that already carries them.
	EXPECT_FALSE(quit->Message()->HasData("when", B_INT64_TYPE))
		<< "the item's own message is untouched";
	// Invoke posted both before it returned.
	ASSERT_TRUE(fCatcher->Sync());
	EXPECT_EQ(fCatcher->Count(kQuit), 2);
	delete file;
}

// A handler is reached through its looper. The catcher has one, while a handler in no looper
// cannot be addressed and is refused.
TEST_F(MenuInvoking, SetTargetForItemsTakesAHandlerAndLeavesSubmenus)
{
	BMenu* file = MakeFileMenu();
	EXPECT_EQ(file->SetTargetForItems(fCatcher), B_OK);
	EXPECT_EQ(file->ItemAt(0)->Target(), (BHandler*)fCatcher);
	// The target was set on the File menu's direct items only; those of a submenu need a call on
	// the submenu itself.
	EXPECT_FALSE(file->FindItem("New")->Messenger().IsValid());
	BHandler loose("loose");
	EXPECT_NE(file->SetTargetForItems(&loose), B_OK) << "a handler in no looper";
	delete file;
}

TEST_F(MenuInvoking, ADisabledItemSendsNothing)
{
	BMenu* file = MakeFileMenu();
	file->SetTargetForItems(BMessenger(fCatcher));
	file->ItemAt(0)->SetEnabled(false);
	EXPECT_NE(file->ItemAt(0)->Invoke(), B_OK);
	// The enabled item is invoked second and has the same target. Once its message has arrived,
	// one sent earlier by the disabled item would have arrived too, so the count of zero is
	// conclusive.
	file->ItemAt(1)->Invoke();
	ASSERT_TRUE(fCatcher->WaitFor(kImport));
	EXPECT_EQ(fCatcher->Count(kOpen), 0);
	delete file;
}

TEST_F(MenuInvoking, WithoutATargetAnItemSpeaksToTheWindowOfItsBar)
{
	// The items get no target here, so the message must reach the window the bar is in. The window
	// passes kImport on to the catcher, where the test can wait for it.
	class CommandWindow : public BWindow {
	public:
		CommandWindow(MessageRecorder* catcher)
			: BWindow(BRect(100, 100, 299, 199), "commands", B_TITLED_WINDOW, 0), fCatcher(catcher)
		{
		}
		void MessageReceived(BMessage* message) override
		{
			if (message->what == kImport)
				BMessenger(fCatcher).SendMessage(message);
			else
				BWindow::MessageReceived(message);
		}
		MessageRecorder* fCatcher;
	};
	fWindow = MakeWindow<CommandWindow>(fCatcher);
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "mainMB");
	// The bar takes the menu over, so this test does not delete it.
	bar->AddItem(MakeFileMenu());
	fWindow->AddChild(bar);
	Show(fWindow);
	WithLock(fWindow, [&] { bar->FindItem(kImport)->Invoke(); });
	EXPECT_TRUE(fCatcher->WaitFor(kImport));
}

TEST_F(EditingTest, AMenuBarTakesItsPreferredHeightAndItsParentsWidth)
{
	OpenWindow();
	// The bar starts with an empty frame, so the size checked below is one it worked out for
	// itself.
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "mainMB");
	fPanel->AddChild(bar);
	bar->AddItem(MakeFileMenu());
	bar->AddItem(new BMenu("Item"));
	float width;
	float height;
	bar->GetPreferredSize(&width, &height);
	font_height font;
	be_plain_font->GetHeight(&font);
	// Height is bottom minus top, one less than the rows covered, hence the + 1. If the text needs
	// 15 rows, a height from 16 to 25 passes.
	EXPECT_GE(height + 1, std::ceil(font.ascent + font.descent) + 2)
		<< "the menu font's text fits, with room";
	EXPECT_LE(height, std::ceil(font.ascent + font.descent) + 10);
	EXPECT_EQ(bar->Frame().Height(), height);
	EXPECT_EQ(bar->Frame().Width(), fPanel->Bounds().Width());
	// The preferred width is that of the titles with some room, less than the panel's, although
	// the bar's frame fills the panel.
	EXPECT_GT(width, bar->StringWidth("FileItem"));
	EXPECT_LT(width, fPanel->Bounds().Width());

	// The titles lie side by side, the first at the left.
	BRect file = bar->ItemAt(0)->Frame();
	BRect item = bar->ItemAt(1)->Frame();
	EXPECT_LT(file.left, 5);
	// Right edges are inclusive, so the next title starts one pixel further on with no gap.
	EXPECT_EQ(item.left, file.right + 1);

	// Following the window as it grows.
	Show(fWindow);
	fDisplay.Resize(Token(fWindow), 500, 300);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [&] {
		EXPECT_EQ(bar->Frame().Width(), 500);
		EXPECT_EQ(bar->Frame().Height(), height);
	});
}

// The last constructor argument, false, turns off fitting the bar to its parent: neither attaching
// it nor adding a menu may change the frame.
TEST(Menu, ABarThatDoesNotFitKeepsItsFrame)
{
	BWindow* window = new BWindow(BRect(100, 100, 399, 299), "fixed", B_TITLED_WINDOW, 0);
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 99, 29), "fixedMB", B_FOLLOW_LEFT | B_FOLLOW_TOP,
								 B_ITEMS_IN_ROW, false);
	window->AddChild(bar);
	bar->AddItem(new BMenu("File"));
	EXPECT_EQ(bar->Frame(), BRect(0, 0, 99, 29));
	EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
	// A window is ended with Quit, which needs the lock and deletes the window; it must not be
	// deleted directly.
	window->Lock();
	window->Quit();
}

} // namespace
