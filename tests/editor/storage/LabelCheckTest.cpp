// The problems a translator must see in a table: judged alone and against a reference.

#include <LabelCheck.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One label against one reference label (no reference label: NULL), and the kinds found.
struct LabelCase {
	const char* name;
	const char* label;
	const char* reference;
	// In the order in which CheckLabels reports them, since the lists are compared element by
	// element.
	std::vector<label_problem_kind> kinds;
};

void
PrintTo(const LabelCase& c, std::ostream* out)
{
	*out << c.name;
}

class OneLabel : public ::testing::TestWithParam<LabelCase> {};

// Puts the label into a table of one entry, so that each problem found must carry the item ITEM
// and index 0, and must have a description that is not empty.
TEST_P(OneLabel, FindsItsProblems)
{
	const LabelCase& c = GetParam();
	LanguageEntryList table = {{"ITEM", c.label}};
	LanguageEntryList reference;
	if (c.reference != NULL)
		reference.push_back(LanguageEntry{"ITEM", c.reference});
	// NULL means that there is no reference at all, which differs from a reference that lacks the
	// item: the latter gives LABEL_NOT_IN_REFERENCE.
	LabelProblemList problems = CheckLabels(table, c.reference != NULL ? &reference : NULL);
	std::vector<label_problem_kind> kinds;
	for (const LabelProblem& problem : problems) {
		EXPECT_EQ(problem.item, "ITEM");
		EXPECT_EQ(problem.index, 0u);
		EXPECT_FALSE(DescribeLabelProblem(problem).empty());
		kinds.push_back(problem.kind);
	}
	EXPECT_EQ(kinds, c.kinds);
}

