/*
 * Shows each menu page in its own window and runs an open menu and its submenus as a stack. The
 * root window keeps that stack in fLevels, with itself as level 0, and does the hit testing,
 * highlighting, opening and closing. Submenu windows draw their page and forward input to the root
 * as kMenuInput; the root answers with kMenuHighlight to move their highlight and B_QUIT_REQUESTED
 * to close them. Choices, shortcuts and switches to a neighbouring menu go to fBar, followed by
 * kMenuEnded when the root closes.
 */
#include "MenuWindow.h"

#include <Message.h>
#include <Screen.h>
#include <View.h>

#include <algorithm>
#include <cstring>

namespace BPrivate {

namespace {

// The frames recorded in fLevels are used for hit testing and not refreshed, so a menu window must
// not move or change size.
const uint32 kMenuWindowFlags =
	B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE;

} // namespace

// Draws a menu window's page and hands its input to the window.
class MenuView : public BView {
public:
	MenuView(BRect frame, MenuWindow* window)
		: BView(frame, "menuV", B_FOLLOW_ALL, B_WILL_DRAW), fWindow(window)
	{
		SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	}

	void Draw(BRect updateRect) override
	{
		const MenuPage& page = fWindow->Page();
		for (size_t i = 0; i < page.entries.size(); i++) {
			const MenuEntry& entry = page.entries[i];
			if (entry.frame.Intersects(updateRect))
				MenuLook::DrawEntry(this, entry, (int32)i == fWindow->Highlight(), false);
		}
		// The frame comes last so that the entries cannot paint over it.
		MenuLook::DrawMenuFrame(this, Bounds());
	}

	void MouseDown(BPoint where) override
	{
		// Keeps pointer events coming after the pointer leaves this view, so a drag can go on into
		// another menu window and its release is still seen.
		SetMouseEventMask(B_POINTER_EVENTS);
		fWindow->Input(B_MOUSE_DOWN, ConvertToScreen(where));
	}

	void MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		fWindow->Input(B_MOUSE_MOVED, ConvertToScreen(where));
	}

	void MouseUp(BPoint where) override { fWindow->Input(B_MOUSE_UP, ConvertToScreen(where)); }

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		int32 modifierKeys = 0;
		if (Window()->CurrentMessage() != NULL)
			Window()->CurrentMessage()->FindInt32("modifiers", &modifierKeys);
		fWindow->Key(bytes, numBytes, modifierKeys);
	}

private:
	MenuWindow* fWindow;
};

MenuWindow::MenuWindow(std::shared_ptr<const MenuPage> page, BPoint where, BMessenger bar,
					   int32 session, bool fromKeyboard)
	: BWindow(BRect(where.x, where.y, where.x + page->width, where.y + page->height),
			  page->title.String(), B_NO_BORDER_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL,
			  kMenuWindowFlags),
	  fPage(page), fView(NULL), fHighlight(-1), fRoot(true), fBar(bar), fSession(session),
	  fClosing(false), fWasActive(false)
{
	int32 highlight = fromKeyboard ? _NextSelectable(*page, -1, 1) : -1;
	_Init(highlight);
	Level level;
	level.page = page;
	level.frame = Frame();
	level.highlight = highlight;
	// Level 0 is this window itself, so its messenger stays unset; _SetHighlight() and
	// _CloseFrom() never send to it.
	fLevels.push_back(level);
}

MenuWindow::MenuWindow(std::shared_ptr<const MenuPage> page, BPoint where, BMessenger root,
					   int32 highlight)
	: BWindow(BRect(where.x, where.y, where.x + page->width, where.y + page->height),
			  page->title.String(), B_NO_BORDER_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL,
			  kMenuWindowFlags | B_AVOID_FOCUS),
	  fPage(page), fView(NULL), fHighlight(-1), fRoot(false), fRootWindow(root), fSession(0),
	  fClosing(false), fWasActive(false)
{
	_Init(highlight);
}

void
MenuWindow::_Init(int32 highlight)
{
	fHighlight = highlight;
	fView = new MenuView(Bounds(), this);
	AddChild(fView);
	fView->MakeFocus(true);
}

bool
MenuWindow::QuitRequested()
{
	return true;
}

