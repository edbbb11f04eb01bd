// Menus at work, driven by posted mouse and key messages: a click on a title opens the
// menu in a window of its own below it; a click on an item sends the item's message to
// its target and closes the menu; Escape, a click elsewhere or another window taking the
// keyboard close it without a message; the arrow keys and Enter work in the open menu;
// the shortcuts work with the menu closed or open, and while a text view has the focus.

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextView.h>

#include "EditingTestSupport.h"

#include <set>

namespace {

// In the fixture's two menus every item that has a message has a code of its own, so the catcher
// can tell which one was chosen.
const uint32 kOpen = 'EW06';
const uint32 kImport = 'EW07';
const uint32 kSynchronize = 'EW09';
const uint32 kSave = 'EW05';
const uint32 kAbout = '_ABR';
const uint32 kNew = 'EW00';
const uint32 kDelete = 'EW01';
const uint32 kDeep = 'deep';

// Counts what the window is told about menus.
class MenuWindowUnderTest : public BWindow {
public:
	MenuWindowUnderTest()
		: BWindow(BRect(100, 100, 500, 400), "Corvax Language Manager", B_DOCUMENT_WINDOW,
				  B_ASYNCHRONOUS_CONTROLS)
	{
	}

	void MenusBeginning() override { beginnings++; }
	void MenusEnded() override { endings++; }

	// The window's thread changes both counters, so read them with the window locked, as
	// Beginnings and Endings do.
	int32 beginnings = 0;
	int32 endings = 0;
};

class MenuTracking : public EditingTest {
protected:
	// The tests rely on these positions. File: 0 Open, 1 Import, 2 Synchronize, 3 separator, 4
	// Save, 5 separator, 6 About. Item: 0 New, 1 Delete. fMain and fWindow are the same window;
	// fMain only gives access to the counters.
	void SetUp() override
	{
		EditingTest::SetUp();
		fCatcher = new MessageRecorder("catcher");
		fCatcher->Run();
		fWindow = fMain = MakeWindow<MenuWindowUnderTest>();
		fPanel = new BView(fWindow->Bounds(), "EW_mainV", B_FOLLOW_ALL, B_WILL_DRAW);
		fPanel->SetViewColor(216, 216, 216);
		fWindow->AddChild(fPanel);

		fBar = new BMenuBar(BRect(0, 0, 0, 0), "mainMB", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
							B_ITEMS_IN_ROW, true);
		fPanel->AddChild(fBar);
		fFile = new BMenu("File", B_ITEMS_IN_COLUMN);
		fFile->AddItem(new BMenuItem("Open Resource...", new BMessage(kOpen), 'O'));
		fFile->AddItem(new BMenuItem("Import #defined...", new BMessage(kImport)));
		fFile->AddItem(new BMenuItem("Synchronize...", new BMessage(kSynchronize)));
		fFile->AddSeparatorItem();
		fFile->AddItem(new BMenuItem("Save As Resource...", new BMessage(kSave), 'S'));
		fFile->AddSeparatorItem();
		fFile->AddItem(new BMenuItem("About...", new BMessage(kAbout), 'A'));
		fItem = new BMenu("Item", B_ITEMS_IN_COLUMN);
		fItem->AddItem(new BMenuItem("New", new BMessage(kNew), 'N'));
		fItem->AddItem(new BMenuItem("Delete", new BMessage(kDelete), 'D'));
		fBar->AddItem(fFile);
		fBar->AddItem(fItem);
		// File is targeted through a messenger and Item through a handler, so the tests cover both
		// ways.
		fFile->SetTargetForItems(BMessenger(fCatcher));
		fItem->SetTargetForItems(fCatcher);

		// The text view lies below the bar, and the point 200, 48 that several tests click is
		// inside it.
		fText = new BTextView(BRect(160, 40, 390, 56), "textTV", BRect(2, 0, 228, 16),
							  B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
		fText->SetWordWrap(false);
		fPanel->AddChild(fText);
		ShowAndActivate();
	}

	void TearDown() override
	{
		EditingTest::TearDown();
		fCatcher->Stop();
	}

	// An item's frame is in the bar's coordinates, and ConvertToParent turns it into the panel's.
	// The panel fills the window from its left top corner, so these are also the window
	// coordinates that Click takes.
	BPoint TitleCenter(int32 index)
	{
		BPoint center;
		WithLock(fWindow, [&] {
			BRect frame = fBar->ItemAt(index)->Frame();
			center = fBar->ConvertToParent(
				BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
		});
		return center;
	}

	// The middle of an item of an open menu, in its window's coordinates.
	BPoint ItemCenter(BMenu* menu, int32 index)
	{
		BPoint center;
		WithLock(fWindow, [&] {
			float width;
			float height;
			// The width and height are dropped; the result comes from the item's frame, read after
			// the menu has been asked for its size.
			menu->GetPreferredSize(&width, &height);
			BRect frame = menu->ItemAt(index)->Frame();
			center = BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		});
		return center;
	}

	std::set<int32> Existing()
	{
		std::vector<int32> windows = fDisplay.Windows();
		return std::set<int32>(windows.begin(), windows.end());
	}

	// A window with that title shown after `before` was taken; -1 after the timeout.
	int32 WaitForNewWindow(const char* title, const std::set<int32>& before)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			for (int32 token : fDisplay.Windows()) {
				BPrivate::TestDisplay::WindowInfo info;
				// A window may go between the listing and GetWindow, so info is read only when
				// that call succeeds. The title alone would not do, as a menu opened before can
				// have the same one; tokens in `before` are passed over.
				if (before.count(token) == 0 && fDisplay.GetWindow(token, &info) && info.shown &&
					info.attributes.title == title)
					return token;
			}
			snooze(1000);
		}
		return -1;
	}

