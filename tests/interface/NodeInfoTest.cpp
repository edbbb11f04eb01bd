// A file's icons as the desktop reads them: the large and mini B_CMAP8 icons in its
// resources, found by type and name. Whatever the file holds instead, a missing icon, a
// broken one or no resources at all, the lookup fails and the caller's bitmap keeps its
// pixels.

#include <NodeInfo.h>

#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <Resources.h>
#include <TypeConstants.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kLargeName = "BEOS:L:STD_ICON";
const char* const kMiniName = "BEOS:M:STD_ICON";

// Pixels that differ from row to row and from column to column.
std::vector<uint8>
Pattern(int32 side, uint8 seed)
{
	std::vector<uint8> pixels((size_t)side * side);
	for (size_t i = 0; i < pixels.size(); i++)
		pixels[i] = (uint8)(seed + i * 7 + i / side);
	return pixels;
}

std::vector<uint8>
BitmapBytes(const BBitmap& bitmap)
{
	const uint8* bits = (const uint8*)bitmap.Bits();
	return std::vector<uint8>(bits, bits + bitmap.BitsLength());
}

class NodeInfoTest : public ::testing::Test {
public:
	// A resource file at `name` with the resources `fill` adds; its reference.
	entry_ref ResourceFile(const std::string& name, const std::function<void(BResources&)>& fill)
	{
		std::string path = fFolder / name;
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		EXPECT_EQ(file.InitCheck(), B_OK);
		{
			BResources resources(&file, true);
			EXPECT_EQ(resources.InitCheck(), B_OK);
			fill(resources);
			EXPECT_EQ(resources.Sync(), B_OK);
		}
		return Ref(path);
	}

	static entry_ref Ref(const std::string& path)
	{
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
		return ref;
	}

	// The files of the refusal cases: a resource file with an application's signature and
	// one more resource; a file of the given bytes; a resource file cut in half; a folder.
	entry_ref* WithResource(type_code type, size_t length, const char* name)
	{
		fRef = ResourceFile("file", [&](BResources& resources) {
			const char* signature = "application/x-vnd.Test";
			resources.AddResource(B_MIME_STRING_TYPE, 1, signature, strlen(signature) + 1,
								  "BEOS:APP_SIG");
			std::vector<uint8> data(length, 9);
			resources.AddResource(type, 101, data.data(), data.size(), name);
		});
		return &fRef;
	}

	entry_ref* WithBytes(const std::string& bytes)
	{
		std::string path = fFolder / "file";
		WriteWholeFile(path, std::vector<char>(bytes.begin(), bytes.end()));
		fRef = Ref(path);
		return &fRef;
	}

	entry_ref* CutInHalf()
	{
		WithResource(B_LARGE_ICON_TYPE, 1024, kLargeName);
		std::string path = fFolder / "file";
		std::vector<char> bytes = ReadWholeFile(path);
		bytes.resize(bytes.size() / 2);
		WriteWholeFile(path, bytes);
		return &fRef;
	}

	entry_ref* Folder()
	{
		fRef = Ref(fFolder.Path());
		return &fRef;
	}

protected:
	TemporaryFolder fFolder;
	entry_ref fRef;
};

struct Found {
	const char* name;
	icon_size size;
	type_code type;
	int32 id;
	const char* resourceName;
};

class NodeInfoFound : public NodeInfoTest, public ::testing::WithParamInterface<Found> {};

// The icon is copied as it stands; an icon of the other size beside it does not interfere,
// and its ID does not matter.
TEST_P(NodeInfoFound, IconIsCopiedIntoTheBitmap)
{
	const Found& found = GetParam();
	const int32 side = found.size;
	std::vector<uint8> wanted = Pattern(side, 3);
	std::vector<uint8> other = Pattern(side == 32 ? 16 : 32, 200);
	entry_ref ref = ResourceFile("icons", [&](BResources& resources) {
		type_code otherType =
			found.type == B_LARGE_ICON_TYPE ? B_MINI_ICON_TYPE : B_LARGE_ICON_TYPE;
		const char* otherName = found.type == B_LARGE_ICON_TYPE ? kMiniName : kLargeName;
		ASSERT_EQ(resources.AddResource(otherType, 101, other.data(), other.size(), otherName),
				  B_OK);
		ASSERT_EQ(resources.AddResource(found.type, found.id, wanted.data(), wanted.size(),
										found.resourceName),
				  B_OK);
	});

	BBitmap icon(BRect(0, 0, side - 1, side - 1), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, found.size), B_OK);
	EXPECT_EQ(BitmapBytes(icon), wanted);

	BFile file(&ref, B_READ_ONLY);
	BNodeInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	BBitmap again(BRect(0, 0, side - 1, side - 1), B_CMAP8);
	ASSERT_EQ(info.GetIcon(&again, found.size), B_OK);
	EXPECT_EQ(BitmapBytes(again), wanted);
}

INSTANTIATE_TEST_SUITE_P(
	Icons, NodeInfoFound,
	::testing::Values(Found{"Large", B_LARGE_ICON, B_LARGE_ICON_TYPE, 101, kLargeName},
					  Found{"Mini", B_MINI_ICON, B_MINI_ICON_TYPE, 101, kMiniName},
					  Found{"LargeUnderAnotherId", B_LARGE_ICON, B_LARGE_ICON_TYPE, 0, kLargeName}),
	[](const ::testing::TestParamInfo<Found>& caseInfo) { return caseInfo.param.name; });