void
MenuWindow::WindowActivated(bool active)
{
	BWindow::WindowActivated(active);
	// Only the root watches activation. It must have been active once before losing activation
	// counts, or a deactivation that comes first would close the menu at once.
	if (!fRoot)
		return;
	if (active)
		fWasActive = true;
	else if (fWasActive)
		_CloseAll(); // a click went elsewhere
}

void
MenuWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMenuTrack: {
		BPoint where;
		bool release = false;
		if (message->FindPoint("screen_where", &where) != B_OK)
			break;
		message->FindBool("release", &release);
		// A release reported through kMenuTrack closes the menus when it hits nothing, while one
		// that reaches Input() leaves them open.
		if (release)
			_PointerUp(where, true);
		else
			_PointerMoved(where);
		break;
	}
	case kMenuInput: {
		int32 what = 0;
		message->FindInt32("what", &what);
		if (what == B_KEY_DOWN) {
			const char* bytes = NULL;
			int32 modifierKeys = 0;
			message->FindInt32("modifiers", &modifierKeys);
			if (message->FindString("bytes", &bytes) == B_OK)
				Key(bytes, (int32)strlen(bytes), modifierKeys);
			break;
		}
		BPoint where;
		if (message->FindPoint("screen_where", &where) == B_OK)
			Input((uint32)what, where);
		break;
	}
	case kMenuHighlight: {
		int32 index = -1;
		message->FindInt32("index", &index);
		if (index != fHighlight) {
			fHighlight = index;
			fView->Invalidate();
		}
		break;
	}
	case kMenuClose:
		_CloseAll();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// A submenu passes the event on unchanged, and the root handles it. A press acts like a move, so
// it highlights and opens; a choice waits for the release.
void
MenuWindow::Input(uint32 what, BPoint screenWhere)
{
	if (!fRoot) {
		BMessage input(kMenuInput);
		input.AddInt32("what", (int32)what);
		input.AddPoint("screen_where", screenWhere);
		fRootWindow.SendMessage(&input);
		return;
	}
	switch (what) {
	case B_MOUSE_DOWN:
	case B_MOUSE_MOVED:
		_PointerMoved(screenWhere);
		break;
	case B_MOUSE_UP:
		_PointerUp(screenWhere, false);
		break;
	}
}

void
MenuWindow::Key(const char* bytes, int32 numBytes, int32 modifiers)
{
	if (!fRoot) {
		BMessage input(kMenuInput);
		input.AddInt32("what", B_KEY_DOWN);
		input.AddString("bytes", BString(bytes, numBytes));
		input.AddInt32("modifiers", modifiers);
		fRootWindow.SendMessage(&input);
		return;
	}
	if (numBytes <= 0 || fClosing)
		return;

	// The cast keeps bytes from 0x80 up from comparing as negative. The lower bound of 0x20 leaves
	// control bytes, such as the arrows, Enter and Escape, to the switch below even with the
	// command key held.
	if ((modifiers & B_COMMAND_KEY) != 0 && numBytes == 1 && (uint8)bytes[0] >= 0x20) {
		// A shortcut works while a menu is open too; the menu bar knows them all.
		BMessage shortcut(kMenuShortcut);
		shortcut.AddInt32("key", (uint8)bytes[0]);
		shortcut.AddInt32("modifiers", modifiers);
		fBar.SendMessage(&shortcut);
		_CloseAll();
		return;
	}
	if (numBytes != 1)
		return;

	// Keys act on the deepest open menu. The reference into fLevels is stale once a level is
	// pushed or popped, so nothing may use it after _OpenSubmenu() or _CloseFrom().
	int32 depth = (int32)fLevels.size() - 1;
	Level& level = fLevels[(size_t)depth];
	const MenuPage& page = *level.page;
	const MenuEntry* current = level.highlight >= 0 ? &page.entries[(size_t)level.highlight] : NULL;
	switch (bytes[0]) {
	case B_UP_ARROW:
	case B_DOWN_ARROW:
		_SetHighlight(depth,
					  _NextSelectable(page, level.highlight, bytes[0] == B_UP_ARROW ? -1 : 1));
		break;
	case B_RIGHT_ARROW:
		if (current != NULL && current->hasSubmenu) {
			_OpenSubmenu(depth, level.highlight, true);
		} else {
			BMessage next(kMenuSwitch);
			next.AddInt32("session", fSession);
			next.AddInt32("direction", 1);
			fBar.SendMessage(&next);
		}
		break;
	case B_LEFT_ARROW:
		if (depth > 0) {
			// Drops just the deepest level; its parent keeps the highlight on the entry that
			// opened it.
			_CloseFrom(depth);
		} else {
			BMessage previous(kMenuSwitch);
			previous.AddInt32("session", fSession);
			previous.AddInt32("direction", -1);
			fBar.SendMessage(&previous);
		}
		break;
	case B_ENTER:
	case B_SPACE:
		if (current == NULL)
			break;
		if (current->hasSubmenu)
			_OpenSubmenu(depth, level.highlight, true);
		else
			_Choose(depth, level.highlight);
		break;
	case B_ESCAPE:
		if (depth > 0)
			_CloseFrom(depth);
		else
			_CloseAll();
		break;
	default:
		break;
	}
}

