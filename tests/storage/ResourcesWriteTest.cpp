// Writing resource files: the canonical layout byte for byte, replacing and removing,
// clobbering, and the files that must not be written (read-only, not resources, an
// unknown magic).

#include <Resources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr type_code
Code(const char (&c)[5])
{
	return (type_code)c[0] << 24 | (type_code)c[1] << 16 | (type_code)c[2] << 8 | c[3];
}

const int32 kLanguageIdBase = 0x51565267; // 'QVRg'

std::string
ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string
RealFixture(const char* name)
{
	return std::string(CORVAX_REAL_FIXTURES) + "/resources/" + name;
}

std::string
Fixture(const char* name)
{
	return std::string(CORVAX_FIXTURES) + "/" + name;
}

uint32
LittleEndian32(const std::string& bytes, size_t offset)
{
	const unsigned char* p = (const unsigned char*)bytes.data() + offset;
	return p[0] | p[1] << 8 | p[2] << 16 | (uint32)p[3] << 24;
}

// What one resource looks like from outside: enough to compare two sets.
struct Snapshot {
	type_code type;
	int32 id;
	std::string name;
	std::string data;

	bool operator==(const Snapshot& other) const
	{
		return type == other.type && id == other.id && name == other.name && data == other.data;
	}
};

std::vector<Snapshot>
Snapshots(BResources& resources)
{
	std::vector<Snapshot> result;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		const void* data = resources.LoadResource(type, id, &size);
		result.push_back(
			{type, id, name, data != NULL ? std::string((const char*)data, size) : "<unreadable>"});
	}
	return result;
}

class ResourcesWriteTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "corvax-rsrc-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
	}

	void TearDown() override { fs::remove_all(fRoot); }

	std::string At(const std::string& leaf) const { return fRoot + "/" + leaf; }

	std::string Copy(const std::string& from, const char* leaf = "file")
	{
		fs::copy_file(from, At(leaf));
		return At(leaf);
	}

	std::string Make(const std::string& content, const char* leaf = "file")
	{
		std::ofstream(At(leaf), std::ios::binary) << content;
		return At(leaf);
	}

	std::string fRoot;
};

// The three resources of the platform's own test file, added in order to a clobbered
// empty file, give that file byte for byte.
TEST_F(ResourcesWriteTest, ReproducesTheGoldenFile)
{
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file, true);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	int32 value = 42;
	ASSERT_EQ(resources.AddResource(Code("CSTR"), 74, "I like strings, especially cellos.", 35,
									"a string resource"),
			  B_OK);
	ASSERT_EQ(resources.AddResource(Code("LONG"), 17, &value, 4, "just a resource"), B_OK);
	ASSERT_EQ(resources.AddResource(Code("MIMS"), 29, "application/bread-roll-counter", 31,
									"another resource"),
			  B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(ReadAll(At("file")), ReadAll(RealFixture("haiku-test-x86.rsrc")));
}

// One language resource holding an empty message: the hand-built 2023-byte example.
TEST_F(ResourcesWriteTest, ReproducesTheLanguageExample)
{
	static const unsigned char kEmptyMessage[18] = {0x31, 0x42, 0x4F, 0x46, 0x01, 0x00,
													0x00, 0x12, 0x12, 0x00, 0x00, 0x00,
													0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file, true);
	ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, kEmptyMessage,
									sizeof(kEmptyMessage), "French"),
			  B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	std::string written = ReadAll(At("file"));
	EXPECT_EQ(written.size(), 2023u);
	EXPECT_EQ(written, ReadAll(Fixture("french-empty-message.rsrc")));
}

TEST_F(ResourcesWriteTest, ClobberedEmptyFileIsTheEmptyResourceFile)
{
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file, true);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	// At once, before any Sync.
	std::string written = ReadAll(At("file"));
	EXPECT_EQ(written.size(), 1984u);
	EXPECT_EQ(written, ReadAll(Fixture("empty.rsrc")));
}

