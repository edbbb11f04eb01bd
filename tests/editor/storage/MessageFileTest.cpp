// Message files written and read: the bytes are one flattened language message from the
// start of the file, every file of another kind reads as no entries with an error, and a
// write that cannot reach the disk says so.

#include <MessageFile.h>

#include <DataIO.h>
#include <File.h>
#include <Message.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes language tables as message files and reads them back, through an open file, a memory
// stream or a path. The round trip checks the raw bytes before it reads the entries. Foreign and
// truncated bytes, a file that is not open, a read-only file and a full device cover the failures,
// while fixture files and a message with another `what` cover input from other programs. Several
// tests start with a stale entry in the list, which proves that ReadMessageFile replaces the list
// even when it fails.
class MessageFileRoundTrip : public ::testing::TestWithParam<LanguageEntryList> {};

TEST_P(MessageFileRoundTrip, ReadsBackTheFirstOccurrences)
{
	TemporaryFolder folder;
	std::string path = folder / "language";
	{
		// The inner block destroys the BFile before the path is read back.
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(WriteMessageFile(GetParam(), &file), B_OK);
	}

	// Exactly one flattened message of `what` 0, nothing before or after it.
	std::vector<char> bytes = ReadWholeFile(path);
	// The odd `what` is there to be overwritten: the 0 checked below must come from the file.
	BMessage message('xxxx');
	ASSERT_EQ(message.Unflatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	EXPECT_EQ(message.what, 0u);
	// The message's own size equals the length of the file, so no bytes follow it.
	EXPECT_EQ(message.FlattenedSize(), (ssize_t)bytes.size());

	// Builds the list that should come back, keeping the first label of each item in order: {A 1,
	// B 2, A 3} becomes {A 1, B 2}. An item thus appears at most once after a round trip.
	LanguageEntryList expected;
	for (const LanguageEntry& entry : GetParam()) {
		bool seen = false;
		for (const LanguageEntry& earlier : expected)
			seen = seen || earlier.item == entry.item;
		if (!seen)
			expected.push_back(entry);
	}
	BFile file(path.c_str(), B_READ_ONLY);
	LanguageEntryList back{{"stale", "entry"}};
	EXPECT_EQ(ReadMessageFile(&file, &back), B_OK);
	EXPECT_EQ(back, expected);
}

// The names of the cases below, in their order.
const char* const kRoundTripNames[] = {"Empty", "RepeatedItem", "NonAsciiAndEmptyLabel",
									   "OneItemThrice"};

INSTANTIATE_TEST_SUITE_P(
	Tables, MessageFileRoundTrip,
	::testing::Values(LanguageEntryList{}, LanguageEntryList{{"A", "1"}, {"B", "2"}, {"A", "3"}},
					  LanguageEntryList{{"OPEN", "Öffnen"}, {"EMPTY", ""}, {"SAVE", "Sichern"}},
					  LanguageEntryList{{"X", "x"}, {"X", "y"}, {"X", "z"}}),
	[](const ::testing::TestParamInfo<LanguageEntryList>& caseInfo) {
		// The names are matched by position. A case added above needs its name at the same place
		// in kRoundTripNames, or the index runs past the array.
		return std::string(kRoundTripNames[caseInfo.index]);
	});

struct NotAMessage {
	const char* name;
	// A std::string rather than a C string, so that the bytes may contain zeros, as a flattened
	// message does.
	std::string bytes;
};

class MessageFileForeign : public ::testing::TestWithParam<NotAMessage> {};

TEST_P(MessageFileForeign, ReadsAsNoEntriesWithAnError)
{
	BMallocIO stream;
	stream.Write(GetParam().bytes.data(), GetParam().bytes.size());
	// Writing left the position at the end; without going back, even a good message would read as
	// nothing.
	stream.Seek(0, SEEK_SET);
	LanguageEntryList entries{{"stale", "entry"}};
	EXPECT_NE(ReadMessageFile(&stream, &entries), B_OK);
	EXPECT_TRUE(entries.empty());
}

// A valid flattened message without its last 10 bytes: the start still announces a whole message,
// but the data ends early. The reader must notice this instead of giving a shortened label.
std::string
Truncated()
{
	BMessage message;
	message.AddString("ITEM", "a label long enough to be cut");
	ssize_t size = message.FlattenedSize();
	std::string bytes((size_t)size, '\0');
	message.Flatten(&bytes[0], size);
	return bytes.substr(0, bytes.size() - 10);
}

INSTANTIATE_TEST_SUITE_P(
	Files, MessageFileForeign,
	::testing::Values(NotAMessage{"Empty", ""},
					  NotAMessage{"CHeader", "#define OPEN \"Open\"\n#define SAVE \"Save\"\n"},
					  NotAMessage{"Truncated", Truncated()},
					  NotAMessage{"MagicOnly", std::string("1BOF", 4)}),
	[](const ::testing::TestParamInfo<NotAMessage>& caseInfo) { return caseInfo.param.name; });

TEST(MessageFileTest, FileThatIsNotOpenReadsAsNoEntries)
{
	BFile unset;
	LanguageEntryList entries{{"stale", "entry"}};
	EXPECT_NE(ReadMessageFile(&unset, &entries), B_OK);
	EXPECT_TRUE(entries.empty());
}

// The `what` code is not checked on reading, and as in the round trip the first of two labels
// wins: "HELLO" stays "Bonjour".
TEST(MessageFileTest, MessageOfAnotherProgramLoadsWhateverItsWhat)
{
	BMessage message('LANG');
	message.AddString("HELLO", "Bonjour");
	message.AddString("HELLO", "Salut");
	message.AddString("BYE", "Au revoir");
	BMallocIO stream;
	ASSERT_EQ(message.Flatten(&stream), B_OK);
	stream.Seek(0, SEEK_SET);
	LanguageEntryList entries;
	EXPECT_EQ(ReadMessageFile(&stream, &entries), B_OK);
	EXPECT_EQ(entries, (LanguageEntryList{{"HELLO", "Bonjour"}, {"BYE", "Au revoir"}}));
}

// Messages written by real programs load, each field one entry whatever its type.
struct RealFile {
	// Also the file's name below the fixture folder, so it must match the file on disk exactly.
	const char* name;
	LanguageEntryList entries;
};

class MessageFileReal : public ::testing::TestWithParam<RealFile> {};

TEST_P(MessageFileReal, Loads)
{
	std::string path = std::string(CORVAX_REAL_FIXTURES) + "/messages/" + GetParam().name;
	BFile file(path.c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK) << path;
	LanguageEntryList entries;
	EXPECT_EQ(ReadMessageFile(&file, &entries), B_OK);
	EXPECT_EQ(entries, GetParam().entries);
}

// A message without fields is still a good file: it gives B_OK and an empty list, unlike the empty
// file among the foreign cases. The "spec" field shows an entry that is kept with an empty label.
INSTANTIATE_TEST_SUITE_P(
	Fixtures, MessageFileReal,
	::testing::Values(RealFile{"besample-scrollbarapp-FILE_TYPES.fob1-le", {{"types", "image"}}},
					  RealFile{"besample-doodle-FILE_TYPES.fob1-be",
							   {{"types", "application/x-vnd.Be-DTS.DoodleDocument"}}},
					  RealFile{"besample-MediaPlayer-FILE_TYPES.fob1-be", {{"types", "video"}}},
					  RealFile{"besample-CDButton-FILE_TYPES-empty.fob1-le", {}},
					  RealFile{"haiku-shortcuts_settings.hmf1", {{"spec", ""}}}),
	[](const ::testing::TestParamInfo<RealFile>& caseInfo) {
		// Dashes, dots and underscores are dropped, so "haiku-shortcuts_settings.hmf1" becomes
		// "haikushortcutssettingshmf1".
		std::string name;
		for (const char* c = caseInfo.param.name; *c != '\0'; c++) {
			if (isalnum((unsigned char)*c))
				name += *c;
		}
		return name;
	});

TEST(MessageFileTest, WriteToFileThatIsNotOpenFails)
{
	BFile unset;
	EXPECT_NE(WriteMessageFile({{"A", "1"}}, &unset), B_OK);
}

TEST(MessageFileTest, WriteToFileOpenedReadOnlyFails)
{
	TemporaryFolder folder;
	std::string path = folder / "language";
	// The file has to exist first, because opening with B_READ_ONLY does not create it.
	WriteWholeFile(path, {});
	BFile file(path.c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_NE(WriteMessageFile({{"A", "1"}}, &file), B_OK);
}

TEST(MessageFileTest, WriteToFullDiskFails)
{
	// On Linux this device can be opened like a file but refuses each write for lack of space, so
	// the error appears on writing and not on opening. Systems without it skip the test.
	BFile full("/dev/full", B_WRITE_ONLY);
	if (full.InitCheck() != B_OK)
		GTEST_SKIP() << "no /dev/full here";
	EXPECT_NE(WriteMessageFile({{"A", "1"}, {"B", "2"}}, &full), B_OK);
}

} // namespace

namespace {

// Saved by its path, a message file is replaced whole: what was there before is gone
// without a trace (no erase first, no tail of a longer old file), and a failed save leaves
// it as it was.
TEST(MessageFileTest, SavingByPathReplacesTheWholeFile)
{
	TemporaryFolder folder;
	std::string path = folder / "language";
	// The old file is far longer than the new message. Writing over it in place would leave a tail
	// of x characters, which the size comparison below would show.
	WriteWholeFile(path, std::vector<char>(5000, 'x'));
	ASSERT_EQ(WriteMessageFile({{"A", "1"}, {"B", "2"}}, path.c_str()), B_OK);
	std::vector<char> bytes = ReadWholeFile(path);
	BMessage message;
	ASSERT_EQ(message.Unflatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	EXPECT_EQ(message.FlattenedSize(), (ssize_t)bytes.size());
	BFile file(path.c_str(), B_READ_ONLY);
	LanguageEntryList back;
	EXPECT_EQ(ReadMessageFile(&file, &back), B_OK);
	EXPECT_EQ(back, (LanguageEntryList{{"A", "1"}, {"B", "2"}}));

	std::string missing = folder / "none/language";
	// The folder "none" does not exist, and saving does not create it.
	EXPECT_EQ(WriteMessageFile({{"A", "1"}}, missing.c_str()), B_ENTRY_NOT_FOUND);
	// By path the device is refused with B_NOT_ALLOWED, whereas the form for an open file gets as
	// far as writing to it.
	EXPECT_EQ(WriteMessageFile({{"A", "1"}}, "/dev/full"), B_NOT_ALLOWED);
	EXPECT_EQ(ReadWholeFile(path), bytes);
}

} // namespace
