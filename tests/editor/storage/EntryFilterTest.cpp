// The translator's filter: the entries a text and the "unfinished only" toggle let
// through, compared without case in any script, and when a new text only narrows what
// the old one let through.

#include <EntryFilter.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A table of cases drives one parameterized test that asks a fresh filter whether one item and
// label pair passes, so no row can influence another. The plain tests after it cover what the
// table cannot: a filter whose settings change over time, the comparison of two filters with each
// other, and the folding of a long text.
struct FilterCase {
	const char* name;
	const char* text;
	bool unfinishedOnly;
	const char* item;
	const char* label;
	bool matches;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of FilterCase. Without it a failure would print the struct's raw bytes.
void
PrintTo(const FilterCase& c, std::ostream* out)
{
	*out << c.name;
}

class EntryFilterMatch : public ::testing::TestWithParam<FilterCase> {};

TEST_P(EntryFilterMatch, LetsThroughWhatItShould)
{
	const FilterCase& c = GetParam();
	EntryFilter filter;
	filter.SetText(c.text);
	filter.SetUnfinishedOnly(c.unfinishedOnly);
	EXPECT_EQ(filter.Matches(c.item, c.label), c.matches);
}

// Folding can change lengths and still has to match: the Kelvin sign is three bytes and folds to
// the single byte k. Accents are kept, so ΟΔΟΣ folds to οδοσ and finds οδος, whose final ς folds
// to σ too, but not οδός. Joined, OPEN and Ouvrir would contain "enouv"; that row keeps the two
// searches apart. "aab" in AAAB fails at the first position and is found only by retrying from the
// second.
INSTANTIATE_TEST_SUITE_P(
	Entries, EntryFilterMatch,
	::testing::Values(
		FilterCase{"EmptyTextLetsAllThrough", "", false, "OPEN", "Ouvrir", true},
		FilterCase{"FoundInTheItem", "pen", false, "OPEN", "Ouvrir", true},
		FilterCase{"FoundInTheLabel", "VRI", false, "OPEN", "Ouvrir", true},
		FilterCase{"FoundInNeither", "save", false, "OPEN", "Ouvrir", false},
		FilterCase{"NotAcrossItemAndLabel", "enouv", false, "OPEN", "Ouvrir", false},
		FilterCase{"AccentedLetters", "ÉCRAN", false, "SCREEN", "Écran", true},
		FilterCase{"SharpSFoldsToSs", "STRASSE", false, "STREET", "Straße", true},
		FilterCase{"SsFindsSharpS", "straße", false, "STREET", "STRASSE", true},
		FilterCase{"Greek", "ΣΟΦΊΑ", false, "WISDOM", "σοφία", true},
		FilterCase{"FinalSigma", "ΟΔΟΣ", false, "ROAD", "οδός", false},
		FilterCase{"FinalSigmaWithoutAccent", "ΟΔΟΣ", false, "ROAD", "οδος", true},
		FilterCase{"Cyrillic", "ФАЙЛ", false, "FILE", "Файл", true},
		FilterCase{"CaselessScript", "ファイル", false, "FILE", "ファイル", true},
		FilterCase{"KelvinSignFoldsToK", "KM", false, "DISTANCE", "5 \xe2\x84\xaam", true},
		FilterCase{"LongSFoldsToS", "ASS", false, "WORD", "cla\xc5\xbfs", true},
		FilterCase{"AsciiMatchBeforeOtherLetters", "AB", false, "X", "xab\xc3\xa9", true},
		FilterCase{"AsciiMatchAfterOtherLetters", "AB", false, "X", "\xc3\xa9xab", true},
		FilterCase{"MatchAtTheEnd", "ose", false, "CLOSE", "", true},
		FilterCase{"PartialMatchAtTheEnd", "osed", false, "CLOSE", "", false},
		FilterCase{"RepeatedStart", "aab", false, "AAAB", "", true},
		FilterCase{"InvalidBytesCompareAsThemselves", "\xff", false, "BAD\xff", "x", true},
		FilterCase{"InvalidBytesDoNotMatchOthers", "\xfe", false, "BAD\xff", "x", false},
		FilterCase{"UnfinishedOnlyTakesMarked", "", true, "OPEN", "TRANSLATE:Open", true},
		FilterCase{"UnfinishedOnlyTakesEmpty", "", true, "OPEN", "", true},
		FilterCase{"UnfinishedOnlyLeavesTranslated", "", true, "OPEN", "Ouvrir", false},
		FilterCase{"BothMustHold", "open", true, "OPEN", "Ouvrir", false},
		FilterCase{"BothHold", "open", true, "OPEN", "TRANSLATE:Open", true},
		FilterCase{"TheMarkIsPartOfTheText", "translate", false, "OPEN", "TRANSLATE:Open", true}),
	[](const ::testing::TestParamInfo<FilterCase>& caseInfo) {
		// GoogleTest puts this into the test's name, so each case needs a unique name of ASCII
		// letters and digits.
		return std::string(caseInfo.param.name);
	});

TEST(EntryFilterTest, ActiveOnlyWithATextOrTheToggle)
{
	EntryFilter filter;
	EXPECT_FALSE(filter.IsActive());
	filter.SetText("x");
	EXPECT_TRUE(filter.IsActive());
	filter.SetText("");
	EXPECT_FALSE(filter.IsActive());
	filter.SetUnfinishedOnly(true);
	EXPECT_TRUE(filter.IsActive());
}

TEST(EntryFilterTest, ALongerTextNarrowsAShorterOne)
{
	EntryFilter before, after;
	before.SetText("Op");
	after.SetText("OPE");
	EXPECT_TRUE(after.Narrows(before));
	EXPECT_FALSE(before.Narrows(after)) << "a shorter text lets more through";
	after.SetText("pen");
	EXPECT_FALSE(after.Narrows(before)) << "no longer containing the old text";
	after.SetText("ope");
	after.SetUnfinishedOnly(true);
	EXPECT_TRUE(after.Narrows(before)) << "the toggle only takes away";
	before.SetUnfinishedOnly(true);
	// The text "ope" still contains "Op", so the toggle alone decides this result.
	after.SetUnfinishedOnly(false);
	EXPECT_FALSE(after.Narrows(before)) << "dropping the toggle lets more through";
	// An empty text is contained in every other one.
	before.SetText("");
	before.SetUnfinishedOnly(false);
	after.SetText("anything");
	EXPECT_TRUE(after.Narrows(before));
}

TEST(EntryFilterTest, FoldsLongTextsThatGrow)
{
	EntryFilter filter;
	std::string text;
	for (int i = 0; i < 1000; i++)
		text += "ß";
	// Each ß becomes two letters, so 1000 of them give 2000.
	EXPECT_EQ(filter.Fold(text), std::string(2000, 's'));
	filter.SetText("SSSS");
	// The item is empty, so the match must come from the label, with "ssss" spanning two ß.
	EXPECT_TRUE(filter.Matches("", text));
}

} // namespace
