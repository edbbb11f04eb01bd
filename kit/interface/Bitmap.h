#ifndef _BITMAP_H
#define _BITMAP_H

// A picture in memory: rows of pixels in one colour space, top row first. B_CMAP8 pixels
// are indices into the system palette, index B_TRANSPARENT_MAGIC_CMAP8 being transparent;
// B_RGB32 and B_RGBA32 pixels are blue, green, red and alpha bytes in that order. Rows
// are padded to a multiple of four bytes.

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

enum {
	B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
	B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
	B_BITMAP_IS_AREA = 0x00000004,
	B_BITMAP_IS_LOCKED = 0x00000008 | B_BITMAP_IS_AREA,
	B_BITMAP_IS_CONTIGUOUS = 0x00000010 | B_BITMAP_IS_LOCKED,
	B_BITMAP_IS_OFFSCREEN = 0x00000020,
	B_BITMAP_WILL_OVERLAY = 0x00000040 | B_BITMAP_IS_OFFSCREEN,
	B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080,
	B_BITMAP_NO_SERVER_LINK = 0x00000100
};

#define B_ANY_BYTES_PER_ROW -1

class BBitmap {
public:
	BBitmap(BRect bounds, uint32 flags, color_space colorSpace,
			int32 bytesPerRow = B_ANY_BYTES_PER_ROW, screen_id screenID = B_MAIN_SCREEN_ID);
	BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false,
			bool needsContiguous = false);
	BBitmap(const BBitmap* source, bool acceptsViews = false, bool needsContiguous = false);
	virtual ~BBitmap();

	// B_BAD_VALUE for bounds without pixels or of unreasonable size, and for colour
	// spaces the kit does not know; B_NO_MEMORY when the pixels could not be had.
	status_t InitCheck() const;
	bool IsValid() const;

	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	color_space ColorSpace() const;
	BRect Bounds() const;
	uint32 Flags() const;

	// Copies `length` bytes of pixels in `colorSpace` into the bitmap, starting `offset`
	// bytes into its data, converting them to the bitmap's colour space. The source rows
	// are as long as this bitmap's rows would be in that colour space.
	void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);
	status_t ImportBits(const BBitmap* bitmap);

	// Bytes of one row of `width` pixels; 0 for an unknown colour space.
	static int32 BytesPerRowFor(color_space colorSpace, int32 width);

private:
	BBitmap(const BBitmap&);
	BBitmap& operator=(const BBitmap&);

	void _Init(BRect bounds, color_space colorSpace, uint32 flags, int32 bytesPerRow);

	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	color_space fColorSpace;
	BRect fBounds;
	uint32 fFlags;
	status_t fInitStatus;
};

#endif // _BITMAP_H