// The platform rewrote this big-endian file by reading it in index order and setting
// the flags anew; doing the same gives its file, prefix included.
TEST_F(ResourcesWriteTest, ReproducesThePlatformsRewriteOfABigEndianFile)
{
	std::string path = Copy(RealFixture("besample-BeBounce-ppc-original.rsrc"));
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		const unsigned char flags[4] = {1, 0, 0, 0};
		ASSERT_EQ(resources.AddResource(Code("APPF"), 1, flags, 4, "BEOS:APP_FLAGS"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("besample-BeBounce-haiku-rewritten.rsrc")));
}

// Blocks follow runs of one type in list order; types are not sorted.
TEST_F(ResourcesWriteTest, TypeRunsGiveOneBlockEach)
{
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file, true);
	ASSERT_EQ(resources.AddResource(Code("AAAA"), 1, "a", 1, "x"), B_OK);
	ASSERT_EQ(resources.AddResource(Code("BBBB"), 2, "b", 1), B_OK);
	ASSERT_EQ(resources.AddResource(Code("AAAA"), 3, "c", 1, ""), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);

	// type 'AAAA', info (1, index 1, "x"), separator, 'BBBB', info (2, index 2, no name),
	// separator, 'AAAA', info (3, index 3, no name), separator, checksum, 0.
	const unsigned char kTable[] = {
		0x41, 0x41, 0x41, 0x41, 1,    0,    0,    0,    1,    0,    0,    0,    2,    0,
		'x',  0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x42, 0x42, 0x42, 0x42,
		2,    0,    0,    0,    2,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,
		0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x41, 0x41, 0x41, 3,    0,    0,    0,    3,    0,
		0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= sizeof(kTable); i += 4)
		sum += (uint32)kTable[i] << 24 | kTable[i + 1] << 16 | kTable[i + 2] << 8 | kTable[i + 3];
	for (uint32 rest = 0; i <= sizeof(kTable); i++) {
		if (i == sizeof(kTable)) {
			sum += rest;
			break;
		}
		rest = rest << 8 | kTable[i];
	}
	std::string expected((const char*)kTable, sizeof(kTable));
	expected.append((const char*)&sum, 4);
	expected.append(4, '\0');

	std::string written = ReadAll(At("file"));
	ASSERT_GT(written.size(), expected.size());
	EXPECT_EQ(written.substr(written.size() - expected.size()), expected);
	// File offset = section offset + 4; the info table's size is index-header word 31.
	EXPECT_EQ(LittleEndian32(written, 4 + 0xC0), expected.size());

	// Unnamed resources read back with the empty name.
	BResources again(At("file").c_str());
	const char* name = NULL;
	ASSERT_TRUE(again.GetResourceInfo(Code("AAAA"), 3, &name, nullptr));
	EXPECT_STREQ(name, "");
}

struct IndexBoundary {
	int32 count;
	uint32 indexSectionSize;
	uint32 firstDataOffset; // section offset
};

void
PrintTo(const IndexBoundary& boundary, std::ostream* os)
{
	*os << boundary.count << " resources";
}

class ResourcesIndexBoundaryTest : public ResourcesWriteTest,
								   public ::testing::WithParamInterface<IndexBoundary> {};

