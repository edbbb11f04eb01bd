// Resource files are hostile input. Each case below is a damaged or absurd file; opening
// it gives the status shown, never a crash, a hang or a huge allocation, and a file that
// does not open as resources is neither changed nor made writable.

#include <Resources.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Packs the first character into the highest byte, so "LONG" becomes 0x4C4F4E47. The reference to
// an array of five admits only literals of four characters and their NUL.
constexpr type_code
Code(const char (&c)[5])
{
	return (type_code)c[0] << 24 | (type_code)c[1] << 16 | (type_code)c[2] << 8 | c[3];
}

// Gives an empty string when the file can't be opened: the failed stream makes both iterators
// compare equal at once.
std::string
ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string
Golden()
{
	return ReadAll(std::string(CORVAX_REAL_FIXTURES) + "/resources/haiku-test-x86.rsrc");
}

// File offsets in the golden file (its section starts at 4).
const size_t kCount = 4 + 0x04;
const size_t kAdminSize = 4 + 0x0C;
const size_t kUnknownSectionSize = 4 + 0x54;
const size_t kInfoOffset = 4 + 0xBC;
const size_t kInfoSize = 4 + 0xC0;
const size_t kFirstEntryOffset = 4 + 0xC8;
const size_t kFirstEntrySize = 4 + 0xCC;
// The table runs from 0x7F6 to 0x873, and the checksum stands 8 bytes before that end, at 0x86B.
const size_t kInfoTable = 4 + 0x7F2; // 125 bytes
// The two-byte length sits directly before the name, so changing it alone makes the name claim
// more bytes than the table has.
const size_t kFirstNameSize = kInfoTable + 12;
const size_t kFirstName = kInfoTable + 14;
const size_t kSecondIndex = 0x826;
const size_t kThirdIndex = 0x84C;
const size_t kChecksum = 0x86B;

// Overwrites four bytes in place and never grows the string, so offset + 4 must already lie within
// it. Little-endian shifts run 0, 8, 16, 24 and big-endian ones 24, 16, 8, 0.
void
Put32(std::string& bytes, size_t offset, uint32 value, bool bigEndian = false)
{
	for (int i = 0; i < 4; i++) {
		int shift = bigEndian ? 24 - 8 * i : 8 * i;
		bytes[offset + i] = (char)(value >> shift);
	}
}

void
Put16(std::string& bytes, size_t offset, uint16 value, bool bigEndian = false)
{
	bytes[offset + (bigEndian ? 1 : 0)] = (char)value;
	bytes[offset + (bigEndian ? 0 : 1)] = (char)(value >> 8);
}

// Splits the value into two 32-bit halves. In big-endian order the low half goes to offset + 4 and
// the high half first; in little-endian order they swap places.
void
Put64(std::string& bytes, size_t offset, uint64 value, bool bigEndian = false)
{
	Put32(bytes, offset + (bigEndian ? 4 : 0), (uint32)value, bigEndian);
	Put32(bytes, offset + (bigEndian ? 0 : 4), (uint32)(value >> 32), bigEndian);
}

