// The language manager's label table against Unflatten and FindString on the same bytes:
// every real message file and fuzz seed, every changed byte and cut of small languages in
// each format, repeated names, a language dense enough to make the table grow, labels too
// long for a record's length, and one language read after another.

#include <LabelTable.h>
#include <Message.h>

#include <LabelTableCompare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using BPrivate::LabelTable;

namespace {

typedef std::vector<uint8> Bytes;

Bytes
ReadBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes
Flat(const BMessage& message)
{
	Bytes bytes(message.FlattenedSize());
	EXPECT_EQ(message.Flatten((char*)bytes.data(), bytes.size()), B_OK);
	return bytes;
}

struct FileCase {
	std::string name;
	std::string path;
};

void
PrintTo(const FileCase& c, std::ostream* os)
{
	*os << c.name;
}

std::vector<FileCase>
Files()
{
	std::vector<FileCase> cases;
	for (const char* folder : {CORVAX_REAL_FIXTURES "/messages", CORVAX_FUZZ_CORPUS "/message",
							   CORVAX_FUZZ_CORPUS "/flat-message"}) {
		std::vector<std::string> paths;
		for (const auto& entry : std::filesystem::directory_iterator(folder)) {
			if (entry.is_regular_file() && entry.path().extension() != ".md")
				paths.push_back(entry.path().string());
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string& path : paths) {
			std::string name;
			for (char c : std::filesystem::path(folder).filename().string() + "_" +
							  std::filesystem::path(path).filename().string())
				name += isalnum((unsigned char)c) ? c : '_';
			cases.push_back(FileCase{name, path});
		}
	}
	return cases;
}

class LabelTableFileTest : public testing::TestWithParam<FileCase> {};

// The documents with an "IMSG" prefix are read after it as well.
TEST_P(LabelTableFileTest, AnswersAsFindStringOnTheFile)
{
	Bytes bytes = ReadBytes(GetParam().path);
	LabelTable table;
	EXPECT_EQ(test::LabelTableDiffersFromFindString(table, bytes.data(), bytes.size()), "");
	if (bytes.size() > 4 && memcmp(bytes.data(), "IMSG", 4) == 0) {
		EXPECT_EQ(test::LabelTableDiffersFromFindString(table, bytes.data() + 4, bytes.size() - 4),
				  "");
	}
}

INSTANTIATE_TEST_SUITE_P(Files, LabelTableFileTest, testing::ValuesIn(Files()),
						 [](const testing::TestParamInfo<FileCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

// --- Every byte changed, every length cut off ---

// The successor's format, written by hand: its programs store languages this way.
Bytes
HaikuLanguage(const std::vector<std::pair<std::string, std::string>>& entries)
{
	auto put32 = [](Bytes& bytes, uint32 value) {
		for (int i = 0; i < 4; i++)
			bytes.push_back((uint8)(value >> (8 * i)));
	};
	Bytes headers, area;
	for (const auto& entry : entries) {
		uint32 offset = (uint32)area.size();
		area.insert(area.end(), entry.first.begin(), entry.first.end());
		area.push_back(0);
		put32(area, (uint32)(entry.second.size() + 1));
		area.insert(area.end(), entry.second.begin(), entry.second.end());
		area.push_back(0);
		headers.insert(headers.end(), {1, 0, (uint8)(entry.first.size() + 1), 0});
		put32(headers, B_STRING_TYPE);
		put32(headers, 1);
		put32(headers, (uint32)(4 + entry.second.size() + 1));
		put32(headers, offset);
		put32(headers, 0xFFFFFFFF);
	}
	Bytes bytes = {'H', 'M', 'F', '1'};
	put32(bytes, 0);
	put32(bytes, 1);
	for (int i = 0; i < 6; i++)
		put32(bytes, 0xFFFFFFFF);
	put32(bytes, (uint32)area.size());
	put32(bytes, (uint32)entries.size());
	put32(bytes, 5);
	for (int i = 0; i < 5; i++)
		put32(bytes, 0xFFFFFFFF);
	bytes.insert(bytes.end(), headers.begin(), headers.end());
	bytes.insert(bytes.end(), area.begin(), area.end());
	return bytes;
}

struct MutationCase {
	const char* name;
	Bytes bytes;
};

void
PrintTo(const MutationCase& c, std::ostream* os)
{
	*os << c.name;
}

class LabelTableMutationTest : public testing::TestWithParam<MutationCase> {};

TEST_P(LabelTableMutationTest, EveryChangedByteAndCutAnswersAsFindString)
{
	const Bytes& sound = GetParam().bytes;
	LabelTable table;
	ASSERT_EQ(table.SetTo(sound.data(), sound.size()), B_OK);
	ASSERT_GT(table.CountItems(), 0);
	for (size_t at = 0; at < sound.size(); at++) {
		for (uint8 change : {(uint8)0x00, (uint8)0xFF, (uint8)0x01}) {
			Bytes bytes = sound;
			bytes[at] = change == 0x01 ? (uint8)(bytes[at] + 1) : change;
			ASSERT_EQ(test::LabelTableDiffersFromFindString(table, bytes.data(), bytes.size()), "")
				<< "byte " << at << " to " << (int)bytes[at];
		}
	}
	for (size_t size = 0; size < sound.size(); size++) {
		ASSERT_EQ(test::LabelTableDiffersFromFindString(table, sound.data(), size), "")
			<< "cut to " << size;
	}
}

Bytes
FirstFormatLanguage()
{
	BMessage language;
	language.AddString("MENU_FILE", "Fichier");
	language.AddString("MENU_QUIT", "Quitter");
	language.AddInt32("COUNT", 7);
	language.AddString("EMPTY", "");
	language.AddString("MENU_FILE", "second");
	return Flat(language);
}

INSTANTIATE_TEST_SUITE_P(
	Languages, LabelTableMutationTest,
	testing::Values(
		MutationCase{"FirstFormat", FirstFormatLanguage()},
		MutationCase{"SuccessorsFormat",
					 HaikuLanguage({{"MENU_FILE", "Datei"}, {"DUP", "erste"}, {"DUP", "zweite"}})},
		MutationCase{"InterimFormat", ReadBytes(CORVAX_FUZZ_CORPUS "/message/small.fob2-le")}),
	[](const testing::TestParamInfo<MutationCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

// --- Sizes, repeats, reuse ---

// Short names and labels pack more entries in a message than the table first makes room
// for, so it grows while it reads; long labels and labels with a NUL of their own are
// strings up to that NUL, as FindString gives them.
TEST(LabelTableTest, GrowsForDenseLanguagesAndHoldsLongLabels)
{
	BMessage language;
	for (int i = 0; i < 5000; i++)
		language.AddString(("i" + std::to_string(i)).c_str(), std::to_string(i % 10).c_str());
	std::string longLabel(70000, 'x');
	language.AddData("LONG", B_STRING_TYPE, longLabel.c_str(), longLabel.size() + 1);
	std::string cut = "before";
	cut += '\0';
	cut += "after";
	language.AddData("CUT", B_STRING_TYPE, cut.c_str(), cut.size() + 1);
	Bytes bytes = Flat(language);
	LabelTable table;
	ASSERT_EQ(test::LabelTableDiffersFromFindString(table, bytes.data(), bytes.size()), "");
	EXPECT_EQ(table.CountItems(), 5002);
	size_t length;
	const char* label = table.Find("LONG", &length);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(length, longLabel.size());
	EXPECT_EQ(memcmp(label, longLabel.data(), longLabel.size() + 1), 0);
	label = table.Find("CUT", &length);
	ASSERT_NE(label, nullptr);
	EXPECT_STREQ(label, "before");
	EXPECT_EQ(length, 6u);
	// The language manager copies a label's whole item, which reads as the same string.
	size_t size;
	label = table.FindItem("CUT", &size);
	ASSERT_NE(label, nullptr);
	ASSERT_EQ(size, cut.size() + 1);
	EXPECT_EQ(memcmp(label, cut.c_str(), size), 0);
	label = table.FindItem("LONG", &size);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(size, longLabel.size() + 1);
	EXPECT_EQ(table.FindItem("NONE", &size), nullptr);
}

// Labels are read where the language's bytes hold them, and a language read after a
// larger one answers only for its own items.
TEST(LabelTableTest, ReadsInPlaceAndKeepsNothingOfTheLanguageBefore)
{
	BMessage large;
	for (int i = 0; i < 3000; i++)
		large.AddString(("ITEM_" + std::to_string(i)).c_str(),
						("label " + std::to_string(i)).c_str());
	Bytes largeBytes = Flat(large);
	BMessage small;
	small.AddString("ITEM_7", "sept");
	Bytes smallBytes = Flat(small);

	LabelTable table;
	ASSERT_EQ(table.SetTo(largeBytes.data(), largeBytes.size()), B_OK);
	size_t length = 0;
	const char* label = table.Find("ITEM_2999", &length);
	ASSERT_NE(label, nullptr);
	EXPECT_GE(label, (const char*)largeBytes.data());
	EXPECT_LT(label, (const char*)(largeBytes.data() + largeBytes.size()));
	EXPECT_EQ(std::string(label, length), "label 2999");

	ASSERT_EQ(table.SetTo(smallBytes.data(), smallBytes.size()), B_OK);
	EXPECT_EQ(table.CountItems(), 1);
	EXPECT_EQ(table.Find("ITEM_2999", &length), nullptr);
	label = table.Find("ITEM_7", &length);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(std::string(label, length), "sept");

	EXPECT_EQ(table.SetTo("not a message", 13), B_NOT_A_MESSAGE);
	EXPECT_EQ(table.CountItems(), 0);
	EXPECT_EQ(table.Find("ITEM_7", &length), nullptr);
}

// In the first format a repeated name adds to its first field, and one that cannot do
// that fails the language as Unflatten fails it; the successor's keeps the first.
TEST(LabelTableTest, RepeatedNamesAnswerAsUnflattenDoes)
{
	auto entry = [](uint8 flags, type_code type, const std::string& name, const Bytes& data) {
		Bytes bytes{flags,
					(uint8)type,
					(uint8)(type >> 8),
					(uint8)(type >> 16),
					(uint8)(type >> 24),
					(uint8)data.size(),
					(uint8)name.size()};
		bytes.insert(bytes.end(), name.begin(), name.end());
		bytes.insert(bytes.end(), data.begin(), data.end());
		return bytes;
	};
	auto message = [](std::initializer_list<Bytes> entries) {
		Bytes bytes = {'1', 'B', 'O', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
		for (const Bytes& e : entries)
			bytes.insert(bytes.end(), e.begin(), e.end());
		bytes.push_back(0);
		uint32 size = (uint32)bytes.size();
		memcpy(&bytes[8], &size, 4);
		return bytes;
	};
	const Bytes kString = {2, 0, 0, 0, 'a', 0, 0, 0};
	const Bytes kLong = {7, 0, 0, 0};
	const struct {
		const char* name;
		Bytes bytes;
		status_t expected;
	} kCases[] = {
		{"same type",
		 message(
			 {entry(0x0B, B_STRING_TYPE, "n", kString), entry(0x0B, B_STRING_TYPE, "n", kString)}),
		 B_OK},
		{"other type",
		 message({entry(0x0F, B_INT32_TYPE, "n", kLong), entry(0x0B, B_STRING_TYPE, "n", kString)}),
		 B_BAD_TYPE},
		{"other size",
		 message({entry(0x0F, B_RAW_TYPE, "n", kLong), entry(0x0F, B_RAW_TYPE, "n", {1, 2})}),
		 B_BAD_VALUE},
		// The first refusal in the order of the later fields is the language's.
		{"first refusal of two names",
		 message({entry(0x0F, B_RAW_TYPE, "a", kLong), entry(0x0F, B_INT32_TYPE, "b", kLong),
				  entry(0x0F, B_RAW_TYPE, "a", {1, 2}), entry(0x0B, B_STRING_TYPE, "b", kString)}),
		 B_BAD_VALUE},
		{"first refusal of two names, turned round",
		 message({entry(0x0F, B_RAW_TYPE, "a", kLong), entry(0x0F, B_INT32_TYPE, "b", kLong),
				  entry(0x0B, B_STRING_TYPE, "b", kString), entry(0x0F, B_RAW_TYPE, "a", {1, 2})}),
		 B_BAD_TYPE},
		{"a name three times, the third refused",
		 message({entry(0x0B, B_STRING_TYPE, "n", kString),
				  entry(0x0B, B_STRING_TYPE, "n", kString), entry(0x0F, B_RAW_TYPE, "n", kLong)}),
		 B_BAD_TYPE},
		{"successor's keeps the first", HaikuLanguage({{"n", "first"}, {"n", "second"}}), B_OK}};
	for (const auto& c : kCases) {
		LabelTable table;
		EXPECT_EQ(table.SetTo(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
		EXPECT_EQ(test::LabelTableDiffersFromFindString(table, c.bytes.data(), c.bytes.size()), "")
			<< c.name;
	}
}

} // namespace
