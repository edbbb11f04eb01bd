/*
 * Answers questions about the main screen, taking its frame from the current display and its
 * colours from the system palette. A screen with another ID is not valid and gets an empty frame
 * and no colour space, while the palette calls work regardless.
 */
#include <Screen.h>

#include <InterfaceDefs.h>

#include <Display.h>

#include "SystemPalette.h"

BScreen::BScreen(screen_id id) : fID(id)
{
}

BScreen::BScreen(BWindow*) : fID(B_MAIN_SCREEN_ID)
{
}

BScreen::~BScreen()
{
}

bool
BScreen::IsValid()
{
	return fID.id == B_MAIN_SCREEN_ID.id;
}

status_t
BScreen::SetToNext()
{
	return B_ERROR;
}

BRect
BScreen::Frame()
{
	if (!IsValid())
		return BRect();
	if (BPrivate::Display* display = BPrivate::Display::Current())
		return display->ScreenFrame();
	// Edges are inclusive, so this is 1024 by 768 pixels.
	return BRect(0, 0, 1023, 767);
}

color_space
BScreen::ColorSpace()
{
	return IsValid() ? B_RGB32 : B_NO_COLOR_SPACE;
}

screen_id
BScreen::ID()
{
	return fID;
}

const color_map*
BScreen::ColorMap()
{
	return system_colors();
}

uint8
BScreen::IndexForColor(rgb_color color)
{
	return IndexForColor(color.red, color.green, color.blue, color.alpha);
}

uint8
BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	// An alpha of 127 gives the transparent index; from 128 up the colour counts as opaque and
	// alpha is ignored.
	if (alpha < 128)
		return B_TRANSPARENT_MAGIC_CMAP8;
	return BPrivate::PaletteIndexFor(red, green, blue);
}

rgb_color
BScreen::ColorForIndex(uint8 index)
{
	return BPrivate::SystemPalette()[index];
}

uint8
BScreen::InvertIndex(uint8 index)
{
	return system_colors()->inversion_map[index];
}

status_t
BScreen::WaitForRetrace()
{
	return B_OK;
}

status_t
BScreen::WaitForRetrace(bigtime_t)
{
	return B_OK;
}