TEST_P(ResourcesIndexBoundaryTest, IndexSectionGrowsInSteps)
{
	const IndexBoundary& boundary = GetParam();
	{
		BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file, true);
		for (int32 i = 0; i < boundary.count; i++) {
			std::string data = "resource " + std::to_string(i);
			ASSERT_EQ(resources.AddResource(Code("DATA"), i, data.c_str(), data.size()), B_OK);
		}
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	std::string written = ReadAll(At("file"));
	EXPECT_EQ(LittleEndian32(written, 4 + 0x04), (uint32)boundary.count);
	EXPECT_EQ(LittleEndian32(written, 4 + 0x0C), 0x44 + boundary.indexSectionSize);
	EXPECT_EQ(LittleEndian32(written, 4 + 0x48), boundary.indexSectionSize);
	EXPECT_EQ(LittleEndian32(written, 4 + 0xC8), boundary.firstDataOffset);
	EXPECT_EQ(written.substr(4 + boundary.firstDataOffset, 10), "resource 0");

	BResources resources(At("file").c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	for (int32 i = 0; i < boundary.count; i++) {
		size_t size = 0;
		const char* data = (const char*)resources.LoadResource(Code("DATA"), i, &size);
		ASSERT_NE(data, nullptr) << i;
		EXPECT_EQ(std::string(data, size), "resource " + std::to_string(i));
	}
	EXPECT_FALSE(resources.HasResource(Code("DATA"), boundary.count));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ResourcesIndexBoundaryTest,
						 ::testing::Values(IndexBoundary{117, 0x600, 0x7AC},
										   IndexBoundary{118, 0xC00, 0xDAC}),
						 [](const ::testing::TestParamInfo<IndexBoundary>& caseInfo) {
							 return std::to_string(caseInfo.param.count) + "Resources";
						 });

// A file may name one type and ID twice: lookups find the first, and a replacement
// takes the place of both.
TEST_F(ResourcesWriteTest, ReplacingRemovesEveryResourceOfThatTypeAndID)
{
	std::string path = Copy(Fixture("same-type-and-id-twice.rsrc"));
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		size_t size = 0;
		ASSERT_NE(resources.LoadResource(Code("CSTR"), 74, &size), nullptr);
		EXPECT_EQ(size, 35u);
		int32 id = 0;
		ASSERT_TRUE(resources.GetResourceInfo(Code("CSTR"), "another resource", &id, &size));
		EXPECT_EQ(id, 74);
		EXPECT_EQ(size, 31u);
		ASSERT_EQ(resources.AddResource(Code("CSTR"), 74, "new", 4, "only"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	BResources resources(path.c_str());
	std::vector<Snapshot> now = Snapshots(resources);
	int32 value = 42;
	ASSERT_EQ(now.size(), 2u);
	EXPECT_EQ(now[0],
			  (Snapshot{Code("LONG"), 17, "just a resource", std::string((char*)&value, 4)}));
	EXPECT_EQ(now[1], (Snapshot{Code("CSTR"), 74, "only", std::string("new", 4)}));
}

// A replaced resource goes to the end; the others keep their bytes.
TEST_F(ResourcesWriteTest, ReplacingMovesToTheEndAndKeepsTheRest)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	std::string before = ReadAll(path);
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.AddResource(Code("CSTR"), 74, "cellos", 7, "replaced"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	BResources resources(path.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	std::vector<Snapshot> now = Snapshots(resources);
	ASSERT_EQ(now.size(), 3u);
	int32 value = 42;
	EXPECT_EQ(now[0],
			  (Snapshot{Code("LONG"), 17, "just a resource", std::string((char*)&value, 4)}));
	EXPECT_EQ(now[1], (Snapshot{Code("MIMS"), 29, "another resource",
								std::string("application/bread-roll-counter", 31)}));
	EXPECT_EQ(now[2], (Snapshot{Code("CSTR"), 74, "replaced", std::string("cellos", 7)}));

	// In the file the kept data is back to back, ahead of the replaced one.
	std::string after = ReadAll(path);
	EXPECT_EQ(after.substr(4 + 0x7AC, 35),
			  before.substr(4 + 0x7AC + 35, 35)); // LONG then MIMS, as they stood after CSTR
}

// Whatever a write does not touch keeps its bytes, in every real file (the big-endian
// ones are converted: their numbers read the same before and after).
class ResourcesKeepTest : public ResourcesWriteTest,
						  public ::testing::WithParamInterface<const char*> {};

TEST_P(ResourcesKeepTest, AddingKeepsEveryOtherResource)
{
	std::string path = Copy(RealFixture(GetParam()));
	std::vector<Snapshot> before;
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		before = Snapshots(resources);
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase + 3, "lang", 4, "Deutsch"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	BResources resources(path.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	std::vector<Snapshot> after = Snapshots(resources);
	before.push_back({Code("MSGG"), kLanguageIdBase + 3, "Deutsch", "lang"});
	EXPECT_TRUE(after == before);

	// Written files are little endian, whatever they were.
	std::string bytes = ReadAll(path);
	size_t start = bytes.compare(0, 4, "Joy!") == 0 ? 40 : 4;
	EXPECT_EQ(LittleEndian32(bytes, start), 0x444F1000u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResourcesKeepTest,
						 ::testing::Values("haiku-test-x86.rsrc", "haiku-test-ppc.rsrc",
										   "haiku-BMessengerTestApp1.rsrc",
										   "besample-Thesaurus.rsrc", "besample-CrayonPicker.rsrc",
										   "besample-MediaPlayer.rsrc", "besample-CDButton.rsrc",
										   "besample-Clock.rsrc", "besample-HelloWorld-ppc.rsrc",
										   "besample-MenuWorld-ppc.rsrc",
										   "besample-BeBounce-ppc-original.rsrc",
										   "besample-BeBounce-haiku-rewritten.rsrc"),
						 [](const ::testing::TestParamInfo<const char*>& caseInfo) {
							 std::string name = caseInfo.param;
							 name = name.substr(0, name.find('.'));
							 for (char& c : name) {
								 if (!isalnum((unsigned char)c))
									 c = '_';
							 }
							 return name;
						 });

TEST_F(ResourcesWriteTest, BigEndianFileKeepsItsPrefix)
{
	std::string path = Copy(RealFixture("haiku-test-ppc.rsrc"));
	std::string before = ReadAll(path);
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.RemoveResource(Code("CSTR"), 74), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	std::string after = ReadAll(path);
	EXPECT_EQ(after.substr(0, 40), before.substr(0, 40));
	BResources resources(path.c_str());
	size_t size = 0;
	const int32* value = (const int32*)resources.LoadResource(Code("LONG"), 17, &size);
	ASSERT_NE(value, nullptr);
	EXPECT_EQ(*value, 42);
	EXPECT_FALSE(resources.HasResource(Code("CSTR"), 74));
}

TEST_F(ResourcesWriteTest, ClobberDecidesWhetherResourcesStay)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources kept(&file, false);
		EXPECT_TRUE(kept.HasResource(Code("LONG"), 17));
		EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("haiku-test-x86.rsrc")));
	}
	EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("haiku-test-x86.rsrc")));
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources erased(&file, true);
		ASSERT_EQ(erased.InitCheck(), B_OK);
		EXPECT_FALSE(erased.HasResource(Code("LONG"), 17));
		EXPECT_FALSE(erased.GetResourceInfo((int32)0, nullptr, nullptr, nullptr, nullptr));
	}
	EXPECT_EQ(ReadAll(path), ReadAll(Fixture("empty.rsrc")));
}

