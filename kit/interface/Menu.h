#ifndef _MENU_H
#define _MENU_H

// A menu: a list of items, laid out in a column (a menu that opens) or in a row (a menu
// bar). The menu owns its items and the submenus they hold. A menu that is not a menu bar
// is seen only while it is open, in a window of its own below its title (see BMenuBar);
// what it shows there is taken from its items as it opens.

#include <View.h>

#include <memory>
#include <vector>

class BMenuItem;
class BMenuBar;

namespace BPrivate {
struct MenuPage;
}

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN, B_ITEMS_IN_MATRIX };

class BMenu : public BView {
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	BMenu(const char* name, float width, float height); // B_ITEMS_IN_MATRIX
	virtual ~BMenu();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void GetPreferredSize(float* width, float* height);

	// Items. A submenu goes in as an item labelled with the menu's name.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenu* submenu);
	bool AddItem(BMenu* submenu, int32 index);
	bool AddSeparatorItem();
	bool RemoveItem(BMenuItem* item); // not deleted
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);
	bool RemoveItem(BMenu* submenu);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* menu) const;

	// Here and in the submenus, depth first.
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindMarked();

	// Of this menu's items, not those of its submenus.
	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// In radio mode, marking an item (or invoking it) unmarks the others.
	virtual void SetRadioMode(bool flag);
	bool IsRadioMode() const;

	BMenu* Supermenu() const;
	BMenuItem* Superitem() const;
	menu_layout Layout() const;

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout,
		  bool resizeToFit);

	bool ResizeToFit() const { return fResizeToFit; }
	// Lays the items out (their frames) and gives the size they take.
	void ComputeLayout(float* width, float* height);
	// The items changed: shortcuts and layout follow.
	virtual void ItemsChanged();

private:
	friend class BMenuItem;
	friend class BMenuBar;

	BMenu(const BMenu&);
	BMenu& operator=(const BMenu&);

	// What an open menu shows, taken from the items now.
	std::shared_ptr<BPrivate::MenuPage> _MakePage();
	BMenuBar* _RootBar() const;
	BWindow* _TargetWindow() const;
	void _ChildChanged(bool shortcuts);

	std::vector<BMenuItem*> fItems;
	BMenuItem* fSuperitem;
	menu_layout fLayout;
	float fMatrixWidth;
	float fMatrixHeight;
	bool fEnabled;
	bool fRadioMode;
	bool fResizeToFit;
};

#endif // _MENU_H