	int32 OpenByClick(int32 index, const char* title)
	{
		// The windows have to be noted before the click. Taken later, the set could already hold
		// the new menu, and the wait would run into its timeout.
		std::set<int32> before = Existing();
		Click(TitleCenter(index));
		int32 token = WaitForNewWindow(title, before);
		// This check does not end the test, and the token may be -1, so callers assert on it
		// before using it.
		EXPECT_GE(token, 0) << "no menu window \"" << title << "\"";
		return token;
	}

	BRect ScreenFrame(int32 token)
	{
		BPrivate::TestDisplay::WindowInfo info;
		EXPECT_TRUE(fDisplay.GetWindow(token, &info));
		return info.attributes.frame;
	}

	bool Gone(int32 token) { return fDisplay.WaitForWindowGone(token, kTimeout); }

	// A key pressed in a menu's window. The release may find the window gone: the press
	// can close it.
	void PressIn(int32 token, char byte, int32 modifiers = 0)
	{
		Key key = Press(byte, modifiers);
		// Post leaves the message with the caller, so each one is deleted here after posting.
		BMessage* down = MakeKey(B_KEY_DOWN, key);
		EXPECT_EQ(fDisplay.Post(token, down), B_OK);
		delete down;
		BMessage* up = MakeKey(B_KEY_UP, key);
		fDisplay.Post(token, up);
		delete up;
	}

	// Waits until the main window has handled what the menu told it, and the catcher
	// what the window sent on: what the catcher has not counted by then never came.
	void Settle()
	{
		// What the window handles in the first round may post something more to itself, which the
		// second round takes in. The catcher comes last because messages run from the window to
		// it.
		EXPECT_TRUE(Sync(fWindow));
		EXPECT_TRUE(Sync(fWindow));
		EXPECT_TRUE(fCatcher->Sync());
	}

	int32 Beginnings()
	{
		int32 count = 0;
		WithLock(fWindow, [&] { count = fMain->beginnings; });
		return count;
	}