// Finds the deepest menu under the point, as a submenu overlaps the edge of its parent. Over a
// menu but on none of its entries, index is -1 and the result still true; off every menu the
// outputs are left unset.
bool
MenuWindow::_Hit(BPoint screenWhere, int32* level, int32* index) const
{
	for (int32 i = (int32)fLevels.size() - 1; i >= 0; i--) {
		const Level& candidate = fLevels[(size_t)i];
		if (!candidate.frame.Contains(screenWhere))
			continue;
		*level = i;
		*index = -1;
		// Entry frames are relative to the top left corner of their page.
		BPoint local = screenWhere - candidate.frame.LeftTop();
		const std::vector<MenuEntry>& entries = candidate.page->entries;
		for (size_t j = 0; j < entries.size(); j++) {
			if (entries[j].frame.Contains(local)) {
				*index = (int32)j;
				break;
			}
		}
		return true;
	}
	return false;
}

void
MenuWindow::_PointerMoved(BPoint screenWhere)
{
	if (fClosing)
		return;
	int32 level;
	int32 index;
	if (!_Hit(screenWhere, &level, &index)) {
		// Off every menu: the deepest one lets go of its item, unless that opened the
		// submenu the pointer may be on its way to.
		Level& deepest = fLevels.back();
		if (deepest.highlight >= 0 && !deepest.page->entries[(size_t)deepest.highlight].hasSubmenu)
			_SetHighlight((int32)fLevels.size() - 1, -1);
		return;
	}
	const Level& hit = fLevels[(size_t)level];
	if (index >= 0 && hit.page->entries[(size_t)index].Selectable()) {
		// Staying on the same entry changes nothing, so small movements do not close and reopen
		// its submenu.
		if (hit.highlight == index)
			return;
		// Deeper levels close before the highlight moves, so each ancestor's highlight remains the
		// entry that opened the next level; _Choose() builds its path from that. Popping them
		// leaves the reference to this level valid.
		_CloseFrom(level + 1);
		_SetHighlight(level, index);
		if (hit.page->entries[(size_t)index].hasSubmenu)
			_OpenSubmenu(level, index, false);
		return;
	}
	// A separator, a disabled entry or a gap closes the submenus below this level and clears its
	// highlight.
	_CloseFrom(level + 1);
	_SetHighlight(level, -1);
}

void
MenuWindow::_PointerUp(BPoint screenWhere, bool closeIfNothing)
{
	if (fClosing)
		return;
	int32 level;
	int32 index;
	if (_Hit(screenWhere, &level, &index) && index >= 0) {
		const MenuEntry& entry = fLevels[(size_t)level].page->entries[(size_t)index];
		if (entry.Selectable() && !entry.hasSubmenu) {
			_Choose(level, index);
			return;
		}
		// Releasing on an entry with a submenu leaves the menus open, whatever closeIfNothing
		// says.
		if (entry.hasSubmenu)
			return;
	}
	if (closeIfNothing)
		_CloseAll();
}

