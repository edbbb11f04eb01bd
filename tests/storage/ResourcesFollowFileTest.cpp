#include <File.h>
#include <Resources.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
	const char* one = static_cast<const char*>(reader.LoadResource('CSTR', 1, &size));
	ASSERT_NE(one, nullptr);
	EXPECT_FALSE(reader.HasResource('CSTR', 2));

	Add(path, 2, "two");
	EXPECT_TRUE(reader.HasResource('CSTR', 2));
	const char* two = static_cast<const char*>(reader.LoadResource('CSTR', 2, &size));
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
