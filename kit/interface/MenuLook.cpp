/*
 * Measures and draws menu rows and bar titles in the plain font. The height and width functions
 * give the room an entry needs, and DrawEntry fills that room using the same paddings, so a change
 * to one side has to be made on the other.
 */
#include "MenuPrivate.h"

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <cctype>
#include <cmath>

namespace BPrivate {

namespace MenuLook {

namespace {

const float kItemPadding = 2; // above and below the text of a row
const float kBarPadding = 2;

float
TextHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent);
}

float
Ascent()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent);
}

} // namespace

float
ItemHeight()
{
	return TextHeight() + 2 * kItemPadding;
}

float
SeparatorHeight()
{
	// Holds no text, so it does not follow the font.
	return 7;
}

float
BarHeight()
{
	// The rows of pixels, less one: a rectangle's height. The last row is the bar's line.
	return TextHeight() + 2 * kBarPadding;
}

// Command is shown as Ctrl, the key that gives it. The key 's' with B_SHIFT_KEY becomes
// "Ctrl+Shift+S".
BString
ShortcutLabel(char shortcut, uint32 modifiers)
{
	BString label("Ctrl+");
	if ((modifiers & B_OPTION_KEY) != 0)
		label << "Alt+";
	if ((modifiers & B_SHIFT_KEY) != 0)
		label << "Shift+";
	switch ((uint8)shortcut) {
	case B_ENTER:
		label << "Enter";
		break;
	case B_TAB:
		label << "Tab";
		break;
	case B_SPACE:
		label << "Space";
		break;
	case B_BACKSPACE:
		label << "Backspace";
		break;
	case B_DELETE:
		label << "Del";
		break;
	case B_ESCAPE:
		label << "Esc";
		break;
	default:
		// Through uint8, since toupper is undefined for negative values other than EOF.
		label << (char)toupper((uint8)shortcut);
		break;
	}
	return label;
}

float
LabelWidth(const char* label)
{
	return std::ceil(be_plain_font->StringWidth(label));
}

float
ColumnWidth(const char* label, const char* shortcut, bool submenu)
{
	float width = kColumnLeft + LabelWidth(label) + kColumnRight;
	// NULL and an empty string both mean no shortcut, and then the gap is left out too.
	if (shortcut != NULL && shortcut[0] != '\0')
		width += kShortcutGap + LabelWidth(shortcut);
	if (submenu)
		width += kSubmenuArrow;
	return width;
}

void
DrawEntry(BView* view, const MenuEntry& entry, bool highlighted, bool inBar)
{
	BRect frame = entry.frame;
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	view->SetDrawingMode(B_OP_COPY);

	if (entry.separator) {
		// A dark line with a light one below it looks like a groove. A frame from 20 to 27 puts
		// them at 23 and 24.
		float y = std::floor((frame.top + frame.bottom) / 2);
		view->SetHighColor(tint_color(background, B_DARKEN_2_TINT));
		view->StrokeLine(BPoint(frame.left + 4, y), BPoint(frame.right - 4, y));
		view->SetHighColor(tint_color(background, B_LIGHTEN_2_TINT));
		view->StrokeLine(BPoint(frame.left + 4, y + 1), BPoint(frame.right - 4, y + 1));
		return;
	}

	// A disabled entry is not lit even with the pointer on it.
	bool lit = highlighted && entry.enabled;
	rgb_color fill = lit ? ui_color(B_MENU_SELECTED_BACKGROUND_COLOR) : background;
	view->SetHighColor(fill);
	view->FillRect(frame);

	rgb_color text = ui_color(lit ? B_MENU_SELECTED_ITEM_TEXT_COLOR : B_MENU_ITEM_TEXT_COLOR);
	if (!entry.enabled)
		text = tint_color(background, B_DISABLED_LABEL_TINT);
	view->SetHighColor(text);
	view->SetLowColor(fill);

	float top = inBar ? frame.top + kBarPadding : frame.top + kItemPadding;
	float baseline = top + Ascent();
	float left = frame.left + (inBar ? kTitlePadding : kColumnLeft);

	if (entry.marked && !inBar) {
		// A check mark in the room left of the label.
		float middle = std::floor(top + TextHeight() / 2);
		BPoint start(frame.left + 5, middle);
		BPoint corner(frame.left + 8, middle + 3);
		BPoint end(frame.left + 13, middle - 3);
		view->SetPenSize(2);
		view->StrokeLine(start, corner);
		view->StrokeLine(corner, end);
		// The pen goes back to 1 for whatever is drawn next in this view, such as the menu's
		// frame.
		view->SetPenSize(1);
	}

	// Draws only the letters and leaves the fill around them.
	view->SetDrawingMode(B_OP_OVER);
	view->DrawString(entry.label.String(), BPoint(left, baseline));
	if (inBar)
		return;

	// From here the row is filled from the right edge inward: the arrow first, if there is a
	// submenu, then the shortcut.
	float right = frame.right - kColumnRight;
	if (entry.hasSubmenu) {
		float middle = std::floor(top + TextHeight() / 2);
		view->SetDrawingMode(B_OP_COPY);
		view->FillTriangle(BPoint(right - 4, middle - 4), BPoint(right - 4, middle + 4),
						   BPoint(right, middle));
		// Takes off the same room that ColumnWidth adds for the arrow, so the shortcut ends left
		// of it.
		right -= kSubmenuArrow;
	}
	if (entry.shortcut.Length() > 0) {
		view->SetDrawingMode(B_OP_OVER);
		float width = be_plain_font->StringWidth(entry.shortcut.String());
		view->DrawString(entry.shortcut.String(), BPoint(right - width, baseline));
	}
}

// The line lies on the outermost pixels of the bounds, so rows drawn up to the edge would cover
// it.
void
DrawMenuFrame(BView* view, BRect bounds)
{
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(ui_color(B_MENU_SELECTED_BORDER_COLOR));
	view->StrokeRect(bounds);
}

} // namespace MenuLook

} // namespace BPrivate
