// Every real resource file in the fixtures loads and shows what its provenance says it
// holds: each resource's type, ID, name and size in list order, and samples of data.

#include <Resources.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks reading of resource files with two table-driven suites and two single tests. The first
// table gives each file's full listing, and its test walks the set by index and compares entry by
// entry. The second gives chosen byte runs at offsets inside single resources, and its test loads
// the resource and compares just that run. Both tables build their type codes and fixture paths
// through the same small helpers, and their rows also supply the test names. The single tests
// cover the lookup overloads and a set whose source file object is deleted early.
constexpr type_code
Code(const char (&c)[5])
{
	// The first character lands in the highest byte, so Code("CSTR") is 0x43535452. The parameter
	// is an array of five, four characters and the terminator, so a literal of another length does
	// not compile.
	return (type_code)c[0] << 24 | (type_code)c[1] << 16 | (type_code)c[2] << 8 | c[3];
}

// Returns the path by value. Callers pass its c_str() straight into a constructor, where the
// temporary string lives until that full expression ends.
std::string
RealFixture(const char* name)
{
	return std::string(CORVAX_REAL_FIXTURES) + "/resources/" + name;
}

// One row of a listing. Sizes are in bytes and count a string's terminator where the data has one:
// the CSTR text of 34 characters is listed as 35.
struct Expected {
	type_code type;
	int32 id;
	const char* name;
	size_t size;
};