	int32 Endings()
	{
		int32 count = 0;
		WithLock(fWindow, [&] { count = fMain->endings; });
		return count;
	}

	MessageRecorder* fCatcher = NULL;
	MenuWindowUnderTest* fMain = NULL;
	BMenuBar* fBar = NULL;
	BMenu* fFile = NULL;
	BMenu* fItem = NULL;
	BTextView* fText = NULL;
};

TEST_F(MenuTracking, AClickOnATitleOpensItsMenuBelowIt)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	BRect frame = ScreenFrame(menu);
	WithLock(fWindow, [&] {
		BRect title = fBar->ConvertToScreen(fBar->ItemAt(0)->Frame());
		EXPECT_EQ(frame.left, title.left);
		// The menu hangs below the whole bar, not just below its title: it starts one pixel past
		// the bar's inclusive bottom edge.
		EXPECT_EQ(frame.top, fBar->ConvertToScreen(fBar->Bounds()).bottom + 1);
		EXPECT_TRUE(fBar->ItemAt(0)->IsSelected());
		EXPECT_EQ(fMain->beginnings, 1);
	});
	float width;
	float height;
	WithLock(fWindow, [&] { fFile->GetPreferredSize(&width, &height); });
	// The menu's window is exactly as large as the menu wants to be, with no border counted in.
	EXPECT_EQ(frame.Width(), width);
	EXPECT_EQ(frame.Height(), height);
	PressIn(menu, B_ESCAPE);
	EXPECT_TRUE(Gone(menu));
}

TEST_F(MenuTracking, AClickOnAnItemSendsItsMessageAndClosesTheMenu)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	ASSERT_EQ(fDisplay.Click(menu, ItemCenter(fFile, 1)), B_OK);
	BMessage sent;
	ASSERT_TRUE(fCatcher->WaitFor(kImport, &sent));
	EXPECT_TRUE(Gone(menu));
	int64 when = 0;
	void* source = NULL;
	int32 index = -1;
	EXPECT_EQ(sent.FindInt64("when", &when), B_OK);
	EXPECT_EQ(sent.FindPointer("source", &source), B_OK);
	EXPECT_EQ(sent.FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 1);
	// The menu's window can be gone before the main window has handled the end of the menu, so the
	// selection, the count of endings and the activation are checked only after Settle.
	Settle();
	WithLock(fWindow, [&] {
		EXPECT_EQ(source, (void*)fFile->ItemAt(1));
		EXPECT_FALSE(fBar->ItemAt(0)->IsSelected());
		EXPECT_EQ(fMain->endings, 1);
		EXPECT_TRUE(fWindow->IsActive()) << "the keyboard came back";
	});
	// Exactly one message: the click must not choose the item on the press and again on the
	// release.
	EXPECT_EQ(fCatcher->CountAll(), 1);
}

TEST_F(MenuTracking, AnItemOfAMenuTargetedByHandlerReachesIt)
{
	int32 menu = OpenByClick(1, "Item");
	ASSERT_GE(menu, 0);
	ASSERT_EQ(fDisplay.Click(menu, ItemCenter(fItem, 1)), B_OK);
	EXPECT_TRUE(fCatcher->WaitFor(kDelete));
	EXPECT_TRUE(Gone(menu));
}

TEST_F(MenuTracking, EscapeClosesTheMenuWithoutAMessage)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	PressIn(menu, B_ESCAPE);
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
	EXPECT_EQ(Endings(), 1);
}

TEST_F(MenuTracking, AClickElsewhereClosesTheMenuAndDoesNothingElse)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	// While a menu is open this click only closes it; the text view must not get the focus from
	// it.
	Click(BPoint(200, 48)); // on the text view
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
	WithLock(fWindow, [&] {
		EXPECT_FALSE(fText->IsFocus()) << "the click was the menu's";
		EXPECT_FALSE(fBar->ItemAt(0)->IsSelected());
	});
	// The next click is the view's again.
	Click(BPoint(200, 48));
	WithLock(fWindow, [&] { EXPECT_TRUE(fText->IsFocus()); });
}

