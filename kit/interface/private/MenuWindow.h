#ifndef _MENU_WINDOW_H
#define _MENU_WINDOW_H

// The window of an open menu. The one a menu bar opens (the root) runs the menu: it takes
// the pointer (its own, its submenus' and what the menu bar passes on while a button is
// held since the press on the title) and the keys, highlights the item under the pointer,
// opens and closes the windows of submenus, and tells the menu bar which item was chosen
// by its path. A submenu's window only shows its page and passes its input to the root.
//
// The root closes when an item is chosen, on Escape, when the menu bar asks it to and
// when it loses the activation it had (a click elsewhere). Private to the kit.

#include <Messenger.h>
#include <Window.h>

#include "MenuPrivate.h"

#include <memory>
#include <vector>

namespace BPrivate {

class MenuView;

class MenuWindow : public BWindow {
public:
	// The root: its left top at `where` on the screen; answers go to `bar`.
	MenuWindow(std::shared_ptr<const MenuPage> page, BPoint where, BMessenger bar, int32 session,
			   bool fromKeyboard);
	// A submenu's window, run by `root`.
	MenuWindow(std::shared_ptr<const MenuPage> page, BPoint where, BMessenger root,
			   int32 highlight);

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;
	void WindowActivated(bool active) override;

	// Input from the window's view, in screen coordinates.
	void Input(uint32 what, BPoint screenWhere);
	void Key(const char* bytes, int32 numBytes, int32 modifiers);

	const MenuPage& Page() const { return *fPage; }
	int32 Highlight() const { return fHighlight; }

private:
	struct Level {
		std::shared_ptr<const MenuPage> page;
		BRect frame; // on the screen
		int32 highlight;
		BMessenger window; // of a submenu; unset for the root's own level
	};

	void _Init(int32 highlight);
	void _PointerMoved(BPoint screenWhere);
	void _PointerUp(BPoint screenWhere, bool closeIfNothing);
	bool _Hit(BPoint screenWhere, int32* level, int32* index) const;
	void _SetHighlight(int32 level, int32 index);
	void _OpenSubmenu(int32 level, int32 index, bool selectFirst);
	void _CloseFrom(int32 level);
	void _Choose(int32 level, int32 index);
	void _CloseAll();
	static int32 _NextSelectable(const MenuPage& page, int32 from, int32 step);

	std::shared_ptr<const MenuPage> fPage;
	MenuView* fView;
	int32 fHighlight;
	bool fRoot;
	BMessenger fBar;        // of the root
	BMessenger fRootWindow; // of a submenu's window
	int32 fSession;
	std::vector<Level> fLevels;
	bool fClosing;
	bool fWasActive;
};

} // namespace BPrivate

#endif // _MENU_WINDOW_H
