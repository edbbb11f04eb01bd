/*
 * Maps colour roles to fixed colours, makes a colour lighter or darker, and reports the modifier
 * keys held. The functions are independent of one another and keep no state here.
 */
#include <InterfaceDefs.h>

#include "InputState.h"

#include <cmath>

// The look: grey panels, flat controls on a light ground with one-pixel borders.
rgb_color
ui_color(color_which which)
{
	switch (which) {
	case B_PANEL_BACKGROUND_COLOR:
	case B_MENU_BACKGROUND_COLOR:
		return make_color(216, 216, 216);
	case B_PANEL_TEXT_COLOR:
	case B_DOCUMENT_TEXT_COLOR:
	case B_CONTROL_TEXT_COLOR:
	case B_MENU_ITEM_TEXT_COLOR:
	case B_WINDOW_TEXT_COLOR:
	case B_TOOL_TIP_TEXT_COLOR:
	case B_SHADOW_COLOR:
		return make_color(0, 0, 0);
	case B_DOCUMENT_BACKGROUND_COLOR:
	case B_SHINE_COLOR:
	case B_MENU_SELECTED_ITEM_TEXT_COLOR:
		return make_color(255, 255, 255);
	case B_CONTROL_BACKGROUND_COLOR:
		return make_color(245, 245, 245);
	case B_CONTROL_BORDER_COLOR:
		return make_color(96, 96, 96);
	case B_CONTROL_HIGHLIGHT_COLOR:
		return make_color(102, 152, 203);
	// B_NAVIGATION_BASE_COLOR has the same value, 4, so it lands here too and cannot have a case
	// of its own.
	case B_KEYBOARD_NAVIGATION_COLOR:
		return make_color(0, 0, 229);
	case B_NAVIGATION_PULSE_COLOR:
		return make_color(0, 0, 0);
	case B_MENU_SELECTED_BACKGROUND_COLOR:
		return make_color(152, 152, 152);
	case B_MENU_SELECTED_BORDER_COLOR:
		return make_color(96, 96, 96);
	case B_WINDOW_TAB_COLOR:
		return make_color(255, 203, 0);
	case B_TOOL_TIP_BACKGROUND_COLOR:
		return make_color(255, 255, 203);
	}
	// Reached only by a number outside the enum, which gets the panel grey.
	return make_color(216, 216, 216);
}

// A tint below 1 moves each component toward white, one above 1 toward black; 1 keeps it.
rgb_color
tint_color(rgb_color color, float tint)
{
	auto tinted = [tint](uint8 component) {
		float value;
		if (tint <= 1.0f)
			value = component + (255.0f - component) * (1.0f - tint);
		else
			value = component * (2.0f - tint);
		// Tints outside 0 to 2 would leave the byte range, so the value is clamped before the
		// cast. For 216, tint 1.147 gives 216 * 0.853 = 184.2, so 184; tint 0.385 gives 216 + 39 *
		// 0.615, so 240.
		value = std::fmin(255.0f, std::fmax(0.0f, value));
		return (uint8)std::lround(value);
	};
	return make_color(tinted(color.red), tinted(color.green), tinted(color.blue), color.alpha);
}

uint32
modifiers()
{
	return BPrivate::CurrentModifiers();
}
