#include <File.h>
#include <Resources.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

// A set without changes of its own answers from the file as it is now, as a running
// program's language manager must when the editor writes a language into it.

namespace {

void
Add(const std::string& path, int32 id, const char* text)
{
	BResources resources(path.c_str());
	ASSERT_EQ(resources.AddResource('CSTR', id, text, strlen(text) + 1, "text"), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
}

} // namespace

TEST(ResourcesFollowFileTest, ASetSeesWhatAnotherWriterAdded)
{
	TemporaryFolder folder;
	std::string path = folder / "file.rsrc";
	WriteWholeFile(path, {});
	Add(path, 1, "one");

	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader(&file, false);
	size_t size;
	const char* one = (const char*)reader.LoadResource('CSTR', 1, &size);
	ASSERT_NE(one, nullptr);
	EXPECT_FALSE(reader.HasResource('CSTR', 2));

	Add(path, 2, "two");
	EXPECT_TRUE(reader.HasResource('CSTR', 2));
	const char* two = (const char*)reader.LoadResource('CSTR', 2, &size);
	ASSERT_NE(two, nullptr);
	EXPECT_STREQ(two, "two");
	// What the set handed out before stays valid.
	EXPECT_STREQ(one, "one");
	int32 id;
	const char* name;
	EXPECT_TRUE(reader.GetResourceInfo('CSTR', 1, &id, &name, &size));
	EXPECT_EQ(id, 2);
}

TEST(ResourcesFollowFileTest, ASetWithChangesOfItsOwnKeepsThem)
{
	TemporaryFolder folder;
	std::string path = folder / "file.rsrc";
	WriteWholeFile(path, {});
	Add(path, 1, "one");

	BResources writer(path.c_str());
	ASSERT_EQ(writer.AddResource('CSTR', 3, "mine", 5, NULL), B_OK);
	Add(path, 2, "theirs");
	EXPECT_TRUE(writer.HasResource('CSTR', 3));
	EXPECT_FALSE(writer.HasResource('CSTR', 2));
}

TEST(ResourcesFollowFileTest, AFileThatNoLongerReadsKeepsTheLastAnswers)
{
	TemporaryFolder folder;
	std::string path = folder / "file.rsrc";
	WriteWholeFile(path, {});
	Add(path, 1, "one");

	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader(&file, false);
	ASSERT_TRUE(reader.HasResource('CSTR', 1));
	std::vector<char> bytes = ReadWholeFile(path);
	bytes.resize(bytes.size() / 2);
	WriteWholeFile(path, bytes);
	EXPECT_TRUE(reader.HasResource('CSTR', 1));
}

namespace {

std::string
ResourceFileWith(const std::string& folder, const char* leaf, int32 id, const std::string& text)
{
	std::string path = folder + "/" + leaf;
	WriteWholeFile(path, {});
	BResources resources(path.c_str());
	EXPECT_EQ(resources.AddResource('CSTR', id, text.data(), text.size(), "text"), B_OK);
	EXPECT_EQ(resources.Sync(), B_OK);
	return path;
}

} // namespace

// Another program that saves as this kit does puts a new file under the name: the set
// reads the file that the name holds now, not the one it opened.
TEST(ResourcesFollowFileTest, ASetFollowsAFilePutUnderItsName)
{
	TemporaryFolder folder;
	std::string path = ResourceFileWith(folder.Path(), "file.rsrc", 1, "one");
	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader(&file, false);
	ASSERT_TRUE(reader.HasResource('CSTR', 1));

	std::string other = ResourceFileWith(folder.Path(), "other.rsrc", 2, "two");
	ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
	EXPECT_FALSE(reader.HasResource('CSTR', 1));
	size_t size = 0;
	const char* two = (const char*)reader.LoadResource('CSTR', 2, &size);
	ASSERT_NE(two, nullptr);
	EXPECT_EQ(std::string(two, size), "two");
}

// What the set handed out stays where it is while the file still holds it unchanged; the
// data of a resource that another program changed stays valid until the set reads the
// file once more.
TEST(ResourcesFollowFileTest, HandedOutDataStaysForAsLongAsTheHeaderSays)
{
	TemporaryFolder folder;
	std::string path = folder / "file.rsrc";
	WriteWholeFile(path, {});
	Add(path, 1, "kept");
	Add(path, 2, "first");

	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader(&file, false);
	size_t size;
	const void* kept = reader.LoadResource('CSTR', 1, &size);
	const char* first = (const char*)reader.LoadResource('CSTR', 2, &size);
	const char* name = NULL;
	ASSERT_TRUE(reader.GetResourceInfo('CSTR', 1, &name, &size));
	ASSERT_NE(first, nullptr);

	Add(path, 2, "second");
	const char* second = (const char*)reader.LoadResource('CSTR', 2, &size);
	ASSERT_NE(second, nullptr);
	EXPECT_STREQ(second, "second");
	EXPECT_STREQ(first, "first") << "valid until the next reading";
	EXPECT_EQ(reader.LoadResource('CSTR', 1, &size), kept) << "unchanged: the same address";
	const char* nameNow = NULL;
	ASSERT_TRUE(reader.GetResourceInfo('CSTR', 1, &nameNow, &size));
	EXPECT_EQ(nameNow, name);
	EXPECT_STREQ(name, "text");
}

// A long-running program that rereads a changing file keeps at most one earlier reading
// of what it loaded, not every reading ever made.
TEST(ResourcesFollowFileTest, EarlierReadingsDoNotPileUp)
{
	TemporaryFolder folder;
	std::string path = folder / "file.rsrc";
	WriteWholeFile(path, {});
	std::string big(200000, 'a');
	Add(path, 1, big.c_str());

	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader(&file, false);
	size_t size = 0;
	ASSERT_NE(reader.LoadResource('CSTR', 1, &size), nullptr);
	size_t before = mallinfo2().uordblks;
	for (int i = 0; i < 100; i++) {
		big[0] = (char)('a' + i % 26);
		big[1] = (char)('a' + i / 26);
		Add(path, 1, big.c_str());
		const char* data = (const char*)reader.LoadResource('CSTR', 1, &size);
		ASSERT_NE(data, nullptr);
		ASSERT_EQ(data[0], big[0]);
	}
	size_t after = mallinfo2().uordblks;
	// Every reading kept would be 100 x 200 KB; two of them are allowed.
	EXPECT_LT(after, before + 3 * big.size());
}
