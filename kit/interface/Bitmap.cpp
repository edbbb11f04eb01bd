/*
 * Owns a bitmap's pixel memory and converts pixels between colour spaces. The constructors all end
 * in _Init, which checks size and row length, allocates and fills; fInitStatus then tells the
 * other methods whether there are pixels to work on. ReadPixel and WritePixel meet in the middle
 * at an rgb_color plus a transparent flag, so any readable space can be turned into any writable
 * one. SetBits chains the two for each pixel, while BitmapImage uses ReadPixel alone to build the
 * Qt image for drawing.
 */
#include <Bitmap.h>

#include "BitmapImage.h"
#include "SystemPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// No bitmap of the kit's users comes near this; a larger one is a mistake, not a picture.
const int32 kMaxSide = 32768;
// Also keeps the length within int32, which is what fBitsLength holds.
const int64 kMaxBytes = 256 * 1024 * 1024;

// BytesPerPixel gives big-endian spaces a size, so such bitmaps can be made and copied raw, but
// ReadPixel and WritePixel have no case for them: converting and drawing must test this first.
bool
IsBigEndian(color_space space)
{
	return (space & 0x1000) != 0;
}

bool
IsTransparentRGB(uint8 red, uint8 green, uint8 blue)
{
	return red == B_TRANSPARENT_COLOR.red && green == B_TRANSPARENT_COLOR.green &&
		   blue == B_TRANSPARENT_COLOR.blue;
}

} // namespace

