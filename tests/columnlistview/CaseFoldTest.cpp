// Comparing texts without regard to case, as the string columns sort.

#include <CaseFold.h>

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct CompareCase {
	const char* name;
	const char* a;
	const char* b;
	int sign; // of compare_without_case(a, b)
};

int
Sign(int value)
{
	return (value > 0) - (value < 0);
}

const CompareCase kCases[] = {
	{"SameLettersOtherCase", "abc", "ABC", 0},
	{"SmallBeforeLaterCapital", "a", "B", -1},
	{"CapitalBeforeLaterSmall", "A", "b", -1},
	{"LaterCapitalAfterSmall", "Zebra", "apple", 1},
	{"PrefixFirst", "abc", "abcd", -1},
	{"EmptyFirst", "", "a", -1},
	{"BothEmpty", "", "", 0},
	{"DigitsAsCharacters", "IDENTIFIER_10", "identifier_9", -1},
	{"AccentedLatin", "\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89", 0}, // Été, éTÉ
	{"AccentedLatinThenAscii",
	 "\xc3\x84"
	 "b",
	 "\xc3\xa4"
	 "a",
	 1},                                     // Äb, äa
	{"Greek", "\xce\xa9", "\xcf\x89", 0},    // Ω, ω
	{"Cyrillic", "\xd0\x96", "\xd0\xb6", 0}, // Ж, ж
	{"Polish",
	 "\xc5\x81\xc3\xb3"
	 "d\xc5\xba",
	 "\xc5\x82\xc3\x93"
	 "D\xc5\xb9",
	 0},                                          // Łódź, łÓDŹ
	{"AsciiBeforeAccented", "z", "\xc3\xa9", -1}, // ASCII before accented letters
	{"InvalidByteAfterLetters", "\xff", "a", 1},  // an invalid byte after letters
	{"InvalidBytesAlike", "a\xff", "A\xff", 0},
	{"CutSequenceIsAByte", "\xc3", "\xc3\xa9", 1}, // a cut sequence is a byte
};

class CompareWithoutCaseTest : public testing::TestWithParam<CompareCase> {};

} // namespace

TEST_P(CompareWithoutCaseTest, OrdersIgnoringCase)
{
	const CompareCase& c = GetParam();
	EXPECT_EQ(Sign(BPrivate::compare_without_case(c.a, c.b)), c.sign) << c.a << " : " << c.b;
	EXPECT_EQ(Sign(BPrivate::compare_without_case(c.b, c.a)), -c.sign) << c.b << " : " << c.a;
}

// A sort of many rows compares keys made once per text; they must order as the texts do.
TEST_P(CompareWithoutCaseTest, SortKeysOrderAsTheTexts)
{
	const CompareCase& c = GetParam();
	std::string a;
	std::string b;
	BPrivate::append_sort_key(c.a, &a);
	BPrivate::append_sort_key(c.b, &b);
	EXPECT_EQ(Sign(a.compare(b)), c.sign) << c.a << " : " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Texts, CompareWithoutCaseTest, testing::ValuesIn(kCases), NameOfCase());

TEST(SortKeyTest, KeysOfAnyBytesOrderAsTheirTexts)
{
	std::mt19937 random(11);
	const char alphabet[] = "aAbBzZ_9\xc3\xa9\xc3\x89\xce\xa9\xcf\x89\xff\x80";
	for (int round = 0; round < 20000; round++) {
		std::string texts[2];
		for (std::string& text : texts) {
			size_t length = random() % 6;
			for (size_t i = 0; i < length; i++)
				text += alphabet[random() % (sizeof(alphabet) - 1)];
		}
		std::string keys[2];
		for (int i = 0; i < 2; i++)
			BPrivate::append_sort_key(texts[i].c_str(), &keys[i]);
		ASSERT_EQ(Sign(keys[0].compare(keys[1])),
				  Sign(BPrivate::compare_without_case(texts[0].c_str(), texts[1].c_str())))
			<< "\"" << texts[0] << "\" : \"" << texts[1] << "\"";
	}
}

TEST(FoldCaseTest, UpperCaseLettersFoldToTheirLowerCase)
{
	const std::pair<uint32, uint32> pairs[] = {
		{'Q', 'q'},     {0xc0, 0xe0},   {0xde, 0xfe},     {0x100, 0x101}, {0x139, 0x13a},
		{0x178, 0xff},  {0x391, 0x3b1}, {0x386, 0x3ac},   {0x401, 0x451}, {0x42f, 0x44f},
		{0x531, 0x561}, {0x1e9e, 0xdf}, {0xff21, 0xff41},
	};
	for (const auto& pair : pairs) {
		EXPECT_EQ(BPrivate::fold_case(pair.first), pair.second) << std::hex << pair.first;
		EXPECT_EQ(BPrivate::fold_case(pair.second), pair.second) << std::hex << pair.second;
	}
	EXPECT_EQ(BPrivate::fold_case(0xd7), 0xd7u); // the multiplication sign has no case
}
