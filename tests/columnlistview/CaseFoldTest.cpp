// Comparing texts without regard to case, as the string columns sort.

#include <CaseFold.h>

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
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
	 0},                                                    // Łódź, łÓDŹ
	{"AccentedBesideItsLetterBeforeZ", "z", "\xc3\xa9", 1}, // é beside e, before z
	{"InvalidByteAfterLetters", "\xff", "a", 1},            // an invalid byte after letters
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

// The user's language decides the order: a table of texts in several languages, each
// sorted as the locale's collation has it.
namespace {

struct CollationCase {
	const char* name; // for the test's name
	const char* locale;
	std::vector<std::string> sorted; // in the locale's order
};

const CollationCase kCollationCases[] = {
	// An accent counts after the letter: "Édition" beside "Edition", not after "Zoom".
	{"French",
	 "fr_FR.UTF-8",
	 {"edit", "Edition",
	  "\xc3\x89"
	  "dition",
	  "\xc3\xa9"
	  "ditions",
	  "Zoom"}},
	{"English",
	 "en_US.UTF-8",
	 {"apple", "Apple pie",
	  "\xc3\xa9"
	  "clair",
	  "Zebra"}},
	// German puts the umlaut beside its vowel, Swedish after z.
	{"German", "de_DE.UTF-8", {"Apfel", "\xc3\x84pfel", "Birne", "\xc3\x96l", "Zitrone"}},
	{"Swedish", "sv_SE.UTF-8", {"Apfel", "Birne", "Zitrone", "\xc3\x84pfel", "\xc3\x96l"}},
	// Spanish: n, then \xc3\xb1, then o.
	{"Spanish",
	 "es_ES.UTF-8",
	 {"nube",
	  "\xc3\x91"
	  "andu",
	  "\xc3\xb1u", "oso"}},
	// Czech: ch is a letter of its own, after h.
	{"Czech", "cs_CZ.UTF-8", {"hrad", "Chata", "chleba", "i"}},
	// Russian: \xd1\x91 beside \xd0\xb5, and case does not count.
	{"Russian",
	 "ru_RU.UTF-8",
	 {"\xd0\xb5\xd0\xb6", "\xd0\x81\xd0\xb6", "\xd0\xb7\xd0\xb8\xd0\xbc\xd0\xb0"}},
	// Without a language ("C"): the root order, which is still no byte order.
	{"Root", "C", {"a", "\xc3\xa9", "Z", "\xce\xb1", "\xd0\xb0"}},
};

class CollationTest : public testing::TestWithParam<CollationCase> {
protected:
	void TearDown() override { BPrivate::set_collation_locale(NULL); }
};

std::string
CollationName(const testing::TestParamInfo<CollationCase>& caseInfo)
{
	return caseInfo.param.name;
}

} // namespace

TEST_P(CollationTest, SortsInTheLanguagesOrder)
{
	const CollationCase& c = GetParam();
	BPrivate::set_collation_locale(c.locale);
	// Every order the texts could come in ends in the locale's order, by comparison and by
	// keys made once per text.
	std::vector<std::string> texts = c.sorted;
	std::reverse(texts.begin(), texts.end());
	std::vector<std::string> compared = texts;
	std::stable_sort(compared.begin(), compared.end(),
					 [](const std::string& a, const std::string& b) {
						 return BPrivate::compare_without_case(a.c_str(), b.c_str()) < 0;
					 });
	EXPECT_EQ(compared, c.sorted);
	std::vector<std::pair<std::string, std::string>> keyed;
	for (const std::string& text : texts) {
		std::string key;
		BPrivate::append_sort_key(text.c_str(), &key);
		keyed.emplace_back(key, text);
	}
	std::stable_sort(keyed.begin(), keyed.end(),
					 [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<std::string> byKeys;
	for (const auto& pair : keyed)
		byKeys.push_back(pair.second);
	EXPECT_EQ(byKeys, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(Languages, CollationTest, testing::ValuesIn(kCollationCases),
						 CollationName);

TEST(CollationLocaleTest, ComesFromLcAllThenLcCollateThenLang)
{
	BPrivate::set_collation_locale(NULL);
	setenv("LC_ALL", "", 1);
	setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
	setenv("LANG", "de_DE.UTF-8", 1);
	EXPECT_EQ(BPrivate::collation_locale(), "sv_SE");
	setenv("LC_ALL", "cs_CZ.UTF-8", 1);
	EXPECT_EQ(BPrivate::collation_locale(), "cs_CZ");
	unsetenv("LC_ALL");
	unsetenv("LC_COLLATE");
	EXPECT_EQ(BPrivate::collation_locale(), "de_DE");
	setenv("LANG", "C.UTF-8", 1);
	EXPECT_EQ(BPrivate::collation_locale(), "");
	BPrivate::set_collation_locale("sv_SE.UTF-8");
	EXPECT_GT(BPrivate::compare_without_case("\xc3\x84pple", "Zebra"), 0);
	BPrivate::set_collation_locale("de_DE.UTF-8");
	EXPECT_LT(BPrivate::compare_without_case("\xc3\x84pple", "Zebra"), 0);
	BPrivate::set_collation_locale(NULL);
}