// An empty file stays empty until a Sync with something to write.
TEST_F(ResourcesWriteTest, EmptyFileBecomesAResourceFileOnSync)
{
	std::string path = Make("");
	BFile file(path.c_str(), B_READ_WRITE);
	BResources resources(&file, false);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(fs::file_size(path), 0u);

	int32 value = 42;
	ASSERT_EQ(resources.AddResource(Code("CSTR"), 74, "I like strings, especially cellos.", 35,
									"a string resource"),
			  B_OK);
	ASSERT_EQ(resources.AddResource(Code("LONG"), 17, &value, 4, "just a resource"), B_OK);
	ASSERT_EQ(resources.AddResource(Code("MIMS"), 29, "application/bread-roll-counter", 31,
									"another resource"),
			  B_OK);
	EXPECT_EQ(fs::file_size(path), 0u);
	ASSERT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("haiku-test-x86.rsrc")));
}

struct UnusableCase {
	const char* name;
	std::string content;
	status_t status;
};

void
PrintTo(const UnusableCase& c, std::ostream* os)
{
	*os << c.name;
}

class ResourcesUnusableTest : public ResourcesWriteTest,
							  public ::testing::WithParamInterface<UnusableCase> {};

// A file that holds no resources and is not empty gives a set whose calls all fail,
// and the file stays as it was.
TEST_P(ResourcesUnusableTest, EveryCallFailsAndTheFileStays)
{
	const UnusableCase& c = GetParam();
	std::string path = Make(c.content);
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		EXPECT_EQ(resources.InitCheck(), c.status);
		EXPECT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "x", 1, "French"),
				  B_FILE_ERROR);
		EXPECT_FALSE(resources.HasResource(Code("MSGG"), kLanguageIdBase));
		EXPECT_EQ(resources.LoadResource(Code("MSGG"), kLanguageIdBase, nullptr), nullptr);
		EXPECT_EQ(resources.RemoveResource(Code("MSGG"), kLanguageIdBase), B_FILE_ERROR);
		EXPECT_EQ(resources.Sync(), B_FILE_ERROR);
	}
	EXPECT_EQ(ReadAll(path), c.content);
}

