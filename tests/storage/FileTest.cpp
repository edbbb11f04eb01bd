// Files: the open modes, reading and writing by position and in sequence, sizes, and
// copies that are handles of their own.

#include <Entry.h>
#include <File.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks BFile against the file system: each test works in a temporary directory of its own, made
// before it and removed with everything in it afterwards. Files are prepared and inspected with
// standard streams, so what BFile wrote is judged by an independent reader. The mode tests run one
// body over a table of cases, each giving the file's prior state, the open mode and the expected
// outcome. The other tests follow a single handle, or a handle and its copies, through a sequence
// of calls in which the position left by one step is the starting point of the next.
class FileTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp replaces the six X characters in place, so the pattern has to be a writable
		// string and holds the real path afterwards.
		std::string pattern = (fs::temp_directory_path() / "corvax-file-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
	}

	void TearDown() override { fs::remove_all(fRoot); }

	std::string At(const std::string& leaf) const { return fRoot + "/" + leaf; }

	void MakeFile(const std::string& leaf, const std::string& content)
	{
		// The temporary stream is destroyed at the end of this statement, which flushes and closes
		// the file before a test opens it.
		std::ofstream(At(leaf), std::ios::binary) << content;
	}

	std::string Content(const std::string& leaf)
	{
		std::ifstream in(At(leaf), std::ios::binary);
		// A file that can't be opened also yields an empty string, so absence has to be tested
		// with fs::exists instead.
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	std::string fRoot;
};

struct ModeCase {
	const char* name;
	uint32 mode;
	bool exists; // the file is there (holding "old") before the open
	status_t status;
	bool readable;
	bool writable;
	const char* contentAfterOpen; // NULL: no file
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of its raw
// bytes.
void
PrintTo(const ModeCase& c, std::ostream* os)
{
	*os << c.name;
}

class FileModeTest : public FileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FileModeTest, OpensAsTheModeSays)
{
	const ModeCase& c = GetParam();
	if (c.exists)
		MakeFile("file", "old");
	BFile file(At("file").c_str(), c.mode);
	EXPECT_EQ(file.InitCheck(), c.status);
	EXPECT_EQ(file.IsReadable(), c.readable);
	EXPECT_EQ(file.IsWritable(), c.writable);
	// NULL is handled apart because comparing a std::string with a null pointer is undefined.
	if (c.contentAfterOpen == NULL) {
		EXPECT_FALSE(fs::exists(At("file")));
	} else {
		EXPECT_EQ(Content("file"), c.contentAfterOpen);
	}

