/*
 * Keeps an ordered list of menu items, lays them out as a row or a column, draws them and searches
 * them. A menu owns its items; an item may lead to a submenu, whose fSuperitem points back, so
 * menus form a tree that searches walk down and enabled state and window lookups walk up.
 * ComputeLayout stores a frame in each item, and drawing and _MakePage read those frames, so it
 * must run before them. Changes to the list go through _ChildChanged, which lays out again and
 * tells the root menu bar.
 */
#include <Menu.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "MenuPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace BPrivate;

namespace {

const float kEmptyMenuWidth = 40;

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
	: BView(BRect(0, 0, 0, 0), name, B_FOLLOW_NONE, B_WILL_DRAW), fSuperitem(NULL), fLayout(layout),
	  fMatrixWidth(0), fMatrixHeight(0), fEnabled(true), fRadioMode(false), fResizeToFit(true)
{
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
}

BMenu::BMenu(const char* name, float width, float height) : BMenu(name, B_ITEMS_IN_MATRIX)
{
	fMatrixWidth = width;
	fMatrixHeight = height;
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
			 bool resizeToFit)
	: BView(frame, name, resizingMode, flags), fSuperitem(NULL), fLayout(layout), fMatrixWidth(0),
	  fMatrixHeight(0), fEnabled(true), fRadioMode(false), fResizeToFit(resizeToFit)
{
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
}

BMenu::~BMenu()
{
	// Items are unlinked by hand, since RemoveItem would erase from fItems while this loop walks
	// it.
	for (BMenuItem* item : fItems) {
		item->fMenu = NULL;
		delete item;
	}
	fItems.clear();
	// The item above may outlive this menu, so its pointer is cleared rather than left dangling.
	if (fSuperitem != NULL)
		fSuperitem->fSubmenu = NULL;
}

void
BMenu::AttachedToWindow()
{
	BView::AttachedToWindow();
	float width;
	float height;
	// Items added before there was a window have no current frames, because ItemsChanged does
	// nothing then. Only the frames matter here; the size is dropped.
	ComputeLayout(&width, &height);
}

void
BMenu::Draw(BRect updateRect)
{
	bool row = fLayout == B_ITEMS_IN_ROW;
	for (BMenuItem* item : fItems) {
		// Uses the frames of the last layout, and skips items outside the part to be redrawn.
		if (!item->fFrame.Intersects(updateRect))
			continue;
		MenuEntry entry;
		entry.label = item->Label();
		if (item->fShortcut != 0)
			entry.shortcut = MenuLook::ShortcutLabel(item->fShortcut, item->fModifiers);
		entry.frame = item->fFrame;
		entry.enabled = item->IsEnabled();
		entry.marked = item->IsMarked();
		entry.separator = item->fSeparator;
		entry.hasSubmenu = item->fSubmenu != NULL;
		MenuLook::DrawEntry(this, entry, item->fSelected, row);
	}
}

void
BMenu::GetPreferredSize(float* width, float* height)
{
	float w;
	float h;
	// ComputeLayout writes through both pointers unchecked, so locals stand in for a NULL from the
	// caller.
	ComputeLayout(&w, &h);
	if (width != NULL)
		*width = w;
	if (height != NULL)
		*height = h;
}

void
BMenu::ComputeLayout(float* width, float* height)
{
	if (fLayout == B_ITEMS_IN_ROW) {
		float barHeight = MenuLook::BarHeight();
		float x = MenuLook::kBarLeft;
		for (BMenuItem* item : fItems) {
			float itemWidth = MenuLook::LabelWidth(item->Label()) + 2 * MenuLook::kTitlePadding;
			// Rectangles include their last pixel, hence the - 1: an item 50 wide at x = 10 covers
			// 10 to 59, and the next starts at 60.
			item->fFrame = BRect(x, 0, x + itemWidth - 1, barHeight);
			x += itemWidth;
		}
		*width = x + MenuLook::kBarLeft - 1;
		*height = barHeight;
		return;
	}

	// Two passes: the first finds the widest entry, the second gives every row that width.
	// Separators have no say in the width but still get a row. Starting from kEmptyMenuWidth keeps
	// a menu without items 40 wide inside its borders.
	float columnWidth = kEmptyMenuWidth;
	for (BMenuItem* item : fItems) {
		if (item->fSeparator)
			continue;
		BString shortcut;
		if (item->fShortcut != 0)
			shortcut = MenuLook::ShortcutLabel(item->fShortcut, item->fModifiers);
		columnWidth = std::max(columnWidth, MenuLook::ColumnWidth(item->Label(), shortcut.String(),
																  item->fSubmenu != NULL));
	}
	float y = MenuLook::kBorder + 1;
	for (BMenuItem* item : fItems) {
		float rowHeight = item->fSeparator ? MenuLook::SeparatorHeight() : MenuLook::ItemHeight();
		item->fFrame =
			BRect(MenuLook::kBorder, y, MenuLook::kBorder + columnWidth - 1, y + rowHeight - 1);
		y += rowHeight;
	}
	*width = columnWidth + 2 * MenuLook::kBorder - 1;
	*height = y + 1 + MenuLook::kBorder - 1;
}

std::shared_ptr<MenuPage>
BMenu::_MakePage()
{
	auto page = std::make_shared<MenuPage>();
	page->title = Name() != NULL ? Name() : "";
	// Must come before the loop, which copies the frames it sets. Submenus are laid out in the
	// same way by the recursive call below, whether or not they are in a window.
	ComputeLayout(&page->width, &page->height);
	for (BMenuItem* item : fItems) {
		MenuEntry entry;
		entry.label = item->Label();
		if (item->fShortcut != 0)
			entry.shortcut = MenuLook::ShortcutLabel(item->fShortcut, item->fModifiers);
		entry.frame = item->fFrame;
		entry.enabled = item->IsEnabled();
		entry.marked = item->IsMarked();
		entry.separator = item->fSeparator;
		entry.hasSubmenu = item->fSubmenu != NULL;
		if (item->fSubmenu != NULL)
			entry.submenu = item->fSubmenu->_MakePage();
		page->entries.push_back(entry);
	}
	return page;
}

// #pragma mark - items

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An index equal to the count appends. An item that already sits in a menu is refused, as two
	// menus would both delete it; on false the caller still owns the item.
	if (item == NULL || item->fMenu != NULL || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	_ChildChanged(true);
	return true;
}

bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}

bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	if (submenu == NULL || submenu->fSuperitem != NULL || index < 0 || index > CountItems())
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (!AddItem(item, index)) {
		// The two links are cut before the delete, so the submenu stays with the caller.
		item->fSubmenu = NULL;
		submenu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

bool
BMenu::RemoveItem(BMenuItem* item)
{
	// Searches by address alone, so a NULL or foreign item is never dereferenced. A removed item
	// is not deleted: it belongs to the caller again.
	auto found = std::find(fItems.begin(), fItems.end(), item);
	if (found == fItems.end())
		return false;
	fItems.erase(found);
	item->fMenu = NULL;
	item->fSelected = false;
	_ChildChanged(true);
	return true;
}

BMenuItem*
BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = ItemAt(index);
	if (item != NULL)
		RemoveItem(item);
	return item;
}

bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		// Later items move down after each removal, so the index stays the same: index 2 with
		// count 3 takes out the items first at 2, 3 and 4. Without deleteItems the caller must
		// already hold pointers to them.
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}

bool
BMenu::RemoveItem(BMenu* submenu)
{
	if (submenu == NULL || submenu->fSuperitem == NULL || submenu->fSuperitem->fMenu != this)
		return false;
	BMenuItem* item = submenu->fSuperitem;
	RemoveItem(item);
	// The menu goes back to the caller; its item is no longer needed.
	item->fSubmenu = NULL;
	submenu->fSuperitem = NULL;
	delete item;
	return true;
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[(size_t)index];
}

BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}

int32
BMenu::CountItems() const
{
	return (int32)fItems.size();
}

int32
BMenu::IndexOf(BMenuItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : (int32)(found - fItems.begin());
}

int32
BMenu::IndexOf(BMenu* menu) const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->Submenu() == menu)
			return (int32)i;
	}
	return -1;
}

BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		// Searches depth first: an item, then its submenu, then the next item. BInvoker::Command
		// gives 0 without a message, so the Message() check keeps a search for 0 from matching
		// items that have none.
		if (item->Message() != NULL && item->Command() == command)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}

BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (BMenuItem* item : fItems) {
		// The label must match exactly, including case; separators are passed over.
		if (!item->fSeparator && strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}

BMenuItem*
BMenu::FindMarked()
{
	// Looks at this menu's own items only, not into submenus, and returns the first marked one.
	for (BMenuItem* item : fItems) {
		if (item->IsMarked())
			return item;
	}
	return NULL;
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		// One failure does not stop the loop: the remaining items still get the target, and the
		// first error is returned. Items inside submenus are not visited.
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}

status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(messenger);
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}

void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_ChildChanged(false);
}

bool
BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	// A menu counts as enabled only if every menu above it is too, so disabling a menu bar
	// disables the whole tree.
	return fSuperitem == NULL || fSuperitem->fMenu == NULL || fSuperitem->fMenu->IsEnabled();
}

void
BMenu::SetRadioMode(bool flag)
{
	fRadioMode = flag;
}

bool
BMenu::IsRadioMode() const
{
	return fRadioMode;
}

BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != NULL ? fSuperitem->fMenu : NULL;
}

BMenuItem*
BMenu::Superitem() const
{
	return fSuperitem;
}

menu_layout
BMenu::Layout() const
{
	return fLayout;
}

// #pragma mark - private

BMenuBar*
BMenu::_RootBar() const
{
	const BMenu* menu = this;
	while (menu->Supermenu() != NULL)
		menu = menu->Supermenu();
	// Gives NULL when the topmost menu is not a bar. The plain cast is there because dynamic_cast
	// cannot remove const.
	return dynamic_cast<BMenuBar*>((BMenu*)menu);
}

BWindow*
BMenu::_TargetWindow() const
{
	// The window is taken from the topmost menu, so a submenu need not be attached to one itself.
	const BMenu* menu = this;
	while (menu->Supermenu() != NULL)
		menu = menu->Supermenu();
	return menu->Window();
}

void
BMenu::ItemsChanged()
{
	// Without a window there is nothing to redraw, and AttachedToWindow will lay the items out
	// later.
	if (Window() == NULL)
		return;
	float width;
	float height;
	ComputeLayout(&width, &height);
	Invalidate();
}

void
BMenu::_ChildChanged(bool)
{
	ItemsChanged();
	BMenuBar* bar = _RootBar();
	// The bar has already been updated above when it is this menu, so the check avoids doing it
	// twice.
	if (bar != NULL && bar != this)
		bar->ItemsChanged();
}
