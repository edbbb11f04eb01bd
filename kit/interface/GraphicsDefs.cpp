/*
 * Gives the shared drawing constants their one definition; the header's extern declarations,
 * included first, let other files link to these consts.
 */
#include <GraphicsDefs.h>

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
const uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x77747474;
const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};

const screen_id B_MAIN_SCREEN_ID = {0};
