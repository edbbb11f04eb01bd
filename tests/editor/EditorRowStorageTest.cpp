// What an entry's row costs and how it keeps its texts: a row the editor makes holds its
// two fields and both texts in one allocation, changes its texts without disturbing the
// other one, reads its entries back in place, and a row taken out of the list is freed by
// whoever took it, also once the window is gone.

#include "EditorTestSupport.h"

#include <CorvaxEditorRow.h>

#include <StringField.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Allocations made by the thread that counts, while it counts; the window's own thread
// and Qt's go uncounted.
thread_local bool tCounting = false;
thread_local long tAllocations = 0;

class AllocationCount {
public:
	AllocationCount() : fStart(tAllocations) { tCounting = true; }
	~AllocationCount() { tCounting = false; }
	long Made() const { return tAllocations - fStart; }

private:
	long fStart;
};

} // namespace

void*
operator new(size_t size)
{
	if (tCounting)
		tAllocations++;
	if (void* block = malloc(size != 0 ? size : 1))
		return block;
	throw std::bad_alloc();
}

void
operator delete(void* block) noexcept
{
	free(block);
}

void
operator delete(void* block, size_t) noexcept
{
	free(block);
}

namespace {

TEST(EditorRowStorageTest, CreateMakesRowFieldsAndTextsOneAllocation)
{
	CorvaxEditorRow* row;
	{
		// Rows come from the rows' pool, not from the heap: a thousand of them take no
		// allocation each. Only a new page of the pool may take two for its bookkeeping,
		// which rows made before this test may have left nearly full.
		delete CorvaxEditorRow::Create("FIRST", "Row");
		std::vector<CorvaxEditorRow*> rows;
		rows.reserve(1000);
		AllocationCount count;
		for (int i = 0; i < 1000; i++)
			rows.push_back(CorvaxEditorRow::Create("ITEM_000001", "The label"));
		EXPECT_LE(count.Made(), 2);
		for (CorvaxEditorRow* made : rows)
			delete made;
	}
	row = CorvaxEditorRow::Create("ITEM_000001", "The label of entry number 000001");
	// One block: the texts lie right behind the row and its fields.
	EXPECT_EQ(row->GetItem(), (const char*)row + sizeof(CorvaxEditorRow));
	EXPECT_EQ(row->GetLabel(), row->GetItem() + strlen("ITEM_000001") + 1);
	EXPECT_STREQ(row->GetItem(), "ITEM_000001");
	EXPECT_STREQ(row->GetLabel(), "The label of entry number 000001");
	for (int32 i = 0; i < 2; i++) {
		BStringField* field = dynamic_cast<BStringField*>(row->GetField(i));
		ASSERT_NE(field, nullptr) << i;
		EXPECT_TRUE(field->IsEditable()) << i;
	}
	EXPECT_FLOAT_EQ(row->Height(), 16);
	delete row;

	// Made with new, each text is a copy of its own.
	AllocationCount count;
	row = new CorvaxEditorRow("ITEM", "Label");
	EXPECT_LE(count.Made(), 3);
	delete row;
}

struct TextChange {
	const char* name;
	bool item; // or the label
	const char* text;
	long allocations; // a text that fits is written over the old one
};

const TextChange kChanges[] = {
	{"ShorterItem", true, "IT", 0},
	{"LongerItem", true, "AN ITEM LONGER THAN BEFORE", 1},
	{"EmptyItem", true, "", 0},
	{"ShorterLabel", false, "Lab", 0},
	{"LongerLabel", false, "A label longer than the one before", 1},
	{"SameLengthLabel", false, "Tabel", 0},
};

class EditorRowTextChange : public ::testing::TestWithParam<TextChange> {};

TEST_P(EditorRowTextChange, LeavesTheOtherTextAsItWas)
{
	const TextChange& change = GetParam();
	CorvaxEditorRow* row = CorvaxEditorRow::Create("ITEM", "Label");
	{
		AllocationCount count;
		if (change.item)
			row->SetItem(change.text);
		else
			row->SetLabel(change.text);
		EXPECT_EQ(count.Made(), change.allocations);
	}
	EXPECT_STREQ(row->GetItem(), change.item ? change.text : "ITEM");
	EXPECT_STREQ(row->GetLabel(), change.item ? "Label" : change.text);
	// And back again, past what the row laid out.
	row->SetItem("ITEM, ONCE MORE AND LONGER");
	row->SetLabel("Label");
	EXPECT_STREQ(row->GetItem(), "ITEM, ONCE MORE AND LONGER");
	EXPECT_STREQ(row->GetLabel(), "Label");
	delete row;
}

INSTANTIATE_TEST_SUITE_P(Changes, EditorRowTextChange, ::testing::ValuesIn(kChanges),
						 [](const ::testing::TestParamInfo<TextChange>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// Texts the row lays out however long or short they are, and grown past their place or
// shrunk again afterwards, each without touching the other text.
struct LaidOutTexts {
	const char* name;
	std::string item;
	std::string label;
};

class EditorRowLaidOut : public ::testing::TestWithParam<LaidOutTexts> {};

TEST_P(EditorRowLaidOut, KeepsBothTextsInItsOneBlock)
{
	const LaidOutTexts& texts = GetParam();
	CorvaxEditorRow* row;
	{
		// From the rows' pool (or malloc, past the pool's largest block): at most the pool's
		// bookkeeping for a new page, once the pool itself is made.
		delete CorvaxEditorRow::Create("FIRST", "Row");
		AllocationCount count;
		row = CorvaxEditorRow::Create(texts.item.data(), texts.item.size(), texts.label.data(),
									  texts.label.size());
		EXPECT_LE(count.Made(), 2);
	}
	// One block: both texts right behind the row and its fields.
	EXPECT_EQ(row->GetItem(), (const char*)row + sizeof(CorvaxEditorRow));
	EXPECT_EQ(row->GetLabel(), row->GetItem() + texts.item.size() + 1);
	EXPECT_EQ(row->GetItem(), texts.item);
	EXPECT_EQ(row->GetLabel(), texts.label);
	std::string longer = texts.label + std::string(70001, 'L');
	row->SetLabel(longer.c_str());
	EXPECT_EQ(row->GetLabel(), longer);
	EXPECT_EQ(row->GetItem(), texts.item);
	{
		AllocationCount count;
		row->SetItem("");
		row->SetLabel("short");
		EXPECT_EQ(count.Made(), 0) << "shorter texts are written over the old ones";
	}
	EXPECT_STREQ(row->GetItem(), "");
	EXPECT_STREQ(row->GetLabel(), "short");
	row->SetItem("AN ITEM LONGER THAN THE ONE IT HAD");
	EXPECT_STREQ(row->GetItem(), "AN ITEM LONGER THAN THE ONE IT HAD");
	EXPECT_STREQ(row->GetLabel(), "short");
	delete row;
}

INSTANTIATE_TEST_SUITE_P(
	Texts, EditorRowLaidOut,
	::testing::Values(LaidOutTexts{"BothEmpty", "", ""}, LaidOutTexts{"EmptyLabel", "ITEM", ""},
					  LaidOutTexts{"EmptyItem", "", "Label"},
					  LaidOutTexts{"LongLabel", "ITEM", std::string(70000, 'l')},
					  LaidOutTexts{"LongItem", std::string(70000, 'I'), "Label"}),
	[](const ::testing::TestParamInfo<LaidOutTexts>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

class EditorRowListTest : public EditorTest {};

TEST_F(EditorRowListTest, EachEntryAddedCostsOneAllocation)
{
	OpenEditor();
	const long kCount = 1000;
	ASSERT_TRUE(fEditor->Lock());
	long made;
	{
		AllocationCount count;
		for (long i = 0; i < kCount; i++) {
			std::string item = "ITEM_" + std::to_string(i);
			fEditor->AddToList(item.c_str(), "The label of the entry");
		}
		// The strings above, and the list's growing vector of rows.
		made = count.Made();
	}
	EXPECT_LE(made, kCount + 64);
	EXPECT_EQ(fEditor->CountItems(), kCount);
	const char* item = NULL;
	const char* label = NULL;
	fEditor->GetEntryAt(kCount - 1, &item, &label);
	EXPECT_STREQ(item, "ITEM_999");
	EXPECT_STREQ(label, "The label of the entry");
	fEditor->Unlock();
}

TEST_F(EditorRowListTest, RowTakenOutIsFreedByItsTakerOnceTheWindowIsGone)
{
	OpenEditor({{"FIRST", "1"}, {"TAKEN", "out"}, {"LAST", "3"}});
	CorvaxEditorRow* taken = NULL;
	WithLock(fEditor, [&] {
		taken = (CorvaxEditorRow*)fList->RowAt(1, NULL);
		fList->RemoveRow(taken);
		EXPECT_EQ(fEditor->CountItems(), 2);
	});
	EXPECT_EQ(EntriesOf(fEditor), (Entries{{"FIRST", "1"}, {"LAST", "3"}}));
	ASSERT_TRUE(fEditor->Lock());
	fEditor->Quit();
	fEditor = NULL;
	// The row and its texts outlive the list; the row goes as one block.
	EXPECT_STREQ(taken->GetItem(), "TAKEN");
	taken->SetLabel("a label longer than the row laid out");
	EXPECT_STREQ(taken->GetLabel(), "a label longer than the row laid out");
	delete taken;
}

} // namespace