INSTANTIATE_TEST_SUITE_P(
	Files, ResourcesUnusableTest,
	::testing::Values(UnusableCase{"TextFile", "A text file, not resources.\n", B_IO_ERROR},
					  UnusableCase{"ShortFile", "RS", B_IO_ERROR},
					  UnusableCase{"MagicOnly", std::string("RS\0\0", 4), B_IO_ERROR}),
	[](const ::testing::TestParamInfo<UnusableCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(ResourcesWriteTest, ClobberMakesATextFileAResourceFile)
{
	std::string path = Make("A text file, not resources.\n");
	BFile file(path.c_str(), B_READ_WRITE);
	BResources resources(&file, true);
	EXPECT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(ReadAll(path), ReadAll(Fixture("empty.rsrc")));
}

TEST_F(ResourcesWriteTest, UnsetFileGivesAnUnusableSet)
{
	BFile unset;
	BResources resources(&unset, false);
	EXPECT_EQ(resources.InitCheck(), B_NO_INIT);
	EXPECT_EQ(resources.AddResource(Code("LONG"), 1, "1234", 4), B_FILE_ERROR);
	EXPECT_EQ(resources.Sync(), B_FILE_ERROR);

	BResources none;
	EXPECT_EQ(none.AddResource(Code("LONG"), 1, "1234", 4), B_NO_INIT);
	EXPECT_EQ(none.Sync(), B_NO_INIT);
	EXPECT_FALSE(none.HasResource(Code("LONG"), 1));
}

// A read-only file reads, refuses every change and is left as it was, with clobber too.
TEST_F(ResourcesWriteTest, ReadOnlyFileRefusesChanges)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	for (bool clobber : {false, true}) {
		{
			BFile file(path.c_str(), B_READ_ONLY);
			BResources resources(&file, clobber);
			ASSERT_EQ(resources.InitCheck(), B_OK) << clobber;
			EXPECT_TRUE(resources.HasResource(Code("LONG"), 17)) << clobber;
			EXPECT_NE(resources.LoadResource(Code("CSTR"), 74, nullptr), nullptr) << clobber;
			EXPECT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "x", 1, "French"),
					  B_NOT_ALLOWED)
				<< clobber;
			EXPECT_EQ(resources.RemoveResource(Code("LONG"), 17), B_NOT_ALLOWED) << clobber;
			EXPECT_EQ(resources.Sync(), B_NOT_ALLOWED) << clobber;
			EXPECT_TRUE(resources.HasResource(Code("LONG"), 17)) << clobber;
		}
		EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("haiku-test-x86.rsrc"))) << clobber;
	}

	// A read-only text file with clobber: nothing is erased, nothing can be added.
	std::string text = Make("text\n", "text");
	BFile file(text.c_str(), B_READ_ONLY);
	BResources resources(&file, true);
	EXPECT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(resources.AddResource(Code("LONG"), 1, "1234", 4), B_NOT_ALLOWED);
	EXPECT_EQ(ReadAll(text), "text\n");
}

