#ifndef _PROGRAM_ICON_H
#define _PROGRAM_ICON_H

// The editor's own icon resources, made from renderings of the one SVG picture that every
// size of the program's icon comes from: B_CMAP8 pixels, indices into the system palette,
// one byte a pixel, rows top first without padding, B_TRANSPARENT_MAGIC_CMAP8 where the
// rendering is less than half opaque.

#include <SupportDefs.h>

#include <vector>

class QImage;

const int32 kLargeIconSide = 32;
const int32 kMiniIconSide = 16;

// The rendering's pixels in the palette; empty when it is not `side` pixels square.
std::vector<uint8> ProgramIconPixels(const QImage& rendering, int32 side);

#endif // _PROGRAM_ICON_H
