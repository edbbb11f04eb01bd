// MapResource: the data of the running program's own file read where it lies, and a copy
// from every other file, which some program could write in place.

#include <Resources.h>

#include <Subprocess.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const type_code kTextType = 'TEXT';
const char kFirst[] = "first text";
const char kThird[] = "third text";

std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

// A copy of the probe carrying text 1, an empty text 2 and text 3.
class ResourcesMapTest : public testing::Test {
protected:
	void SetUp() override
	{
		fProbe = fFolder / "probe";
		ASSERT_TRUE(CopyFile(CORVAX_RESOURCE_MAP_PROBE, fProbe));
		BResources resources(fProbe.c_str());
		ASSERT_EQ(resources.AddResource(kTextType, 1, kFirst, strlen(kFirst)), B_OK);
		ASSERT_EQ(resources.AddResource(kTextType, 2, "", 0), B_OK);
		ASSERT_EQ(resources.AddResource(kTextType, 3, kThird, strlen(kThird)), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	std::vector<std::string> RunProbe(std::vector<std::string> argv)
	{
		subprocess::Process probe;
		if (!probe.Start(argv, {}))
			return {"not started"};
		if (!probe.Wait(30000) || probe.ExitStatus() != 0)
			return {"failed: " + probe.State() + " " + probe.Stderr()};
		return Lines(probe.Stdout());
	}

	TemporaryFolder fFolder;
	std::string fProbe;
};

// The system refuses to open the running program's file for writing: its bytes are read
// where they lie, and the set knows them as it knows loaded ones.
TEST_F(ResourcesMapTest, TheRunningProgramsOwnDataIsMapped)
{
	EXPECT_EQ(RunProbe({fProbe, fProbe, "write", "map:1", "load:1", "info", "map:3", "text",
						"map:2", "map:9"}),
			  (std::vector<std::string>{"busy", "mapped:first text", "same", "1",
										"mapped:third text", "third text", "copied:", "none"}));
}

// Data loaded before it is asked to be mapped stays where it was loaded.
TEST_F(ResourcesMapTest, LoadedDataIsNotMappedAgain)
{
	EXPECT_EQ(RunProbe({fProbe, fProbe, "load:1", "map:1", "load:1"}),
			  (std::vector<std::string>{"other", "copied:first text", "same"}));
}

// Started through the dynamic loader, the program's file is an ordinary one, which another
// program may write in place: the data is a copy.
TEST_F(ResourcesMapTest, AProgramStartedThroughTheLoaderGetsCopies)
{
	std::string loader = LoaderOf(fProbe);
	ASSERT_FALSE(loader.empty());
	EXPECT_EQ(RunProbe({loader, fProbe, fProbe, "write", "map:1", "load:1", "info"}),
			  (std::vector<std::string>{"writable", "copied:first text", "same", "1"}));
}

// Another file put under the program's name leaves the mapped bytes as they were; the set
// follows the name to the new file, which is not the running one, and copies from it.
TEST_F(ResourcesMapTest, MappedDataStaysWhenTheFileIsReplaced)
{
	std::string ready = fFolder / "ready", changed = fFolder / "changed";
	subprocess::Process probe;
	ASSERT_TRUE(probe.Start({fProbe, fProbe, "map:1", "touch:" + ready, "wait:" + changed, "text",
							 "map:1", "earlier", "info"},
							{}));
	ASSERT_TRUE(probe.WaitForOutput("touched\n", 10000)) << probe.State();
	{
		BResources resources(fProbe.c_str());
		ASSERT_EQ(resources.AddResource(kTextType, 3, "changed", 7), B_OK);
		ASSERT_EQ(resources.AddResource(kTextType, 1, "new first", 9), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	WriteWholeFile(changed, {});
	ASSERT_TRUE(probe.Wait(30000)) << probe.State();
	ASSERT_EQ(probe.ExitStatus(), 0) << probe.Stderr();
	std::vector<std::string> lines = Lines(probe.Stdout());
	// The first bytes stay readable after the set has read the new file.
	EXPECT_EQ(lines,
			  (std::vector<std::string>{"mapped:first text", "touched", "waited", "first text",
										"copied:new first", "first text", "1"}));
}

// A file that is not running may be written in place at any time: what the set hands out
// is a copy, which such a write leaves as it was.
TEST_F(ResourcesMapTest, AFileThatIsNotRunningGivesACopy)
{
	BResources resources(fProbe.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	const char* data = (const char*)resources.MapResource(kTextType, 1, &size);
	ASSERT_NE(data, nullptr);
	ASSERT_EQ(std::string(data, size), kFirst);

	int32 id = 0;
	EXPECT_TRUE(resources.GetResourceInfo(data, NULL, &id, NULL, NULL));
	EXPECT_EQ(id, 1);
	EXPECT_EQ(resources.LoadResource(kTextType, 1, &size), data);
	EXPECT_EQ(resources.MapResource(kTextType, 4, &size), nullptr);

	std::vector<char> bytes = ReadWholeFile(fProbe);
	std::string whole(bytes.begin(), bytes.end());
	size_t at = whole.rfind(kFirst);
	ASSERT_NE(at, std::string::npos);
	{
		std::fstream file(fProbe, std::ios::in | std::ios::out | std::ios::binary);
		file.seekp((std::streamoff)at);
		file.write("FIRST TEXT", 10);
		ASSERT_TRUE(file.good());
	}
	// The set reads the changed file; the bytes handed out stay as they were.
	size_t newSize = 0;
	const char* newData = (const char*)resources.MapResource(kTextType, 1, &newSize);
	ASSERT_NE(newData, nullptr);
	EXPECT_EQ(std::string(newData, newSize), "FIRST TEXT");
	EXPECT_EQ(std::string(data, strlen(kFirst)), kFirst);
}

} // namespace