// The root's Level holds the highlight that input handling relies on; the window showing that
// level has its own copy for drawing. Level 0 is updated directly, deeper ones by message.
void
MenuWindow::_SetHighlight(int32 level, int32 index)
{
	Level& target = fLevels[(size_t)level];
	if (target.highlight == index)
		return;
	target.highlight = index;
	if (level == 0) {
		fHighlight = index;
		fView->Invalidate();
		return;
	}
	BMessage highlight(kMenuHighlight);
	highlight.AddInt32("index", index);
	target.window.SendMessage(&highlight);
}

void
MenuWindow::_OpenSubmenu(int32 level, int32 index, bool selectFirst)
{
	_CloseFrom(level + 1);
	_SetHighlight(level, index);
	const Level& parent = fLevels[(size_t)level];
	const MenuEntry& entry = parent.page->entries[(size_t)index];
	if (entry.submenu == NULL)
		return;
	const MenuPage& page = *entry.submenu;

	// Beside the item, on the right unless the screen ends there.
	BRect screen = BScreen(this).Frame();
	// Overlaps the parent by one pixel. With a parent from x 100 to 200 and a page width of 100,
	// the submenu starts at 199; on a screen ending at 250 it would reach 299, so it moves to the
	// left side, at 100 - 100 + 1 = 1.
	BPoint where(parent.frame.right - 1, parent.frame.top + entry.frame.top - 1);
	if (where.x + page.width > screen.right)
		where.x = std::max(screen.left, parent.frame.left - page.width + 1);
	// Too low, it slides up until its bottom meets the screen's, but not above the top.
	if (where.y + page.height > screen.bottom)
		where.y = std::max(screen.top, screen.bottom - page.height);

	int32 highlight = selectFirst ? _NextSelectable(page, -1, 1) : -1;
	MenuWindow* window = new MenuWindow(entry.submenu, where, BMessenger(this), highlight);
	Level child;
	child.page = entry.submenu;
	child.frame = window->Frame();
	// The window was built with the same highlight, so both copies agree without a message.
	child.highlight = highlight;
	child.window = BMessenger(window);
	fLevels.push_back(child);
	window->Show();
}

void
MenuWindow::_CloseFrom(int32 level)
{
	// Closes the deepest first and never level 0. With four levels open, a level of 2 removes
	// levels 3 and 2.
	while ((int32)fLevels.size() > std::max(1, level)) {
		fLevels.back().window.SendMessage(B_QUIT_REQUESTED);
		fLevels.pop_back();
	}
}

void
MenuWindow::_Choose(int32 level, int32 index)
{
	BMessage chosen(kMenuChosen);
	chosen.AddInt32("session", fSession);
	// The path lists the entry index at each level from the root down. Choosing entry 4 at level 2
	// under highlights 1 and 3 gives 1, 3, 4. It is sent before _CloseAll(), so it goes out ahead
	// of kMenuEnded.
	for (int32 i = 0; i < level; i++)
		chosen.AddInt32("path", fLevels[(size_t)i].highlight);
	chosen.AddInt32("path", index);
	fBar.SendMessage(&chosen);
	_CloseAll();
}

void
MenuWindow::_CloseAll()
{
	if (!fRoot) {
		BMessage close(kMenuClose);
		fRootWindow.SendMessage(&close);
		return;
	}
	if (fClosing)
		return;
	// Set first, so a further call returns early and kMenuEnded is sent once. Quit() destroys the
	// window and therefore has to stay last.
	fClosing = true;
	_CloseFrom(1);
	BMessage ended(kMenuEnded);
	ended.AddInt32("session", fSession);
	fBar.SendMessage(&ended);
	Quit();
}

// Walks from the given entry in steps of 1 or -1, wrapping at the ends, and returns `from` if
// nothing is selectable. A `from` of -1 starts just outside the list, so the first step lands on
// the first or last entry.
int32
MenuWindow::_NextSelectable(const MenuPage& page, int32 from, int32 step)
{
	int32 count = (int32)page.entries.size();
	if (count == 0)
		return -1;
	int32 start = from >= 0 ? from : (step > 0 ? -1 : count);
	for (int32 i = 1; i <= count; i++) {
		// C++ keeps the sign of a remainder, hence the second addition: from entry 0 of 5 upwards,
		// -1 % 5 is -1, and adding 5 gives 4.
		int32 index = ((start + step * i) % count + count) % count;
		if (page.entries[(size_t)index].Selectable())
			return index;
	}
	return from;
}

} // namespace BPrivate
