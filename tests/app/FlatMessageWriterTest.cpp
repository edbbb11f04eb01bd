// The flattened-message writer against BMessage::Flatten: for each table of AddString
// calls (repeated names among them, long names and texts on both sides of the short
// entries' limit, empty and non-ASCII texts, many fields) and for the strings of every
// real message file, the same bytes through every way the writer hands them out, read
// back through Unflatten and the flattened-message reader; and the same refusals.

#include "CaseNames.h"
#include "MessageTestData.h"

#include <DataIO.h>
#include <FlatMessageReader.h>
#include <FlatMessageWriter.h>
#include <Message.h>

#include <FlatMessageWriterCompare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using test::StringAdd;

namespace {

// The language message's `what` and the one of the editor's recovery copy; one with
// every bit set, for the header's checksum.
const uint32 kWhats[] = {0, 'CLMr', 0xFFFFFFFF};

struct AddsCase {
	std::string name;
	std::vector<StringAdd> adds;
};

void
PrintTo(const AddsCase& c, std::ostream* os)
{
	*os << c.name;
}

std::vector<StringAdd>
Numbered(const std::string& stem, int count, const std::string& string)
{
	std::vector<StringAdd> adds;
	for (int i = 0; i < count; i++)
		adds.push_back(StringAdd{stem + std::to_string(i), string + std::to_string(i)});
	return adds;
}

// The string lengths where an item's padded length crosses the short entries' limit of
// 255 bytes: 243 bytes make 248 padded, 244 make 256.
std::vector<AddsCase>
AddsCases()
{
	std::vector<AddsCase> cases = {
		{"Empty", {}},
		{"OneField", {{"A", "1"}}},
		{"TwoFields", {{"A", "1"}, {"B", "2"}}},
		{"RepeatedNameInterleaved",
		 {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}, {"a", "6"}}},
		{"RepeatedNameOnly", {{"same", "x"}, {"same", "x"}, {"same", "y"}}},
		{"RepeatedFirstAndLast", {{"first", "1"}, {"middle", "2"}, {"first", "3"}}},
		{"EmptyStrings", {{"empty", ""}, {"also", ""}, {"empty", ""}}},
		{"EmptyName", {{"", "no name"}, {"x", "y"}, {"", "again"}}},
		{"NameOf255Bytes", {{std::string(255, 'n'), "v"}, {std::string(254, 'm'), "w"}}},
		{"RepeatedNameOf255Bytes",
		 {{std::string(255, 'n'), "v"}, {"x", "y"}, {std::string(255, 'n'), "w"}}},
		{"StringOf243Bytes", {{"short", std::string(243, 's')}}},
		{"StringOf244Bytes", {{"long", std::string(244, 'l')}}},
		{"StringsAroundTheLimit",
		 {{"a", std::string(242, 'a')},
		  {"b", std::string(243, 'b')},
		  {"c", std::string(244, 'c')},
		  {"d", std::string(250, 'd')},
		  {"e", std::string(251, 'e')}}},
		{"LongStrings", {{"k", std::string(1000, 'k')}, {"m", std::string(70000, 'm')}}},
		{"NonAscii",
		 {{"GR\xC3\x9C\xC3\x9F"
		   "E",
		   "Gr\xC3\xBC\xC3\x9F"
		   "e"},
		  {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
		  {"\xFF\xFE", "\x80\x81\xFF"},
		  {"GR\xC3\x9C\xC3\x9F"
		   "E",
		   "\xC3\xA9t\xC3\xA9"}}},
	};

	// A field whose items, added one by one, grow past the short entries' limit: from
	// 31 items of 8 bytes (248) to 32 (256), and a count past 255.
	for (int items : {31, 32, 300}) {
		AddsCase repeated{"RepeatedName" + std::to_string(items) + "Times", {}};
		for (int i = 0; i < items; i++) {
			repeated.adds.push_back(StringAdd{"many", std::to_string(i % 10)});
			if (i % 7 == 0)
				repeated.adds.push_back(StringAdd{"other" + std::to_string(i), "o"});
		}
		cases.push_back(repeated);
	}
	// A name whose short first item is joined by a long one, and the other way round.
	cases.push_back(
		AddsCase{"ShortItemThenLong", {{"s", "x"}, {"t", "y"}, {"s", std::string(300, 'z')}}});
	cases.push_back(AddsCase{"LongItemThenShort", {{"s", std::string(300, 'z')}, {"s", "x"}}});

	// More bytes than the writer's first blocks hold, so that they move to larger ones.
	AddsCase large{"MoreThanAMegabyte", {}};
	for (int i = 0; i < 40; i++)
		large.adds.push_back(
			StringAdd{"big" + std::to_string(i % 30), std::string(40000 + i, 'b')});
	cases.push_back(large);

	AddsCase many{"ManyFields", Numbered("ITEM_", 5000, "The label of entry ")};
	for (int i = 0; i < 5000; i += 97)
		many.adds.push_back(StringAdd{"ITEM_" + std::to_string(i), "again"});
	cases.push_back(many);
	return cases;
}

class FlatMessageWriterTest : public testing::TestWithParam<AddsCase> {};

TEST_P(FlatMessageWriterTest, WritesWhatFlattenWrites)
{
	for (uint32 what : kWhats) {
		for (bool withLengths : {false, true}) {
			EXPECT_EQ(test::WriterDiffersFromFlatten(what, GetParam().adds, withLengths), "")
				<< "what " << what << (withLengths ? ", with lengths" : "");
		}
	}
}

// Adding after the message was finished once, a repeated name among the new strings,
// and the writer emptied and filled again.
TEST_P(FlatMessageWriterTest, WritesWhatFlattenWritesAfterMoreAdds)
{
	const std::vector<StringAdd>& adds = GetParam().adds;
	BFlatMessageWriter writer;
	BMessage message;
	size_t half = adds.size() / 2;
	for (size_t i = 0; i < adds.size(); i++) {
		ASSERT_EQ(writer.AddString(adds[i].name.c_str(), adds[i].string.c_str()), B_OK);
		ASSERT_EQ(message.AddString(adds[i].name.c_str(), adds[i].string.c_str()), B_OK);
		if (i == half || i + 1 == adds.size()) {
			ssize_t size = message.FlattenedSize();
			ASSERT_EQ(writer.FlattenedSize(), size);
			std::string expected(size, '\0'), actual(size, '\0');
			ASSERT_EQ(message.Flatten(&expected[0], size), B_OK);
			ASSERT_EQ(writer.Flatten(&actual[0], size), B_OK);
			ASSERT_EQ(test::FirstDifference(expected, actual), "") << "after " << i + 1;
		}
	}
	ASSERT_EQ(writer.AddString("x", "y"), B_OK);
	ASSERT_EQ(message.AddString("x", "y"), B_OK);
	writer.SetWhat('CLMr');
	message.what = 'CLMr';
	ssize_t size = message.FlattenedSize();
	std::string expected(size, '\0'), actual(size, '\0');
	ASSERT_EQ(message.Flatten(&expected[0], size), B_OK);
	ASSERT_EQ(writer.Flatten(&actual[0], size), B_OK);
	EXPECT_EQ(test::FirstDifference(expected, actual), "");

	writer.MakeEmpty();
	EXPECT_EQ(writer.CountStrings(), 0u);
	EXPECT_EQ(writer.What(), (uint32)'CLMr');
	ASSERT_EQ(test::AddToWriter(writer, adds, false), B_OK);
	message.MakeEmpty();
	for (const StringAdd& add : adds)
		ASSERT_EQ(message.AddString(add.name.c_str(), add.string.c_str()), B_OK);
	size = message.FlattenedSize();
	expected.assign(size, '\0');
	actual.assign(size, '\0');
	ASSERT_EQ(message.Flatten(&expected[0], size), B_OK);
	ASSERT_EQ(writer.Flatten(&actual[0], size), B_OK);
	EXPECT_EQ(test::FirstDifference(expected, actual), "");
}

// Room asked for first: the bytes are the same.
TEST_P(FlatMessageWriterTest, WritesTheSameWithRoomReserved)
{
	const std::vector<StringAdd>& adds = GetParam().adds;
	size_t textBytes = 0;
	for (const StringAdd& add : adds)
		textBytes += add.name.size() + add.string.size();
	BFlatMessageWriter reserved, grown;
	ASSERT_EQ(reserved.Reserve(adds.size(), textBytes), B_OK);
	ASSERT_EQ(test::AddToWriter(reserved, adds, false), B_OK);
	ASSERT_EQ(test::AddToWriter(grown, adds, false), B_OK);
	const void* reservedData;
	const void* grownData;
	size_t reservedSize, grownSize;
	ASSERT_EQ(reserved.GetFlattened(&reservedData, &reservedSize), B_OK);
	ASSERT_EQ(grown.GetFlattened(&grownData, &grownSize), B_OK);
	EXPECT_EQ(test::FirstDifference(std::string((const char*)grownData, grownSize),
									std::string((const char*)reservedData, reservedSize)),
			  "");
}

INSTANTIATE_TEST_SUITE_P(Adds, FlatMessageWriterTest, testing::ValuesIn(AddsCases()), NameOfCase());

// --- The form with lengths: each text up to its first NUL, as AddString takes it ---

TEST(FlatMessageWriterLengthsTest, TakesEachTextUpToItsFirstNul)
{
	const char name[] = {'a', 'b', '\0', 'c'};
	const char string[] = {'x', '\0', 'y', 'z'};
	BFlatMessageWriter cut, plain;
	ASSERT_EQ(cut.AddString(name, sizeof(name), string, sizeof(string)), B_OK);
	ASSERT_EQ(cut.AddString("ab", 2, "second", 3), B_OK);
	ASSERT_EQ(plain.AddString("ab", "x"), B_OK);
	ASSERT_EQ(plain.AddString("ab", "sec"), B_OK);
	BMessage message;
	ASSERT_EQ(message.AddString(name, string), B_OK);
	ASSERT_EQ(message.AddString("ab", "sec"), B_OK);
	ssize_t size = message.FlattenedSize();
	std::string expected(size, '\0'), fromCut(size, '\0'), fromPlain(size, '\0');
	ASSERT_EQ(message.Flatten(&expected[0], size), B_OK);
	ASSERT_EQ(cut.Flatten(&fromCut[0], size), B_OK);
	ASSERT_EQ(plain.Flatten(&fromPlain[0], size), B_OK);
	EXPECT_EQ(test::FirstDifference(expected, fromCut), "");
	EXPECT_EQ(test::FirstDifference(expected, fromPlain), "");
}

// --- Refusals: the statuses BMessage gives, and nothing of a refused call kept ---

struct RefusalCase {
	const char* name;
	const char* field; // NULL for a NULL name
	size_t fieldLength;
	const char* string;
};

void
PrintTo(const RefusalCase& c, std::ostream* os)
{
	*os << c.name;
}

const std::string kLongName(256, 'n');
const std::string kLongestName(255, 'n');

class FlatMessageWriterRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(FlatMessageWriterRefusalTest, AnswersAsAddStringAnswers)
{
	const RefusalCase& c = GetParam();
	BMessage message;
	BFlatMessageWriter writer, withLengths;
	for (BFlatMessageWriter* each : {&writer, &withLengths})
		ASSERT_EQ(each->AddString("before", "kept"), B_OK);
	ASSERT_EQ(message.AddString("before", "kept"), B_OK);

