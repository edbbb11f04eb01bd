// Bitmaps: their layout, and SetBits converting between the 8-bit system palette and
// 32-bit colours, with the transparent index kept transparent.

#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <Screen.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A width in pixels and the row length in bytes it must give.
struct LayoutCase {
	const char* name;
	color_space space;
	int32 width;
	int32 bytesPerRow;
};

class BitmapLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BitmapLayoutTest, RowsArePaddedToFourBytes)
{
	const LayoutCase& test = GetParam();
	// Bounds are inclusive, so the right edge is the width less one, and 0 to 9 makes the ten rows
	// counted in BitsLength below.
	BBitmap bitmap(BRect(0, 0, test.width - 1, 9), test.space);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	EXPECT_EQ(bitmap.BytesPerRow(), test.bytesPerRow);
	EXPECT_EQ(bitmap.BitsLength(), test.bytesPerRow * 10);
	EXPECT_NE(bitmap.Bits(), nullptr);
	EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, test.width - 1, 9));
	EXPECT_EQ(bitmap.ColorSpace(), test.space);
}

// The odd widths show the padding: 5 one-byte pixels take 8 bytes, and 3 three-byte pixels take 9,
// padded to 12. Four-byte pixels need none, so 5 of them take 20.
INSTANTIATE_TEST_SUITE_P(
	Layouts, BitmapLayoutTest,
	::testing::Values(LayoutCase{"Cmap8Icon", B_CMAP8, 32, 32},
					  LayoutCase{"Cmap8Odd", B_CMAP8, 5, 8}, LayoutCase{"Rgba32", B_RGBA32, 5, 20},
					  LayoutCase{"Rgb32", B_RGB32, 3, 12}, LayoutCase{"Rgb24", B_RGB24, 3, 12},
					  LayoutCase{"Gray8", B_GRAY8, 6, 8}),
	[](const ::testing::TestParamInfo<LayoutCase>& caseInfo) { return caseInfo.param.name; });

TEST(BitmapTest, UnreasonableBoundsGiveNoPixels)
{
	// A default BRect is invalid, the second has a negative width, and the third is 100001 pixels
	// wide. The last would need 20001 * 20001 * 4, about 1.6 billion bytes, which still fits an
	// int32, so a check for overflow alone would not turn it down.
	const BRect kBad[] = {BRect(), BRect(0, 0, -5, 10), BRect(0, 0, 100000, 10),
						  BRect(0, 0, 20000, 20000)};
	for (const BRect& bounds : kBad) {
		BBitmap bitmap(bounds, B_RGBA32);
		EXPECT_NE(bitmap.InitCheck(), B_OK);
		EXPECT_EQ(bitmap.Bits(), nullptr);
		EXPECT_EQ(bitmap.BitsLength(), 0);
		bitmap.SetBits("abcd", 4, 0, B_RGBA32); // harmless
	}
	// The bounds are fine here; the colour space is the cause, and it has its own error.
	BBitmap unknown(BRect(0, 0, 9, 9), (color_space)0x7777);
	EXPECT_EQ(unknown.InitCheck(), B_BAD_VALUE);
}

// Zeroed memory would not do for a new bitmap: index 0 is black in the system palette, so an icon
// not yet drawn would show as a black square.
TEST(BitmapTest, NewCmap8BitmapIsTransparent)
{
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	const uint8* bits = (const uint8*)icon.Bits();
	for (int32 i = 0; i < icon.BitsLength(); i++)
		ASSERT_EQ(bits[i], B_TRANSPARENT_MAGIC_CMAP8);
}

// Pins the indices that other tests and stored icons rely on, in both directions: from index to
// colour and from colour to index. White must be found at 63, and red is entry 42.
TEST(BitmapTest, SystemPaletteHasThePlatformsEntries)
{
	const color_map* map = system_colors();
	EXPECT_EQ(map->color_list[0], make_color(0, 0, 0));
	EXPECT_EQ(map->color_list[27], make_color(216, 216, 216)) << "the grey ramp";
	EXPECT_EQ(map->color_list[63], make_color(255, 255, 255));
	EXPECT_EQ(map->color_list[152], make_color(230, 134, 0));
	EXPECT_EQ(map->color_list[255].alpha, 0) << "the transparent index";
	BScreen screen;
	EXPECT_EQ(screen.IndexForColor(255, 255, 255), 63);
	EXPECT_EQ(screen.IndexForColor(make_color(216, 216, 216)), 27);
	EXPECT_EQ(screen.ColorForIndex(42), make_color(255, 0, 0));
}

