// A language message read where its flattened bytes lie gives the entries that the
// unflattened message gives, in the same order, and refuses what Unflatten refuses: on
// every real message file, the fuzz corpus, each cut short, and hand-made messages of
// every kind of field the readers meet.

#include <LanguageMessage.h>

#include <Message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct BytesCase {
	std::string name;
	std::string bytes;
};

void
PrintTo(const BytesCase& c, std::ostream* out)
{
	*out << c.name;
}

LanguageEntryList
Visited(const FlatLanguageMessage& message, type_code type)
{
	LanguageEntryList entries;
	message.Visit(type, [&entries](const char* item, size_t itemLength, const char* label,
								   size_t labelLength) {
		entries.push_back(
			LanguageEntry{std::string(item, itemLength), std::string(label, labelLength)});
	});
	return entries;
}

void
ExpectReadAsUnflattened(const std::string& bytes)
{
	BMessage message;
	status_t expected = message.Unflatten(bytes.data(), (ssize_t)bytes.size());
	LanguageEntryList all, strings;
	if (expected == B_OK) {
		ListMessageFields(message, &all);
		ListStringFields(message, &strings);
	}
	FlatLanguageMessage flat;
	EXPECT_EQ(flat.SetTo(bytes.data(), bytes.size()), expected);
	EXPECT_EQ(Visited(flat, B_ANY_TYPE), all);
	EXPECT_EQ(Visited(flat, B_STRING_TYPE), strings);
	EXPECT_EQ(flat.CountEntries(B_ANY_TYPE), all.size());
	EXPECT_EQ(flat.CountEntries(B_STRING_TYPE), strings.size());
}

std::string
Flattened(const BMessage& message)
{
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(&bytes[0], (ssize_t)bytes.size()), B_OK);
	return bytes;
}

std::string
TestName(const std::string& text)
{
	std::string name;
	for (char c : text)
		name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
	return name;
}

std::vector<BytesCase>
Cases()
{
	std::vector<BytesCase> cases;
	const struct {
		const char* label;
		const char* folder;
	} kFolders[] = {{"Real", CORVAX_REAL_FIXTURES "/messages"},
					{"Corpus", CORVAX_FUZZ_CORPUS "/message"},
					{"Seed", CORVAX_FUZZ_CORPUS "/flat-message"}};
	for (const auto& folder : kFolders) {
		std::vector<std::string> paths;
		for (const auto& entry : std::filesystem::directory_iterator(folder.folder)) {
			if (entry.is_regular_file() && entry.path().extension() != ".md")
				paths.push_back(entry.path().string());
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string& path : paths) {
			std::ifstream file(path, std::ios::binary);
			std::string bytes((std::istreambuf_iterator<char>(file)),
							  std::istreambuf_iterator<char>());
			std::string name = std::string(folder.label) + "_" +
							   TestName(std::filesystem::path(path).filename().string());
			cases.push_back(BytesCase{name, bytes});
			cases.push_back(BytesCase{name + "_CutShort", bytes.substr(0, bytes.size() / 2)});
		}
	}

	BMessage language;
	language.AddString("ITEM_A", "The first label");
	language.AddString("ITEM_B", "");
	language.AddString("ITEM_A", "a second label of the same item");
	cases.push_back(BytesCase{"Made_Language", Flattened(language)});

	BMessage mixed('MIXD');
	mixed.AddInt32("count", 7);
	mixed.AddString("text", "shown");
	mixed.AddData("nul", B_STRING_TYPE, "before\0after", 13);
	mixed.AddBool("flag", true);
	mixed.AddString("last", "end");
	cases.push_back(BytesCase{"Made_Mixed", Flattened(mixed)});

	cases.push_back(BytesCase{"Made_Empty", Flattened(BMessage())});
	cases.push_back(BytesCase{"NotAMessage", "#define A \"a\"\n"});
	return cases;
}

class FlatLanguageMessageTest : public testing::TestWithParam<BytesCase> {};

TEST_P(FlatLanguageMessageTest, ReadsAsTheUnflattenedMessage)
{
	ExpectReadAsUnflattened(GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, FlatLanguageMessageTest, testing::ValuesIn(Cases()),
						 [](const testing::TestParamInfo<BytesCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

// Labels end at their first NUL, as FindString gives them; fields of other types give an
// empty label to the message file's reading and none to the resource's.
TEST(FlatLanguageMessageKinds, LabelsAndOtherTypesAsTheReadersTakeThem)
{
	BMessage message;
	message.AddInt32("count", 7);
	message.AddData("nul", B_STRING_TYPE, "before\0after", 13);
	std::string bytes = Flattened(message);
	FlatLanguageMessage flat;
	ASSERT_EQ(flat.SetTo(bytes.data(), bytes.size()), B_OK);
	EXPECT_EQ(Visited(flat, B_ANY_TYPE), (LanguageEntryList{{"count", ""}, {"nul", "before"}}));
	EXPECT_EQ(Visited(flat, B_STRING_TYPE), (LanguageEntryList{{"nul", "before"}}));
}

// A name that comes twice, which no writer of ours makes: the bytes of a message with two
// names of one length, the second changed into the first. Read as Unflatten reads it.
TEST(FlatLanguageMessageKinds, ANameTwiceReadsAsUnflattenReadsIt)
{
	BMessage message;
	message.AddString("NAME_P", "first");
	message.AddInt32("between", 1);
	message.AddString("NAME_Q", "second");
	std::string bytes = Flattened(message);
	size_t at = bytes.find("NAME_Q");
	ASSERT_NE(at, std::string::npos);
	bytes.replace(at, 6, "NAME_P");
	BMessage unflattened;
	ASSERT_EQ(unflattened.Unflatten(bytes.data(), (ssize_t)bytes.size()), B_OK)
		<< "the case must reach the reading of a message with a name twice";
	ExpectReadAsUnflattened(bytes);
}

} // namespace
