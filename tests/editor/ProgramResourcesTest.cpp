// The editor's executable as the build leaves it: its signature, its single-launch flags,
// its version and its two icons as the platform's standard application resources, read
// back as any other program reads them; the icons are the desktop's icons of the same
// sizes, in the palette.

#include <Bitmap.h>
#include <Entry.h>
#include <NodeInfo.h>
#include <Resources.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class ProgramResourcesTest : public ::testing::Test {
protected:
	void SetUp() override { ASSERT_EQ(fResources.SetTo(CORVAX_EDITOR_PROGRAM), B_OK); }

	// The data of the resource with that type, ID and name; NULL when there is none.
	const uint8* Resource(type_code type, int32 id, const char* name, size_t* size)
	{
		const char* foundName = NULL;
		if (!fResources.GetResourceInfo(type, id, &foundName, size))
			return NULL;
		EXPECT_STREQ(foundName, name);
		return (const uint8*)fResources.LoadResource(type, id, size);
	}

	BResources fResources;
};

TEST_F(ProgramResourcesTest, SignatureFlagsAndVersion)
{
	size_t size = 0;
	const char* signature = (const char*)Resource(B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", &size);
	ASSERT_NE(signature, nullptr);
	const char kSignature[] = "application/CorvaxLanguageManager";
	ASSERT_EQ(size, sizeof(kSignature)) << "the signature with its NUL";
	EXPECT_EQ(memcmp(signature, kSignature, sizeof(kSignature)), 0);

	const uint8* flags = Resource(B_APP_FLAGS_TYPE, 1, "BEOS:APP_FLAGS", &size);
	ASSERT_NE(flags, nullptr);
	ASSERT_EQ(size, 4u);
	uint32 value;
	memcpy(&value, flags, 4);
	EXPECT_EQ(value & B_LAUNCH_MASK, (uint32)B_SINGLE_LAUNCH);
	EXPECT_EQ(value, 0u) << "a plain single-launch application";

	const uint8* version = Resource(B_APP_VERSION_TYPE, 1, "BEOS:APP_VERSION", &size);
	ASSERT_NE(version, nullptr);
	ASSERT_EQ(size, 340u);
	uint32 numbers[5];
	memcpy(numbers, version, sizeof(numbers));
	EXPECT_EQ(numbers[0], 1u) << "major";
	EXPECT_EQ(numbers[1], 1u) << "middle";
	EXPECT_EQ(numbers[2], 0u) << "minor";
	EXPECT_EQ(numbers[3], 5u) << "variety: final";
	const char* shortInfo = (const char*)version + 20;
	EXPECT_EQ(std::string(shortInfo, strnlen(shortInfo, 64)), "1.1");
	const char* longInfo = (const char*)version + 84;
	EXPECT_EQ(std::string(longInfo, strnlen(longInfo, 256)), "Corvax Language Manager 1.1");
}

struct Icon {
	const char* name;
	type_code type;
	const char* resourceName;
	icon_size side;
	// A few pixels of the picture: a transparent corner, the outline, the bubble, the "C".
	struct {
		int x, y;
		uint8 index;
	} pixels[4];
};

class ProgramIcon : public ProgramResourcesTest, public ::testing::WithParamInterface<Icon> {};

TEST_P(ProgramIcon, IconIsAStandardResourceTheDesktopFinds)
{
	const Icon& icon = GetParam();
	const int32 side = icon.side;
	size_t size = 0;
	const uint8* pixels = Resource(icon.type, 101, icon.resourceName, &size);
	ASSERT_NE(pixels, nullptr);
	ASSERT_EQ(size, (size_t)side * side);
	for (const auto& pixel : icon.pixels)
		EXPECT_EQ(pixels[pixel.y * side + pixel.x], pixel.index) << pixel.x << "," << pixel.y;

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(CORVAX_EDITOR_PROGRAM, &ref), B_OK);
	BBitmap bitmap(BRect(0, 0, side - 1, side - 1), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &bitmap, icon.side), B_OK);
	EXPECT_EQ(memcmp(bitmap.Bits(), pixels, size), 0);
}

