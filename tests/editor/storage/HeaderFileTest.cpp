// A whole header as the header import reads it, line after line from a stream.

#include <HeaderFile.h>

#include <DataIO.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// A stream that hands out at most a few bytes a call, and then fails: lines that cross
// what one call gives and lines longer than a block read whole, and the end that the
// failure makes is the end of the last line.
class TrickleIO : public BDataIO {
public:
	TrickleIO(const std::string& text, size_t piece) : fText(text), fPiece(piece) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		if (fRead == fText.size())
			return B_IO_ERROR;
		size_t count = std::min({size, fPiece, fText.size() - fRead});
		memcpy(buffer, fText.data() + fRead, count);
		fRead += count;
		return (ssize_t)count;
	}

private:
	std::string fText;
	size_t fPiece;
	size_t fRead = 0;
};

TEST(WholeHeader, LinesReadWholeWhateverEachReadGives)
{
	std::string longLabel(40000, 'x');
	std::string text = "#define A \"a\"\n#define LONG \"" + longLabel + "\"\n#define B \"b\"";
	LanguageEntryList expected = {{"A", "a"}, {"LONG", longLabel}, {"B", "b"}};
	for (size_t piece : {size_t(1), size_t(3), size_t(16384), size_t(100000)}) {
		SCOPED_TRACE(piece);
		TrickleIO input(text, piece);
		LanguageEntryList entries;
		EXPECT_EQ(
			ReadHeaderFile(&input, [&entries](LanguageEntry&& entry) { entries.push_back(entry); }),
			0u);
		EXPECT_EQ(entries, expected);
	}
}

TEST(WholeHeader, NoStreamGivesNothing)
{
	bool called = false;
	ReadHeaderFile(NULL, [&called](LanguageEntry&&) { called = true; });
	EXPECT_FALSE(called);
}

} // namespace
