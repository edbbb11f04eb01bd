// The language message built from entries and read back: fields in first-occurrence
// order, repeated items as further values, readers taking the first value, and the two
// ways of reading (every field for message files, string fields for resources).

#include <LanguageMessage.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The strings of one field, in order.
std::vector<std::string>
StringsOf(const BMessage& message, const char* name)
{
	std::vector<std::string> strings;
	const char* string = NULL;
	for (int32 i = 0; message.FindString(name, i, &string) == B_OK; i++)
		strings.push_back(string);
	return strings;
}

std::vector<std::string>
FieldNames(const BMessage& message)
{
	std::vector<std::string> names;
	const char* name = NULL;
	type_code type;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
		names.push_back(name);
	return names;
}

TEST(LanguageMessageTest, RepeatedItemsBecomeFurtherValuesOfTheFirstField)
{
	BMessage message('junk');
	message.AddInt32("left over", 3);
	BuildLanguageMessage({{"A", "1"}, {"B", "2"}, {"A", "3"}}, &message);

	EXPECT_EQ(message.what, 0u);
	EXPECT_EQ(FieldNames(message), (std::vector<std::string>{"A", "B"}));
	EXPECT_EQ(StringsOf(message, "A"), (std::vector<std::string>{"1", "3"}));
	EXPECT_EQ(StringsOf(message, "B"), (std::vector<std::string>{"2"}));

	LanguageEntryList back;
	ListStringFields(message, &back);
	EXPECT_EQ(back, (LanguageEntryList{{"A", "1"}, {"B", "2"}}));
	ListMessageFields(message, &back);
	EXPECT_EQ(back, (LanguageEntryList{{"A", "1"}, {"B", "2"}}));
}

TEST(LanguageMessageTest, EmptyListGivesMessageWithoutFields)
{
	BMessage message;
	BuildLanguageMessage({}, &message);
	EXPECT_EQ(message.what, 0u);
	EXPECT_TRUE(message.IsEmpty());

	LanguageEntryList back{{"stale", "entry"}};
	ListMessageFields(message, &back);
	EXPECT_TRUE(back.empty());
}

class LanguageMessageRoundTrip : public ::testing::TestWithParam<LanguageEntryList> {};

TEST_P(LanguageMessageRoundTrip, DistinctItemsComeBackInOrderWithTheirLabels)
{
	BMessage message;
	BuildLanguageMessage(GetParam(), &message);
	LanguageEntryList strings, fields;
	ListStringFields(message, &strings);
	ListMessageFields(message, &fields);
	EXPECT_EQ(strings, GetParam());
	EXPECT_EQ(fields, GetParam());
}

// The names of the cases below, in their order.
const char* const kRoundTripNames[] = {"OneEntry", "UnsortedItems", "EmptyLabels",
									   "NonAsciiAndControls"};

INSTANTIATE_TEST_SUITE_P(
	Tables, LanguageMessageRoundTrip,
	::testing::Values(LanguageEntryList{{"ONLY", "one"}},
					  LanguageEntryList{{"Zebra", "z"}, {"apple", "a"}, {"Mango", "m"}},
					  LanguageEntryList{{"EMPTY", ""}, {"FULL", "text"}, {"ALSO_EMPTY", ""}},
					  LanguageEntryList{
						  {"GREETING", "Grüß Gott"}, {"QUOTE", "«ça va»"}, {"TABS", "a\tb\nc"}}),
	[](const ::testing::TestParamInfo<LanguageEntryList>& caseInfo) {
		return std::string(kRoundTripNames[caseInfo.index]);
	});

// A message written by another program: any `what`, fields of other types, fields with
// several strings.
TEST(LanguageMessageTest, ReadersTakeFirstStringsAndDifferOnlyInOtherTypes)
{
	BMessage message('othr');
	message.AddString("TITLE", "first");
	message.AddString("TITLE", "second");
	message.AddInt32("COUNT", 7);
	message.AddString("OK", "OK");
	message.AddBool("FLAG", true);

	LanguageEntryList strings;
	ListStringFields(message, &strings);
	EXPECT_EQ(strings, (LanguageEntryList{{"TITLE", "first"}, {"OK", "OK"}}));

	LanguageEntryList fields;
	ListMessageFields(message, &fields);
	EXPECT_EQ(fields,
			  (LanguageEntryList{{"TITLE", "first"}, {"COUNT", ""}, {"OK", "OK"}, {"FLAG", ""}}));
}

} // namespace
