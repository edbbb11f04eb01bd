/*
 * Runs the titles of a menu bar and the one menu that may be open beside them. The menu is a
 * MenuWindow, reached by messages alone; what comes back carries a session number, and answers
 * from an earlier session are dropped. _Open starts a session, _Ended puts the bar back at rest,
 * and _Close tells the menu's window to go and then calls _Ended. While a menu is open a catcher
 * view covers the window, and moves and releases from bar and catcher go through the same _Pointer
 * methods in screen coordinates. Shortcuts arrive as messages from the window and are matched to
 * an item only then.
 */
#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Screen.h>
#include <Window.h>

#include "MenuPrivate.h"
#include "MenuWindow.h"

#include <algorithm>
#include <atomic>
#include <cctype>

using BPrivate::MenuWindow;

namespace {

// Numbers start at 1 because 0 means that no menu is open. The counter is atomic since all bars
// share it and each window runs in its own thread.
std::atomic<int32> sNextSession{1};

// Command is left out because the window adds it to its shortcuts by itself.
const uint32 kRelevantModifiers = B_SHIFT_KEY | B_OPTION_KEY | B_CONTROL_KEY;

// Makes 'S' (83) and 's' (115) the same key, 115. Values from 128 up pass unchanged, as tolower
// would treat them by the locale.
uint32
FoldedKey(uint32 key)
{
	return key < 128 ? (uint32)tolower((int)key) : key;
}

} // namespace

namespace BPrivate {

// While a menu is open it lies over the whole window, so that a click anywhere in the
// window reaches the menu bar: on a title it opens that menu, anywhere else it closes the
// open one. It draws nothing.
class MenuCatcher : public BView {
public:
	explicit MenuCatcher(BMenuBar* bar)
		: BView(BRect(0, 0, 0, 0), "_menu_catcher_", B_FOLLOW_ALL, 0), fBar(bar)
	{
		// Without this the view would be filled with its background colour and hide the window's
		// contents.
		SetViewColor(B_TRANSPARENT_COLOR);
	}

	void MouseDown(BPoint where) override
	{
		// Keeps the moves and the release coming here until the button is up, even with the
		// pointer outside this window.
		SetMouseEventMask(B_POINTER_EVENTS);
		if (fBar != NULL)
			fBar->_PointerDown(ConvertToScreen(where));
	}

	void MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		int32 buttons = 0;
		if (Window()->CurrentMessage() != NULL)
			Window()->CurrentMessage()->FindInt32("buttons", &buttons);
		if (fBar != NULL)
			fBar->_PointerMoved(ConvertToScreen(where), (uint32)buttons);
	}

	void MouseUp(BPoint where) override
	{
		if (fBar != NULL)
			fBar->_PointerUp(ConvertToScreen(where));
	}

	// Not owned. The bar's destructor sets it to NULL when the catcher is still in the window,
	// hence the checks above.
	BMenuBar* fBar;
};

} // namespace BPrivate

using BPrivate::MenuCatcher;

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
				   bool resizeToFit)
	: BMenu(frame, name, resizingMode, B_WILL_DRAW, layout, resizeToFit), fBorder(B_BORDER_FRAME),
	  fSession(0), fOpenIndex(-1), fDragging(false), fCatcher(NULL), fCatcherAttached(false)
{
}

BMenuBar::~BMenuBar()
{
	if (fSession != 0) {
		BMessage close(BPrivate::kMenuClose);
		fMenuWindow.SendMessage(&close);
	}
	if (fCatcher != NULL) {
		// One still in the window goes with the window's views.
		if (fCatcherAttached)
			fCatcher->fBar = NULL;
		else
			delete fCatcher;
	}
}

void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
	// The first bar attached becomes the key menu bar; one added later leaves it in place.
	if (Window()->KeyMenuBar() == NULL)
		Window()->SetKeyMenuBar(this);
	_Fit();
	_SyncShortcuts();
}