	status_t expected = message.AddString(c.field, c.string);
	EXPECT_EQ(writer.AddString(c.field, c.string), expected);
	EXPECT_EQ(withLengths.AddString(c.field, c.fieldLength, c.string,
									c.string != NULL ? strlen(c.string) : 0),
			  expected);

	ssize_t size = message.FlattenedSize();
	std::string flat(size, '\0');
	ASSERT_EQ(message.Flatten(&flat[0], size), B_OK);
	for (BFlatMessageWriter* each : {&writer, &withLengths}) {
		EXPECT_EQ(each->CountStrings(), (size_t)message.CountNames(B_ANY_TYPE) == 1 ? 1u : 2u);
		const void* data;
		size_t flatSize;
		ASSERT_EQ(each->GetFlattened(&data, &flatSize), B_OK);
		EXPECT_EQ(test::FirstDifference(flat, std::string((const char*)data, flatSize)), "");
	}
}

INSTANTIATE_TEST_SUITE_P(
	Adds, FlatMessageWriterRefusalTest,
	testing::Values(RefusalCase{"NullName", NULL, 0, "x"},
					RefusalCase{"NullString", "name", 4, NULL},
					RefusalCase{"NameOf256Bytes", kLongName.c_str(), kLongName.size(), "x"},
					RefusalCase{"NameOf255Bytes", kLongestName.c_str(), kLongestName.size(), "x"}),
	NameOfCase());

TEST(FlatMessageWriterFlattenTest, RefusesBuffersAsFlattenDoes)
{
	BMessage message;
	BFlatMessageWriter writer;
	ASSERT_EQ(message.AddString("name", "value"), B_OK);
	ASSERT_EQ(writer.AddString("name", "value"), B_OK);
	ssize_t size = message.FlattenedSize();
	ASSERT_EQ(writer.FlattenedSize(), size);

	std::string messageBuffer(size, 'x'), writerBuffer(size, 'x');
	EXPECT_EQ(writer.Flatten(NULL, size), message.Flatten(NULL, size));
	EXPECT_EQ(writer.Flatten(&writerBuffer[0], -1), message.Flatten(&messageBuffer[0], -1));
	EXPECT_EQ(writer.Flatten(&writerBuffer[0], size - 1),
			  message.Flatten(&messageBuffer[0], size - 1));
	EXPECT_EQ(writer.Flatten(&writerBuffer[0], size - 1), B_BUFFER_OVERFLOW);
	EXPECT_EQ(writerBuffer, std::string(size, 'x')) << "nothing is written into a small buffer";
	EXPECT_EQ(writer.Flatten((BDataIO*)NULL), message.Flatten((BDataIO*)NULL));
	const void* data;
	size_t flatSize;
	EXPECT_EQ(writer.GetFlattened(NULL, &flatSize), B_BAD_VALUE);
	EXPECT_EQ(writer.GetFlattened(&data, NULL), B_BAD_VALUE);
}

// A stream that takes a few bytes and then fails, as a full disk does.
class FullStream : public BDataIO {
public:
	explicit FullStream(size_t room) : fRoom(room) {}
	ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
	ssize_t Write(const void*, size_t size) override
	{
		if (fRoom == 0)
			return B_DEVICE_FULL;
		size_t taken = std::min(size, fRoom);
		fRoom -= taken;
		return (ssize_t)taken;
	}

private:
	size_t fRoom;
};

TEST(FlatMessageWriterFlattenTest, ReturnsTheStreamsError)
{
	BFlatMessageWriter writer;
	ASSERT_EQ(writer.AddString("name", "value"), B_OK);
	FullStream stream(10);
	ssize_t written = -1;
	EXPECT_EQ(writer.Flatten(&stream, &written), B_DEVICE_FULL);
	EXPECT_EQ(written, 10);
}

// --- The strings of every real message file ---

struct FileCase {
	std::string name;
	std::string path;
	size_t skip; // the "IMSG" prefix of Icon-O-Matic documents
};

void
PrintTo(const FileCase& c, std::ostream* os)
{
	*os << c.name;
}

// Every real message file whose messages hold strings.
std::vector<FileCase>
RealMessageFiles()
{
	std::vector<std::string> paths;
	for (const auto& entry :
		 std::filesystem::directory_iterator(CORVAX_REAL_FIXTURES "/messages")) {
		if (entry.is_regular_file() && entry.path().extension() != ".md")
			paths.push_back(entry.path().string());
	}
	std::sort(paths.begin(), paths.end());
	std::vector<FileCase> cases;
	for (const std::string& path : paths) {
		std::string file = std::filesystem::path(path).filename().string();
		size_t skip = file.find(".imsg") != std::string::npos ? 4 : 0;
		test::Bytes bytes = test::ReadFile(path);
		if (bytes.size() > skip && test::HoldsNoStrings(bytes.data() + skip, bytes.size() - skip))
			continue;
		cases.push_back(FileCase{file, path, skip});
	}
	return cases;
}

class FlatMessageWriterFileTest : public testing::TestWithParam<FileCase> {};

// Every message of the file, nested ones included: its strings, added again in field
// order, give what Flatten gives for a message built of them (the messages without
// strings among them, as empty ones). Files whose messages hold no string are left out.
TEST_P(FlatMessageWriterFileTest, WritesTheFilesStringsAsFlattenDoes)
{
	test::Bytes bytes = test::ReadFile(GetParam().path);
	ASSERT_GT(bytes.size(), GetParam().skip);
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)bytes.data() + GetParam().skip,
								(ssize_t)(bytes.size() - GetParam().skip)),
			  B_OK);
	std::vector<BMessage> messages;
	test::CollectMessages(message, &messages);
	for (const BMessage& each : messages) {
		std::vector<StringAdd> adds = test::StringAdds(each);
		for (bool withLengths : {false, true})
			EXPECT_EQ(test::WriterDiffersFromFlatten(each.what, adds, withLengths), "");
	}
}

INSTANTIATE_TEST_SUITE_P(Real, FlatMessageWriterFileTest, testing::ValuesIn(RealMessageFiles()),
						 NameOfCase());

} // namespace
