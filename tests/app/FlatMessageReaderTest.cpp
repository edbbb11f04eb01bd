// The public reader of flattened messages against Unflatten: on every real file and every
// message of the fuzz corpus, on every byte of small messages of each format changed or
// cut off, and on repeated names, it hands out the fields that Unflatten keeps, in their
// order, with the same first strings, and refuses what Unflatten refuses with the same
// status. Its views point into the caller's bytes.

#include "MessageTestData.h"

#include <FlatMessageReader.h>
#include <Message.h>

#include <FlatMessageCompare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using test::Bytes;

namespace {

struct FileCase {
	std::string name; // for the test's name
	std::string path;
	size_t skip; // the "IMSG" prefix of Icon-O-Matic documents
	bool loads;  // a real or hand-made file; the corpus holds refused bytes too
};

void
PrintTo(const FileCase& c, std::ostream* os)
{
	*os << c.name;
}

std::string
TestName(const std::string& text)
{
	std::string name;
	for (char c : text)
		name += isalnum((unsigned char)c) ? c : '_';
	return name;
}

// Every message file the kit must read: the real ones, the hand-made fixtures, the fuzz
// corpus, each once as it stands and, with an "IMSG" prefix, once after it.
std::vector<FileCase>
MessageFiles()
{
	const struct {
		const char* label;
		const char* folder;
		bool loads;
	} kFolders[] = {{"Real", CORVAX_REAL_FIXTURES "/messages", true},
					{"Fixture", CORVAX_FIXTURES, true},
					{"Corpus", CORVAX_FUZZ_CORPUS "/message", false},
					{"Seed", CORVAX_FUZZ_CORPUS "/flat-message", false}};
	std::vector<FileCase> cases;
	for (const auto& folder : kFolders) {
		std::vector<std::string> paths;
		for (const auto& entry : std::filesystem::directory_iterator(folder.folder)) {
			std::string file = entry.path().filename().string();
			if (entry.is_regular_file() && file.find(".md") == std::string::npos &&
				file.find(".py") == std::string::npos) {
				paths.push_back(entry.path().string());
			}
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string& path : paths) {
			std::string file = std::filesystem::path(path).filename().string();
			std::string name = std::string(folder.label) + "_" + TestName(file);
			bool prefixed = file.find(".imsg") != std::string::npos;
			cases.push_back(FileCase{name, path, 0, folder.loads && !prefixed});
			if (prefixed)
				cases.push_back(FileCase{name + "_AfterIMSG", path, 4, folder.loads});
		}
	}
	return cases;
}

class FlatMessageReaderFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(FlatMessageReaderFileTest, ReadsTheFileAsUnflattenDoes)
{
	Bytes bytes = test::ReadFile(GetParam().path);
	ASSERT_GT(bytes.size(), GetParam().skip);
	const uint8* data = bytes.data() + GetParam().skip;
	size_t size = bytes.size() - GetParam().skip;
	EXPECT_EQ(test::ReaderDiffersFromUnflatten(data, size), "");