// The mark TRANSLATE: is set aside before the rest is compared, so "TRANSLATE: Open" is both
// unfinished and has a leading blank. At the ends only the presence of white space counts: a tab
// in the reference matches a blank. Conversions are compared by the argument they take: "%2$d
// %1$d" wants two integers and fails against "%d %s", while "%1$d sur %2$d" matches "%d of %d".
// Width and precision don't matter, but a length modifier or a star does.
INSTANTIATE_TEST_SUITE_P(
	Labels, OneLabel,
	::testing::Values(
		LabelCase{"Translated", "Ouvrir", "Open", {}},
		LabelCase{"Empty", "", "Open", {LABEL_EMPTY}},
		LabelCase{"EmptyLikeItsReference", "", "", {}},
		LabelCase{"EmptyWithoutReference", "", NULL, {LABEL_EMPTY}},
		LabelCase{"Unfinished", "TRANSLATE:Open", "Open", {LABEL_UNFINISHED}},
		LabelCase{"UnfinishedWithoutReference", "TRANSLATE:Quit", NULL, {LABEL_UNFINISHED}},
		LabelCase{"MarkAloneIsNotEmpty", "TRANSLATE:", "Open", {LABEL_UNFINISHED}},
		LabelCase{"LeadingBlankAdded", " Ouvrir", "Open", {LABEL_LEADING_SPACE}},
		LabelCase{"LeadingBlankLost", "Nom", " Name", {LABEL_LEADING_SPACE}},
		LabelCase{"TrailingBlankLost", "Nom :", "Name: ", {LABEL_TRAILING_SPACE}},
		LabelCase{"TrailingLineFeedAdded", "Ouvrir\n", "Open", {LABEL_TRAILING_SPACE}},
		LabelCase{"BothEndsKept", " Nom ", "\tName\n", {}},
		LabelCase{"BlankAfterTheMark",
				  "TRANSLATE: Open",
				  "Open",
				  {LABEL_UNFINISHED, LABEL_LEADING_SPACE}},
		LabelCase{"SameConversions", "%d fichiers dans %s", "%d files in %s", {}},
		LabelCase{"KindChanged", "%s fichiers", "%d files", {LABEL_CONVERSIONS}},
		LabelCase{"OrderChanged", "%s : %d", "%d: %s", {LABEL_CONVERSIONS}},
		LabelCase{"CountChanged", "%d fichiers", "%d files in %s", {LABEL_CONVERSIONS}},
		LabelCase{"LengthModifierCounts", "%d octets", "%ld bytes", {LABEL_CONVERSIONS}},
		LabelCase{"WidthAndPrecisionDoNot", "%.1f Mo", "%5.2f MB", {}},
		LabelCase{"SignedSpellingsAgree", "%i", "%d", {}},
		LabelCase{"HexadecimalIsUnsigned", "%X", "%u", {}},
		LabelCase{"NumberedArgumentsReordered", "%2$s de %1$s", "%1$s's %2$s", {}},
		LabelCase{"NumberedMatchesPlain", "%1$d sur %2$d", "%d of %d", {}},
		LabelCase{"NumberedSwapsTypes", "%2$d %1$d", "%d %s", {LABEL_CONVERSIONS}},
		LabelCase{"StarTakesAnArgument", "%*d", "%d", {LABEL_CONVERSIONS}},
		LabelCase{"PercentSignKept", "100 %%", "100%%", {}},
		LabelCase{"PercentSignLost", "100 pour cent", "100%%", {LABEL_CONVERSIONS}},
		LabelCase{"LonePercentIsText", "50 % off", "50 % off", {}},
		LabelCase{
			"ConversionsAfterTheMark", "TRANSLATE:%s", "%d", {LABEL_UNFINISHED, LABEL_CONVERSIONS}},
		LabelCase{"NotInReference", "Ouvrir", NULL, {}}),
	[](const ::testing::TestParamInfo<LabelCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

// One entry judged alone, as the editor judges a row each time it changes, has exactly the
// kinds that the table's check finds for a table of that entry.
TEST_P(OneLabel, AloneHasTheKindsTheTableCheckFinds)
{
	// These run over the same rows as FindsItsProblems, because an instantiation serves every
	// TEST_P of its fixture, wherever it stands in the file.
	const LabelCase& c = GetParam();
	// One bit for each kind, so the order of the kinds is lost here: ConversionsAfterTheMark
	// expects the bits of LABEL_UNFINISHED and LABEL_CONVERSIONS together.
	uint32 expected = 0;
	for (label_problem_kind kind : c.kinds)
		expected |= LABEL_PROBLEM_BIT(kind);
	// Without a reference label the form with one argument is used, which can't compare
	// conversions or outer blanks.
	uint32 kinds = c.reference != NULL ? CheckLabel(c.label, c.reference) : CheckLabel(c.label);
	EXPECT_EQ(kinds, expected);
}

// What the editor makes of a label beside its reference label (none: NULL): still to
// translate, and whether its row is marked as having a problem.
struct QueueCase {
	const char* name;
	const char* label;
	const char* reference;
	bool unfinished;
	// Independent of unfinished: a label can be either, both or neither.
	bool marked;
};

void
PrintTo(const QueueCase& c, std::ostream* out)
{
	*out << c.name;
}

class QueueLabel : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueLabel, CountsAsUnfinishedOrMarked)
{
	const QueueCase& c = GetParam();
	uint32 kinds = c.reference != NULL ? CheckLabel(c.label, c.reference) : CheckLabel(c.label);
	// Looks at the label alone, so an empty label counts as unfinished even where its reference is
	// empty too and CheckLabel finds no problem.
	EXPECT_EQ(IsUnfinishedLabel(c.label), c.unfinished);
	// The mask leaves out LABEL_UNFINISHED: "TRANSLATE:Open" is still to translate, yet its row
	// isn't marked. Empty labels, lost conversions and added trailing blanks are within the mask.
	EXPECT_EQ((kinds & kEditorProblemKinds) != 0, c.marked);
}

INSTANTIATE_TEST_SUITE_P(
	Labels, QueueLabel,
	::testing::Values(
		QueueCase{"Translated", "Ouvrir", "Open", false, false},
		QueueCase{"TranslatedWithoutReference", "Ouvrir", NULL, false, false},
		QueueCase{"StillMarked", "TRANSLATE:Open", "Open", true, false},
		QueueCase{"StillMarkedWithoutReference", "TRANSLATE:Open", NULL, true, false},
		QueueCase{"EmptyIsBoth", "", "Open", true, true},
		QueueCase{"EmptyWithoutReferenceIsBoth", "", NULL, true, true},
		QueueCase{"EmptyLikeItsReference", "", "", true, false},
		QueueCase{"LostConversion", "Fichier", "File %s", false, true},
		QueueCase{"MarkedAndLostConversion", "TRANSLATE:Fichier", "File %s", true, true},
		QueueCase{"ConversionsUnseenWithoutReference", "Fichier %d", NULL, false, false},
		QueueCase{"SpaceAdded", "Ouvrir ", "Open", false, true},
		QueueCase{"LineBreakKept", "Ligne un\nLigne deux", "Line one\nLine two", false, false}),
	[](const ::testing::TestParamInfo<QueueCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

TEST(LabelCheckTest, UnmarkedLabelDropsOnlyTheMarkAtTheStart)
{
	EXPECT_EQ(UnmarkedLabel("TRANSLATE:Open"), "Open");
	// The blank after the mark belongs to the label and stays.
	EXPECT_EQ(UnmarkedLabel("TRANSLATE: Open"), " Open");
	EXPECT_EQ(UnmarkedLabel("Open TRANSLATE:"), "Open TRANSLATE:");
	// The mark is matched with its case, so this text is an ordinary label.
	EXPECT_EQ(UnmarkedLabel("translate:Open"), "translate:Open");
	EXPECT_EQ(UnmarkedLabel(""), "");
}

TEST(LabelConversions, AsWritten)
{
	// Width, position and length modifier are kept as written, and %% is listed as a conversion of
	// its own. The last percent sign has nothing after it and is left out.
	EXPECT_EQ(LabelConversions("%5.2f of %1$s, %% and %ld%"),
			  (std::vector<std::string>{"%5.2f", "%1$s", "%%", "%ld"}));
	EXPECT_TRUE(LabelConversions("no conversion").empty());
}

TEST(LabelProblems, ConversionsNamedInTheProblem)
{
	LanguageEntryList table = {{"N", "%s : %d"}};
	LanguageEntryList reference = {{"N", "%d: %s"}};
	LabelProblemList problems = CheckLabels(table, &reference);
	ASSERT_EQ(problems.size(), 1u);
	// The conversions are joined by one blank, without the text between them: "%s : %d" becomes
	// "%s %d".
	EXPECT_EQ(problems[0].conversions, "%s %d");
	EXPECT_EQ(problems[0].referenceConversions, "%d %s");
	EXPECT_EQ(DescribeLabelProblem(problems[0]),
			  "the conversions (%s %d) differ from the reference's (%d %s)");
}

// Items: repeated ones, ones only the table has, ones only the reference has; problems in
// table order, the missing ones last in reference order.
TEST(LabelProblems, ItemsOnEitherSide)
{
	// The first A has a label and is no repeat, so entry 0 gives nothing. Entry 1, NEW, is unknown
	// to the reference; entry 2 is empty and also repeats A, which gives two problems with the
	// same index.
	LanguageEntryList table = {{"A", "a"}, {"NEW", "n"}, {"A", ""}, {"C", "c"}};
	LanguageEntryList reference = {{"B", "b"}, {"A", "x"}, {"C", "z"}, {"D", "d"}, {"B", "b2"}};
	LabelProblemList problems = CheckLabels(table, &reference);
	std::vector<std::pair<label_problem_kind, size_t>> found;
	for (const LabelProblem& problem : problems)
		found.push_back({problem.kind, problem.index});
	// For LABEL_MISSING the index counts in the reference, not in the table: B is at 0 and D at 3.
	// B stands there twice, at 0 and 4, but is reported once.
	std::vector<std::pair<label_problem_kind, size_t>> expected = {
		{LABEL_NOT_IN_REFERENCE, 1}, {LABEL_EMPTY, 2},   {LABEL_REPEATED, 2},
		{LABEL_MISSING, 0},          {LABEL_MISSING, 3},
	};
	EXPECT_EQ(found, expected);
	EXPECT_EQ(problems[3].item, "B");
	EXPECT_EQ(problems[4].item, "D");
}

TEST(LabelProblems, RepeatedWithoutReference)
{
	LanguageEntryList table = {{"A", "1"}, {"A", "2"}, {"A", "3"}};
	LabelProblemList problems = CheckLabels(table, NULL);
	// Stops here on another count, since the lines below index into the list.
	ASSERT_EQ(problems.size(), 2u);
	// Each entry after the first with its item is reported, so three of A give problems at 1 and
	// 2, none at 0.
	EXPECT_EQ(problems[0].kind, LABEL_REPEATED);
	EXPECT_EQ(problems[0].index, 1u);
	EXPECT_EQ(problems[1].index, 2u);
}

TEST(LabelProblems, EmptyTablesHaveNone)
{
	LanguageEntryList empty;
	EXPECT_TRUE(CheckLabels(empty, NULL).empty());
	// An empty reference has no items that the table could be missing.
	EXPECT_TRUE(CheckLabels(empty, &empty).empty());
}

} // namespace
