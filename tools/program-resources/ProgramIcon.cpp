#include "ProgramIcon.h"

#include <GraphicsDefs.h>

namespace {

// The icon, one character a pixel, top row first: a blue speech bubble with a white "C".
//   '.' transparent   'o' outline (0, 51, 152)   'b' bubble (102, 152, 255)   'w' letter
const char* const kLargeIcon[32] = {
	"................................", "................................",
	"....oooooooooooooooooooooooo....", "..oobbbbbbbbbbbbbbbbbbbbbbbboo..",
	"..obbbbbbbbbbbbbbbbbbbbbbbbbbo..", ".obbbbbbbbbbbwwwwwwbbbbbbbbbbbo.",
	".obbbbbbbbbwwwwwwwwwwbbbbbbbbbo.", ".obbbbbbbbwwwwwwwwwwwwbbbbbbbbo.",
	".obbbbbbbbwwwwbbbbwwbbbbbbbbbbo.", ".obbbbbbbwwwwbbbbbbbbbbbbbbbbbo.",
	".obbbbbbbwwwbbbbbbbbbbbbbbbbbbo.", ".obbbbbbwwwwbbbbbbbbbbbbbbbbbbo.",
	".obbbbbbwwwwbbbbbbbbbbbbbbbbbbo.", ".obbbbbbwwwwbbbbbbbbbbbbbbbbbbo.",
	".obbbbbbbwwwbbbbbbbbbbbbbbbbbbo.", ".obbbbbbbwwwwbbbbbbbbbbbbbbbbbo.",
	".obbbbbbbbwwwwbbbbwwbbbbbbbbbbo.", ".obbbbbbbbwwwwwwwwwwwwbbbbbbbbo.",
	".obbbbbbbbbwwwwwwwwwwbbbbbbbbbo.", ".obbbbbbbbbbbwwwwwwbbbbbbbbbbbo.",
	"..obbbbbbbbbbbbbbbbbbbbbbbbbbo..", "..oobbbbbbbbbbbbbbbbbbbbbbbboo..",
	"....oooobbbboooooooooooooooo....", ".......obbbo....................",
	"......obbbo.....................", "......obbo......................",
	".....obbo.......................", ".....obo........................",
	"....ooo.........................", "................................",
	"................................", "................................",
};

const char* const kMiniIcon[16] = {
	"................", ".oooooooooooooo.", "obbbbbbwwbbbbbbo", "obbbbwwwwwwbbbbo",
	"obbbwwwbbwbbbbbo", "obbbwwbbbbbbbbbo", "obbbwwbbbbbbbbbo", "obbbwwbbbbbbbbbo",
	"obbbwwwbbwbbbbbo", "obbbbwwwwwwbbbbo", "obbbbbbwwbbbbbbo", ".oobbbooooooooo.",
	"..obbo..........", "..obo...........", ".ooo............", "................",
};

// The system palette's indices for the characters above.
uint8
IndexFor(char pixel)
{
	switch (pixel) {
	case 'o':
		return kOutlineIndex;
	case 'b':
		return kBubbleIndex;
	case 'w':
		return kLetterIndex;
	default:
		return B_TRANSPARENT_MAGIC_CMAP8;
	}
}

std::vector<uint8>
Pixels(const char* const* rows, int32 side)
{
	std::vector<uint8> pixels((size_t)side * side, B_TRANSPARENT_MAGIC_CMAP8);
	for (int32 y = 0; y < side; y++) {
		const char* row = rows[y];
		for (int32 x = 0; x < side && row[x] != '\0'; x++)
			pixels[(size_t)y * side + x] = IndexFor(row[x]);
	}
	return pixels;
}

} // namespace

std::vector<uint8>
ProgramIconPixels(int32 side)
{
	if (side == kLargeIconSide)
		return Pixels(kLargeIcon, kLargeIconSide);
	if (side == kMiniIconSide)
		return Pixels(kMiniIcon, kMiniIconSide);
	return std::vector<uint8>();
}