struct RealFile {
	const char* file;
	std::vector<Expected> resources; // in list order, which is index order
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RealFile. Failures then show the file name, not a dump of the object's bytes.
void
PrintTo(const RealFile& real, std::ostream* os)
{
	*os << real.file;
}

// The order of the inner rows is part of the check, because row n is compared with resource index
// n. A row in the wrong place fails even if the file holds that resource.
const RealFile kRealFiles[] = {
	{"haiku-test-x86.rsrc",
	 {{Code("CSTR"), 74, "a string resource", 35},
	  {Code("LONG"), 17, "just a resource", 4},
	  {Code("MIMS"), 29, "another resource", 31}}},
	{"haiku-test-ppc.rsrc",
	 {{Code("CSTR"), 74, "a string resource", 35},
	  {Code("LONG"), 17, "just a resource", 4},
	  {Code("MIMS"), 29, "another resource", 31}}},
	{"haiku-BMessengerTestApp1.rsrc",
	 {{Code("MIMS"), 2, "BEOS:TYPE", 35},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 43},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	{"besample-Thesaurus.rsrc",
	 {{Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 31},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	{"besample-CrayonPicker.rsrc",
	 {{Code("MSGG"), 1, "BEOS:FILE_TYPES", 70},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 39},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	{"besample-MediaPlayer.rsrc",
	 {{Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("ICON"), 0, "BEOS:L:video", 1024},
	  {Code("ICON"), 1, "BEOS:L:video/quicktime", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("MICN"), 0, "BEOS:M:video", 256},
	  {Code("MICN"), 1, "BEOS:M:video/quicktime", 256},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 33},
	  {Code("MSGG"), 1, "BEOS:FILE_TYPES", 87},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	// Header count 3, five live entries, one orphan, infos naming 5, 4, 2, 1.
	{"besample-CDButton.rsrc",
	 {{Code("MIMS"), 1, "BEOS:APP_SIG", 30},
	  {Code("MSGG"), 1, "BEOS:FILE_TYPES", 18},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	// No table end, infos reversed.
	{"besample-Clock.rsrc",
	 {{Code("PICT"), 13, "picture", 12},
	  {Code("PICT"), 12, "picture", 6972},
	  {Code("PICT"), 11, "picture", 6972},
	  {Code("PICT"), 10, "picture", 6972},
	  {Code("PICT"), 9, "picture", 6972},
	  {Code("PICT"), 8, "picture", 6972},
	  {Code("PICT"), 7, "picture", 6972},
	  {Code("PICT"), 6, "picture", 6972},
	  {Code("PICT"), 5, "picture", 6972},
	  {Code("PICT"), 4, "picture", 6972},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 33},
	  {Code("MSGG"), 1, "BEOS:FILE_TYPES", 18},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 1, "center", 256},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	// The odd magic "RSy!", fifteen live entries of which six are named.
	{"besample-Indexer.rsrc",
	 {{Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 32},
	  {Code("MSGG"), 1, "BEOS:FILE_TYPES", 62},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	{"besample-HelloWorld-ppc.rsrc",
	 {{Code("MIMS"), 1, "BEOS:APP_SIG", 38},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	// Big endian, seventeen live entries, the flags' data after the info table.
	{"besample-MenuWorld-ppc.rsrc",
	 {{Code("MSGG"), 1, "BEOS:FILE_TYPES", 18},
	  {Code("ICON"), 0, "BEOS:L:application/x-person", 1024},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 0, "BEOS:M:application/x-person", 256},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 34},
	  {Code("APPV"), 1, "BEOS:APP_VERSION", 680},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
	{"besample-BeBounce-ppc-original.rsrc",
	 {{Code("APPF"), 1, "BEOS:APP_FLAGS", 4},
	  {Code("MIMS"), 1, "BEOS:APP_SIG", 26},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256}}},
	// A big-endian wrapper around a little-endian container.
	{"besample-BeBounce-haiku-rewritten.rsrc",
	 {{Code("MIMS"), 1, "BEOS:APP_SIG", 26},
	  {Code("ICON"), 101, "BEOS:L:STD_ICON", 1024},
	  {Code("MICN"), 101, "BEOS:M:STD_ICON", 256},
	  {Code("APPF"), 1, "BEOS:APP_FLAGS", 4}}},
};

class ResourcesRealFileTest : public ::testing::TestWithParam<RealFile> {};

// Sizes and names are checked from the listing first, then the same resource is looked up again by
// type and ID, so the two ways in must agree.
TEST_P(ResourcesRealFileTest, ListsWhatTheFileHolds)
{
	const RealFile& real = GetParam();
	BFile file(RealFixture(real.file).c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	// The false leaves the existing resources in place; the set is opened to read them, not to
	// start empty.
	BResources resources(&file, false);
	ASSERT_EQ(resources.InitCheck(), B_OK);

	// Declared outside the loop because its final value is the number of resources found, which is
	// compared after the loop.
	size_t index = 0;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	// The loop has no count to go by: it ends at the first index for which the set reports
	// nothing.
	for (; resources.GetResourceInfo((int32)index, &type, &id, &name, &size); index++) {
		// This must be an ASSERT and come before the row is taken, since a file listing more than
		// expected would otherwise index past the end of the vector.
		ASSERT_LT(index, real.resources.size());
		const Expected& expected = real.resources[index];
		EXPECT_EQ(type, expected.type) << "resource " << index;
		EXPECT_EQ(id, expected.id) << "resource " << index;
		EXPECT_STREQ(name, expected.name) << "resource " << index;
		EXPECT_EQ(size, expected.size) << "resource " << index;

		// Every resource can be found by type and ID, and its data loads.
		EXPECT_TRUE(resources.HasResource(type, id));
		size_t loadedSize = 0;
		EXPECT_NE(resources.LoadResource(type, id, &loadedSize), nullptr);
		EXPECT_EQ(loadedSize, expected.size);
	}
	// Catches a listing that stops early, which the loop alone would pass. For
	// besample-CDButton.rsrc, indexes 0 to 3 succeed, index 4 ends the loop, and 4 matches the
	// four rows.
	EXPECT_EQ(index, real.resources.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResourcesRealFileTest, ::testing::ValuesIn(kRealFiles),
						 [](const ::testing::TestParamInfo<RealFile>& caseInfo) {
							 std::string name = caseInfo.param.file;
							 // Cuts the extension, then the loop turns what GoogleTest does not
							 // allow in a name into underscores: "besample-HelloWorld-ppc.rsrc"
							 // becomes "besample_HelloWorld_ppc". Names must stay unique within
							 // the suite, so two files may not differ only in punctuation or
							 // extension.
							 name = name.substr(0, name.find('.'));
							 for (char& c : name) {
								 // The cast matters where char is signed: isalnum is undefined for
								 // negative values other than EOF.
								 if (!isalnum((unsigned char)c))
									 c = '_';
							 }
							 return name;
						 });

// Copies each value's four bytes as they lie in memory. On a little-endian host {42} gives 2A 00
// 00 00, and five values give 20 bytes.
std::string
HostInt32s(std::initializer_list<uint32> values)
{
	std::string bytes;
	for (uint32 value : values)
		bytes.append((const char*)&value, sizeof(value));
	return bytes;
}

// One run of bytes expected at an offset within one resource; the rest of that resource is not
// compared.
struct DataCheck {
	const char* file;
	type_code type;
	int32 id;
	size_t offset;
	std::string bytes; // numbers in the host's order: readers get them so
};

void
PrintTo(const DataCheck& check, std::ostream* os)
{
	*os << check.file << " " << (char)(check.type >> 24) << (char)(check.type >> 16)
		<< (char)(check.type >> 8) << (char)check.type << " " << check.id << " +" << check.offset;
}

// Literals with an explicit length include their terminator, as in "Thesaurus" with 10, while
// plain ones such as "FOB1" compare only the characters shown. In the version rows, offset 20
// follows five 4-byte numbers, and 84 lies 64 bytes after that.
const DataCheck kDataChecks[] = {
	{"haiku-test-x86.rsrc", Code("CSTR"), 74, 0,
	 std::string("I like strings, especially cellos.", 35)},
	{"haiku-test-x86.rsrc", Code("LONG"), 17, 0, HostInt32s({42})},
	{"haiku-test-ppc.rsrc", Code("LONG"), 17, 0, HostInt32s({42})},
	{"haiku-test-ppc.rsrc", Code("MIMS"), 29, 0, std::string("application/bread-roll-counter", 31)},
	{"haiku-BMessengerTestApp1.rsrc", Code("APPF"), 1, 0, HostInt32s({1})},
	{"besample-Thesaurus.rsrc", Code("APPF"), 1, 0, HostInt32s({1})},
	{"besample-CrayonPicker.rsrc", Code("APPF"), 1, 0, HostInt32s({1})},
	{"besample-MediaPlayer.rsrc", Code("APPF"), 1, 0, HostInt32s({0})},
	{"besample-CDButton.rsrc", Code("APPF"), 1, 0, HostInt32s({0})},
	{"besample-HelloWorld-ppc.rsrc", Code("APPF"), 1, 0, HostInt32s({0})},
	// Flags of a big-endian file are read in the container's order.
	{"besample-BeBounce-ppc-original.rsrc", Code("APPF"), 1, 0, HostInt32s({1})},
	{"besample-BeBounce-haiku-rewritten.rsrc", Code("APPF"), 1, 0, HostInt32s({1})},
	{"besample-Thesaurus.rsrc", Code("MIMS"), 1, 0,
	 std::string("application/x-vnd.Be.Thesaurus", 31)},
	{"besample-HelloWorld-ppc.rsrc", Code("MIMS"), 1, 0,
	 std::string("application/x-vnd.Be-HelloWorldSample", 38)},
	// Version: major, middle, minor, variety, internal, then the short and long info.
	{"besample-Thesaurus.rsrc", Code("APPV"), 1, 0, HostInt32s({1, 0, 0, 0, 1})},
	{"besample-Thesaurus.rsrc", Code("APPV"), 1, 20, std::string("Thesaurus", 10)},
	{"besample-Thesaurus.rsrc", Code("APPV"), 1, 84,
	 std::string("Thesaurus --Scripting Sample Code", 34)},
	{"besample-MediaPlayer.rsrc", Code("APPV"), 1, 0, HostInt32s({0, 0, 99, 0, 1})},
	{"besample-MediaPlayer.rsrc", Code("APPV"), 1, 20, std::string("Media Player Application", 25)},
	// Messages carry their own byte order; the container leaves them as they are.
	{"besample-MediaPlayer.rsrc", Code("MSGG"), 1, 0, "FOB1"},
	{"besample-CrayonPicker.rsrc", Code("MSGG"), 1, 0, "1BOF"},
	{"besample-MenuWorld-ppc.rsrc", Code("MSGG"), 1, 0, "1BOF"},
	{"besample-Clock.rsrc", Code("MICN"), 1, 0, std::string("\xff\xff\x0a\x0b\x0a\xff", 6)},
};

class ResourcesDataTest : public ::testing::TestWithParam<DataCheck> {};

TEST_P(ResourcesDataTest, DataReadsAsWritten)
{
	const DataCheck& check = GetParam();
	BResources resources(RealFixture(check.file).c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	const char* data = (const char*)resources.LoadResource(check.type, check.id, &size);
	ASSERT_NE(data, nullptr);
	// Keeps the comparison below inside the loaded data. The long Thesaurus info needs 84 + 34 =
	// 118 bytes of its 680.
	ASSERT_LE(check.offset + check.bytes.size(), size);
	// Both sides carry a length, so zero bytes inside numbers are compared and do not end the
	// string.
	EXPECT_EQ(std::string(data + check.offset, check.bytes.size()), check.bytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResourcesDataTest, ::testing::ValuesIn(kDataChecks),
						 [](const ::testing::TestParamInfo<DataCheck>& caseInfo) {
							 // File, type, ID and offset all go into the name, because several
							 // rows share the first three. The version rows of Thesaurus differ
							 // only in their ending, as in "besample_Thesaurus_APPV_1_at_20" and
							 // "besample_Thesaurus_APPV_1_at_84".
							 const DataCheck& check = caseInfo.param;
							 std::string name = check.file;
							 name = name.substr(0, name.find('.')) + "_";
							 // Takes the type's characters from the highest byte down, the reverse
							 // of how Code packs them.
							 for (int shift = 24; shift >= 0; shift -= 8)
								 name += (char)(check.type >> shift);
							 name += "_" + std::to_string(check.id) + "_at_" +
									 std::to_string(check.offset);
							 for (char& c : name) {
								 if (!isalnum((unsigned char)c))
									 c = '_';
							 }
							 return name;
						 });

TEST(ResourcesLookupTest, FindsByEveryKey)
{
	BResources resources(RealFixture("besample-MediaPlayer.rsrc").c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);

	const char* name = NULL;
	size_t size = 0;
	ASSERT_TRUE(resources.GetResourceInfo(Code("ICON"), 1, &name, &size));
	EXPECT_STREQ(name, "BEOS:L:video/quicktime");
	EXPECT_EQ(size, 1024u);
	// IDs need not be consecutive: this file has icons 101, 0 and 1, so 2 is missing although a
	// higher ID exists.
	EXPECT_FALSE(resources.GetResourceInfo(Code("ICON"), 2, &name, &size));

	// Starts at -1 because the right answer is 0, which a variable preset to 0 would show even if
	// the call never set it.
	int32 id = -1;
	ASSERT_TRUE(resources.GetResourceInfo(Code("MICN"), "BEOS:M:video", &id, &size));
	EXPECT_EQ(id, 0);
	EXPECT_FALSE(resources.GetResourceInfo(Code("MICN"), "BEOS:M:audio", &id, &size));
	EXPECT_TRUE(resources.HasResource(Code("MIMS"), "BEOS:APP_SIG"));
	EXPECT_FALSE(resources.HasResource(Code("MIMS"), "BEOS:TYPE"));

	// By position among one type.
	ASSERT_TRUE(resources.GetResourceInfo(Code("MICN"), (int32)2, &id, &name, &size));
	// Position counts only resources of this type, in list order: the small icons have IDs 101, 0
	// and 1, so position 2 is ID 1 and position 3 is past the end.
	EXPECT_EQ(id, 1);
	EXPECT_STREQ(name, "BEOS:M:video/quicktime");
	EXPECT_FALSE(resources.GetResourceInfo(Code("MICN"), (int32)3, &id, &name, &size));
	// A negative index is refused like one past the end, with null given for every output.
	EXPECT_FALSE(resources.GetResourceInfo((int32)-1, nullptr, nullptr, nullptr, nullptr));

	// By the address of loaded data.
	const void* data = resources.LoadResource(Code("APPV"), "BEOS:APP_VERSION", &size);
	ASSERT_NE(data, nullptr);
	// Loading by ID returns the very pointer that loading by name gave, and the size argument may
	// be null.
	EXPECT_EQ(resources.LoadResource(Code("APPV"), 1, nullptr), data);
	type_code type = 0;
	// The pointer itself is the key here. This overload takes the size before the name, unlike the
	// ones above.
	ASSERT_TRUE(resources.GetResourceInfo(data, &type, &id, &size, &name));
	EXPECT_EQ(type, Code("APPV"));
	EXPECT_EQ(id, 1);
	EXPECT_STREQ(name, "BEOS:APP_VERSION");
	EXPECT_EQ(resources.LoadResource(Code("APPV"), 2, &size), nullptr);
}

// The set reads through a descriptor of its own: the caller's file may go at once.
TEST(ResourcesLookupTest, SetOutlivesTheCallersFile)
{
	// Made on the heap so that it can be destroyed while the set is still in use.
	BFile* file = new BFile(RealFixture("haiku-test-x86.rsrc").c_str(), B_READ_ONLY);
	BResources resources(file, false);
	delete file;
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	// The first load comes after the delete, so the bytes cannot be ones fetched through an
	// earlier load call.
	const void* data = resources.LoadResource(Code("MIMS"), 29, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string((const char*)data, size),
			  std::string("application/bread-roll-counter", 31));
	// The set's own file object must still be usable too, not just data it has loaded.
	EXPECT_EQ(resources.File().InitCheck(), B_OK);
}

} // namespace
