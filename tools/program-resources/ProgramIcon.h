#ifndef _PROGRAM_ICON_H
#define _PROGRAM_ICON_H

// The editor's own icon in its two sizes, as B_CMAP8 pixels: indices into the system
// palette, one byte a pixel, rows top first without padding, B_TRANSPARENT_MAGIC_CMAP8
// where the picture is transparent.

#include <SupportDefs.h>

#include <vector>

const int32 kLargeIconSide = 32;
const int32 kMiniIconSide = 16;

// The palette entries the icon is drawn in.
const uint8 kOutlineIndex = 220; // (0, 51, 152)
const uint8 kBubbleIndex = 140;  // (102, 152, 255)
const uint8 kLetterIndex = 63;   // white

// The icon of that side (kLargeIconSide or kMiniIconSide); empty for any other side.
std::vector<uint8> ProgramIconPixels(int32 side);

#endif // _PROGRAM_ICON_H
