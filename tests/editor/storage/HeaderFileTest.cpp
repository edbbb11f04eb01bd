// A whole header as the header import reads it, line after line from a stream.

#include <HeaderFile.h>

#include <DataIO.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct HeaderCase {
	const char* name;
	std::string text;
	LanguageEntryList entries;
};

void
PrintTo(const HeaderCase& c, std::ostream* out)
{
	*out << c.name;
}

class WholeHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WholeHeader, GivesItsEntriesInLineOrder)
{
	const HeaderCase& c = GetParam();
	BMemoryIO input(c.text.data(), c.text.size());
	LanguageEntryList entries;
	ReadHeaderFile(&input, [&entries](LanguageEntry&& entry) { entries.push_back(entry); });
	EXPECT_EQ(entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
	Headers, WholeHeader,
	::testing::Values(HeaderCase{"Empty", "", {}},
					  HeaderCase{"NoQualifyingLine", "int x;\n#define COUNT 5\n", {}},
					  HeaderCase{"LastLineWithoutLineFeed",
								 "#define A \"a\"\n#define B \"b\"",
								 {{"A", "a"}, {"B", "b"}}},
					  HeaderCase{"CarriageReturnsCutWithTheQuote",
								 "#define A \"a\"\r\n#define B \"b\"\r\n",
								 {{"A", "a"}, {"B", "b"}}},
					  HeaderCase{"RepeatedItemsKept",
								 "#define A \"1\"\n#define A \"2\"\n",
								 {{"A", "1"}, {"A", "2"}}},
					  HeaderCase{"ByteFFEndsTheImport",
								 "#define A \"a\"\n// caf\xFF\n#define B \"b\"\n",
								 {{"A", "a"}}}),
	[](const ::testing::TestParamInfo<HeaderCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

TEST(WholeHeader, NoStreamGivesNothing)
{
	bool called = false;
	ReadHeaderFile(NULL, [&called](LanguageEntry&&) { called = true; });
	EXPECT_FALSE(called);
}

} // namespace
