#ifndef _BITMAP_IMAGE_H
#define _BITMAP_IMAGE_H

// Bitmaps as Qt images, to draw them. Private to the kit.

#include <Bitmap.h>

#include <QImage>

namespace BPrivate {

// The bitmap as it is drawn in a drawing mode: in B_OP_OVER its transparent pixels (the
// transparent index, the transparent magic colour, alpha 0) are left out and the others
// drawn opaque; in B_OP_ALPHA every pixel blends by its alpha; in the other modes every
// pixel is opaque and the transparent ones take `lowColor`.
QImage BitmapImage(const BBitmap* bitmap, drawing_mode mode, rgb_color lowColor);

// A pixel of a bitmap row as a straight-alpha colour, and the other way round.
rgb_color ReadPixel(const uint8* row, int32 x, color_space space, bool* transparent);
void WritePixel(uint8* row, int32 x, color_space space, rgb_color color, bool transparent);
int32 BytesPerPixel(color_space space); // 0 for colour spaces below one byte

} // namespace BPrivate

#endif // _BITMAP_IMAGE_H