TEST_F(MenuTracking, AnotherWindowTakingTheKeyboardClosesTheMenu)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	// No click is involved here: the menu's window loses the keyboard to the main window, and that
	// alone has to close it.
	fDisplay.ActivateWindow(Token(fWindow));
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

TEST_F(MenuTracking, AClickOnTheOpenTitleClosesIt)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	// The second click on the title must not close the menu and open it again at once, so there is
	// one ending and no window left.
	Click(TitleCenter(0));
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(Endings(), 1);
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

// A menu opened by a click has nothing selected, so the first Down takes Open. The next two go to
// Import and Synchronize, Up goes back to Import, and Enter chooses it.
TEST_F(MenuTracking, ArrowKeysAndEnterChooseInTheOpenMenu)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	PressIn(menu, B_DOWN_ARROW);
	PressIn(menu, B_DOWN_ARROW);
	PressIn(menu, B_DOWN_ARROW);
	PressIn(menu, B_UP_ARROW);
	PressIn(menu, B_ENTER);
	EXPECT_TRUE(fCatcher->WaitFor(kImport));
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 1);
}

TEST_F(MenuTracking, UpFromTheTopWrapsPastSeparatorsToTheLastItem)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	// With nothing selected, Up starts from the end at About, index 6. The second Up skips the
	// separator at 5 and lands on Save at 4.
	PressIn(menu, B_UP_ARROW);
	PressIn(menu, B_UP_ARROW);
	PressIn(menu, B_ENTER);
	EXPECT_TRUE(fCatcher->WaitFor(kSave)) << "About, then over the separator to Save";
	EXPECT_TRUE(Gone(menu));
}

TEST_F(MenuTracking, RightOpensTheNextMenuWithItsFirstItemReady)
{
	int32 file = OpenByClick(0, "File");
	ASSERT_GE(file, 0);
	// Noted while File is open, so that only the window of the next menu counts as new.
	std::set<int32> before = Existing();
	PressIn(file, B_RIGHT_ARROW);
	int32 item = WaitForNewWindow("Item", before);
	ASSERT_GE(item, 0);
	EXPECT_TRUE(Gone(file));
	// Enter comes without an arrow key before it: a menu reached by the keyboard has its first
	// item selected already, unlike one opened by a click.
	PressIn(item, B_ENTER);
	EXPECT_TRUE(fCatcher->WaitFor(kNew));
	EXPECT_TRUE(Gone(item));
}

TEST_F(MenuTracking, PressingOnATitleAndReleasingOnAnItemChoosesIt)
{
	BPoint title = TitleCenter(0);
	std::set<int32> before = Existing();
	PostMouse(B_MOUSE_DOWN, title, B_PRIMARY_MOUSE_BUTTON);
	int32 menu = WaitForNewWindow("File", before);
	ASSERT_GE(menu, 0);
	// The menu window lies over the main window; the pointer stays with the bar.
	BPoint item = ScreenFrame(menu).LeftTop() + ItemCenter(fFile, 4);
	// The item's centre is in the menu window's coordinates. Adding that window's left top makes
	// it a screen point, and taking off the main window's makes it a point in the main window.
	// With the main window at 100, 100, screen point 130, 200 becomes 30, 100.
	BPoint inWindow = item - fWindow->Frame().LeftTop();
	// The button stays down through both moves, first 30 pixels above the item and then on it.
	// Only the item under the pointer at the release may be chosen.
	PostMouse(B_MOUSE_MOVED, inWindow + BPoint(0, -30), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_MOVED, inWindow, B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_UP, inWindow, 0);
	EXPECT_TRUE(fCatcher->WaitFor(kSave));
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 1);
}

