#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

// An item of a menu: a label, maybe a shortcut (Command, which Ctrl gives, plus a key) and
// a message that Invoke sends, with "when", "source" and "index" added, to the item's
// target, or to the window of the menu bar it is in when it has none. An item may hold a
// submenu instead, which it then owns. A separator item is a line between groups of items
// and is never enabled.

#include <Invoker.h>
#include <Rect.h>

class BMenu;
class BMessage;

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	BMenuItem(BMenu* menu, BMessage* message = NULL);
	virtual ~BMenuItem();

	virtual void SetLabel(const char* label);
	const char* Label() const;

	// An item is enabled when it is and its menu and the menus above it are.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	virtual void SetMarked(bool mark);
	bool IsMarked() const;

	virtual void SetTrigger(char trigger);
	char Trigger() const;

	// The key, and in `modifiers` the modifiers (B_COMMAND_KEY always among them).
	virtual void SetShortcut(char shortcut, uint32 modifiers);
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const;
	BMenu* Menu() const; // the menu the item is in
	// In the coordinates of its menu, once the menu has been laid out.
	BRect Frame() const;
	bool IsSelected() const;

	virtual status_t Invoke(BMessage* message = NULL);

private:
	friend class BMenu;
	friend class BMenuBar;

	BMenuItem(const BMenuItem&);
	BMenuItem& operator=(const BMenuItem&);

	void _Changed(bool shortcuts);

	char* fLabel;
	BMenu* fSubmenu;
	BMenu* fMenu;
	BRect fFrame;
	uint32 fModifiers;
	char fShortcut;
	char fTrigger;
	bool fEnabled;
	bool fMarked;
	bool fSelected;

protected:
	bool fSeparator;
};

class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	virtual ~BSeparatorItem();

	virtual void SetEnabled(bool enabled); // stays disabled
};

#endif // _MENU_ITEM_H