INSTANTIATE_TEST_SUITE_P(
	Sizes, ProgramIcon,
	::testing::Values(Icon{"Large",
						   B_LARGE_ICON_TYPE,
						   "BEOS:L:STD_ICON",
						   B_LARGE_ICON,
						   {{0, 0, 0xff}, {3, 3, 220}, {5, 5, 140}, {14, 5, 63}}},
					  Icon{"Mini",
						   B_MINI_ICON_TYPE,
						   "BEOS:M:STD_ICON",
						   B_MINI_ICON,
						   {{0, 0, 0xff}, {2, 1, 220}, {3, 2, 140}, {6, 3, 63}}}),
	[](const ::testing::TestParamInfo<Icon>& testInfo) { return testInfo.param.name; });

// The icon resources are the desktop's 32 and 16 pixel icons, the renderings of the one
// SVG picture, in the palette: transparent where a rendering is less than half opaque,
// elsewhere the palette's colour nearest to the rendering's, exactly so in the picture's
// flat colours.
struct Rendering {
	const char* name;
	type_code type;
	int32 side;
};

class IconRendering : public ProgramResourcesTest,
					  public ::testing::WithParamInterface<Rendering> {};

TEST_P(IconRendering, ResourceIsTheDesktopsIconInThePalette)
{
	const Rendering& rendering = GetParam();
	const int32 side = rendering.side;
	std::string path = std::string(CORVAX_ICON_FOLDER) + "/" + std::to_string(side) + "x" +
					   std::to_string(side) + "/apps/io.github.corvax.LanguageManager.png";
	QImage png(QString::fromStdString(path));
	ASSERT_FALSE(png.isNull()) << path;
	ASSERT_EQ(png.width(), side);
	ASSERT_EQ(png.height(), side);
	png = png.convertToFormat(QImage::Format_ARGB32);

	size_t size = 0;
	const uint8* pixels = (const uint8*)fResources.LoadResource(rendering.type, 101, &size);
	ASSERT_NE(pixels, nullptr);
	ASSERT_EQ(size, (size_t)side * side);
	BBitmap colours(BRect(0, 0, side - 1, side - 1), B_RGBA32);
	colours.SetBits(pixels, (int32)size, 0, B_CMAP8);
	int transparent = 0;
	int flat = 0;
	for (int y = 0; y < side; y++) {
		const uint8* row = (const uint8*)colours.Bits() + y * colours.BytesPerRow();
		for (int x = 0; x < side; x++) {
			QRgb pixel = png.pixel(x, y);
			const uint8* shown = row + x * 4;
			if (qAlpha(pixel) < 128) {
				transparent++;
				ASSERT_EQ(shown[3], 0) << x << "," << y;
				continue;
			}
			ASSERT_EQ(shown[3], 255) << x << "," << y;
			// The palette's steps are 51 apart in each channel at most.
			EXPECT_LE(abs(shown[2] - qRed(pixel)), 26) << x << "," << y;
			EXPECT_LE(abs(shown[1] - qGreen(pixel)), 26) << x << "," << y;
			EXPECT_LE(abs(shown[0] - qBlue(pixel)), 26) << x << "," << y;
			if (qAlpha(pixel) == 255 &&
				(pixel == qRgb(255, 255, 255) || pixel == qRgb(102, 152, 255) ||
				 pixel == qRgb(0, 51, 152))) {
				flat++;
				EXPECT_EQ(qRgb(shown[2], shown[1], shown[0]), pixel) << x << "," << y;
			}
		}
	}
	EXPECT_GT(transparent, side * side / 8);
	EXPECT_GT(flat, side * side / 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconRendering,
						 ::testing::Values(Rendering{"Large", B_LARGE_ICON_TYPE, 32},
										   Rendering{"Mini", B_MINI_ICON_TYPE, 16}),
						 [](const ::testing::TestParamInfo<Rendering>& testInfo) {
							 return testInfo.param.name;
						 });

} // namespace
