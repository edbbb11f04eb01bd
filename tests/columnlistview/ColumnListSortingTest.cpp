// Sorting by clicks on the column titles: one key, further keys with Control, reversing
// a key, and the rows the list holds afterwards; the sort is done by the list's own
// thread, which waits for the window's lock.

#include "ColumnListTestSupport.h"
#include "RowSorter.h"

#include <OS.h>

#include <atomic>
#include <functional>
#include <random>

namespace {

// Chosen so that every step of the table below gives a new order; "A" and "a" are equal
// without regard to case and keep the order they had.
const Table kRows = {{"b", "2"}, {"A", "3"}, {"a", "1"}, {"C", "1"}};

struct SortStep {
	int32 column;
	bool control;
	Table expected;
	std::vector<std::pair<int32, bool>> keys; // column and ascending, in order
};

const SortStep kSteps[] = {
	{0, false, {{"A", "3"}, {"a", "1"}, {"b", "2"}, {"C", "1"}}, {{0, true}}},
	{0, false, {{"C", "1"}, {"b", "2"}, {"A", "3"}, {"a", "1"}}, {{0, false}}},
	{1, true, {{"C", "1"}, {"b", "2"}, {"a", "1"}, {"A", "3"}}, {{0, false}, {1, true}}},
	{1, true, {{"C", "1"}, {"b", "2"}, {"A", "3"}, {"a", "1"}}, {{0, false}, {1, false}}},
	{1, false, {{"C", "1"}, {"a", "1"}, {"b", "2"}, {"A", "3"}}, {{1, true}}},
	{0, false, {{"a", "1"}, {"A", "3"}, {"b", "2"}, {"C", "1"}}, {{0, true}}},
};

const int32 kControl = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;

// A column that notes on which thread it compares and whether that thread holds the
// window's lock.
class WatchedColumn : public BStringColumn {
public:
	WatchedColumn() : BStringColumn("Watched", 120, 40, 5000, B_TRUNCATE_END) {}

	int CompareFields(BField* field1, BField* field2) override
	{
		thread = find_thread(NULL);
		BLooper* looper = ListView()->Looper();
		locked = looper != NULL && looper->LockingThread() == thread;
		return BStringColumn::CompareFields(field1, field2);
	}

	std::atomic<thread_id> thread{-1};
	std::atomic<bool> locked{false};
};

class ColumnListSortingTest : public ColumnListTest {
protected:
	// How many sorts the list has asked its sorting thread for.
	uint64 SortRequests()
	{
		uint64 requests = 0;
		WithLock(fWindow, [&] { requests = BPrivate::RowSorter::Of(fList)->CountRequests(); });
		return requests;
	}

	// Waits, with a bound, until `condition` holds.
	static bool WaitUntil(const std::function<bool()>& condition)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (!condition()) {
			if (system_time() > deadline)
				return false;
			snooze(1000);
		}
		return true;
	}
};

} // namespace

TEST_F(ColumnListSortingTest, TitleClicksSortByOneAndByFurtherKeys)
{
	OpenList(kRows);
	for (size_t i = 0; i < sizeof(kSteps) / sizeof(kSteps[0]); i++) {
		const SortStep& step = kSteps[i];
		ClickTitle(step.column, step.control ? kControl : 0);
		EXPECT_TRUE(WaitForTexts(step.expected)) << "step " << i;
		EXPECT_EQ(Texts(), step.expected) << "step " << i;
		WithLock(fWindow, [&] {
			ASSERT_EQ(fList->CountSortColumns(), (int32)step.keys.size()) << "step " << i;
			for (size_t k = 0; k < step.keys.size(); k++) {
				bool ascending = false;
				EXPECT_EQ(fList->SortColumnAt((int32)k, &ascending),
						  fList->ColumnAt(step.keys[k].first))
					<< "step " << i << ", key " << k;
				EXPECT_EQ(ascending, step.keys[k].second) << "step " << i << ", key " << k;
			}
		});
	}
}

TEST_F(ColumnListSortingTest, IndexOfAndNewRowsFollowTheSortedOrder)
{
	OpenList(kRows);
	ClickTitle(0);
	ASSERT_TRUE(WaitForTexts({{"A", "3"}, {"a", "1"}, {"b", "2"}, {"C", "1"}}));
	WithLock(fWindow, [&] {
		for (int32 i = 0; i < fList->CountRows(NULL); i++)
			EXPECT_EQ(fList->IndexOf(fList->RowAt(i)), i);
		// Asked for the end, a row added while sorted lands at its place in the order.
		TextRow* row = new TextRow({"B", "4"});
		fList->AddRow(row, fList->CountRows(NULL), NULL);
		EXPECT_EQ(fList->IndexOf(row), 3);
		EXPECT_EQ(fList->RowAt(3), row);
		EXPECT_EQ(fList->CountRows(NULL), 5);
	});
	EXPECT_EQ(Texts(), (Table{{"A", "3"}, {"a", "1"}, {"b", "2"}, {"B", "4"}, {"C", "1"}}));
}

