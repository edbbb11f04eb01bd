/*
 * Holds the state of one menu item and sends its message. Setters that alter what is shown go
 * through _Changed, which passes the news to the menu the item is in, if there is one; a new
 * shortcut is flagged so that shortcuts are redone as well. Invoke checks that the item is
 * enabled, updates the mark in radio mode, and then sends a copy of the message to the item's
 * target or to the menu's window.
 */
#include <MenuItem.h>

#include <Menu.h>
#include <Message.h>
#include <Window.h>

#include <OS.h>

#include <cstdlib>
#include <cstring>

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
	: BInvoker(message, BMessenger()), fLabel(strdup(label != NULL ? label : "")), fSubmenu(NULL),
	  fMenu(NULL), fModifiers(shortcut != 0 ? modifiers | B_COMMAND_KEY : 0), fShortcut(shortcut),
	  fTrigger(0), fEnabled(true), fMarked(false), fSelected(false), fSeparator(false)
{
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
	: BInvoker(message, BMessenger()),
	  fLabel(strdup(menu != NULL && menu->Name() != NULL ? menu->Name() : "")), fSubmenu(menu),
	  fMenu(NULL), fModifiers(0), fShortcut(0), fTrigger(0), fEnabled(true), fMarked(false),
	  fSelected(false), fSeparator(false)
{
	// The submenu points back to its item, while the item owns the submenu and deletes it.
	if (menu != NULL)
		menu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
	// Leaves the menu first, so that its list does not keep a pointer to a deleted item.
	if (fMenu != NULL)
		fMenu->RemoveItem(this);
	delete fSubmenu;
	free(fLabel);
}

// Tells the menu that what it shows (and, with `shortcuts`, the shortcuts) changed.
void
BMenuItem::_Changed(bool shortcuts)
{
	if (fMenu != NULL)
		fMenu->_ChildChanged(shortcuts);
}

void
BMenuItem::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = strdup(label != NULL ? label : "");
	_Changed(false);
}

const char*
BMenuItem::Label() const
{
	return fLabel;
}

void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_Changed(false);
}

bool
BMenuItem::IsEnabled() const
{
	if (!fEnabled || fSeparator)
		return false;
	// A disabled submenu disables the item that holds it.
	if (fSubmenu != NULL && !fSubmenu->fEnabled)
		return false;
	return fMenu == NULL || fMenu->IsEnabled();
}

void
BMenuItem::SetMarked(bool mark)
{
	// Done before the test for no change, so marking an item that is already marked still clears
	// the others.
	if (mark && fMenu != NULL && fMenu->IsRadioMode()) {
		for (int32 i = 0; BMenuItem* item = fMenu->ItemAt(i); i++) {
			if (item != this && item->fMarked) {
				item->fMarked = false;
				item->_Changed(false);
			}
		}
	}
	if (mark == fMarked)
		return;
	fMarked = mark;
	_Changed(false);
}

bool
BMenuItem::IsMarked() const
{
	return fMarked;
}

void
BMenuItem::SetTrigger(char trigger)
{
	fTrigger = trigger;
}

char
BMenuItem::Trigger() const
{
	return fTrigger;
}

void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	// Without a key there are no modifiers either, so a shortcut of 0 clears both.
	fModifiers = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	_Changed(true);
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}

BMenu*
BMenuItem::Submenu() const
{
	return fSubmenu;
}

BMenu*
BMenuItem::Menu() const
{
	return fMenu;
}

BRect
BMenuItem::Frame() const
{
	return fFrame;
}

bool
BMenuItem::IsSelected() const
{
	return fSelected;
}

status_t
BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_NOT_ALLOWED;
	// The mark moves before the message is looked at: an item without a message is still marked,
	// though the call returns B_BAD_VALUE.
	if (fMenu != NULL && fMenu->IsRadioMode())
		SetMarked(true);
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;

	// The fields go into a copy; added to the item's own message they would pile up with each
	// call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fMenu != NULL ? fMenu->IndexOf(this) : -1);
	if (Messenger().IsValid())
		return BInvoker::Invoke(&copy);
	// Without a target of its own, the item speaks to the window its menu bar is in.
	BWindow* window = fMenu != NULL ? fMenu->_TargetWindow() : NULL;
	if (window == NULL)
		return B_BAD_VALUE;
	return BMessenger(window).SendMessage(&copy, HandlerForReply());
}

// #pragma mark - BSeparatorItem

BSeparatorItem::BSeparatorItem() : BMenuItem("", NULL)
{
	fSeparator = true;
	// Names the base class because this class's own SetEnabled does nothing.
	BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem()
{
}

void
BSeparatorItem::SetEnabled(bool)
{
}