TEST(BitmapTest, Cmap8ToRgba32AndBack)
{
	// One row: black, white, the transparent index, the panel grey.
	BBitmap indexed(BRect(0, 0, 3, 0), B_CMAP8);
	const uint8 indices[4] = {0, 63, B_TRANSPARENT_MAGIC_CMAP8, 27};
	indexed.SetBits(indices, 4, 0, B_CMAP8);

	BBitmap colour(BRect(0, 0, 3, 0), B_RGBA32);
	// The last argument names the layout of the source, not of this bitmap, so four index bytes
	// become sixteen bytes of colour.
	colour.SetBits(indexed.Bits(), indexed.BitsLength(), 0, B_CMAP8);
	const uint8* pixels = (const uint8*)colour.Bits();
	// Blue, green, red, alpha per pixel.
	EXPECT_EQ(std::vector<uint8>(pixels, pixels + 4), (std::vector<uint8>{0, 0, 0, 255}));
	EXPECT_EQ(std::vector<uint8>(pixels + 4, pixels + 8), (std::vector<uint8>{255, 255, 255, 255}));
	// Byte 11 is the alpha of the third pixel, 2 * 4 + 3. Its colour bytes are left unchecked, as
	// they do not show at alpha 0.
	EXPECT_EQ(pixels[11], 0) << "transparent stays transparent";
	EXPECT_EQ(std::vector<uint8>(pixels + 12, pixels + 16),
			  (std::vector<uint8>{216, 216, 216, 255}));

	BBitmap back(BRect(0, 0, 3, 0), B_CMAP8);
	// The way back must give the same four indices, which needs alpha 0 to turn into the
	// transparent index again and not into the nearest colour.
	back.SetBits(colour.Bits(), colour.BitsLength(), 0, B_RGBA32);
	EXPECT_EQ(memcmp(back.Bits(), indices, 4), 0);
}

TEST(BitmapTest, Rgba32ColoursGoToTheNearestPaletteEntry)
{
	BBitmap colour(BRect(0, 0, 1, 0), B_RGBA32);
	// Nearly red, and a pixel with alpha 0.
	const uint8 pixels[8] = {3, 2, 250, 255, 0, 0, 0, 0};
	colour.SetBits(pixels, 8, 0, B_RGBA32);
	BBitmap indexed(BRect(0, 0, 1, 0), B_CMAP8);
	indexed.SetBits(colour.Bits(), colour.BitsLength(), 0, B_RGBA32);
	const uint8* bits = (const uint8*)indexed.Bits();
	EXPECT_EQ(bits[0], 42);
	EXPECT_EQ(bits[1], B_TRANSPARENT_MAGIC_CMAP8);
}

TEST(BitmapTest, SetBitsStaysInsideBothBuffers)
{
	// Four rows of four bytes make a buffer of 16. The calls below offer 1000 bytes at its start,
	// then at offset 12 where 4 are left, then 4 bytes just past the end and 4 before the start.
	// They have no expectation of their own; they must return without touching memory outside the
	// buffer.
	BBitmap target(BRect(0, 0, 3, 3), B_CMAP8);
	std::vector<uint8> lots(1000, 7);
	target.SetBits(lots.data(), (int32)lots.size(), 0, B_CMAP8);
	target.SetBits(lots.data(), (int32)lots.size(), 12, B_CMAP8);
	target.SetBits(lots.data(), 4, target.BitsLength(), B_CMAP8);
	target.SetBits(lots.data(), 4, -1, B_CMAP8);
	// From 32-bit pixels, a source shorter than the bitmap fills only what it has.
	BBitmap wide(BRect(0, 0, 3, 3), B_CMAP8);
	std::vector<uint8> twoPixels = {0, 0, 255, 255, 0, 255, 0, 255};
	// The offset counts bytes of the target, not of the source: eight source bytes are two pixels,
	// which land at indices 4 and 5. The neighbours at 3 and 6 must keep the transparent index of
	// a new bitmap.
	wide.SetBits(twoPixels.data(), (int32)twoPixels.size(), 4, B_RGBA32);
	const uint8* bits = (const uint8*)wide.Bits();
	EXPECT_EQ(bits[3], B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(bits[4], 42) << "red at the offset";
	EXPECT_EQ(bits[5], 52) << "then green";
	EXPECT_EQ(bits[6], B_TRANSPARENT_MAGIC_CMAP8);
}

TEST(BitmapTest, CopyHasTheSamePixels)
{
	BBitmap original(BRect(0, 0, 7, 7), B_RGB32);
	// Fills every byte, the unused fourth one of each pixel included, so that the comparisons
	// below cover the whole 256 bytes.
	memset(original.Bits(), 0x5a, original.BitsLength());
	BBitmap copy(&original);
	ASSERT_EQ(copy.InitCheck(), B_OK);
	EXPECT_EQ(memcmp(copy.Bits(), original.Bits(), original.BitsLength()), 0);
	BBitmap imported(BRect(0, 0, 7, 7), B_RGB32);
	EXPECT_EQ(imported.ImportBits(&original), B_OK);
	EXPECT_EQ(memcmp(imported.Bits(), original.Bits(), original.BitsLength()), 0);
	// A 4 by 4 bitmap cannot take an 8 by 8 one: the import is refused rather than cropped or
	// scaled.
	BBitmap other(BRect(0, 0, 3, 3), B_RGB32);
	EXPECT_EQ(other.ImportBits(&original), B_BAD_VALUE);
}

} // namespace