TEST_F(ColumnListSortingTest, SortWaitsForTheWindowLockOnAThreadOfItsOwn)
{
	OpenList({});
	WatchedColumn* column = new WatchedColumn;
	WithLock(fWindow, [&] {
		fList->AddColumn(column, 0);
		for (const char* text : {"c", "a", "b"})
			fList->AddRow(new TextRow({text}), fList->CountRows(NULL), NULL);
	});
	ASSERT_TRUE(fWindow->Lock());
	BPrivate::RowSorter* sorter = BPrivate::RowSorter::Of(fList);
	uint64 attempts = sorter->CountLockAttempts();
	fList->SetSortColumn(column, false, true);
	// The sorting thread has tried for the lock, in vain: while this thread holds it,
	// nothing has been reordered.
	EXPECT_TRUE(WaitUntil([&] { return sorter->CountLockAttempts() > attempts; }))
		<< "the sorting thread never tried for the window's lock";
	EXPECT_EQ(column->thread.load(), -1);
	EXPECT_EQ(dynamic_cast<TextRow*>(fList->RowAt(0))->Text(0), "c");
	fWindow->Unlock();

	EXPECT_TRUE(WaitForTexts({{"a"}, {"b"}, {"c"}}));
	EXPECT_NE(column->thread.load(), find_thread(NULL));
	EXPECT_NE(column->thread.load(), fWindow->Thread());
	EXPECT_TRUE(column->locked.load()) << "the sorting thread holds the window's lock";
}

TEST_F(ColumnListSortingTest, TitleClickWhileEditingOnlyCommits)
{
	OpenList(kRows);
	ClickCell(0, 0);
	Type("z");
	uint64 requests = SortRequests();
	ClickTitle(0);
	EXPECT_EQ(Editing().row, -1);
	// The click has been handled: it asked for no sort, so none can come later.
	EXPECT_EQ(SortRequests(), requests);
	EXPECT_EQ(Texts(), (Table{{"z", "2"}, {"A", "3"}, {"a", "1"}, {"C", "1"}}));
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CountSortColumns(), 0); });
}

TEST_F(ColumnListSortingTest, NoSortingWhenDisabled)
{
	OpenList(kRows);
	WithLock(fWindow, [&] { fList->SetSortingEnabled(false); });
	uint64 requests = SortRequests();
	ClickTitle(0);
	EXPECT_EQ(SortRequests(), requests);
	EXPECT_EQ(Texts(), kRows);
	WithLock(fWindow, [&] { EXPECT_EQ(fList->CountSortColumns(), 0); });
}

// A list in no window has no lock to wait for: it sorts at once.
TEST_F(ColumnListSortingTest, ListInNoWindowSortsAtOnce)
{
	BColumnListView list(BRect(0, 0, 200, 200), "listCLV", B_FOLLOW_ALL, B_WILL_DRAW);
	BStringColumn* column = new BStringColumn("Item", 100, 40, 500, B_TRUNCATE_END);
	list.AddColumn(column, 0);
	for (const char* text : {"Beta", "alpha", "Gamma"})
		list.AddRow(new TextRow({text}));
	list.SetSortColumn(column, false, false);
	std::vector<std::string> order;
	for (int32 i = 0; i < list.CountRows(); i++)
		order.push_back(dynamic_cast<TextRow*>(list.RowAt(i))->Text(0));
	EXPECT_EQ(order, (std::vector<std::string>{"Gamma", "Beta", "alpha"}));
}

namespace {

// Compares as a string column does, but is not one to the list, which then sorts row by
// row instead of by keys made once per row.
class DerivedStringColumn : public BStringColumn {
public:
	DerivedStringColumn() : BStringColumn("Derived", 100, 40, 500, B_TRUNCATE_END) {}
};

std::vector<std::string>
SortedOrder(BStringColumn* first, BStringColumn* second, bool ascending, bool byTwo)
{
	BColumnListView list(BRect(0, 0, 200, 200), "listCLV", B_FOLLOW_ALL, B_WILL_DRAW);
	list.AddColumn(first, 0);
	list.AddColumn(second, 1);
	std::mt19937 random(3);
	const char* words[] = {"alpha", "Alpha", "ALPHA!",   "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89",
						   "zeta",  "",      "\xff\xfe", "alphabet",          "Zeta"};
	for (int32 i = 0; i < 400; i++) {
		BRow* row = new BRow(16);
		if (random() % 13 != 0)
			row->SetField(new BStringField(words[random() % 10]), 0);
		std::string tag = std::to_string(random() % 5) + "#" + std::to_string(i);
		row->SetField(new BStringField(tag.c_str()), 1);
		list.AddRow(row);
	}
	list.SetSortColumn(first, false, ascending);
	if (byTwo)
		list.SetSortColumn(second, true, !ascending);
	std::vector<std::string> order;
	for (int32 i = 0; i < list.CountRows(); i++) {
		BRow* row = list.RowAt(i);
		BStringField* field = dynamic_cast<BStringField*>(row->GetField(0));
		order.push_back(std::string(field != NULL ? field->String() : "<none>") + "|" +
						dynamic_cast<BStringField*>(row->GetField(1))->String());
	}
	return order;
}

} // namespace

// Rows without the field, texts that differ only in case, invalid bytes, and ties settled by
// a second key or by the order the rows had: the same order either way.
TEST(ColumnListSortOrderTest, StringColumnsSortAlikeByKeysOrRowByRow)
{
	for (bool ascending : {true, false}) {
		for (bool byTwo : {false, true}) {
			std::vector<std::string> byKeys =
				SortedOrder(new BStringColumn("Plain", 100, 40, 500, B_TRUNCATE_END),
							new DerivedStringColumn, ascending, byTwo);
			std::vector<std::string> byRows =
				SortedOrder(new DerivedStringColumn, new DerivedStringColumn, ascending, byTwo);
			EXPECT_EQ(byKeys, byRows)
				<< (ascending ? "ascending" : "descending") << (byTwo ? ", two keys" : ", one key");
			EXPECT_EQ(byKeys.front().substr(0, 6) == "<none>", ascending);
		}
	}
}