void
BMenuBar::DetachedFromWindow()
{
	// Window() is still set here, which _Ended needs to take the catcher out and call MenusEnded.
	// The second false keeps a window that is losing its bar from being activated.
	if (fSession != 0) {
		BMessage close(BPrivate::kMenuClose);
		fMenuWindow.SendMessage(&close);
		_Ended(false, false);
	}
	_RemoveShortcuts();
	if (Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(NULL);
	BMenu::DetachedFromWindow();
}

void
BMenuBar::Draw(BRect updateRect)
{
	// The items are drawn first so that they cannot paint over the line.
	BMenu::Draw(updateRect);
	BRect bounds = Bounds();
	SetDrawingMode(B_OP_COPY);
	SetHighColor(tint_color(ViewColor(), B_DARKEN_2_TINT));
	if (Layout() == B_ITEMS_IN_ROW)
		StrokeLine(bounds.LeftBottom(), bounds.RightBottom());
	else
		StrokeLine(bounds.RightTop(), bounds.RightBottom());
}

void
BMenuBar::GetPreferredSize(float* width, float* height)
{
	BMenu::GetPreferredSize(width, height);
}

void
BMenuBar::SetBorder(menu_bar_border border)
{
	fBorder = border;
}

menu_bar_border
BMenuBar::Border() const
{
	return fBorder;
}

void
BMenuBar::ItemsChanged()
{
	BMenu::ItemsChanged();
	// Both calls do nothing without a window, so items may be added before the bar is attached;
	// AttachedToWindow makes up for it.
	_Fit();
	_SyncShortcuts();
}

// With resize-to-fit the bar takes its preferred height and, in a row that follows both
// of its parent's sides, its parent's width.
void
BMenuBar::_Fit()
{
	if (!ResizeToFit() || Window() == NULL)
		return;
	float width;
	float height;
	GetPreferredSize(&width, &height);
	uint32 mode = ResizingMode();
	bool followsBoth = ((mode >> 12) & 0xf) == _VIEW_LEFT_ && ((mode >> 4) & 0xf) == _VIEW_RIGHT_;
	if (Layout() == B_ITEMS_IN_ROW && followsBoth) {
		BRect parent = Parent() != NULL ? Parent()->Bounds() : Window()->Bounds();
		// A bar whose left is 10 in a parent whose right is 400 gets a width of 390, unless its
		// titles need more.
		width = std::max(width, parent.right - Frame().left);
	}
	ResizeTo(width, height);
}

int32
BMenuBar::_TitleAt(BPoint where) const
{
	BRect bounds = Bounds();
	if (!bounds.Contains(where))
		return -1;
	for (int32 i = 0; BMenuItem* item = ItemAt(i); i++) {
		BRect frame = item->Frame();
		if (Layout() == B_ITEMS_IN_ROW) {
			// In a row the strips above and below a title belong to it, so a click at the very
			// edge of the bar still hits.
			frame.top = bounds.top;
			frame.bottom = bounds.bottom;
		}
		if (frame.Contains(where))
			return i;
	}
	return -1;
}

// #pragma mark - shortcuts

void
BMenuBar::_RemoveShortcuts()
{
	BWindow* window = Window();
	if (window != NULL) {
		for (const auto& shortcut : fShortcuts)
			window->RemoveShortcut(shortcut.first, shortcut.second);
	}
	fShortcuts.clear();
}

// Every shortcut of every item is a shortcut of the window, sent to the bar, which looks
// the item up when the key comes.
void
BMenuBar::_SyncShortcuts()
{
	BWindow* window = Window();
	if (window == NULL)
		return;
	// Starting afresh also drops the shortcuts of items that are gone.
	_RemoveShortcuts();
	std::vector<BMenu*> menus{this};
	while (!menus.empty()) {
		BMenu* menu = menus.back();
		menus.pop_back();
		for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++) {
			if (item->Submenu() != NULL)
				menus.push_back(item->Submenu());
			if (item->fShortcut == 0)
				continue;
			uint32 key = FoldedKey((uint8)item->fShortcut);
			uint32 modifiers = item->fModifiers & kRelevantModifiers;
			std::pair<uint32, uint32> shortcut(key, modifiers);
			// Items with the same folded key and modifiers share one registration; _Shortcut picks
			// between them.
			if (std::find(fShortcuts.begin(), fShortcuts.end(), shortcut) != fShortcuts.end())
				continue;
			BMessage* message = new BMessage(BPrivate::kMenuShortcut);
			message->AddInt32("key", (int32)key);
			message->AddInt32("modifiers", (int32)(modifiers | B_COMMAND_KEY));
			// The window owns the message from here on.
			window->AddShortcut(key, modifiers, message, this);
			fShortcuts.push_back(shortcut);
		}
	}
}

