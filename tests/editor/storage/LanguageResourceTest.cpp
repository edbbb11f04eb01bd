// Which language of a resource set is read when no slot is named, and what
// synchronizing a table with a language appends.

#include <LanguageDefs.h>
#include <LanguageResource.h>
#include <LanguageSlot.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Finds languages in a resource set, works out what a table lacks against another language, and
// reads stored languages back by slot and by name. Both file-based fixtures work alike: SetUp
// creates an empty file named after the running test and attaches fResources to it, and TearDown
// detaches the set before the file is deleted. The merge tests need no file. They send one list of
// MergeCase rows through the list form of MissingEntries, through a second run over its own
// result, and through the form that works on views.
class LowestSlot : public ::testing::TestWithParam<std::vector<int32>> {
protected:
	void SetUp() override
	{
		// The name of a parameterized test holds a slash, as in "LowestSlotWins/Slots_9_4". Left
		// in, it would name a folder that does not exist, so the file ends in
		// "LowestSlotWins_Slots_9_4".
		std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
		for (char& c : name) {
			if (c == '/')
				c = '_';
		}
		fPath = ::testing::TempDir() + "lowest-slot-" + name;
		BFile file(fPath.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		// With true the file is made an empty resource file whatever it held, so a plain empty
		// file is accepted here.
		ASSERT_EQ(fResources.SetTo(&file, true), B_OK);
	}

	void TearDown() override
	{
		// Detach first, so that the set no longer works on the file when its path is removed.
		fResources.Unset();
		remove(fPath.c_str());
	}

	std::string fPath;
	BResources fResources;
};

// Resources under the given IDs offsets from LANGUAGE_ID_BASE; what else the file holds
// must not count.
TEST_P(LowestSlot, LowestSlotWins)
{
	const char data[] = "x";
	// -1 doubles as the answer for a set without any language in a searched slot.
	int32 expected = -1;
	for (int32 offset : GetParam()) {
		ASSERT_EQ(fResources.AddResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(offset), data,
										 sizeof(data), "Language"),
				  B_OK);
		// Offsets outside the slots are stored but do not count. For {60, 7, 3, 12} the 60 is
		// passed over, 7 is taken, 3 replaces it and 12 is not lower, so 3 is expected; for {50,
		// 60, -1} the -1 stays.
		if (offset >= 0 && offset < LANGUAGE_SLOT_COUNT && (expected < 0 || offset < expected))
			expected = offset;
	}
	// The same IDs under another type are no languages.
	ASSERT_EQ(fResources.AddResource('CSTR', LanguageResourceID(0), data, sizeof(data)), B_OK);
	// The 'CSTR' resource has the ID of slot 0, so a search that ignored the type would answer 0
	// where {9, 4} must give 4.
	EXPECT_EQ(LowestLanguageSlot(&fResources), expected);
}

INSTANTIATE_TEST_SUITE_P(
	Slots, LowestSlot,
	::testing::Values(std::vector<int32>{}, std::vector<int32>{0}, std::vector<int32>{9, 4},
					  std::vector<int32>{49}, std::vector<int32>{50, 60, -1},
					  std::vector<int32>{60, 7, 3, 12}, std::vector<int32>{2, 5}),
	[](const ::testing::TestParamInfo<std::vector<int32>>& caseInfo) {
		std::string name = "Slots";
		for (int32 offset : caseInfo.param)
			name += (offset < 0 ? "_Minus" : "_") + std::to_string(abs(offset));
		// Test names may not be empty and must differ. {50, 60, -1} becomes "Slots_50_60_Minus1",
		// and the empty list gets a name of its own.
		return caseInfo.param.empty() ? std::string("NoSlots") : name;
	});

TEST(LowestSlotOfUnusableSet, FindsNone)
{
	// A set that was never attached to a file gives the same -1 as a null pointer, so the result
	// alone does not tell why no language was found.
	BResources unset;
	EXPECT_EQ(LowestLanguageSlot(&unset), -1);
	EXPECT_EQ(LowestLanguageSlot(NULL), -1);
}

// One merge: the entries of source whose item is not in table are expected in added, in source
// order and with the mark before the label.
struct MergeCase {
	const char* name;
	LanguageEntryList table;
	LanguageEntryList source;
	LanguageEntryList added;
	// One line "missing: ITEM" for each entry in added, in the same order; empty when nothing is
	// added.
	const char* missing;
};