// The golden file changed by patch, with the info table's checksum made right again so
// that the patch itself is what the reader meets.
std::string
GoldenWith(std::function<void(std::string&)> patch)
{
	std::string bytes = Golden();
	patch(bytes);
	uint32 sum = 0;
	// The sum covers 0x7F6 up to 0x86B, 117 bytes: 29 whole words and one byte. The range is
	// fixed, so a patch to the table's offset or size field doesn't move it.
	for (size_t i = kInfoTable; i + 4 <= kChecksum; i += 4) {
		// Bytes are read as unsigned, since a plain char above 0x7F could be sign-extended and
		// spoil the sum.
		const unsigned char* p = (const unsigned char*)bytes.data() + i;
		sum += (uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
	}
	// 117 bytes before the table end: one byte is left over.
	sum += (unsigned char)bytes[kChecksum - 1];
	// The words are summed in big-endian order, but the result is stored little-endian like the
	// file's other numbers.
	Put32(bytes, kChecksum, sum);
	return bytes;
}

// A small ELF file: its header, one loadable segment, a section table of a null and a
// data section, and whatever the case appends.
struct Elf {
	bool is64 = true;
	bool bigEndian = false;
	uint8 ident[3] = {2, 1, 1}; // class, data, version: filled from the fields above
	// Zero in phoff, phentsize, shentsize or ehsize stands for the right value for the class,
	// which Build() fills in. A case sets one only to make it wrong.
	uint64 phoff = 0;
	uint16 phentsize = 0;
	uint16 phnum = 1;
	uint64 shoff = 0x100;
	uint16 shentsize = 0;
	uint16 shnum = 2;
	uint16 ehsize = 0;
	uint32 segmentType = 1; // PT_LOAD
	uint64 segmentOffset = 0;
	// The segment covers 0 to 0x100, exactly up to the section table, and the default section
	// fills its last 0x40 bytes from 0xC0.
	uint64 segmentSize = 0x100;
	uint64 segmentAlign = 0x1000;
	uint32 sectionType = 1; // SHT_PROGBITS
	uint64 sectionOffset = 0xC0;
	uint64 sectionSize = 0x40;
	size_t truncateTo = 0; // 0: keep
	std::string trailer;

	// Lays out header, program entry, section data and section table, writing the fields as given
	// even when they contradict the real layout. The result is 0x180 bytes for 64-bit and 0x150
	// for 32-bit, before any cut or trailer.
	std::string Build() const
	{
		const bool be = bigEndian;
		uint16 header = is64 ? 64 : 52;
		uint16 ph = phentsize != 0 ? phentsize : (is64 ? 56 : 32);
		uint16 sh = shentsize != 0 ? shentsize : (is64 ? 64 : 40);
		uint64 programTable = phoff != 0 ? phoff : header;
		// The room depends only on the class, not on shnum or shentsize, so absurd counts stay
		// claims in the header and cost no memory here.
		std::string bytes(0x100 + 2 * (is64 ? 64 : 40), '\0');
		memcpy(&bytes[0],
			   "\x7f"
			   "ELF",
			   4);
		// Only the default value is adapted to is64 and bigEndian. Any other value, such as class
		// 3 or byte order 0, goes into the file unchanged.
		bytes[4] = (char)(ident[0] == 2 && !is64 ? 1 : ident[0]);
		bytes[5] = (char)(ident[1] == 1 && be ? 2 : ident[1]);
		bytes[6] = (char)ident[2];
		Put16(bytes, 16, 2, be); // executable
		Put16(bytes, is64 ? 52 : 40, ehsize != 0 ? ehsize : header, be);
		Put16(bytes, is64 ? 54 : 42, ph, be);
		Put16(bytes, is64 ? 56 : 44, phnum, be);
		Put16(bytes, is64 ? 58 : 46, sh, be);
		Put16(bytes, is64 ? 60 : 48, shnum, be);
		if (is64) {
			Put64(bytes, 32, programTable, be);
			Put64(bytes, 40, shoff, be);
		} else {
			Put32(bytes, 28, (uint32)programTable, be);
			Put32(bytes, 32, (uint32)shoff, be);
		}
		// A phoff such as 0x10000 lies outside the buffer. The header keeps the claim, but no
		// entry is written, as that would write past the string.
		if (programTable + (is64 ? 56 : 32) <= bytes.size()) {
			size_t p = programTable;
			// The class changes both the width and the place of the fields: the size in the file
			// is at 32 in a 64-bit entry and at 16 in a 32-bit one.
			Put32(bytes, p, segmentType, be);
			if (is64) {
				Put64(bytes, p + 8, segmentOffset, be);
				Put64(bytes, p + 32, segmentSize, be);
				Put64(bytes, p + 48, segmentAlign, be);
			} else {
				Put32(bytes, p + 4, (uint32)segmentOffset, be);
				Put32(bytes, p + 16, (uint32)segmentSize, be);
				Put32(bytes, p + 28, (uint32)segmentAlign, be);
			}
		}
		// The buffer has room for the section table at 0x100 only, so a table claimed elsewhere
		// gets no entry.
		if (shoff == 0x100) {
			size_t s = 0x100 + (is64 ? 64 : 40); // the second entry; the first stays null
			Put32(bytes, s + 4, sectionType, be);
			if (is64) {
				Put64(bytes, s + 24, sectionOffset, be);
				Put64(bytes, s + 32, sectionSize, be);
			} else {
				Put32(bytes, s + 16, (uint32)sectionOffset, be);
				Put32(bytes, s + 20, (uint32)sectionSize, be);
			}
		}
		// The cut comes before the trailer is added, so it shortens the ELF part alone.
		if (truncateTo != 0)
			bytes.resize(truncateTo);
		return bytes + trailer;
	}
};

// A PEF file of one section whose packed data ends at 0x80.
std::string
Pef(const char* architecture, uint32 sectionEnd = 0x80, const std::string& trailer = "")
{
	std::string bytes(0x80, '\0');
	memcpy(&bytes[0], "Joy!peff", 8);
	memcpy(&bytes[8], architecture, 4);
	Put16(bytes, 32, 1, true);
	// The size follows from the wanted end: 0x80 gives 0x20 bytes at 0x60, ending with the file,
	// while 0x1000 gives 0xFA0 and reaches far outside it.
	Put32(bytes, 40 + 16, sectionEnd - 0x60, true); // packed size
	Put32(bytes, 40 + 20, 0x60, true);              // container offset
	return bytes + trailer;
}

std::string
GoldenContainer()
{
	// Drops the four bytes before the section, leaving the bare container that follows the
	// executable part in an ELF or PEF file.
	return Golden().substr(4);
}

// The bytes are made when the test runs, not when the table is built, so the fixture is read only
// for the cases that need it.
struct HostileCase {
	const char* name;
	std::function<std::string()> make;
	status_t status;
	int count; // resources found when the file opens
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void
PrintTo(const HostileCase& c, std::ostream* os)
{
	*os << c.name;
}

// Each name becomes part of a test name, so it must be unique and hold only letters and digits.
const HostileCase kCases[] = {
	// Not resource files at all.
	{"OneByte", [] { return std::string("R"); }, B_IO_ERROR, 0},
	{"Text", [] { return std::string("Resources? No.\n"); }, B_IO_ERROR, 0},
	{"MagicWithoutContainer", [] { return std::string("RS\0\0", 4); }, B_IO_ERROR, 0},
	{"PpcPrefixCut", [] { return std::string("Joy!resf\0\0\0\0", 12); }, B_IO_ERROR, 0},
	{"PpcPrefixOnly", [] { return std::string("Joy!resf") + std::string(32, '\0'); }, B_IO_ERROR,
	 0},

	// The container's header and index section.
	{"HeaderCut", [] { return Golden().substr(0, 40); }, B_IO_ERROR, 0},
	{"BadContainerMagic",
	 [] { return GoldenWith([](std::string& b) { Put32(b, 4, 0x444F1001); }); }, B_IO_ERROR, 0},
	{"AbsurdCount", [] { return GoldenWith([](std::string& b) { Put32(b, kCount, 0xFFFFFFFF); }); },
	 B_IO_ERROR, 0},
	{"CountAboveLimit",
	 [] {
		 return GoldenWith([](std::string& b) {
			 Put32(b, kCount, 10001);
			 // The admin size is worked out to match the count, so that the count alone is at
			 // fault. For 10001 entries the rounding gives 79 blocks of 0x600; for 3 entries the
			 // same formula gives 0x644, which the next case misses by one.
			 Put32(b, kAdminSize, 0x44 + (10001 * 12 + 132 + 0x5FF) / 0x600 * 0x600);
		 });
	 },
	 B_IO_ERROR, 0},
	{"AdminSizeWrong",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kAdminSize, 0x645); }); }, B_IO_ERROR, 0},
	{"IndexHeaderWrong",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kUnknownSectionSize, 0x169); }); },
	 B_IO_ERROR, 0},
	{"IndexSectionCut", [] { return Golden().substr(0, 0x300); }, B_IO_ERROR, 0},
	{"DataCut", [] { return Golden().substr(0, 0x7C0); }, B_IO_ERROR, 0},
	{"InfoTableOutside",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kInfoOffset, 0x10000); }); }, B_IO_ERROR,
	 0},
	{"InfoTableSizeAbsurd",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kInfoSize, 0xFFFFFF00); }); }, B_IO_ERROR,
	 0},
	{"EntryOutsideFile",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kFirstEntryOffset, 0x100000); }); },
	 B_IO_ERROR, 0},
	{"EntrySizeWraps",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kFirstEntrySize, 0xFFFFFFF0); }); },
	 B_IO_ERROR, 0},

	// The info table.
	{"WrongChecksum",
	 [] {
		 // Doesn't go through GoldenWith, which would put the checksum right again.
		 std::string b = Golden();
		 b[kChecksum] ^= 1;
		 return b;
	 },
	 B_IO_ERROR, 0},
	{"NameBeyondTable",
	 [] { return GoldenWith([](std::string& b) { Put16(b, kFirstNameSize, 0xFFFF); }); },
	 B_IO_ERROR, 0},
	{"TwoInfosForOneEntry",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kSecondIndex, 1); }); }, B_IO_ERROR, 0},
	{"TableEndsInsideABlock",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kInfoSize, 109); }); }, B_IO_ERROR, 0},
	{"TableTooShortForAType",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kInfoSize, 2); }); }, B_IO_ERROR, 0},
	// Tolerated as real old files need: a name without its NUL, an info naming no entry.
	{"NameWithoutNul", [] { return GoldenWith([](std::string& b) { b[kFirstName + 17] = '!'; }); },
	 B_OK, 3},
	{"InfoNamingNoEntry",
	 [] { return GoldenWith([](std::string& b) { Put32(b, kThirdIndex, 9); }); }, B_OK, 2},

	// ELF executables.
	{"ElfWithoutResources", [] { return Elf().Build(); }, B_OK, 0},
	{"ElfWithResources",
	 [] {
		 Elf elf;
		 // The container starts right at the end of the section table, 0x180, although the
		 // segment's alignment is 0x1000. The 32-bit case below has to pad up to that alignment.
		 elf.trailer = GoldenContainer();
		 return elf.Build();
	 },
	 B_OK, 3},
	{"ElfBigEndian32",
	 [] {
		 Elf elf;
		 elf.is64 = false;
		 elf.bigEndian = true;
		 elf.shoff = 0x100;
		 // Section table ends at 0x150, aligned to the segment's 0x1000.
		 return elf.Build() + std::string(0x1000 - 0x150, '\0') + GoldenContainer();
	 },
	 B_OK, 3},
	{"ElfBadClass",
	 [] {
		 Elf elf;
		 elf.ident[0] = 3;
		 return elf.Build();
	 },
	 B_UNSUPPORTED, 0},
	{"ElfBadByteOrder",
	 [] {
		 Elf elf;
		 elf.ident[1] = 0;
		 return elf.Build();
	 },
	 B_UNSUPPORTED, 0},
	{"ElfBadVersion",
	 [] {
		 Elf elf;
		 elf.ident[2] = 0;
		 return elf.Build();
	 },
	 B_UNSUPPORTED, 0},
	{"ElfHeaderCut",
	 [] {
		 Elf elf;
		 // The cut keeps the identification bytes but not the whole 64-byte header, hence an I/O
		 // error and not an unsupported format.
		 elf.truncateTo = 40;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfProgramTableOutside",
	 [] {
		 Elf elf;
		 elf.phoff = 0x10000;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfAbsurdProgramTable",
	 [] {
		 Elf elf;
		 // Count times entry size claims 0xFFFE0001 bytes, nearly 4 GiB, in a file of 0x180.
		 elf.phnum = 0xFFFF;
		 elf.phentsize = 0xFFFF;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfProgramEntriesTooSmall",
	 [] {
		 Elf elf;
		 // The table itself would fit in the file, but 8 bytes can't hold a 56-byte program entry.
		 elf.phentsize = 8;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfAbsurdSectionTable",
	 [] {
		 Elf elf;
		 elf.shnum = 0xFFFF;
		 elf.shentsize = 0xFFFF;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfSegmentOutside",
	 [] {
		 Elf elf;
		 elf.segmentSize = 0x10000;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfSegmentOffsetWraps",
	 [] {
		 Elf elf;
		 // Offset plus size wraps around to 0x100, which looks like an end inside the file. A
		 // check on the sum alone would let it pass.
		 elf.segmentOffset = 0xFFFFFFFFFFFFFF00ull;
		 elf.segmentSize = 0x200;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfSectionInsideHeader",
	 [] {
		 Elf elf;
		 elf.sectionOffset = 0x10;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfSectionOutside",
	 [] {
		 Elf elf;
		 elf.sectionSize = 0x100000;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfBssReachesPastTheEnd",
	 [] {
		 Elf elf;
		 // A section of this type takes no space in the file, so its size may exceed the file's
		 // without being an error.
		 elf.sectionType = 8; // SHT_NOBITS
		 elf.sectionSize = 0x100000;
		 return elf.Build();
	 },
	 B_OK, 0},
	{"Elf32AbsurdAlignment",
	 [] {
		 Elf elf;
		 elf.is64 = false;
		 elf.segmentAlign = 0x80000000;
		 return elf.Build();
	 },
	 B_IO_ERROR, 0},
	{"ElfTrailingJunk",
	 [] {
		 Elf elf;
		 // Bytes after the ELF part that form no container are an error, whereas a file that ends
		 // there opens with no resources.
		 elf.trailer = "this is not a resource container at all, just bytes";
		 return elf.Build() + std::string(100, 'j');
	 },
	 B_IO_ERROR, 0},

	// PEF executables.
	{"PefWithResources", [] { return Pef("pwpc", 0x80, GoldenContainer()); }, B_OK, 3},
	{"PefOtherArchitecture", [] { return Pef("m68k"); }, B_UNSUPPORTED, 0},
	{"PefSectionOutside", [] { return Pef("pwpc", 0x1000); }, B_IO_ERROR, 0},
	{"PefHeaderCut", [] { return Pef("pwpc").substr(0, 20); }, B_IO_ERROR, 0},
};

// Gives each case a folder of its own, removed with all its contents afterwards.
class ResourcesHostileTest : public ::testing::TestWithParam<HostileCase> {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "corvax-hostile-XXXXXX").string();
		// mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
		// writable string.
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
	}

	void TearDown() override { fs::remove_all(fRoot); }

	std::string fRoot;
};

TEST_P(ResourcesHostileTest, OpensWithTheExpectedStatus)
{
	const HostileCase& c = GetParam();
	std::string bytes = c.make();
	std::string path = fRoot + "/file";
	// The temporary stream is closed at the end of this statement, so all bytes are written before
	// the file is opened below.
	std::ofstream(path, std::ios::binary) << bytes;

	{
		// Opened for writing on purpose: access rights then can't be what keeps a refused file
		// unchanged. The block closes the set and the file before the bytes are compared, so
		// writes made by their destructors would show too.
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		ASSERT_EQ(resources.InitCheck(), c.status);

		int count = 0;
		type_code type;
		int32 id;
		size_t size;
		// Walks the index until the set has no more, and loads each resource to see that its data
		// agrees with the size listed. A file that failed to open must list none.
		for (; resources.GetResourceInfo(count, &type, &id, NULL, &size); count++) {
			size_t loaded = 0;
			EXPECT_NE(resources.LoadResource(type, id, &loaded), nullptr);
			EXPECT_EQ(loaded, size);
		}
		EXPECT_EQ(count, c.count);
		if (c.status != B_OK) {
			// A set that didn't open must refuse both a change and a save, or the damaged file
			// could be overwritten.
			EXPECT_EQ(resources.AddResource(Code("LONG"), 1, "1234", 4), B_FILE_ERROR);
			EXPECT_EQ(resources.Sync(), B_FILE_ERROR);
		}
	}
	if (c.status != B_OK) {
		EXPECT_EQ(ReadAll(path), bytes);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourcesHostileTest, ::testing::ValuesIn(kCases),
						 [](const ::testing::TestParamInfo<HostileCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

TEST(ResourcesHostileNameTest, NameWithoutNulEndsAtTheTable)
{
	// The byte replaced is the NUL that ends the 17-character name, so the field now holds 18
	// characters and no terminator.
	std::string bytes = GoldenWith([](std::string& b) { b[kFirstName + 17] = '!'; });
	std::string path = (fs::temp_directory_path() / "corvax-hostile-name-XXXXXX").string();
	int fd = mkstemp(path.data());
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
	close(fd);
	BResources resources(path.c_str());
	const char* name = NULL;
	EXPECT_TRUE(resources.GetResourceInfo(Code("CSTR"), 74, &name, nullptr));
	// The name has to end where its stored length says. Reading on to the next NUL would add the
	// table bytes that follow.
	EXPECT_STREQ(name, "a string resource!");
	unlink(path.c_str());
}

} // namespace
