// Where the insertion point may stand and where words begin and end, for every script:
// tables of texts with the offsets a move by grapheme or by word must reach.

#include <TextBoundaries.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct GraphemeCase {
	const char* name;
	const char* text;
	std::vector<int32> stops; // every offset the insertion point may stand at, in order
};

// U+0301 combining acute; U+1F44D U+1F3FD thumbs up, medium skin tone; a family joined by
// U+200D; the flag of France (two regional indicators); Thai with its vowel and tone marks;
// Devanagari with a virama; Hangul in decomposed jamo; Japanese kana with a voicing mark.
const GraphemeCase kGraphemeCases[] = {
	{"Ascii", "abc", {0, 1, 2, 3}},
	{"CombiningAcute", "cafe\xcc\x81!", {0, 1, 2, 3, 6, 7}},
	{"TwoCombiningMarks",
	 "a\xcc\x81\xcc\xa3"
	 "b",
	 {0, 5, 6}},
	{"EmojiWithSkinTone",
	 "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"
	 "ok",
	 {0, 8, 9, 10}},
	{"FamilyJoined",
	 "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"
	 "x",
	 {0, 18, 19}},
	{"Flag", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", {0, 8, 16}},
	// สวัสดี: ส, วั, ส, ดี
	{"Thai",
	 "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",
	 {0, 3, 9, 12, 18}},
	// नमस्ते: न, म, स्ते
	{"Devanagari",
	 "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
	 {0, 3, 6, 18}},
	// 한 as ᄒ ᅡ ᆫ: one syllable
	{"HangulJamo", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", {0, 9}},
	// か + U+3099 (combining voicing mark), then き
	{"JapaneseVoicing", "\xe3\x81\x8b\xe3\x82\x99\xe3\x81\x8d", {0, 6, 9}},
	// A byte that is no UTF-8 is a stop of its own.
	{"InvalidByte",
	 "a\xff"
	 "b",
	 {0, 1, 2, 3}},
};

class GraphemeTest : public testing::TestWithParam<GraphemeCase> {};

std::string
GraphemeName(const testing::TestParamInfo<GraphemeCase>& caseInfo)
{
	return caseInfo.param.name;
}

} // namespace

TEST_P(GraphemeTest, MovesStopOnlyBetweenClusters)
{
	const GraphemeCase& c = GetParam();
	int32 length = (int32)strlen(c.text);
	std::vector<int32> forward{0};
	for (int32 offset = 0; offset < length;) {
		offset = BPrivate::NextGraphemeOffset(c.text, length, offset);
		forward.push_back(offset);
	}
	EXPECT_EQ(forward, c.stops);
	std::vector<int32> backward{length};
	for (int32 offset = length; offset > 0;) {
		offset = BPrivate::PreviousGraphemeOffset(c.text, length, offset);
		backward.insert(backward.begin(), offset);
	}
	EXPECT_EQ(backward, c.stops);
	// Any offset inside a cluster falls back to its start.
	for (size_t i = 0; i + 1 < c.stops.size(); i++) {
		for (int32 offset = c.stops[i]; offset < c.stops[i + 1]; offset++)
			EXPECT_EQ(BPrivate::GraphemeStart(c.text, length, offset), c.stops[i]) << offset;
	}
}

INSTANTIATE_TEST_SUITE_P(Scripts, GraphemeTest, testing::ValuesIn(kGraphemeCases), GraphemeName);

namespace {

struct WordCase {
	const char* name;
	const char* text;
	int32 offset; // where a double click lands
	const char* word;
	int32 next;     // where a move by a word forwards from `offset` ends
	int32 previous; // and backwards from the end of the word
};

const WordCase kWordCases[] = {
	{"Latin", "hello brave world", 8, "brave", 12, 6},
	{"Accented", "caf\xc3\xa9 cr\xc3\xa8me", 7, "cr\xc3\xa8me", 12, 6},
	{"Combining", "cafe\xcc\x81 ok", 2, "cafe\xcc\x81", 7, 0},
	{"Apostrophe", "don't stop", 1, "don't", 6, 0},
	{"Blanks", "a   b", 2, "   ", 4, 0},
	{"Punctuation", "end. Next", 1, "end", 3, 0},
	{"Stop", "end. Next", 3, ".", 5, 3},
	// สวัสดีครับ: two words, found by ICU's Thai dictionary.
	{"Thai",
	 "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5"
	 "\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a",
	 20, "\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a", 30, 18},
	// 日本語のテキスト: 日本語 | の | テキスト
	{"Japanese",
	 "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9"
	 "\xe3\x83\x88",
	 3, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 9, 0},
	{"JapaneseKatakana",
	 "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9"
	 "\xe3\x83\x88",
	 15, "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88", 24, 12},
	{"LineFeed", "one\ntwo", 5, "two", 7, 4},
};

class WordTest : public testing::TestWithParam<WordCase> {};

std::string
WordName(const testing::TestParamInfo<WordCase>& caseInfo)
{
	return caseInfo.param.name;
}

} // namespace

TEST_P(WordTest, FollowsTheScriptsWordBoundaries)
{
	const WordCase& c = GetParam();
	int32 length = (int32)strlen(c.text);
	int32 start = -1;
	int32 end = -1;
	BPrivate::WordAround(c.text, length, c.offset, &start, &end);
	EXPECT_EQ(std::string(c.text + start, (size_t)(end - start)), c.word);
	EXPECT_EQ(BPrivate::NextWordOffset(c.text, length, c.offset), c.next);
	EXPECT_EQ(BPrivate::PreviousWordOffset(c.text, length, end), c.previous);
}

INSTANTIATE_TEST_SUITE_P(Scripts, WordTest, testing::ValuesIn(kWordCases), WordName);