// GoogleTest finds this function by its name and prints the case name instead of the raw bytes of
// the struct.
void
PrintTo(const MergeCase& c, std::ostream* out)
{
	*out << c.name;
}

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, AppendsWhatTheTableLacks)
{
	const MergeCase& c = GetParam();
	std::string missing;
	EXPECT_EQ(MissingEntries(c.table, c.source, &missing), c.added);
	EXPECT_EQ(missing, c.missing);
}

// The same merge done once more over the table it produced adds nothing.
TEST_P(Merge, SecondRunAddsNothing)
{
	const MergeCase& c = GetParam();
	LanguageEntryList table = c.table;
	LanguageEntryList added = MissingEntries(table, c.source, NULL);
	// The items now stand in the table with marked labels. Since items alone are compared,
	// "TRANSLATE:y" for "C" is enough to keep "C" from being added again.
	table.insert(table.end(), added.begin(), added.end());
	std::string missing;
	EXPECT_TRUE(MissingEntries(table, c.source, &missing).empty());
	EXPECT_EQ(missing, "");
}

// The form over views of the table's items and a flattened source gives the entries the
// list form gives for the entries read from that source, marked the same way, with the
// same lines. A field of another type in the source is no entry for either.
TEST_P(Merge, ViewsOfAFlattenedSourceGiveTheSame)
{
	const MergeCase& c = GetParam();
	BMessage message;
	BuildLanguageMessage(c.source, &message);
	// An integer field among the strings; if either form took it for an entry, an extra "missing:
	// NotAString" line would show up.
	ASSERT_EQ(message.AddInt32("NotAString", 7), B_OK);
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	ASSERT_EQ(message.Flatten(&bytes[0], (ssize_t)bytes.size()), B_OK);
	LanguageEntryList read;
	// The expected result starts from what the message gives back, not from c.source, so whatever
	// the message does to repeated items affects both sides alike.
	ListStringFields(message, &read);
	std::string expectedMissing;
	LanguageEntryList expected = MissingEntries(c.table, read, &expectedMissing);

	FlatLanguageMessage source;
	ASSERT_EQ(source.SetTo(bytes.data(), bytes.size()), B_OK);
	std::vector<std::string_view> table;
	// The loop must go by reference: the views point into the strings of c.table, and views of a
	// copied entry would dangle after each round.
	for (const LanguageEntry& entry : c.table)
		table.push_back(entry.item);
	std::string missing;
	LanguageEntryList added;
	// This form returns plain labels, so the mark is put before them here: "y" becomes
	// "TRANSLATE:y", as the list form gives it.
	for (const LanguageEntryView& entry : MissingEntries(table, source, &missing)) {
		added.push_back(
			LanguageEntry{std::string(entry.item), kMissingLabelMark + std::string(entry.label)});
	}
	EXPECT_EQ(added, expected);
	EXPECT_EQ(missing, expectedMissing);
}