namespace BPrivate {

// 0 means that pixels of this space cannot be converted or drawn. B_GRAY1 is among them, though
// BytesPerRowFor does give it a row length.
int32
BytesPerPixel(color_space space)
{
	switch (space) {
	case B_RGB32:
	case B_RGBA32:
	case B_RGB32_BIG:
	case B_RGBA32_BIG:
		return 4;
	case B_RGB24:
	case B_RGB24_BIG:
		return 3;
	case B_RGB16:
	case B_RGB15:
	case B_RGBA15:
	case B_RGB16_BIG:
	case B_RGB15_BIG:
	case B_RGBA15_BIG:
		return 2;
	case B_CMAP8:
	case B_GRAY8:
		return 1;
	default:
		return 0;
	}
}

// Callers go by `transparent` before looking at the colour, because not every space marks
// transparency with alpha.
rgb_color
ReadPixel(const uint8* row, int32 x, color_space space, bool* transparent)
{
	*transparent = false;
	switch (space) {
	case B_RGBA32: {
		const uint8* p = row + x * 4;
		*transparent = p[3] == 0;
		return make_color(p[2], p[1], p[0], p[3]);
	}
	case B_RGB32: {
		const uint8* p = row + x * 4;
		// Put together lowest byte first, so the comparison with the magic value is the same on
		// every host. Apart from that comparison the fourth byte is ignored.
		uint32 value = (uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24;
		*transparent = value == B_TRANSPARENT_MAGIC_RGBA32 || IsTransparentRGB(p[2], p[1], p[0]);
		return make_color(p[2], p[1], p[0], *transparent ? 0 : 255);
	}
	case B_RGB24: {
		const uint8* p = row + x * 3;
		*transparent = IsTransparentRGB(p[2], p[1], p[0]);
		return make_color(p[2], p[1], p[0], *transparent ? 0 : 255);
	}
	case B_RGB16: {
		uint16 value = (uint16)(row[x * 2] | row[x * 2 + 1] << 8);
		uint8 red = (uint8)((value >> 11) << 3);
		uint8 green = (uint8)(((value >> 5) & 0x3f) << 2);
		uint8 blue = (uint8)((value & 0x1f) << 3);
		// The top bits are repeated in the low ones so that full intensity stays full: a 5-bit 31
		// becomes 248, and 248 | 7 is 255; a 6-bit 63 becomes 252 | 3, also 255.
		return make_color(red | red >> 5, green | green >> 6, blue | blue >> 5, 255);
	}
	case B_RGB15:
	case B_RGBA15: {
		uint16 value = (uint16)(row[x * 2] | row[x * 2 + 1] << 8);
		uint8 red = (uint8)(((value >> 10) & 0x1f) << 3);
		uint8 green = (uint8)(((value >> 5) & 0x1f) << 3);
		uint8 blue = (uint8)((value & 0x1f) << 3);
		// The top bit is a one-bit alpha in B_RGBA15 and means nothing in B_RGB15.
		bool opaque = space == B_RGB15 || (value & 0x8000) != 0;
		*transparent = !opaque;
		return make_color(red | red >> 5, green | green >> 5, blue | blue >> 5, opaque ? 255 : 0);
	}
	case B_CMAP8: {
		uint8 index = row[x];
		*transparent = index == B_TRANSPARENT_MAGIC_CMAP8;
		return SystemPalette()[index];
	}
	case B_GRAY8:
		return make_color(row[x], row[x], row[x], 255);
	default:
		*transparent = true;
		return make_color(0, 0, 0, 0);
	}
}

void
WritePixel(uint8* row, int32 x, color_space space, rgb_color color, bool transparent)
{
	// Gives spaces without alpha a colour that ReadPixel knows again, as in B_RGB24. B_RGB16 and
	// B_GRAY8 have no such mark when read, so there the pixel becomes an ordinary colour.
	if (transparent)
		color = B_TRANSPARENT_COLOR;
	switch (space) {
	case B_RGBA32: {
		uint8* p = row + x * 4;
		p[0] = color.blue;
		p[1] = color.green;
		p[2] = color.red;
		p[3] = transparent ? 0 : color.alpha;
		break;
	}
	case B_RGB32: {
		uint8* p = row + x * 4;
		if (transparent) {
			uint32 magic = B_TRANSPARENT_MAGIC_RGBA32;
			for (int i = 0; i < 4; i++)
				p[i] = (uint8)(magic >> (8 * i));
		} else {
			p[0] = color.blue;
			p[1] = color.green;
			p[2] = color.red;
			p[3] = 255;
		}
		break;
	}
	case B_RGB24: {
		uint8* p = row + x * 3;
		p[0] = color.blue;
		p[1] = color.green;
		p[2] = color.red;
		break;
	}
	case B_RGB16: {
		uint16 value = (uint16)((color.red >> 3) << 11 | (color.green >> 2) << 5 | color.blue >> 3);
		row[x * 2] = (uint8)value;
		row[x * 2 + 1] = (uint8)(value >> 8);
		break;
	}
	case B_RGB15:
	case B_RGBA15: {
		uint16 value = (uint16)((color.red >> 3) << 10 | (color.green >> 3) << 5 | color.blue >> 3);
		if (!transparent)
			value |= 0x8000;
		row[x * 2] = (uint8)value;
		row[x * 2 + 1] = (uint8)(value >> 8);
		break;
	}
	case B_CMAP8:
		row[x] = transparent ? B_TRANSPARENT_MAGIC_CMAP8
							 : PaletteIndexFor(color.red, color.green, color.blue);
		break;
	case B_GRAY8:
		// The weights add up to 1000, so greys keep their value and white stays 255; pure red
		// gives 255 * 299 / 1000 = 76.
		row[x] = (uint8)((color.red * 299 + color.green * 587 + color.blue * 114) / 1000);
		break;
	default:
		break;
	}
}

QImage
BitmapImage(const BBitmap* bitmap, drawing_mode mode, rgb_color lowColor)
{
	color_space space = bitmap->ColorSpace();
	// Both edges of the bounds belong to the bitmap: 0 to 9 is a width of 9 but 10 pixels.
	int32 width = bitmap->Bounds().IntegerWidth() + 1;
	int32 height = bitmap->Bounds().IntegerHeight() + 1;
	const uint8* bits = (const uint8*)bitmap->Bits();
	if (bits == NULL || BytesPerPixel(space) == 0 || IsBigEndian(space))
		return QImage();

	if (space == B_RGBA32 && mode == B_OP_ALPHA) {
		// The layout is Qt's own; the image only borrows the pixels for this draw.
		return QImage(bits, width, height, bitmap->BytesPerRow(), QImage::Format_ARGB32);
	}

	QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
	if (image.isNull())
		return image;
	const QRgb low = qRgb(lowColor.red, lowColor.green, lowColor.blue);
	for (int32 y = 0; y < height; y++) {
		const uint8* row = bits + (size_t)y * bitmap->BytesPerRow();
		QRgb* out = (QRgb*)image.scanLine(y);
		for (int32 x = 0; x < width; x++) {
			bool transparent;
			rgb_color color = ReadPixel(row, x, space, &transparent);
			// Only B_OP_ALPHA keeps partial alpha, scaling the colour by it as the premultiplied
			// format demands: red 255 at alpha 128 is stored as 128. The other modes draw each
			// pixel solid unless it is transparent, which leaves a hole in B_OP_OVER and
			// B_OP_SELECT and the low colour elsewhere.
			switch (mode) {
			case B_OP_OVER:
			case B_OP_SELECT:
				out[x] = transparent ? 0 : qRgb(color.red, color.green, color.blue);
				break;
			case B_OP_ALPHA:
				out[x] = transparent
							 ? 0
							 : qPremultiply(qRgba(color.red, color.green, color.blue, color.alpha));
				break;
			default:
				out[x] = transparent ? low : qRgb(color.red, color.green, color.blue);
				break;
			}
		}
	}
	return image;
}

} // namespace BPrivate

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow, screen_id)
{
	_Init(bounds, colorSpace, flags, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews, bool needsContiguous)
{
	uint32 flags = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0) |
				   (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
	_Init(bounds, colorSpace, flags, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
{
	if (source == NULL || source->InitCheck() != B_OK) {
		// Fails in _Init on purpose, so that every field is set and the destructor has a NULL to
		// delete.
		_Init(BRect(), B_NO_COLOR_SPACE, 0, B_ANY_BYTES_PER_ROW);
		return;
	}
	uint32 flags = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0) |
				   (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
	// Taking over the source's row length makes both blocks the same size and layout, which the
	// single memcpy relies on.
	_Init(source->Bounds(), source->ColorSpace(), flags, source->BytesPerRow());
	if (fInitStatus == B_OK)
		memcpy(fBits, source->fBits, (size_t)fBitsLength);
}

BBitmap::~BBitmap()
{
	delete[] fBits;
}

void
BBitmap::_Init(BRect bounds, color_space colorSpace, uint32 flags, int32 bytesPerRow)
{
	fBits = NULL;
	fBitsLength = 0;
	fBytesPerRow = 0;
	fColorSpace = colorSpace;
	fBounds = bounds;
	fFlags = flags;
	// Every early return below leaves this state: no pixels, zero lengths and B_BAD_VALUE.
	fInitStatus = B_BAD_VALUE;

	if (!bounds.IsValid() || !std::isfinite(bounds.Width()) || !std::isfinite(bounds.Height()))
		return;
	int64 width = (int64)bounds.IntegerWidth() + 1;
	int64 height = (int64)bounds.IntegerHeight() + 1;
	if (width > kMaxSide || height > kMaxSide)
		return;
	// Comes after the side limit, which keeps the multiplication in BytesPerRowFor small: 32768
	// pixels of 4 bytes are 131072.
	int32 minimum = BytesPerRowFor(colorSpace, (int32)width);
	if (minimum == 0)
		return;
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = minimum;
	// A caller may ask for longer rows, up to 1024 bytes of extra padding: 10 pixels of B_RGB24
	// need 32, so 32 to 1056 are accepted.
	if (bytesPerRow < minimum || bytesPerRow > minimum + 1024)
		return;
	// Needs 64 bits: the largest sides at 4 bytes a pixel make 4 GiB, which is only refused by the
	// next test.
	int64 length = (int64)bytesPerRow * height;
	if (length > kMaxBytes)
		return;

	fBits = new (std::nothrow) uint8[(size_t)length];
	if (fBits == NULL) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBitsLength = (int32)length;
	fBytesPerRow = bytesPerRow;
	// New bitmaps show nothing where they are drawn over something: a transparent index
	// or alpha 0. White when asked for.
	if ((flags & B_BITMAP_CLEAR_TO_WHITE) != 0) {
		// In B_CMAP8 a byte is an index, so white has to be looked up in the palette.
		if (colorSpace == B_CMAP8)
			memset(fBits, BPrivate::PaletteIndexFor(255, 255, 255), (size_t)length);
		else
			memset(fBits, 0xff, (size_t)length);
	} else {
		memset(fBits, colorSpace == B_CMAP8 ? B_TRANSPARENT_MAGIC_CMAP8 : 0, (size_t)length);
	}
	fInitStatus = B_OK;
}

status_t
BBitmap::InitCheck() const
{
	return fInitStatus;
}

bool
BBitmap::IsValid() const
{
	return fInitStatus == B_OK;
}

void*
BBitmap::Bits() const
{
	return fBits;
}

int32
BBitmap::BitsLength() const
{
	return fBitsLength;
}

int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}

color_space
BBitmap::ColorSpace() const
{
	return fColorSpace;
}

BRect
BBitmap::Bounds() const
{
	return fBounds;
}

uint32
BBitmap::Flags() const
{
	return fFlags;
}

int32
BBitmap::BytesPerRowFor(color_space colorSpace, int32 width)
{
	if (width <= 0)
		return 0;
	if (colorSpace == B_GRAY1)
		return ((width + 31) / 32) * 4;
	int32 bytes = BPrivate::BytesPerPixel(colorSpace);
	if (bytes == 0)
		return 0;
	// Rounds up to a multiple of four: 10 pixels of 3 bytes are 30, and (30 + 3) & ~3 is 32.
	return (width * bytes + 3) & ~3;
}

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
	if (fInitStatus != B_OK || data == NULL || length <= 0 || offset < 0 || offset >= fBitsLength)
		return;
	const uint8* source = (const uint8*)data;

	// Same space: the bytes are taken as they lie, row padding included, and cut off at the end of
	// the bitmap. memmove allows the source to be part of this bitmap's own data.
	if (colorSpace == fColorSpace) {
		int32 count = std::min(length, fBitsLength - offset);
		memmove(fBits + offset, source, (size_t)count);
		return;
	}

	int32 sourcePixelBytes = BPrivate::BytesPerPixel(colorSpace);
	int32 targetPixelBytes = BPrivate::BytesPerPixel(fColorSpace);
	if (sourcePixelBytes == 0 || targetPixelBytes == 0 || IsBigEndian(colorSpace) ||
		IsBigEndian(fColorSpace))
		return;
	int32 width = fBounds.IntegerWidth() + 1;
	int32 height = fBounds.IntegerHeight() + 1;
	int32 sourceBytesPerRow = BytesPerRowFor(colorSpace, width);

	// Pixels are taken from the source in order and put in order from the offset on;
	// both sides skip their own row padding.
	int32 targetRow = offset / fBytesPerRow;
	// An offset inside a pixel counts from that pixel's start, and one in the row padding moves on
	// to the next row: with 10 pixels of B_RGB24 in 32-byte rows, offset 30 gives x = 10, hence
	// row 1, x 0.
	int32 targetX = (offset % fBytesPerRow) / targetPixelBytes;
	if (targetX >= width) {
		targetRow++;
		targetX = 0;
	}
	int64 sourceIndex = 0;
	while (targetRow < height) {
		int64 sourceRow = sourceIndex / width;
		int32 sourceX = (int32)(sourceIndex % width);
		int64 sourceOffset = sourceRow * sourceBytesPerRow + (int64)sourceX * sourcePixelBytes;
		// Stops before a pixel that is not wholly within `length`. For a B_RGB24 source 10 pixels
		// wide, index 12 is row 1, x 2, at offset 32 + 6 = 38, so it needs a length of at least
		// 41.
		if (sourceOffset + sourcePixelBytes > length)
			break;
		bool transparent;
		rgb_color color = BPrivate::ReadPixel(source + sourceRow * sourceBytesPerRow, sourceX,
											  colorSpace, &transparent);
		BPrivate::WritePixel(fBits + (size_t)targetRow * fBytesPerRow, targetX, fColorSpace, color,
							 transparent);
		sourceIndex++;
		if (++targetX == width) {
			targetX = 0;
			targetRow++;
		}
	}
}

status_t
BBitmap::ImportBits(const BBitmap* bitmap)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK || fInitStatus != B_OK)
		return B_BAD_VALUE;
	// Only the sizes must agree; bounds that start at different points still match.
	if (bitmap->Bounds().IntegerWidth() != fBounds.IntegerWidth() ||
		bitmap->Bounds().IntegerHeight() != fBounds.IntegerHeight())
		return B_BAD_VALUE;
	SetBits(bitmap->Bits(), bitmap->BitsLength(), 0, bitmap->ColorSpace());
	return B_OK;
}