	char byte;
	// Only successful opens are probed: a failed one has both flags false too, but for another
	// reason.
	if (c.status == B_OK && !c.readable) {
		EXPECT_LT(file.ReadAt(0, &byte, 1), 0);
	}
	if (c.status == B_OK && !c.writable) {
		EXPECT_EQ(file.WriteAt(0, "x", 1), B_NOT_ALLOWED);
		// Had this call been let through, it would have emptied the file; the content check after
		// it shows that neither refused call changed anything.
		EXPECT_EQ(file.SetSize(0), B_NOT_ALLOWED);
		EXPECT_EQ(Content("file"), c.contentAfterOpen);
	}
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
	Modes, FileModeTest,
	::testing::Values(
		ModeCase{"ReadOnlyMissing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND, false, false, NULL},
		ModeCase{"ReadOnlyExisting", B_READ_ONLY, true, B_OK, true, false, "old"},
		ModeCase{"ReadWriteKeepsContent", B_READ_WRITE, true, B_OK, true, true, "old"},
		ModeCase{"WriteOnly", B_WRITE_ONLY, true, B_OK, false, true, "old"},
		ModeCase{"CreateMissing", B_READ_WRITE | B_CREATE_FILE, false, B_OK, true, true, ""},
		ModeCase{"CreateKeepsExisting", B_READ_WRITE | B_CREATE_FILE, true, B_OK, true, true,
				 "old"},
		ModeCase{"EraseExisting", B_READ_WRITE | B_ERASE_FILE, true, B_OK, true, true, ""},
		ModeCase{"FailIfExists", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, true,
				 B_FILE_EXISTS, false, false, "old"},
		ModeCase{"FailIfExistsCreates", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, false,
				 B_OK, true, true, ""},
		ModeCase{"NoSuchAccessMode", 3, true, B_BAD_VALUE, false, false, "old"}),
	[](const ::testing::TestParamInfo<ModeCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(FileTest, DirectoryIsNoFile)
{
	// A plain POSIX open for reading succeeds on a directory, so the refusal has to come from
	// BFile.
	BFile file(fRoot.c_str(), B_READ_ONLY);
	EXPECT_EQ(file.InitCheck(), B_IS_A_DIRECTORY);
}

TEST_F(FileTest, UnsetFileFailsEveryCall)
{
	BFile file;
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	char byte;
	EXPECT_LT(file.Read(&byte, 1), 0);
	EXPECT_LT(file.Write("x", 1), 0);
	EXPECT_LT(file.Seek(0, SEEK_SET), 0);
	off_t size;
	EXPECT_NE(file.GetSize(&size), B_OK);
	EXPECT_FALSE(file.IsReadable());
	EXPECT_FALSE(file.IsWritable());
}

TEST_F(FileTest, ReadsByteByByteUntilTheEnd)
{
	MakeFile("file", "ab");
	BFile file(At("file").c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	char byte = 0;
	EXPECT_EQ(file.Read(&byte, 1), 1);
	EXPECT_EQ(byte, 'a');
	EXPECT_EQ(file.Read(&byte, 1), 1);
	EXPECT_EQ(byte, 'b');
	// The end of the file is a count of 0, not an error, and the position stays at 2.
	EXPECT_EQ(file.Read(&byte, 1), 0);
	EXPECT_EQ(file.Position(), 2);

	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	EXPECT_EQ(file.Read(&byte, 1), 1);
	EXPECT_EQ(byte, 'a');
}

TEST_F(FileTest, SeekPositionAndSizes)
{
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("hello", 5), 5);
	EXPECT_EQ(file.Position(), 5);
	// From 5 back to 3: the next write replaces "lo" at offsets 3 and 4 and adds "!" at 5, giving
	// six bytes.
	EXPECT_EQ(file.Seek(-2, SEEK_CUR), 3);
	EXPECT_EQ(file.Write("LO!", 3), 3);
	EXPECT_EQ(Content("file"), "helLO!");
	EXPECT_EQ(file.Seek(-1, SEEK_END), 5);
	// A refused seek must leave the position where the previous one put it, at 5.
	EXPECT_EQ(file.Seek(-10, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(file.Position(), 5);
	EXPECT_EQ(file.Seek(0, 42), B_BAD_VALUE);

	// Past the end a write leaves a hole of zeros.
	EXPECT_EQ(file.Seek(10, SEEK_SET), 10);
	EXPECT_EQ(file.Write("z", 1), 1);
	off_t size = 0;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 11);
	// The length is given because the literal holds zeros: six bytes of text, zeros at 6 to 9,
	// then "z" at 10.
	EXPECT_EQ(Content("file"), std::string("helLO!\0\0\0\0z", 11));

	ASSERT_EQ(file.SetSize(3), B_OK);
	EXPECT_EQ(Content("file"), "hel");
	// Growing again must bring zeros, not the "LO" that was cut off at offsets 3 and 4.
	ASSERT_EQ(file.SetSize(5), B_OK);
	EXPECT_EQ(Content("file"), std::string("hel\0\0", 5));
	EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);
}

TEST_F(FileTest, PositionalCallsLeaveThePosition)
{
	MakeFile("file", "0123456789");
	BFile file(At("file").c_str(), B_READ_WRITE);
	ASSERT_EQ(file.Seek(4, SEEK_SET), 4);
	char buffer[4] = {};
	EXPECT_EQ(file.ReadAt(1, buffer, 3), 3);
	EXPECT_EQ(std::string(buffer, 3), "123");
	EXPECT_EQ(file.WriteAt(8, "AB", 2), 2);
	EXPECT_EQ(file.Position(), 4);
	// Only one of the ten bytes lies at or after offset 9, so the read comes up short; past the
	// end it gives 0.
	EXPECT_EQ(file.ReadAt(9, buffer, 4), 1);
	EXPECT_EQ(file.ReadAt(20, buffer, 4), 0);
	EXPECT_EQ(file.ReadAt(-1, buffer, 4), B_BAD_VALUE);
	EXPECT_EQ(Content("file"), "01234567AB");
}

TEST_F(FileTest, AtEndModeAppendsEveryWrite)
{
	MakeFile("file", "start");
	BFile file(At("file").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("+1", 2), 2);
	// The offset 0 is ignored in this mode: the bytes land at the end, after "+1".
	EXPECT_EQ(file.WriteAt(0, "+2", 2), 2);
	EXPECT_EQ(Content("file"), "start+1+2");
	// Write moved the position to 5 + 2 = 7; WriteAt left it there although the file is now 9
	// bytes long.
	EXPECT_EQ(file.Position(), 7);
}

TEST_F(FileTest, WritesThroughTheStreamInterface)
{
	BFile file(At("file").c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	BDataIO* stream = &file;
	EXPECT_EQ(stream->Write("abc", 3), 3);
	// Unlike Write, the exact variants return a status, not a byte count.
	EXPECT_EQ(stream->WriteExactly("def", 3), B_OK);
	BPositionIO* positioned = &file;
	EXPECT_EQ(positioned->Seek(0, SEEK_SET), 0);
	char buffer[6];
	EXPECT_EQ(stream->ReadExactly(buffer, 6), B_OK);
	EXPECT_EQ(std::string(buffer, 6), "abcdef");
}

TEST_F(FileTest, CopyIsAnIndependentHandle)
{
	MakeFile("file", "abcdef");
	// Held by pointer so that it can be destroyed while the copy is still in use.
	auto original = std::make_unique<BFile>(At("file").c_str(), B_READ_WRITE);
	ASSERT_EQ(original->Seek(2, SEEK_SET), 2);

	BFile copy(*original);
	ASSERT_EQ(copy.InitCheck(), B_OK);
	EXPECT_TRUE(copy.IsReadable());
	EXPECT_TRUE(copy.IsWritable());
	EXPECT_EQ(copy.Position(), 2);

	char byte;
	EXPECT_EQ(copy.Read(&byte, 1), 1);
	EXPECT_EQ(byte, 'c');
	EXPECT_EQ(copy.Seek(5, SEEK_SET), 5);
	// Descriptors made by dup share one offset; here the copy has moved to 5 and the original must
	// still be at 2.
	EXPECT_EQ(original->Position(), 2);
	EXPECT_EQ(original->Read(&byte, 1), 1);
	EXPECT_EQ(byte, 'c');

	// The copy outlives the original.
	original.reset();
	// The copy is at 5, so this replaces the last byte and leaves it at 6, the position the
	// assigned file takes over.
	EXPECT_EQ(copy.Write("F", 1), 1);
	EXPECT_EQ(Content("file"), "abcdeF");

	BFile assigned;
	assigned = copy;
	EXPECT_EQ(assigned.InitCheck(), B_OK);
	EXPECT_EQ(assigned.Position(), 6);
	EXPECT_TRUE(assigned == copy);
}

TEST_F(FileTest, CopyOfUnsetFileIsUnset)
{
	BFile unset;
	BFile copy(unset);
	EXPECT_EQ(copy.InitCheck(), B_NO_INIT);
	EXPECT_FALSE(copy.IsReadable());

	MakeFile("file", "x");
	BFile assigned(At("file").c_str(), B_READ_ONLY);
	// The target holds an open file here, and assigning an unset one must leave it unset as well.
	assigned = unset;
	EXPECT_EQ(assigned.InitCheck(), B_NO_INIT);
	char byte;
	EXPECT_LT(assigned.Read(&byte, 1), 0);
}

TEST_F(FileTest, OpensByRefAndByEntry)
{
	MakeFile("file", "content");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("file").c_str(), &ref), B_OK);
	BFile byRef(&ref, B_READ_ONLY);
	ASSERT_EQ(byRef.InitCheck(), B_OK);
	off_t size = 0;
	ASSERT_EQ(byRef.GetSize(&size), B_OK);
	EXPECT_EQ(size, 7);

	BEntry entry(At("new").c_str());
	BFile byEntry(&entry, B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(byEntry.InitCheck(), B_OK);
	// The entry was made before the file existed, and the same object must see it once the open
	// has created it.
	EXPECT_TRUE(entry.Exists());

	// The cast picks the entry_ref constructor, as a bare NULL could match several pointer
	// overloads.
	BFile none((const entry_ref*)NULL, B_READ_ONLY);
	EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
}

} // namespace