// A B_RGBA32 bitmap gets the icon's palette colours, its transparent pixels transparent.
TEST_F(NodeInfoTest, ColourBitmapGetsThePaletteColours)
{
	std::vector<uint8> pixels(32 * 32, B_TRANSPARENT_MAGIC_CMAP8);
	pixels[0] = 63; // white
	pixels[1] = 42; // (255, 0, 0)
	entry_ref ref = ResourceFile("icons", [&](BResources& resources) {
		resources.AddResource(B_LARGE_ICON_TYPE, 101, pixels.data(), pixels.size(), kLargeName);
	});
	BBitmap icon(BRect(0, 0, 31, 31), B_RGBA32);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_LARGE_ICON), B_OK);
	const uint8* bits = (const uint8*)icon.Bits();
	const uint8 expected[8] = {255, 255, 255, 255, 0, 0, 255, 255};
	EXPECT_EQ(0, memcmp(bits, expected, 8));
	EXPECT_EQ(bits[8 + 3], 0) << "a transparent pixel";
}

struct Refused {
	const char* name;
	// Makes the file and gives its reference, or NULL for no reference at all.
	std::function<entry_ref*(NodeInfoTest&)> make;
	icon_size size;
	int32 bitmapSide;
	status_t status; // B_OK: any error will do
};

class NodeInfoRefused : public NodeInfoTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(NodeInfoRefused, LookupFailsAndTheBitmapKeepsItsPixels)
{
	const Refused& refused = GetParam();
	entry_ref* ref = refused.make(*this);
	BBitmap icon(BRect(0, 0, refused.bitmapSide - 1, refused.bitmapSide - 1), B_CMAP8);
	memset(icon.Bits(), 27, icon.BitsLength());
	std::vector<uint8> before = BitmapBytes(icon);

	status_t status = BNodeInfo::GetTrackerIcon(ref, &icon, refused.size);
	if (refused.status != B_OK)
		EXPECT_EQ(status, refused.status);
	else
		EXPECT_NE(status, B_OK);
	EXPECT_EQ(BitmapBytes(icon), before);
}

INSTANTIATE_TEST_SUITE_P(
	Files, NodeInfoRefused,
	::testing::Values(
		Refused{"NoIcon", [](NodeInfoTest& test) { return test.WithResource('ABCD', 4, "other"); },
				B_LARGE_ICON, 32, B_ENTRY_NOT_FOUND},
		Refused{
			"OnlyTheOtherSize",
			[](NodeInfoTest& test) { return test.WithResource(B_MINI_ICON_TYPE, 256, kMiniName); },
			B_LARGE_ICON, 32, B_ENTRY_NOT_FOUND},
		Refused{"IconWithoutItsName",
				[](NodeInfoTest& test) { return test.WithResource(B_LARGE_ICON_TYPE, 1024, NULL); },
				B_LARGE_ICON, 32, B_ENTRY_NOT_FOUND},
		Refused{"IconTooShort",
				[](NodeInfoTest& test) {
					return test.WithResource(B_LARGE_ICON_TYPE, 1023, kLargeName);
				},
				B_LARGE_ICON, 32, B_BAD_DATA},
		Refused{
			"IconTooLong",
			[](NodeInfoTest& test) { return test.WithResource(B_MINI_ICON_TYPE, 1024, kMiniName); },
			B_MINI_ICON, 16, B_BAD_DATA},
		Refused{
			"EmptyIcon",
			[](NodeInfoTest& test) { return test.WithResource(B_LARGE_ICON_TYPE, 0, kLargeName); },
			B_LARGE_ICON, 32, B_OK},
		Refused{"BitmapOfAnotherSize",
				[](NodeInfoTest& test) {
					return test.WithResource(B_LARGE_ICON_TYPE, 1024, kLargeName);
				},
				B_LARGE_ICON, 16, B_BAD_VALUE},
		Refused{"UnknownIconSize",
				[](NodeInfoTest& test) {
					return test.WithResource(B_LARGE_ICON_TYPE, 1024, kLargeName);
				},
				(icon_size)24, 24, B_BAD_VALUE},
		Refused{"EmptyFile", [](NodeInfoTest& test) { return test.WithBytes(""); }, B_LARGE_ICON,
				32, B_ENTRY_NOT_FOUND},
		Refused{"TextFile",
				[](NodeInfoTest& test) { return test.WithBytes(std::string(2000, 'x')); },
				B_LARGE_ICON, 32, B_OK},
		Refused{"ResourceFileCutInHalf", [](NodeInfoTest& test) { return test.CutInHalf(); },
				B_LARGE_ICON, 32, B_OK},
		Refused{"Folder", [](NodeInfoTest& test) { return test.Folder(); }, B_LARGE_ICON, 32, B_OK},
		Refused{"NoReference", [](NodeInfoTest&) { return (entry_ref*)NULL; }, B_LARGE_ICON, 32,
				B_BAD_VALUE}),
	[](const ::testing::TestParamInfo<Refused>& caseInfo) { return caseInfo.param.name; });

TEST_F(NodeInfoTest, NodesWithoutResourcesGiveNoIcon)
{
	BNodeInfo unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	EXPECT_NE(unset.GetIcon(&icon), B_OK);
	EXPECT_EQ(unset.SetTo(NULL), B_BAD_VALUE);

	BFile closed;
	EXPECT_NE(BNodeInfo(&closed).InitCheck(), B_OK);

	// A plain node, not opened as a file, has no resources to read.
	std::vector<uint8> pixels = Pattern(32, 1);
	ResourceFile("icons", [&](BResources& resources) {
		resources.AddResource(B_LARGE_ICON_TYPE, 101, pixels.data(), pixels.size(), kLargeName);
	});
	BNode node((fFolder / "icons").c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.InitCheck(), B_OK);
	EXPECT_NE(info.GetIcon(&icon), B_OK);
	EXPECT_NE(info.GetIcon(NULL), B_OK);
}

} // namespace