	// Every real file loads, and so do the hand-made ones.
	if (GetParam().loads) {
		std::vector<flat_field> fields;
		std::string problem;
		EXPECT_EQ(test::WalkFlatMessage(data, size, &fields, &problem), B_OK);
	}
}

INSTANTIATE_TEST_SUITE_P(Files, FlatMessageReaderFileTest, testing::ValuesIn(MessageFiles()),
						 [](const testing::TestParamInfo<FileCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

// --- Every byte changed, and every length cut off ---

struct MutationCase {
	const char* name;
	Bytes bytes;
};

void
PrintTo(const MutationCase& c, std::ostream* os)
{
	*os << c.name;
}

class FlatMessageReaderMutationTest : public testing::TestWithParam<MutationCase> {};

TEST_P(FlatMessageReaderMutationTest, EveryChangedByteAndCutIsReadAsUnflattenReadsIt)
{
	const Bytes& sound = GetParam().bytes;
	ASSERT_EQ(test::ReaderDiffersFromUnflatten(sound.data(), sound.size()), "");
	{
		std::vector<flat_field> fields;
		std::string problem;
		ASSERT_EQ(test::WalkFlatMessage(sound.data(), sound.size(), &fields, &problem), B_OK)
			<< "the case starts from a sound message";
	}
	int refused = 0;
	for (size_t at = 0; at < sound.size(); at++) {
		for (int change = 0; change < 4; change++) {
			Bytes bytes = sound;
			uint8& byte = bytes[at];
			byte = change == 0   ? 0x00
				   : change == 1 ? 0xFF
				   : change == 2 ? (uint8)(byte + 1)
								 : byte ^ 0x80;
			std::string difference = test::ReaderDiffersFromUnflatten(bytes.data(), bytes.size());
			ASSERT_EQ(difference, "") << "byte " << at << ", change " << change;
			BMessage message;
			refused += message.Unflatten((const char*)bytes.data(), bytes.size()) != B_OK;
		}
	}
	for (size_t size = 0; size < sound.size(); size++)
		ASSERT_EQ(test::ReaderDiffersFromUnflatten(sound.data(), size), "") << "cut to " << size;
	// The changes reach the checks, not only the payloads.
	EXPECT_GT(refused, (int)(sound.size() / 2));
}

Bytes
FileBytes(const char* path)
{
	return test::ReadFile(path);
}

// A little-endian 'FOB1' message around the given field entries, its size right.
Bytes
R5(std::initializer_list<Bytes> entries)
{
	Bytes body;
	for (const Bytes& entry : entries)
		body.insert(body.end(), entry.begin(), entry.end());
	body.push_back(0);
	Bytes message = test::FromHex("31424f46 00000000 00000000 00000000 01");
	test::Set32(message, 8, (uint32)(message.size() + body.size()));
	message.insert(message.end(), body.begin(), body.end());
	return message;
}

// One field entry, with four-byte sizes; count < 0 leaves the count out (a single item).
Bytes
Entry(uint8 flags, type_code type, int64 count, const std::string& name, const Bytes& data)
{
	Bytes entry{flags};
	test::Put32(entry, type);
	if (count >= 0)
		test::Put32(entry, (uint32)count);
	test::Put32(entry, (uint32)data.size());
	entry.push_back((uint8)name.size());
	test::Append(entry, name);
	entry.insert(entry.end(), data.begin(), data.end());
	return entry;
}

// Strings of two items and a fixed-size pair, in the other formats' stored layouts:
// regions out of order in the successor's format, every section kind in the interim one.
Bytes
HaikuOutOfOrder()
{
	Bytes bytes = test::HaikuMessage(
		'test', {{"strings", B_STRING_TYPE, false, {std::string("one\0", 4), std::string("\0", 1)}},
				 {"pair", B_INT32_TYPE, true, {test::Le32(1), test::Le32(2)}},
				 {"last", B_STRING_TYPE, false, {std::string("z\0", 2)}}});
	// Swap the regions of the first and the last field: both start where the other did.
	const size_t kHeaders = 68, kRegion = 16;
	uint32 firstOffset, lastOffset;
	memcpy(&firstOffset, &bytes[kHeaders + kRegion], 4);
	memcpy(&lastOffset, &bytes[kHeaders + 2 * 24 + kRegion], 4);
	Bytes area(bytes.begin() + kHeaders + 3 * 24, bytes.end());
	Bytes first(area.begin() + firstOffset, area.begin() + firstOffset + 8 + 13);
	Bytes last(area.begin() + lastOffset, area.end());
	Bytes middle(area.begin() + firstOffset + first.size(), area.begin() + lastOffset);
	Bytes reordered = last;
	reordered.insert(reordered.end(), middle.begin(), middle.end());
	reordered.insert(reordered.end(), first.begin(), first.end());
	bytes.resize(kHeaders + 3 * 24);
	bytes.insert(bytes.end(), reordered.begin(), reordered.end());
	test::Set32(bytes, kHeaders + kRegion, (uint32)(last.size() + middle.size()));
	test::Set32(bytes, kHeaders + 24 + kRegion, (uint32)last.size());
	test::Set32(bytes, kHeaders + 2 * 24 + kRegion, 0);
	return bytes;
}

INSTANTIATE_TEST_SUITE_P(
	Messages, FlatMessageReaderMutationTest,
	testing::Values(
		MutationCase{"FirstFormat", test::TwoFieldsR5()},
		MutationCase{"FirstFormatBigEndianMini", FileBytes(CORVAX_FIXTURES "/mixed-mini.fob1-be")},
		MutationCase{"FirstFormatTargetBlock",
					 FileBytes(CORVAX_FIXTURES "/mixed-nomini-target.fob1-le")},
		MutationCase{"FirstFormatRepeatedAndFixed",
					 R5({Entry(0x09, B_STRING_TYPE, -1, "s", test::FromHex("02000000 6100 0000")),
						 Entry(0x05, B_STRING_TYPE, 2, "f", test::FromHex("6200 6300")),
						 Entry(0x01, B_STRING_TYPE, 2, "s",
							   test::FromHex("02000000 6200 0000 01000000 00000000"))})},
		MutationCase{"SuccessorsFormat", test::TwoFieldsHaiku()},
		MutationCase{"SuccessorsFormatRegionsOutOfOrder", HaikuOutOfOrder()},
		MutationCase{"InterimFormat", FileBytes(CORVAX_FIXTURES "/small.fob2-le")},
		MutationCase{"InterimFormatBigEndian", FileBytes(CORVAX_FIXTURES "/small.fob2-be")}),
	[](const testing::TestParamInfo<MutationCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

// --- Repeated names ---

struct RepeatedCase {
	const char* name;
	Bytes bytes;
	status_t expected;
};

void
PrintTo(const RepeatedCase& c, std::ostream* os)
{
	*os << c.name;
}

class FlatMessageReaderRepeatedTest : public testing::TestWithParam<RepeatedCase> {};

// The status a caller gets that asks RepeatedNameStatus for each later field is the one
// Unflatten gives, and a fault of the bytes anywhere comes before it.
TEST_P(FlatMessageReaderRepeatedTest, GivesUnflattensAnswer)
{
	const RepeatedCase& c = GetParam();
	std::vector<flat_field> fields;
	std::string problem;
	EXPECT_EQ(test::WalkFlatMessage(c.bytes.data(), c.bytes.size(), &fields, &problem), c.expected);
	EXPECT_EQ(problem, "");
	EXPECT_EQ(test::ReaderDiffersFromUnflatten(c.bytes.data(), c.bytes.size()), "");
}

const Bytes kString = test::FromHex("02000000 6100 0000");      // "a", variable
const Bytes kLong = test::FromHex("07000000");                  // fixed int32
const Bytes kTwoLongs = test::FromHex("0800000009000000");      // fixed, two of them
const Bytes kRawPair = test::FromHex("0100 0200");              // fixed, two 2-byte items
const Bytes kRawVariable = test::FromHex("02000000 0102 0000"); // variable, one 2-byte item

INSTANTIATE_TEST_SUITE_P(
	Names, FlatMessageReaderRepeatedTest,
	testing::Values(
		RepeatedCase{"SameTypeMerges",
					 R5({Entry(0x09, B_STRING_TYPE, -1, "n", kString),
						 Entry(0x09, B_STRING_TYPE, -1, "n", kString)}),
					 B_OK},
		RepeatedCase{"OtherType",
					 R5({Entry(0x0D, B_INT32_TYPE, -1, "n", kLong),
						 Entry(0x09, B_STRING_TYPE, -1, "n", kString)}),
					 B_BAD_TYPE},
		RepeatedCase{"FixedFirstOtherItemSize",
					 R5({Entry(0x0D, B_RAW_TYPE, -1, "n", kLong),
						 Entry(0x05, B_RAW_TYPE, 2, "n", kRawPair)}),
					 B_BAD_VALUE},
		RepeatedCase{"FixedFirstSameItemSizeVariableLater",
					 R5({Entry(0x05, B_RAW_TYPE, 2, "n", kRawPair),
						 Entry(0x09, B_RAW_TYPE, -1, "n", kRawVariable)}),
					 B_OK},
		RepeatedCase{"VariableFirstFixedLater",
					 R5({Entry(0x09, B_RAW_TYPE, -1, "n", kRawVariable),
						 Entry(0x05, B_RAW_TYPE, 2, "n", kTwoLongs)}),
					 B_OK},
		RepeatedCase{"FirstRefusalInFieldOrder",
					 R5({Entry(0x0D, B_INT32_TYPE, -1, "a", kLong),
						 Entry(0x0D, B_INT32_TYPE, -1, "b", kLong),
						 Entry(0x05, B_INT32_TYPE, 2, "a", kTwoLongs),
						 Entry(0x09, B_STRING_TYPE, -1, "b", kString),
						 Entry(0x05, B_INT32_TYPE, 2, "a", kRawPair)}),
					 B_BAD_TYPE},
		RepeatedCase{"FirstRefusalInFieldOrderTheOtherWay",
					 R5({Entry(0x0D, B_INT32_TYPE, -1, "a", kLong),
						 Entry(0x0D, B_INT32_TYPE, -1, "b", kLong),
						 Entry(0x05, B_INT32_TYPE, 2, "a", kRawPair),
						 Entry(0x09, B_STRING_TYPE, -1, "b", kString)}),
					 B_BAD_VALUE},
		RepeatedCase{"AFaultOfTheBytesOutranksTheRepeat",
					 R5({Entry(0x0D, B_INT32_TYPE, -1, "n", kLong),
						 Entry(0x09, B_STRING_TYPE, -1, "n", kString),
						 Entry(0x09, B_STRING_TYPE, -1, "x", test::FromHex("02000000 6161 0000"))}),
					 B_BAD_VALUE},
		RepeatedCase{"SuccessorsFormatKeepsBoth",
					 test::HaikuMessage(0, {{"n", B_INT32_TYPE, true, {test::Le32(7)}},
											{"n", B_STRING_TYPE, false, {std::string("a\0", 2)}}}),
					 B_OK}),
	[](const testing::TestParamInfo<RepeatedCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

// --- The views and the walk ---

// Names and strings are handed out where they lie; a name in the first format has no
// NUL after it, a string always has its own.
TEST(FlatMessageReaderTest, ViewsPointIntoTheCallersBytes)
{
	const Bytes r5 = test::TwoFieldsR5();
	BFlatMessageReader reader(r5.data(), r5.size());
	ASSERT_EQ(reader.InitCheck(), B_OK);
	EXPECT_TRUE(reader.MergesRepeatedNames());
	EXPECT_EQ(reader.MessageSize(), r5.size());
	flat_field field;
	ASSERT_EQ(reader.GetNextField(&field), B_OK);
	EXPECT_EQ(field.name, (const char*)r5.data() + 0x18);
	EXPECT_EQ(field.nameLength, 1u);
	EXPECT_EQ(field.string, (const char*)r5.data() + 0x1D);
	EXPECT_EQ(std::string(field.string, field.stringLength), "1");
	EXPECT_EQ(field.nameHash, BFlatMessageReader::HashName("A", 1));
	ASSERT_EQ(reader.GetNextField(&field), B_OK);
	EXPECT_EQ(std::string(field.name, field.nameLength), "B");
	EXPECT_EQ(reader.GetNextField(&field), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(reader.GetNextField(&field), B_ENTRY_NOT_FOUND);

	const Bytes haiku = test::TwoFieldsHaiku();
	BFlatMessageReader successor(haiku.data(), haiku.size());
	EXPECT_FALSE(successor.MergesRepeatedNames());
	EXPECT_EQ(successor.MaxFieldCount(), 2u);
	ASSERT_EQ(successor.GetNextField(&field), B_OK);
	EXPECT_EQ(field.name, (const char*)haiku.data() + 0x74);
	EXPECT_EQ(field.name[field.nameLength], '\0');
	EXPECT_EQ(field.string, (const char*)haiku.data() + 0x7A);
}

// Fields of other types are passed over but checked: a fault in one of them still ends
// the walk of the strings.
TEST(FlatMessageReaderTest, StringFieldsAloneAreTheStringFieldsOfTheWholeWalk)
{
	Bytes bytes = FileBytes(CORVAX_FIXTURES "/mixed-mini.fob1-be");
	std::vector<std::string> all, strings;
	flat_field field;
	BFlatMessageReader reader(bytes.data(), bytes.size());
	while (reader.GetNextField(&field) == B_OK) {
		if (field.type == B_STRING_TYPE)
			all.push_back(std::string(field.name, field.nameLength) + "=" + field.string);
	}
	BFlatMessageReader stringReader(bytes.data(), bytes.size());
	status_t status;
	while ((status = stringReader.GetNextStringField(&field)) == B_OK) {
		ASSERT_EQ(field.type, B_STRING_TYPE);
		strings.push_back(std::string(field.name, field.nameLength) + "=" + field.string);
	}
	EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(strings.empty());
	EXPECT_EQ(strings, all);

	Bytes broken =
		R5({Entry(0x09, B_STRING_TYPE, -1, "s", kString), Entry(0x0D, B_INT32_TYPE, -1, "n", kLong),
			Entry(0x0D, B_INT32_TYPE, 3, "m", kTwoLongs)});
	BFlatMessageReader brokenReader(broken.data(), broken.size());
	EXPECT_EQ(brokenReader.GetNextStringField(&field), B_OK);
	EXPECT_EQ(brokenReader.GetNextStringField(&field), B_BAD_VALUE);
	EXPECT_EQ(brokenReader.GetNextField(&field), B_BAD_VALUE);
}

TEST(FlatMessageReaderTest, ABadHeaderIsTheFirstAnswerAndEveryOne)
{
	const struct {
		const char* name;
		Bytes bytes;
		status_t expected;
	} kCases[] = {{"empty", {}, B_BAD_VALUE},
				  {"three bytes", test::FromHex("31424f"), B_BAD_VALUE},
				  {"unknown magic", test::FromHex("41424344 00000000"), B_NOT_A_MESSAGE},
				  {"first format cut", test::FromHex("31424f46 00000000 32000000"), B_BAD_VALUE},
				  {"successor's without its valid flag",
				   [] {
					   Bytes bytes = test::TwoFieldsHaiku();
					   test::Set32(bytes, 8, 0);
					   return bytes;
				   }(),
				   B_BAD_VALUE}};
	for (const auto& c : kCases) {
		BFlatMessageReader reader(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(reader.InitCheck(), c.expected) << c.name;
		flat_field field;
		EXPECT_EQ(reader.GetNextField(&field), c.expected) << c.name;
	}
	BFlatMessageReader none(NULL, 100);
	EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
}

} // namespace