// A file opened to append cannot be rewritten in place; the set treats it as read-only.
TEST_F(ResourcesWriteTest, AtEndFileIsNotWritten)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	BFile file(path.c_str(), B_READ_WRITE | B_OPEN_AT_END);
	BResources resources(&file, false);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(resources.AddResource(Code("LONG"), 18, "1234", 4), B_NOT_ALLOWED);
	EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("haiku-test-x86.rsrc")));
}

// A file whose magic starts like the platform's but is not: read, with a warning, and
// never written.
TEST_F(ResourcesWriteTest, OddMagicFileIsReadButNotWritten)
{
	std::string path = Copy(RealFixture("besample-Indexer.rsrc"));
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_TRUE(resources.HasResource(Code("APPF"), 1));
		EXPECT_EQ(resources.AddResource(Code("LONG"), 1, "1234", 4), B_NOT_ALLOWED);
		EXPECT_EQ(resources.RemoveResource(Code("APPF"), 1), B_NOT_ALLOWED);
		EXPECT_EQ(resources.Sync(), B_NOT_ALLOWED);
	}
	EXPECT_EQ(ReadAll(path), ReadAll(RealFixture("besample-Indexer.rsrc")));
}

// Sync puts a new file in place of the old one, with the old one's mode; whoever holds
// the old file open still reads it whole.
TEST_F(ResourcesWriteTest, SyncReplacesTheFileAndKeepsItsMode)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	ASSERT_EQ(chmod(path.c_str(), 0751), 0);
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	std::string old = ReadAll(path);
	BFile holder(path.c_str(), B_READ_ONLY);
	{
		BResources resources(path.c_str());
		std::string big(100000, 'x');
		ASSERT_EQ(resources.AddResource(Code("DATA"), 1, big.data(), big.size()), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	struct stat after;
	ASSERT_EQ(stat(path.c_str(), &after), 0);
	EXPECT_NE(after.st_ino, before.st_ino);
	EXPECT_EQ(after.st_mode, before.st_mode);
	EXPECT_GT(after.st_size, 100000);
	std::string held(old.size(), '\0');
	EXPECT_EQ(holder.ReadAt(0, &held[0], held.size()), (ssize_t)old.size());
	EXPECT_EQ(held, old);
	off_t heldSize = 0;
	EXPECT_EQ(holder.GetSize(&heldSize), B_OK);
	EXPECT_EQ(heldSize, (off_t)old.size());
}

// A file with a second name is written in place, so that both names keep one file.
TEST_F(ResourcesWriteTest, SyncOfAFileWithTwoNamesKeepsThemOneFile)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	ASSERT_EQ(link(path.c_str(), At("second").c_str()), 0);
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.AddResource(Code("DATA"), 1, "data", 4), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	struct stat after;
	ASSERT_EQ(stat(path.c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(ReadAll(At("second")), ReadAll(path));
	BResources again(At("second").c_str());
	EXPECT_TRUE(again.HasResource(Code("DATA"), 1));
	EXPECT_TRUE(again.HasResource(Code("LONG"), 17));
	EXPECT_EQ(std::vector<std::string>({"file", "second"}), [&] {
		std::vector<std::string> names;
		for (const auto& entry : fs::directory_iterator(fRoot))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}());
}

// A set whose file has gone from its name does not make a new file there: the user's file
// is wherever it was moved, untouched.
TEST_F(ResourcesWriteTest, SyncAfterTheFileWasMovedAwayMakesNoNewFile)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	BResources resources(path.c_str());
	ASSERT_EQ(resources.AddResource(Code("DATA"), 1, "data", 4), B_OK);
	ASSERT_EQ(rename(path.c_str(), At("moved").c_str()), 0);
	EXPECT_EQ(resources.Sync(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(fs::exists(path));
	EXPECT_EQ(ReadAll(At("moved")), ReadAll(RealFixture("haiku-test-x86.rsrc")));
}

// Removing what was added shrinks the file back.
TEST_F(ResourcesWriteTest, RewritingSmallerTruncates)
{
	std::string path = Copy(Fixture("empty.rsrc"));
	BResources resources(path.c_str());
	std::string big(50000, 'b');
	ASSERT_EQ(resources.AddResource(Code("DATA"), 1, big.data(), big.size()), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(fs::file_size(path), 1984u + 50000 + 14);
	ASSERT_EQ(resources.RemoveResource(Code("DATA"), 1), B_OK);
	EXPECT_EQ(resources.RemoveResource(Code("DATA"), 1), B_BAD_VALUE);
	ASSERT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(ReadAll(path), ReadAll(Fixture("empty.rsrc")));
}

// The set keeps its own descriptor; what it writes after the caller's file is gone
// reaches the file.
TEST_F(ResourcesWriteTest, SetWritesAfterTheCallersFileIsGone)
{
	std::string path = Copy(Fixture("empty.rsrc"));
	BFile* file = new BFile(path.c_str(), B_READ_WRITE);
	BResources resources(file, false);
	delete file;
	ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "lang", 4, "French"), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	BResources again(path.c_str());
	EXPECT_TRUE(again.HasResource(Code("MSGG"), kLanguageIdBase));
}

TEST_F(ResourcesWriteTest, DeletingASetWithChangesSyncsIt)
{
	std::string path = Copy(Fixture("empty.rsrc"));
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "lang", 4, "French"), B_OK);
	}
	BResources again(path.c_str());
	EXPECT_TRUE(again.HasResource(Code("MSGG"), kLanguageIdBase));
}