TEST_F(MenuTracking, ReleasingAPressOutsideEveryMenuClosesIt)
{
	std::set<int32> before = Existing();
	PostMouse(B_MOUSE_DOWN, TitleCenter(0), B_PRIMARY_MOUSE_BUTTON);
	int32 menu = WaitForNewWindow("File", before);
	ASSERT_GE(menu, 0);
	// This point is still in the main window but off the bar and the menu, so the release chooses
	// nothing and the menu closes.
	PostMouse(B_MOUSE_MOVED, BPoint(390, 250), B_PRIMARY_MOUSE_BUTTON);
	PostMouse(B_MOUSE_UP, BPoint(390, 250), 0);
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

TEST_F(MenuTracking, MovingOverAnotherTitleOpensItsMenuInstead)
{
	int32 file = OpenByClick(0, "File");
	ASSERT_GE(file, 0);
	std::set<int32> before = Existing();
	// No button is held: with one menu open, passing over another title is enough to change menus.
	EXPECT_EQ(fDisplay.MoveMouse(Token(fWindow), TitleCenter(1)), B_OK);
	int32 item = WaitForNewWindow("Item", before);
	ASSERT_GE(item, 0);
	EXPECT_TRUE(Gone(file));
	Settle();
	WithLock(fWindow, [&] {
		EXPECT_TRUE(fBar->ItemAt(1)->IsSelected());
		EXPECT_FALSE(fBar->ItemAt(0)->IsSelected());
		// Going from one menu to the next is neither an end nor a new beginning for the window; it
		// hears of the end only when the last menu closes.
		EXPECT_EQ(fMain->beginnings, 1) << "still the same spell in the menus";
		EXPECT_EQ(fMain->endings, 0);
	});
	PressIn(item, B_ESCAPE);
	EXPECT_TRUE(Gone(item));
}

TEST_F(MenuTracking, ADisabledItemTakesNoClick)
{
	WithLock(fWindow, [&] { fFile->ItemAt(1)->SetEnabled(false); });
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	ASSERT_EQ(fDisplay.Click(menu, ItemCenter(fFile, 1)), B_OK);
	ASSERT_EQ(fDisplay.Click(menu, ItemCenter(fFile, 3)), B_OK); // the separator
	// Neither click may close the menu. Had one done so, posting Escape to its window would fail
	// in PressIn.
	PressIn(menu, B_ESCAPE);
	EXPECT_TRUE(Gone(menu));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

TEST_F(MenuTracking, AShortcutWorksWithTheMenuClosed)
{
	// The key comes as a small 'o' while the item was given 'O': the case of the letter does not
	// matter to the shortcut.
	Type({Press('o', kCtrl)});
	EXPECT_TRUE(fCatcher->WaitFor(kOpen));
	Type({Press('n', kCtrl)});
	EXPECT_TRUE(fCatcher->WaitFor(kNew));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 2);
}

TEST_F(MenuTracking, AShortcutWorksWhileATextViewHasTheFocus)
{
	WithLock(fWindow, [&] { fText->MakeFocus(true); });
	TypeText("ab");
	Type({Press('s', kCtrl), Press('a', kCtrl)});
	EXPECT_TRUE(fCatcher->WaitFor(kSave));
	EXPECT_TRUE(fCatcher->WaitFor(kAbout)) << "the menu's Ctrl+A, not select-all";
	// Both ends at 2 mean a caret behind "ab" with nothing selected. Select-all would have given 0
	// and 2, and a typed letter would have changed the text.
	EXPECT_EQ(StateOf(fText), (TextState{"ab", 2, 2}));
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 2);
}

TEST_F(MenuTracking, AShortcutWorksWhileAMenuIsOpen)
{
	int32 file = OpenByClick(0, "File");
	ASSERT_GE(file, 0);
	// The key goes to the File menu's window, yet the item belongs to the other menu, so the
	// search must cover the whole bar and not only the open menu.
	PressIn(file, 'd', kCtrl);
	EXPECT_TRUE(fCatcher->WaitFor(kDelete)) << "an item of the other menu";
	EXPECT_TRUE(Gone(file));
}

