// The entry and header operations of the editor window, and the row that holds one
// entry: what they store, the copies they hand out, and how the slot text reads.

#include "EditorTestSupport.h"

#include <CorvaxEditorRow.h>

#include <StringField.h>
#include <TextControl.h>

#include <cstring>

namespace {

// Every case built on this fixture gets an editor window of its own, which the test thread keeps
// locked from SetUp to TearDown so that it can call the entry and header operations directly.
// Entries go in through Add and come back through Read for comparison as a whole list, while
// header cases also look at the text controls behind the calls. The parameterised fixture further
// down reuses the same window to try texts in the slot field. The last test needs no window and
// builds a row by itself.
class EntryListTest : public EditorTest {
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		fEditor = MakeWindow<EditorWindow>();
		fList = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
		ASSERT_TRUE(fEditor->Lock());
	}
	void TearDown() override
	{
		fEditor->Unlock();
		EditorTest::TearDown();
	}

	void Add(const Entries& entries)
	{
		for (const auto& entry : entries)
			fEditor->AddToList(entry.first.c_str(), entry.second.c_str());
	}

	Entries Read()
	{
		// The lock is released only for the read and taken again, so the caller still holds it
		// afterwards and TearDown's Unlock stays balanced.
		fEditor->Unlock();
		Entries entries = EntriesOf(fEditor);
		fEditor->Lock();
		return entries;
	}
};

TEST_F(EntryListTest, EmptyListCountsNothingAndEmptiesToNothing)
{
	EXPECT_EQ(fEditor->CountItems(), 0);
	fEditor->MakeEmpty();
	EXPECT_EQ(fEditor->CountItems(), 0);
}

TEST_F(EntryListTest, AddsAtTheEndWhateverTheItems)
{
	// A repeated item, an empty item and an empty label must each stay a separate row, in the
	// order added.
	Add({{"OPEN", "Open"}, {"OPEN", "Ouvrir"}, {"", "no item"}, {"EMPTY", ""}});
	EXPECT_EQ(Read(),
			  (Entries{{"OPEN", "Open"}, {"OPEN", "Ouvrir"}, {"", "no item"}, {"EMPTY", ""}}));
	EXPECT_EQ(fList->CountRows(NULL), 4);
	for (int32 i = 0; i < 4; i++) {
		BRow* row = fList->RowAt(i, NULL);
		BRow* parent = NULL;
		bool visible = false;
		EXPECT_FALSE(fList->FindParent(row, &parent, &visible)) << "top level";
	}
}

TEST_F(EntryListTest, CopiesOutliveTheEntries)
{
	Add({{"SAVE", "Save"}});
	char* item = fEditor->GetItemAt(0);
	char* label = fEditor->GetLabelAt(0);
	char* name = fEditor->GetLanguageName();
	char* again = fEditor->GetItemAt(0);
	// Both copies are still allocated here, so equal addresses could only mean a shared buffer;
	// freeing one first would spoil the comparison.
	EXPECT_NE(again, item) << "each call makes a copy of its own";
	free(again);
	((CorvaxEditorRow*)fList->RowAt(0))->SetLabel("Sichern");
	fEditor->SetLanguageName("German");
	// With label and name changed and the row removed, a pointer into any of them would no longer
	// give the old text.
	fEditor->RemoveFromList(0);
	EXPECT_STREQ(item, "SAVE");
	EXPECT_STREQ(label, "Save");
	EXPECT_STREQ(name, "French");
	free(item);
	free(label);
	free(name);
}

TEST_F(EntryListTest, MakeEmptyThenAddGivesExactlyThatEntry)
{
	Add({{"A", "1"}, {"B", "2"}, {"C", "3"}});
	fEditor->MakeEmpty();
	EXPECT_EQ(fEditor->CountItems(), 0);
	fEditor->AddToList("NEW", "entry");
	EXPECT_EQ(Read(), (Entries{{"NEW", "entry"}}));
}

TEST_F(EntryListTest, RemovingTheFirstMovesTheSecondUp)
{
	Add({{"FIRST", "1"}, {"SECOND", "2"}});
	fEditor->RemoveFromList(0);
	EXPECT_EQ(Read(), (Entries{{"SECOND", "2"}}));
}

