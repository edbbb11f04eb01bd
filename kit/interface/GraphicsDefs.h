#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

// Colours, colour spaces, patterns and drawing modes: the vocabulary of everything that
// draws, from views to bitmaps.

#include <SupportDefs.h>

// A colour with straight (not premultiplied) alpha; alpha 255 is opaque.
struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		red = r;
		green = g;
		blue = b;
		alpha = a;
		return *this;
	}
	bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue &&
			   alpha == other.alpha;
	}
	bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

inline rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}

// An 8 x 8 pattern of bits: a set bit takes the high colour, a clear bit the low one.
struct pattern {
	uint8 data[8];
};

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

// The index of a B_CMAP8 pixel that shows what lies beneath, and its counterparts.
extern const uint8 B_TRANSPARENT_MAGIC_CMAP8;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32;
extern const rgb_color B_TRANSPARENT_COLOR;
#define B_TRANSPARENT_32_BIT B_TRANSPARENT_COLOR
#define B_TRANSPARENT_8_BIT B_TRANSPARENT_MAGIC_CMAP8

enum color_space {
	B_NO_COLOR_SPACE = 0x0000,

	// Little-endian layouts (blue first in memory).
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_RGBA15 = 0x2010,

	// Indexed and grey.
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001,

	// Big-endian layouts.
	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
	B_RGB24_BIG = 0x1003,
	B_RGB16_BIG = 0x1005,
	B_RGB15_BIG = 0x1010,
	B_RGBA15_BIG = 0x3010
};

enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
};

enum source_alpha { B_PIXEL_ALPHA = 0, B_CONSTANT_ALPHA };

enum alpha_function { B_ALPHA_OVERLAY = 0, B_ALPHA_COMPOSITE };

struct screen_id {
	int32 id;
};

extern const screen_id B_MAIN_SCREEN_ID;

// The system palette of B_CMAP8: 256 colours, index 255 being transparent.
struct color_map {
	int32 id;
	rgb_color color_list[256];
	uint8 inversion_map[256];
	uint8 index_map[32768];
};

#endif // _GRAPHICS_DEFS_H