TEST_F(MenuTracking, AShortcutNeedsItsModifiersAndAnEnabledItem)
{
	WithLock(fWindow, [&] {
		// New now wants Shift as well, so Ctrl+N alone finds nothing, and Ctrl+O finds only a
		// disabled item. Neither may send.
		fItem->ItemAt(0)->SetShortcut('N', B_SHIFT_KEY);
		fFile->ItemAt(0)->SetEnabled(false);
	});
	Type({Press('n', kCtrl), Press('o', kCtrl)});
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
	Type({Press('N', kCtrl | B_SHIFT_KEY)});
	EXPECT_TRUE(fCatcher->WaitFor(kNew));
}

TEST_F(MenuTracking, ShortcutsFollowTheItems)
{
	WithLock(fWindow, [&] {
		// The cast picks the removal by index, since a bare 0 could also be a null item pointer.
		// The removed item comes back to the caller, who deletes it.
		delete fFile->RemoveItem((int32)0);
		fItem->AddItem(new BMenuItem("Open Later", new BMessage(kSynchronize), 'L'), 0);
		// SetUp targeted only the items that were there then, so an item added later needs its own
		// target.
		fItem->ItemAt(0)->SetTarget(BMessenger(fCatcher));
	});
	Type({Press('o', kCtrl), Press('l', kCtrl)});
	EXPECT_TRUE(fCatcher->WaitFor(kSynchronize));
	Settle();
	EXPECT_EQ(fCatcher->Count(kOpen), 0);
}

TEST_F(MenuTracking, ShortcutsAreShownRightAlignedBesideTheirItems)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	ASSERT_TRUE(fDisplay.WaitForFrames(menu, 0, kTimeout));
	QImage frame = fDisplay.LastFrame(menu);
	// Counts dark pixels in a strip that ends fromRight pixels before the right edge, over the 11
	// rows around the item's centre. In a frame 200 wide, 11 and 6 give columns 183 to 188.
	auto darkIn = [&](BPoint center, float fromRight, float width) {
		int dark = 0;
		for (int x = frame.width() - (int)fromRight - (int)width; x < frame.width() - fromRight;
			 x++) {
			for (int y = (int)center.y - 5; y <= (int)center.y + 5; y++)
				dark += PixelAt(frame, x, y).red < 100 ? 1 : 0;
		}
		return dark;
	};
	float shortcutWidth = be_plain_font->StringWidth("Ctrl+O");
	EXPECT_GT(darkIn(ItemCenter(fFile, 0), 11, shortcutWidth), 10) << "\"Ctrl+O\"";
	// The first check would also pass for text standing too far left. Ink in the last six columns
	// before the margin shows that the text is aligned to the right.
	EXPECT_GT(darkIn(ItemCenter(fFile, 0), 11, 6), 0) << "reaching the right margin";
	EXPECT_EQ(darkIn(ItemCenter(fFile, 1), 11, shortcutWidth), 0) << "no shortcut";
	PressIn(menu, B_ESCAPE);
	EXPECT_TRUE(Gone(menu));
}

