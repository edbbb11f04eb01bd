// The slot field's text as a number, and the resource ID it selects, for whatever text
// the user typed.

#include <LanguageDefs.h>
#include <LanguageSlot.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A test name made of the letters and digits of a text.
std::string
NameOf(const std::string& text)
{
	std::string name;
	for (char c : text) {
		// The cast matters because isalnum is undefined for negative char values. Characters with
		// no branch here are dropped, so " - 3" becomes "SpaceMinusSpace3".
		if (isalnum((unsigned char)c))
			name += c;
		else if (c == '-')
			name += "Minus";
		else if (c == '+')
			name += "Plus";
		else if (isspace((unsigned char)c))
			name += "Space";
	}
	// Long names keep their first 12 characters and get the full length appended, which is read
	// before the name is replaced.
	if (name.size() > 24)
		name = name.substr(0, 12) + "Long" + std::to_string(name.size());
	return name.empty() ? std::string("Empty") : name;
}

struct SlotCase {
	const char* text;
	int32 slot;
};

class LanguageSlotParse : public ::testing::TestWithParam<SlotCase> {};

TEST_P(LanguageSlotParse, ReadsLeadingDecimalNumber)
{
	EXPECT_EQ(ParseLanguageSlot(GetParam().text), GetParam().slot) << '"' << GetParam().text << '"';
}

// Leading white space and one sign are accepted, reading stops at the first character that is no
// digit, and without digits the result is 0. " - 3" gives 0 because a blank follows the sign.
// Values past the int32 range stop at its nearer end, so 2147483648 reads as 2147483647.
INSTANTIATE_TEST_SUITE_P(
	Texts, LanguageSlotParse,
	::testing::Values(SlotCase{"7", 7}, SlotCase{"0", 0}, SlotCase{"99", 99}, SlotCase{"12abc", 12},
					  SlotCase{"   5", 5}, SlotCase{"\t\n 8", 8}, SlotCase{"-3", -3},
					  SlotCase{"+4", 4}, SlotCase{"abc", 0}, SlotCase{"", 0}, SlotCase{"-", 0},
					  SlotCase{" - 3", 0}, SlotCase{"2147483647", 2147483647},
					  SlotCase{"2147483648", 2147483647}, SlotCase{"-2147483648", INT32_MIN},
					  SlotCase{"-2147483649", INT32_MIN},
					  SlotCase{"99999999999999999999999999999999", 2147483647},
					  SlotCase{"-99999999999999999999999999999999x", INT32_MIN},
					  SlotCase{"0000000000000000000000000000042", 42}),
	[](const ::testing::TestParamInfo<SlotCase>& caseInfo) {
		// The index keeps names apart when two texts shrink to the same letters.
		return NameOf(caseInfo.param.text) + "_" + std::to_string(caseInfo.index);
	});

TEST(LanguageSlotTest, NullTextReadsAsZero)
{
	EXPECT_EQ(ParseLanguageSlot(NULL), 0);
}

TEST(LanguageSlotTest, ManyThousandDigitsStillEndAtTheRangeLimit)
{
	// No integer type holds this number, so the limit has to be applied while the digits are read,
	// not afterwards.
	std::string digits(100000, '9');
	EXPECT_EQ(ParseLanguageSlot(digits.c_str()), 2147483647);
}

struct IdCase {
	int32 slot;
	int32 id;
};

class LanguageResourceIdOf : public ::testing::TestWithParam<IdCase> {};

TEST_P(LanguageResourceIdOf, IsBasePlusSlotWrappingAtTheRange)
{
	EXPECT_EQ(LanguageResourceID(GetParam().slot), GetParam().id);
}

// Slot 49 gives 0x51565267 + 0x31 = 0x51565298. The two extreme cases are summed as unsigned
// values, where wrapping is defined, and then converted; a signed sum would overflow.
INSTANTIATE_TEST_SUITE_P(Slots, LanguageResourceIdOf,
						 ::testing::Values(IdCase{0, 1364611687}, IdCase{2, 1364611689},
										   IdCase{49, 0x51565298}, IdCase{50, 0x51565299},
										   IdCase{-1, 1364611686},
										   IdCase{2147483647, (int32)(0x51565267u + 0x7fffffffu)},
										   IdCase{INT32_MIN, (int32)(0x51565267u + 0x80000000u)}),
						 [](const ::testing::TestParamInfo<IdCase>& caseInfo) {
							 return "Slot" + NameOf(std::to_string(caseInfo.param.slot));
						 });

TEST(LanguageSlotTest, OnlyTheFiftySlotsAreSearched)
{
	for (int32 slot : {0, 1, 49})
		EXPECT_TRUE(IsSearchedLanguageSlot(slot)) << slot;
	// 99 is a number the slot field can yield, yet it is not searched, just like 50, the first one
	// past the end.
	for (int32 slot : {-1, 50, 99, INT32_MIN, INT32_MAX})
		EXPECT_FALSE(IsSearchedLanguageSlot(slot)) << slot;
}

} // namespace
