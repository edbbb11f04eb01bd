#ifndef _MENU_PRIVATE_H
#define _MENU_PRIVATE_H

// What menus share behind their public face: the look of items (sizes and drawing, the
// same in a menu bar, in an attached menu and in an open menu's window), the picture of
// an open menu that its window shows, and the messages between a menu bar and the window
// of its open menu. Private to the kit.
//
// An open menu's window runs on a thread of its own and never touches the menu's items:
// the menu bar hands it a page, a copy of what the items show, and the window answers
// with the path of the item chosen (an index per menu level). The menu bar, on its own
// window's thread, then invokes that item.

#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

#include <memory>
#include <vector>

class BView;

namespace BPrivate {

struct MenuPage;

struct MenuEntry {
	BString label;
	BString shortcut; // as shown: "Ctrl+O"
	BRect frame;      // in the page's coordinates
	bool enabled = true;
	bool marked = false;
	bool separator = false;
	bool hasSubmenu = false;
	std::shared_ptr<MenuPage> submenu; // filled in for an open menu's page

	bool Selectable() const { return enabled && !separator; }
};

struct MenuPage {
	BString title;
	std::vector<MenuEntry> entries;
	float width = 0; // of the window, as a rectangle's width
	float height = 0;
};

// Messages. The session tells one opening of a menu from the next.
enum {
	kMenuShortcut = '_mnK', // "key", "modifiers": a shortcut to invoke
	kMenuChosen = '_mnC',   // "session", "path" (int32, one per level)
	kMenuEnded = '_mnE',    // "session": the menu's window closed
	kMenuSwitch = '_mnS',   // "session", "direction" (-1 or +1): the neighbour's menu
	kMenuClose = '_mnX',    // to the menu's window: close without a choice
	kMenuTrack = '_mnT',    // to the menu's window: "screen_where", "release" (bool)
	kMenuInput = '_mnI',    // from a submenu's window: "what", "screen_where"
	kMenuHighlight = '_mnH' // to a submenu's window: "index"
};

// The look.
namespace MenuLook {

// Heights of a row of a menu and of a menu bar, by the menu font.
float ItemHeight();
float SeparatorHeight();
float BarHeight();

// Horizontal room around an item's label.
const float kColumnLeft = 18; // the mark's place
const float kColumnRight = 10;
const float kShortcutGap = 24;
const float kSubmenuArrow = 14;
const float kTitlePadding = 8;
const float kBarLeft = 2;
const float kBorder = 1;

// "Ctrl+S", "Ctrl+Shift+S": what the platform shows beside an item for its shortcut.
BString ShortcutLabel(char shortcut, uint32 modifiers);

// The width an entry needs in a column: label, shortcut and arrow.
float ColumnWidth(const char* label, const char* shortcut, bool submenu);
float LabelWidth(const char* label);

// Draws an entry into `view`, in a column or as a title of a bar.
void DrawEntry(BView* view, const MenuEntry& entry, bool highlighted, bool inBar);
// Draws the frame of an open menu around `bounds`.
void DrawMenuFrame(BView* view, BRect bounds);

} // namespace MenuLook

} // namespace BPrivate

#endif // _MENU_PRIVATE_H