// Searches level by level, so an item nearer the bar wins over a deeper one, and within a menu the
// first wins. A disabled match ends the search too, and then nothing is invoked. As the message
// holds only key and modifiers, no pointer to an item can go stale in it.
void
BMenuBar::_Shortcut(uint32 key, uint32 modifiers)
{
	key = FoldedKey(key);
	BMenuItem* found = NULL;
	std::vector<BMenu*> menus{this};
	for (size_t next = 0; next < menus.size() && found == NULL; next++) {
		for (int32 i = 0; BMenuItem* item = menus[next]->ItemAt(i); i++) {
			if (item->Submenu() != NULL)
				menus.push_back(item->Submenu());
			if (item->fShortcut == 0 || FoldedKey((uint8)item->fShortcut) != key)
				continue;
			uint32 wanted = item->fModifiers;
			// Shift and Option must match exactly: Command+Shift+S does not reach an item that
			// asks for Command+S.
			if ((wanted & (B_SHIFT_KEY | B_OPTION_KEY)) !=
				(modifiers & (B_SHIFT_KEY | B_OPTION_KEY)))
				continue;
			if ((wanted & B_CONTROL_KEY) != 0 && (modifiers & B_CONTROL_KEY) == 0)
				continue;
			found = item;
			break;
		}
	}
	if (fSession != 0)
		_Close();
	if (found != NULL && found->IsEnabled())
		found->Invoke();
}

// #pragma mark - the open menu

void
BMenuBar::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	int32 index = _TitleAt(where);
	if (index < 0)
		return;
	if (fSession != 0 && index == fOpenIndex) {
		_Close();
		return;
	}
	if (fSession != 0)
		_Close(true);
	// Must come after _Close, which clears the flag.
	fDragging = true;
	_Open(index, false);
	// The catcher now covers the bar, but the press began here, so the mask keeps its moves and
	// release coming to the bar.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void
BMenuBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fDragging)
		return;
	int32 buttons = 0;
	if (Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("buttons", &buttons);
	_PointerMoved(ConvertToScreen(where), (uint32)buttons);
}

void
BMenuBar::MouseUp(BPoint where)
{
	_PointerUp(ConvertToScreen(where));
}

void
BMenuBar::_PointerDown(BPoint screenWhere)
{
	int32 index = _TitleAt(ConvertFromScreen(screenWhere));
	if (index >= 0 && index == fOpenIndex) {
		_Close();
		return;
	}
	if (index < 0) {
		// A click elsewhere closes the menu, and does nothing else.
		_Close();
		return;
	}
	_Close(true);
	fDragging = true;
	_Open(index, false);
}

void
BMenuBar::_PointerMoved(BPoint screenWhere, uint32 buttons)
{
	if (fSession == 0)
		return;
	// No button down means that the drag is over, even if its release was not seen.
	if (buttons == 0)
		fDragging = false;
	int32 index = _TitleAt(ConvertFromScreen(screenWhere));
	if (index >= 0 && index != fOpenIndex && ItemAt(index)->Submenu() != NULL &&
		ItemAt(index)->IsEnabled()) {
		// Over another title, that menu opens in place of this one.
		bool dragging = fDragging;
		// _Close clears fDragging; the saved value lets one drag pass over several titles.
		_Close(true);
		fDragging = dragging;
		_Open(index, false);
		return;
	}
	// During a drag the moves go to the view that was pressed, so the menu's window has to be told
	// where the pointer is.
	if (index < 0 && fDragging)
		_Track(screenWhere, false);
}

void
BMenuBar::_PointerUp(BPoint screenWhere)
{
	if (!fDragging || fSession == 0) {
		fDragging = false;
		return;
	}
	fDragging = false;
	// Released on the title: the menu stays open for a click.
	if (_TitleAt(ConvertFromScreen(screenWhere)) >= 0)
		return;
	_Track(screenWhere, true);
}

void
BMenuBar::_Track(BPoint screenWhere, bool release)
{
	BMessage track(BPrivate::kMenuTrack);
	track.AddPoint("screen_where", screenWhere);
	track.AddBool("release", release);
	fMenuWindow.SendMessage(&track);
}

void
BMenuBar::_Open(int32 index, bool fromKeyboard)
{
	BMenuItem* item = ItemAt(index);
	BWindow* window = Window();
	if (item == NULL || item->Submenu() == NULL || !item->IsEnabled() || window == NULL)
		return;
	// Called before the page is made, so that changes the window makes to the items in this hook
	// are shown. With the catcher still in place from the menu before, the hook is not called
	// again.
	if (!fCatcherAttached)
		window->MenusBeginning();

	std::shared_ptr<const BPrivate::MenuPage> page = item->Submenu()->_MakePage();
	BRect title = item->Frame();
	BPoint where = Layout() == B_ITEMS_IN_ROW ? BPoint(title.left, Bounds().bottom + 1)
											  : BPoint(Bounds().right + 1, title.top);
	where = ConvertToScreen(where);
	BRect screen = BScreen(window).Frame();
	// With the screen's right at 1023, a page 200 wide and a title at 900, the menu moves left to
	// 823. A page wider than the screen starts at its left edge.
	if (where.x + page->width > screen.right)
		where.x = std::max(screen.left, screen.right - page->width);
	// No room below: the menu goes above the title. A title top at 740 and a page height of 100
	// give 639.
	if (where.y + page->height > screen.bottom) {
		float above = ConvertToScreen(title.LeftTop()).y - page->height - 1;
		where.y = std::max(screen.top, above);
	}

	// A new number for each opening makes late messages from the previous menu's window fail the
	// session check.
	fSession = sNextSession.fetch_add(1);
	fOpenIndex = index;
	item->fSelected = true;
	Invalidate(item->Frame());

	if (fCatcher == NULL)
		fCatcher = new MenuCatcher(this);
	// Added last, the catcher lies over the window's other views. It takes the window's present
	// size, and B_FOLLOW_ALL keeps it covering the window after a resize.
	if (!fCatcherAttached) {
		BRect bounds = window->Bounds();
		fCatcher->MoveTo(0, 0);
		fCatcher->ResizeTo(bounds.Width(), bounds.Height());
		window->AddChild(fCatcher);
		fCatcherAttached = true;
	}

	MenuWindow* menuWindow = new MenuWindow(page, where, BMessenger(this), fSession, fromKeyboard);
	// Taken before Show, after which the window runs in its own thread and may go at any time. The
	// bar keeps no pointer to it.
	fMenuWindow = BMessenger(menuWindow);
	menuWindow->Show();
}