// Data handed out stays where it is across Sync, and a replaced resource's data may be
// passed back in.
TEST_F(ResourcesWriteTest, LoadedDataStaysValid)
{
	std::string path = Copy(RealFixture("haiku-test-x86.rsrc"));
	BResources resources(path.c_str());
	size_t size = 0;
	const void* mime = resources.LoadResource(Code("MIMS"), 29, &size);
	ASSERT_NE(mime, nullptr);
	ASSERT_EQ(resources.RemoveResource(Code("CSTR"), 74), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	EXPECT_EQ(resources.LoadResource(Code("MIMS"), 29, &size), mime);
	EXPECT_EQ(std::string((const char*)mime, size),
			  std::string("application/bread-roll-counter", 31));

	ASSERT_EQ(resources.AddResource(Code("MIMS"), 29, mime, size, "renamed"), B_OK);
	const char* name = NULL;
	ASSERT_TRUE(resources.GetResourceInfo(Code("MIMS"), 29, &name, &size));
	EXPECT_STREQ(name, "renamed");
	const void* copy = resources.LoadResource(Code("MIMS"), 29, &size);
	EXPECT_EQ(std::string((const char*)copy, size),
			  std::string("application/bread-roll-counter", 31));

	ASSERT_EQ(resources.RemoveResource(copy), B_OK);
	EXPECT_FALSE(resources.HasResource(Code("MIMS"), 29));
	EXPECT_EQ(resources.RemoveResource(copy), B_BAD_VALUE);
}

TEST_F(ResourcesWriteTest, AddResourceChecksItsArguments)
{
	std::string path = Copy(Fixture("empty.rsrc"));
	BResources resources(path.c_str());
	EXPECT_EQ(resources.AddResource(Code("LONG"), 1, nullptr, 4), B_BAD_VALUE);
	std::string longName(70000, 'n');
	EXPECT_EQ(resources.AddResource(Code("LONG"), 1, "1234", 4, longName.c_str()), B_BAD_VALUE);
	EXPECT_FALSE(resources.HasResource(Code("LONG"), 1));

	// Zero bytes are a resource too.
	ASSERT_EQ(resources.AddResource(Code("NONE"), 1, "", 0, "empty"), B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
	BResources again(path.c_str());
	size_t size = 99;
	EXPECT_NE(again.LoadResource(Code("NONE"), 1, &size), nullptr);
	EXPECT_EQ(size, 0u);
}

} // namespace