TEST_F(MenuTracking, ASubmenuOpensBesideItsItemAndItsItemsCanBeChosen)
{
	BMenu* more = new BMenu("More");
	WithLock(fWindow, [&] {
		more->AddItem(new BMenuItem("Shallow", NULL));
		more->AddItem(new BMenuItem("Deep", new BMessage(kDeep)));
		more->SetTargetForItems(BMessenger(fCatcher));
		// More goes in at index 3 and moves the first separator to 4. Its target was set on the
		// submenu itself, because SetUp's call on the File menu does not reach items of a submenu.
		fFile->AddItem(more, 3);
	});
	int32 file = OpenByClick(0, "File");
	ASSERT_GE(file, 0);
	std::set<int32> before = Existing();
	// Resting the pointer on the item opens the submenu; no click is needed.
	ASSERT_EQ(fDisplay.MoveMouse(file, ItemCenter(fFile, 3)), B_OK);
	int32 sub = WaitForNewWindow("More", before);
	ASSERT_GE(sub, 0);
	BRect fileFrame = ScreenFrame(file);
	BRect subFrame = ScreenFrame(sub);
	// The submenu may overlap its parent by two pixels at most.
	EXPECT_GE(subFrame.left, fileFrame.right - 2);
	ASSERT_EQ(fDisplay.Click(sub, ItemCenter(more, 1)), B_OK);
	BMessage sent;
	ASSERT_TRUE(fCatcher->WaitFor(kDeep, &sent));
	int32 index = -1;
	EXPECT_EQ(sent.FindInt32("index", &index), B_OK);
	// The index counts within the submenu, where Deep is second, not within the File menu.
	EXPECT_EQ(index, 1);
	EXPECT_TRUE(Gone(sub));
	EXPECT_TRUE(Gone(file));
}

TEST_F(MenuTracking, TheKeyboardOpensAndLeavesASubmenu)
{
	BMenu* more = new BMenu("More");
	WithLock(fWindow, [&] {
		more->AddItem(new BMenuItem("Deep", new BMessage(kDeep)));
		more->SetTargetForItems(BMessenger(fCatcher));
		fFile->AddItem(more, 0);
	});
	int32 file = OpenByClick(0, "File");
	ASSERT_GE(file, 0);
	std::set<int32> before = Existing();
	PressIn(file, B_DOWN_ARROW);
	PressIn(file, B_RIGHT_ARROW);
	int32 sub = WaitForNewWindow("More", before);
	ASSERT_GE(sub, 0);
	// The keys keep going to the File menu's window while the submenu is open, and act on the
	// submenu from there. Left closes the submenu only; File stays open with More still selected.
	PressIn(file, B_LEFT_ARROW);
	EXPECT_TRUE(Gone(sub));
	before = Existing();
	// The first Enter opens More again, as it is a submenu's item and sends nothing. The second
	// chooses Deep, which is selected as soon as the submenu opens.
	PressIn(file, B_ENTER);
	sub = WaitForNewWindow("More", before);
	ASSERT_GE(sub, 0);
	PressIn(file, B_ENTER);
	EXPECT_TRUE(fCatcher->WaitFor(kDeep));
	EXPECT_TRUE(Gone(file));
}

TEST_F(MenuTracking, AWindowThatQuitsWithAMenuOpenTakesTheMenuWithIt)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	// Quit has deleted the window, so the pointer is cleared to keep the teardown off it. Settle
	// is no use here either, as it would sync that window; the catcher alone is synced.
	fWindow = NULL;
	EXPECT_TRUE(Gone(menu));
	// The window is gone, and so is whatever it could have sent later.
	ASSERT_TRUE(fCatcher->Sync());
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

TEST_F(MenuTracking, RemovingTheBarWithAMenuOpenClosesIt)
{
	int32 menu = OpenByClick(0, "File");
	ASSERT_GE(menu, 0);
	WithLock(fWindow, [&] {
		// RemoveSelf gives the bar back to the test, so it has to be deleted here, and its menus
		// go with it although one is open. The lock keeps the window's thread away meanwhile.
		fBar->RemoveSelf();
		delete fBar;
		EXPECT_FALSE(fWindow->HasShortcut('o', 0)) << "its shortcuts went with it";
	});
	EXPECT_TRUE(Gone(menu));
	// A window still tracking the lost menu would swallow this click as it does in
	// AClickElsewhereClosesTheMenuAndDoesNothingElse, and the text view would not get the focus.
	Click(BPoint(200, 48));
	WithLock(fWindow, [&] { EXPECT_TRUE(fText->IsFocus()) << "no menu catches the click"; });
	Type({Press('o', kCtrl)});
	Settle();
	EXPECT_EQ(fCatcher->CountAll(), 0);
}

} // namespace