// Closes the open menu from here; the bar is at rest again at once.
void
BMenuBar::_Close(bool switching)
{
	if (fSession == 0)
		return;
	BMessage close(BPrivate::kMenuClose);
	fMenuWindow.SendMessage(&close);
	// The bar does not wait for the window to go; a kMenuEnded that comes later no longer matches
	// the session.
	_Ended(switching);
}

void
BMenuBar::_Ended(bool switching, bool activate)
{
	fSession = 0;
	fMenuWindow = BMessenger();
	if (BMenuItem* item = ItemAt(fOpenIndex)) {
		item->fSelected = false;
		Invalidate(item->Frame());
	}
	fOpenIndex = -1;
	fDragging = false;
	// On a switch the catcher stays in place and the window is not told that menus have ended.
	if (switching)
		return;
	if (fCatcherAttached) {
		// The catcher may be inside its own MouseDown at this moment, so it is taken out but not
		// deleted. The bar owns it again and uses it for the next menu.
		fCatcher->RemoveSelf();
		fCatcherAttached = false;
		Window()->MenusEnded();
	}
	// The keyboard comes back to the window that was left for the menu.
	if (activate)
		Window()->Activate();
}

void
BMenuBar::MessageReceived(BMessage* message)
{
	// Stays 0 when the message has no session, and the checks below refuse 0.
	int32 session = 0;
	message->FindInt32("session", &session);
	switch (message->what) {
	case BPrivate::kMenuShortcut: {
		int32 key = 0;
		int32 modifierKeys = 0;
		message->FindInt32("key", &key);
		message->FindInt32("modifiers", &modifierKeys);
		_Shortcut((uint32)key, (uint32)modifierKeys);
		break;
	}
	case BPrivate::kMenuChosen: {
		if (session == 0 || session != fSession)
			break;
		BMenuItem* item = ItemAt(fOpenIndex);
		BMenu* menu = item != NULL ? item->Submenu() : NULL;
		item = NULL;
		int32 index;
		// The path holds one index per level, starting in the open menu: 2, 0 means the first item
		// in the submenu of the third item. An index that finds no item ends the walk with nothing
		// to invoke.
		for (int32 i = 0; menu != NULL && message->FindInt32("path", i, &index) == B_OK; i++) {
			item = menu->ItemAt(index);
			menu = item != NULL ? item->Submenu() : NULL;
		}
		if (item != NULL && item->Submenu() == NULL)
			item->Invoke();
		break;
	}
	case BPrivate::kMenuEnded:
		if (session != 0 && session == fSession)
			_Ended(false);
		break;
	case BPrivate::kMenuSwitch: {
		if (session == 0 || session != fSession)
			break;
		int32 direction = 1;
		message->FindInt32("direction", &direction);
		int32 count = CountItems();
		int32 next = fOpenIndex;
		for (int32 i = 0; i < count; i++) {
			// Wraps at both ends: of 3 titles, going left from 0 gives (-1 % 3 + 3) % 3 = 2. After
			// count steps the search is back at the open title, so the loop ends even when no
			// other menu can open.
			next = ((next + (direction < 0 ? -1 : 1)) % count + count) % count;
			BMenuItem* item = ItemAt(next);
			if (item->Submenu() != NULL && item->IsEnabled())
				break;
		}
		if (next == fOpenIndex)
			break;
		_Close(true);
		_Open(next, true);
		break;
	}
	default:
		BMenu::MessageReceived(message);
		break;
	}
}
