#ifndef _SYSTEM_PALETTE_H
#define _SYSTEM_PALETTE_H

// The 256 colours of B_CMAP8 and the conversions between indices and colours. Private to
// the kit.

#include <GraphicsDefs.h>

namespace BPrivate {

// Entry 255 (B_TRANSPARENT_MAGIC_CMAP8) is white with alpha 0; every other entry is opaque.
const rgb_color* SystemPalette();

// The opaque palette entry nearest to a colour; an exact match wins.
uint8 PaletteIndexFor(uint8 red, uint8 green, uint8 blue);

// The palette with its 15-bit index map and inversion map, built on first use.
const color_map* SystemColorMap();

} // namespace BPrivate

#endif // _SYSTEM_PALETTE_H