// WholeItemCompared guards against prefix matches in both directions: "OPEN_FILE" begins with the
// table's "OPEN" and is itself the beginning of "OPEN_FILE_X", yet it is missing. An empty label
// still gets the mark, which leaves "TRANSLATE:" alone.
INSTANTIATE_TEST_SUITE_P(
	Tables, Merge,
	::testing::Values(MergeCase{"NewItemsAppendedInSourceOrder",
								{{"A", "a"}, {"B", "b"}},
								{{"A", "x"}, {"C", "y"}, {"D", "z"}},
								{{"C", "TRANSLATE:y"}, {"D", "TRANSLATE:z"}},
								"missing: C\nmissing: D\n"},
					  MergeCase{"CaseMatters",
								{{"Menu_Open", "Open"}},
								{{"MENU_OPEN", "Open"}},
								{{"MENU_OPEN", "TRANSLATE:Open"}},
								"missing: MENU_OPEN\n"},
					  MergeCase{"EmptyTableTakesEverything",
								{},
								{{"Quit", "Quit"}, {"Open", ""}},
								{{"Quit", "TRANSLATE:Quit"}, {"Open", "TRANSLATE:"}},
								"missing: Quit\nmissing: Open\n"},
					  MergeCase{"WholeItemCompared",
								{{"OPEN", "o"}, {"OPEN_FILE_X", "f"}},
								{{"OPEN_FILE", "x"}, {"OPE", "y"}},
								{{"OPEN_FILE", "TRANSLATE:x"}, {"OPE", "TRANSLATE:y"}},
								"missing: OPEN_FILE\nmissing: OPE\n"},
					  MergeCase{"RepeatedSourceItemAddedOnce",
								{},
								{{"A", "first"}, {"A", "second"}},
								{{"A", "TRANSLATE:first"}},
								"missing: A\n"},
					  MergeCase{
						  "TableDuplicatesKept", {{"A", "1"}, {"A", "2"}}, {{"A", "x"}}, {}, ""},
					  MergeCase{"EmptySourceAddsNothing", {{"A", "1"}}, {}, {}, ""}),
	[](const ::testing::TestParamInfo<MergeCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

} // namespace

namespace {

// Languages written with AddLanguageResource and read back, by slot and by name.
class LanguageResources : public ::testing::Test {
protected:
	void SetUp() override
	{
		fPath = ::testing::TempDir() + "language-resources-" +
				::testing::UnitTest::GetInstance()->current_test_info()->name();
		BFile file(fPath.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		ASSERT_EQ(fResources.SetTo(&file, true), B_OK);
	}

	void TearDown() override
	{
		fResources.Unset();
		remove(fPath.c_str());
	}

	// A failed ASSERT_EQ in here ends this helper but not the test that called it, which then runs
	// on without the language.
	void Add(int32 slot, const char* name, const LanguageEntryList& entries)
	{
		BMessage message;
		BuildLanguageMessage(entries, &message);
		ASSERT_EQ(AddLanguageResource(&fResources, slot, name, message), B_OK);
	}

	std::string fPath;
	BResources fResources;
};

TEST_F(LanguageResources, ReadBackBySlotAndName)
{
	// Slot 3 is written before slot 1, so the ascending order checked below cannot come from the
	// order of adding.
	Add(3, "French", {{"A", "a"}, {"B", "b"}});
	Add(1, "Deutsch", {{"A", "x"}});
	Add(7, "French", {});
	Add(60, "Outside", {});

	std::vector<LanguageSlotInfo> slots = ListLanguageSlots(&fResources);
	// Four languages were added, but slot 60 lies outside the searched slots and is not listed.
	ASSERT_EQ(slots.size(), 3u);
	EXPECT_EQ(slots[0].slot, 1);
	EXPECT_EQ(slots[0].id, LanguageResourceID(1));
	EXPECT_EQ(slots[0].name, "Deutsch");
	EXPECT_EQ(slots[1].slot, 3);
	EXPECT_EQ(slots[2].slot, 7);

	// "French" is in slots 3 and 7, and the lower one wins. The lookup minds case and passes over
	// slot 60.
	EXPECT_EQ(LanguageSlotNamed(&fResources, "French"), 3);
	EXPECT_EQ(LanguageSlotNamed(&fResources, "Deutsch"), 1);
	EXPECT_EQ(LanguageSlotNamed(&fResources, "french"), -1);
	EXPECT_EQ(LanguageSlotNamed(&fResources, "Outside"), -1);

	BMessage message;
	std::string name;
	ASSERT_EQ(ReadLanguageResource(&fResources, 3, &message, &name), B_OK);
	EXPECT_EQ(name, "French");
	LanguageEntryList entries;
	ListStringFields(message, &entries);
	// The extra parentheses keep the preprocessor from splitting the braced list at its commas.
	EXPECT_EQ(entries, (LanguageEntryList{{"A", "a"}, {"B", "b"}}));
	// A slot outside the searched ones is still read when it is named.
	EXPECT_EQ(ReadLanguageResource(&fResources, 60, &message, &name), B_OK);
	EXPECT_EQ(name, "Outside");
}

TEST_F(LanguageResources, MissingAndDamagedLanguages)
{
	BMessage message;
	// The leftover field shows that a failed read empties the message it was given.
	message.AddString("left", "over");
	EXPECT_EQ(ReadLanguageResource(&fResources, 0, &message), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(message.IsEmpty());
	// The resource exists under the right type and ID, but its four bytes are no flattened
	// message, so the failure comes from the content and not from the search.
	ASSERT_EQ(
		fResources.AddResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(2), "junk", 4, "Broken"),
		B_OK);
	EXPECT_NE(ReadLanguageResource(&fResources, 2, &message), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(ReadLanguageResource(NULL, 0, &message), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(AddLanguageResource(NULL, 0, "X", message), B_BAD_VALUE);
}

// Saving twice into one slot leaves one language, the second one.
TEST_F(LanguageResources, SecondAddReplaces)
{
	Add(0, "First", {{"A", "1"}});
	Add(0, "Second", {{"B", "2"}});
	std::vector<LanguageSlotInfo> slots = ListLanguageSlots(&fResources);
	// Both calls use the resource ID of slot 0; a second resource beside the first would make the
	// count 2.
	ASSERT_EQ(slots.size(), 1u);
	EXPECT_EQ(slots[0].name, "Second");
}

} // namespace
