// One line of a C header turned into an entry, the way the header import reads it.

#include <HeaderLine.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// For a line that gives no entry, item and label stay empty in the row and are not compared.
struct LineCase {
	const char* name;
	// Held as std::string because a line may contain a NUL: NullByteIsPartOfLine passes its 15
	// bytes with an explicit length.
	std::string line;
	header_line_result result;
	std::string item;
	std::string label;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; failures then show the name of the case.
void
PrintTo(const LineCase& c, std::ostream* out)
{
	*out << c.name;
}

class HeaderLineParse : public ::testing::TestWithParam<LineCase> {};

TEST_P(HeaderLineParse, GivesTheEntryOfItsLine)
{
	const LineCase& c = GetParam();
	// Filled beforehand so that a write to the entry shows even when the line gives none.
	LanguageEntry entry{"untouched", "untouched"};
	// A wrong result ends the test here, as the comparisons below depend on which result came
	// back.
	ASSERT_EQ(ParseHeaderLine(c.line, &entry), c.result) << '"' << c.line << '"';
	if (c.result == HEADER_LINE_ENTRY) {
		EXPECT_EQ(entry.item, c.item);
		EXPECT_EQ(entry.label, c.label);
	} else {
		// Both HEADER_LINE_SKIPPED and HEADER_LINE_STOP must leave the caller's entry as it was.
		EXPECT_EQ(entry.item, "untouched");
		EXPECT_EQ(entry.label, "untouched");
	}
}

// The item is the text before the first quote without "#define", blanks, tabs and backspaces, so
// MY ITEM becomes MYITEM. The label runs to the last quote, after the first occurrence of the item
// was cut from the line: with A B before "AB test", AB first occurs inside the quotes and the
// label is " test". A line needs ten bytes, a carriage return included, but byte FF stops even a
// line of one byte.
INSTANTIATE_TEST_SUITE_P(
	Lines, HeaderLineParse,
	::testing::Values(
		LineCase{"Plain", "#define IDENTIFIER \"Label\"", HEADER_LINE_ENTRY, "IDENTIFIER", "Label"},
		LineCase{"Tabs", "\t#define\tIDENTIFIER\t\"Label\"", HEADER_LINE_ENTRY, "IDENTIFIER",
				 "Label"},
		LineCase{"BlankInName", "#define MY ITEM \"Some text\"", HEADER_LINE_ENTRY, "MYITEM",
				 "Some text"},
		LineCase{"BlanksInsideQuotes", "#define T \" a b \"", HEADER_LINE_ENTRY, "T", " a b "},
		LineCase{"CommentWithQuotes", "#define T \"abc\" // \"x\"", HEADER_LINE_ENTRY, "T",
				 "abc\" // \"x"},
		LineCase{"EscapesKept", "#define T \"say \\\"hi\\\"\"", HEADER_LINE_ENTRY, "T",
				 "say \\\"hi\\\""},
		LineCase{"NoBlankBeforeQuote", "#define T\"abc\"", HEADER_LINE_ENTRY, "T", "abc"},
		LineCase{"EmptyLabel", "#define T \"\"", HEADER_LINE_ENTRY, "T", ""},
		LineCase{"DefineInComment", "// #define OLD \"x\"", HEADER_LINE_ENTRY, "//OLD", "x"},
		LineCase{"ItemFoundInsideQuotes", "#define A B \"AB test\"", HEADER_LINE_ENTRY, "AB",
				 " test"},
		// The first occurrence of the item lies inside "#define": the "#define" that goes
		// is then the one inside the quotes.
		LineCase{"ItemInsideDefine", "#define def \"x #define y\"", HEADER_LINE_ENTRY, "def",
				 "x  y"},
		LineCase{"ItemKeepsWhatSurroundsDefine", "#defA#defineine A \"a #define b\"",
				 HEADER_LINE_ENTRY, "#defAineA", "a #define b"},
		LineCase{"ItemAndDefineBothInsideQuotes", "#define X Y \"XY #define z\"", HEADER_LINE_ENTRY,
				 "XY", " #define z"},
		LineCase{"Backspaces", "#define\bB\bX \"y\"", HEADER_LINE_ENTRY, "BX", "y"},
		LineCase{"CarriageReturnAfterQuote", "#define T \"abc\"\r", HEADER_LINE_ENTRY, "T", "abc"},
		LineCase{"CarriageReturnCountsTowardLength", "#define\"\"\r", HEADER_LINE_ENTRY, "", ""},
		LineCase{"DefineInsideQuotes", "x = \"#define\";", HEADER_LINE_ENTRY, "x=", ""},
		LineCase{"SingleQuoteTakesTheRest", "#define T \"abc", HEADER_LINE_ENTRY, "T", "abc"},
		LineCase{"SingleQuoteDropsCarriageReturn", "#define T \"abc\r", HEADER_LINE_ENTRY, "T",
				 "abc"},
		LineCase{"NoQuote", "#define COUNT 5", HEADER_LINE_SKIPPED, "", ""},
		LineCase{"CaseDiffers", "#DEFINE T \"x\"", HEADER_LINE_SKIPPED, "", ""},
		LineCase{"NineBytes", "#define\"\"", HEADER_LINE_SKIPPED, "", ""},
		LineCase{"NoDefine", "const char* t = \"x\";", HEADER_LINE_SKIPPED, "", ""},
		LineCase{"Empty", "", HEADER_LINE_SKIPPED, "", ""},
		LineCase{"ByteFFStops", "#define T \"caf\xff\"", HEADER_LINE_STOP, "", ""},
		LineCase{"ByteFFInShortLineStops", "\xff", HEADER_LINE_STOP, "", ""},
		LineCase{"ByteFFInCommentStops", "// caf\xe9 \xff", HEADER_LINE_STOP, "", ""},
		LineCase{"NullByteIsPartOfLine", std::string("#define T \"a\0b\"", 15), HEADER_LINE_ENTRY,
				 "T", std::string("a\0b", 3)}),
	[](const ::testing::TestParamInfo<LineCase>& caseInfo) {
		// GoogleTest takes this as the end of the test's name, so names must be unique and hold no
		// blanks or punctuation.
		return std::string(caseInfo.param.name);
	});

} // namespace
