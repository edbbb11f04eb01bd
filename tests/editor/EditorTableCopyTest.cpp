// The copy of the table that the recovery writer takes in slices, the window's lock given
// back between them: whole and in the list's order when nothing changed meanwhile, and
// refused as changed when an entry was added, edited or taken out, or the list sorted,
// between two slices; nothing to copy while the table holds nothing unsaved.

#include "EditorTestSupport.h"

#include <RecoveryCopy.h>

#include <ColumnListView.h>
#include <StringColumn.h>

#include <functional>

namespace {

class EditorTableCopyTest : public EditorTest {
protected:
	// 1,000 entries, so that a slice given no time copies a part of them only.
	void OpenLarge()
	{
		Entries entries;
		for (int i = 0; i < 1000; i++)
			entries.emplace_back("ITEM_" + std::to_string(999 - i), "label " + std::to_string(i));
		OpenEditor(entries);
	}

	// Begins a copy and takes one slice of it, with the lock held for each.
	table_copy_step BeginAndSlice()
	{
		table_copy_step step = TABLE_COPY_CHANGED;
		WithLock(fEditor, [&] {
			step = fEditor->BeginTableCopy(&fCursor, &fCopy);
			if (step == TABLE_COPY_GOES_ON)
				step = fEditor->CopyTableSlice(&fCursor, &fCopy, 0);
		});
		return step;
	}

	table_copy_step Rest()
	{
		table_copy_step step = TABLE_COPY_GOES_ON;
		while (step == TABLE_COPY_GOES_ON)
			WithLock(fEditor, [&] { step = fEditor->CopyTableSlice(&fCursor, &fCopy, 0); });
		return step;
	}

	// Until the list's sorting thread has sorted more than `sorts` times.
	bool WaitForSortsAbove(uint32 sorts)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			uint32 now = 0;
			WithLock(fEditor, [&] { now = fList->CountSorts(); });
			if (now > sorts)
				return true;
			snooze(1000);
		}
		return false;
	}

	TableCopyCursor fCursor;
	RecoveryCopy fCopy;
};

struct Meanwhile {
	const char* name;
	std::function<void(EditorWindow*, BColumnListView*)> change;
	bool sorts = false; // the list's sorting thread does the change
};

std::ostream&
operator<<(std::ostream& stream, const Meanwhile& meanwhile)
{
	return stream << meanwhile.name;
}

const Meanwhile kChanges[] = {
	{"EntryAdded", [](EditorWindow* w, BColumnListView*) { w->AddToList("NEW", "new"); }},
	{"EntryTakenOut", [](EditorWindow* w, BColumnListView*) { w->RemoveFromList(500); }},
	{"LanguageRenamed", [](EditorWindow* w, BColumnListView*) { w->SetLanguageName("Other"); }},
	{"Sorted",
	 [](EditorWindow*, BColumnListView* list) {
		 list->SetSortColumn(list->ColumnAt(0), false, true);
	 },
	 true},
};

class EditorTableCopyChange : public EditorTableCopyTest,
							  public testing::WithParamInterface<Meanwhile> {};

} // namespace

TEST_F(EditorTableCopyTest, WholeAndInTheListsOrderWhenNothingChanged)
{
	OpenLarge();
	ASSERT_EQ(BeginAndSlice(), TABLE_COPY_GOES_ON);
	EXPECT_LT(fCopy.CountEntries(), 1000) << "a slice without time copies a part";
	ASSERT_EQ(Rest(), TABLE_COPY_DONE);
	Entries copied;
	for (int32 i = 0; i < fCopy.CountEntries(); i++)
		copied.emplace_back(fCopy.ItemAt(i), fCopy.LabelAt(i));
	EXPECT_EQ(copied, Current());
	EXPECT_EQ(fCopy.name, "French");
	EXPECT_EQ(fCopy.slot, "0");
}

TEST_F(EditorTableCopyTest, NothingToCopyWhileNothingIsUnsaved)
{
	OpenLarge();
	WithLock(fEditor, [&] { fEditor->MarkSaved(fEditor->SavePoint()); });
	EXPECT_EQ(BeginAndSlice(), TABLE_COPY_UNMODIFIED);
}

TEST_P(EditorTableCopyChange, AChangeBetweenSlicesIsSeen)
{
	OpenLarge();
	ASSERT_EQ(BeginAndSlice(), TABLE_COPY_GOES_ON);
	uint32 sorts = 0;
	WithLock(fEditor, [&] {
		sorts = fList->CountSorts();
		GetParam().change(fEditor, fList);
	});
	if (GetParam().sorts) {
		ASSERT_TRUE(WaitForSortsAbove(sorts));
	}
	EXPECT_EQ(Rest(), TABLE_COPY_CHANGED);
	ASSERT_EQ(BeginAndSlice(), TABLE_COPY_GOES_ON) << "begun again, the copy goes on";
	EXPECT_EQ(Rest(), TABLE_COPY_DONE);
	Entries copied;
	for (int32 i = 0; i < fCopy.CountEntries(); i++)
		copied.emplace_back(fCopy.ItemAt(i), fCopy.LabelAt(i));
	EXPECT_EQ(copied, Current());
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, EditorTableCopyChange, testing::ValuesIn(kChanges),
						 [](const testing::TestParamInfo<Meanwhile>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// The list counts its sorts; adding rows to a sorted list is no sort.
TEST_F(EditorTableCopyTest, ListCountsItsSorts)
{
	OpenLarge();
	uint32 before = 0;
	WithLock(fEditor, [&] {
		before = fList->CountSorts();
		fList->SetSortColumn(fList->ColumnAt(0), false, true);
	});
	ASSERT_TRUE(WaitForSortsAbove(before)) << "the sorting thread sorted";
	uint32 sorted = 0;
	uint32 now = 0;
	WithLock(fEditor, [&] {
		sorted = fList->CountSorts();
		fEditor->AddToList("ZZZ", "last");
		fList->RowAt(0); // the row takes its sorted place
		now = fList->CountSorts();
	});
	EXPECT_EQ(now, sorted);
}