TEST_F(EntryListTest, LanguageNameIsTheControlsText)
{
	BTextControl* control = dynamic_cast<BTextControl*>(fEditor->FindView("languagenameTC"));
	fEditor->SetLanguageName("Deutsch");
	EXPECT_STREQ(control->Text(), "Deutsch");
	fEditor->SetLanguageName("");
	char* name = fEditor->GetLanguageName();
	ASSERT_NE(name, nullptr);
	EXPECT_STREQ(name, "");
	free(name);
	// Setting the control directly bypasses SetLanguageName, so a name remembered from the last
	// call would fail here.
	control->SetText("typed by the user");
	name = fEditor->GetLanguageName();
	EXPECT_STREQ(name, "typed by the user");
	free(name);
}

TEST_F(EntryListTest, SlotIsWrittenAsDecimalText)
{
	BTextControl* control = dynamic_cast<BTextControl*>(fEditor->FindView("languageindexTC"));
	for (long slot : {7L, 0L, 49L, 99L, -1L}) {
		fEditor->SetLanguageIndex(slot);
		EXPECT_EQ(control->Text(), std::to_string(slot));
		EXPECT_EQ(fEditor->GetLanguageIndex(), slot);
	}
}

struct SlotText {
	const char* text;
	long slot;
};

// EntryListTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class EntryListSlotText : public EntryListTest, public ::testing::WithParamInterface<SlotText> {};

TEST_P(EntryListSlotText, ReadsTheLeadingNumber)
{
	BTextControl* control = dynamic_cast<BTextControl*>(fEditor->FindView("languageindexTC"));
	control->SetText(GetParam().text);
	EXPECT_EQ(fEditor->GetLanguageIndex(), GetParam().slot) << '"' << GetParam().text << '"';
}

// The names of the cases below, in their order.
const char* const kEntryListSlotTextNames[] = {
	"DigitsThenLetters",    "LeadingSpaces", "Negative", "Letters", "Empty",
	"BeyondTheLabelsRange", "TooLarge",      "TooSmall"};

// The order must match the names above, since each case is named by its index: index 5 is "99",
// named BeyondTheLabelsRange. Numbers too long to hold end at the 32-bit limits, while 99 comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(
	Texts, EntryListSlotText,
	::testing::Values(SlotText{"12abc", 12}, SlotText{"  3", 3}, SlotText{"-4", -4},
					  SlotText{"abc", 0}, SlotText{"", 0}, SlotText{"99", 99},
					  SlotText{"123456789012345678901234567890", 2147483647},
					  SlotText{"-123456789012345678901234567890", -2147483647L - 1}),
	[](const ::testing::TestParamInfo<SlotText>& caseInfo) {
		return std::string(kEntryListSlotTextNames[caseInfo.index]);
	});

TEST(CorvaxEditorRowTest, HoldsItemAndLabelInTwoEditableStringFields)
{
	char item[] = "ITEM";
	char label[] = "Label text";
	CorvaxEditorRow row(item, label);
	// Each replacement is as long as the text it overwrites, 4 and 10 characters, so it fits the
	// array exactly.
	strcpy(item, "XXXX");
	strcpy(label, "changed!!!");
	EXPECT_FLOAT_EQ(row.Height(), 16);
	EXPECT_STREQ(row.GetItem(), "ITEM") << "the row keeps its own copy";
	EXPECT_STREQ(row.GetLabel(), "Label text");
	for (int32 i = 0; i < 2; i++) {
		BStringField* field = dynamic_cast<BStringField*>(row.GetField(i));
		// Stops the test before a null field is dereferenced, here or by the unchecked casts
		// below.
		ASSERT_NE(field, nullptr) << i;
		EXPECT_TRUE(field->IsEditable()) << i;
	}
	EXPECT_STREQ(((BStringField*)row.GetField(0))->String(), "ITEM");
	EXPECT_STREQ(((BStringField*)row.GetField(1))->String(), "Label text");

	row.SetItem("OTHER");
	row.SetLabel("");
	EXPECT_STREQ(row.GetItem(), "OTHER");
	EXPECT_STREQ(row.GetLabel(), "");
}

} // namespace
