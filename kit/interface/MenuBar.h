#ifndef _MENU_BAR_H
#define _MENU_BAR_H

// The menu bar of a window: the titles of its menus in a row. A click on a title opens
// that menu in a window of its own below the title; the item under the mouse is
// highlighted and the item chosen is invoked, and the menu closes on a choice, on Escape
// or on a click elsewhere. While a menu is open the arrow keys and Enter work in it.
//
// The shortcuts of all the items are the window's: they work whether a menu is open or
// not and whichever view has the focus, as the window takes shortcuts before the focus
// view sees the key. Its preferred height follows the menu font; with resize-to-fit the
// bar takes that height, and in a row the width of its parent when it follows both of the
// parent's sides.

#include <Menu.h>
#include <Messenger.h>

#include <utility>
#include <vector>

namespace BPrivate {
class MenuCatcher;
}

enum menu_bar_border { B_BORDER_FRAME, B_BORDER_CONTENTS, B_BORDER_EACH_ITEM };

class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* name,
			 uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
			 menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);

	virtual void SetBorder(menu_bar_border border);
	menu_bar_border Border() const;

protected:
	virtual void ItemsChanged();

private:
	friend class BMenu;
	friend class BPrivate::MenuCatcher;

	int32 _TitleAt(BPoint where) const;
	void _Fit();
	void _SyncShortcuts();
	void _RemoveShortcuts();
	void _Shortcut(uint32 key, uint32 modifiers);

	// An open menu.
	void _Open(int32 index, bool fromKeyboard);
	// `switching` keeps the bar in menus: another menu opens next.
	void _Close(bool switching = false);
	void _Ended(bool switching, bool activate = true);
	void _Track(BPoint screenWhere, bool release);
	void _PointerDown(BPoint screenWhere);
	void _PointerMoved(BPoint screenWhere, uint32 buttons);
	void _PointerUp(BPoint screenWhere);

	menu_bar_border fBorder;
	std::vector<std::pair<uint32, uint32>> fShortcuts; // registered with the window
	BMessenger fMenuWindow;
	int32 fSession;   // of the open menu; 0 when none is open
	int32 fOpenIndex; // the open menu's title
	bool fDragging;   // a button is held since the press that opened the menu
	BPrivate::MenuCatcher* fCatcher;
	bool fCatcherAttached;
};

#endif // _MENU_BAR_H
