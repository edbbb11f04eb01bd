// The tally of items that the editor keeps to see an item appear twice: counts through
// additions, removals and renames, the entry it hands back when an item becomes or stops
// being repeated, and a large table.

#include <ItemTally.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int entries[4];

void* const kFirst = &entries[0];
void* const kSecond = &entries[1];
void* const kThird = &entries[2];

TEST(ItemTallyTest, TheSecondEntryWithAnItemNamesTheFirst)
{
	ItemTally tally;
	void* other = kThird;
	EXPECT_EQ(tally.Add("OPEN", kFirst, &other), 1);
	EXPECT_EQ(other, nullptr);
	EXPECT_EQ(tally.Add("SAVE", kSecond, &other), 1);
	EXPECT_EQ(tally.Add("OPEN", kSecond, &other), 2);
	EXPECT_EQ(other, kFirst);
	EXPECT_EQ(tally.Add("OPEN", kThird, &other), 3);
	EXPECT_EQ(other, nullptr) << "only the step to two names the other";
	EXPECT_EQ(tally.Count("OPEN"), 3);
	EXPECT_EQ(tally.Count("SAVE"), 1);
	EXPECT_EQ(tally.Count("open"), 0) << "items are compared exactly";
	EXPECT_EQ(tally.CountItems(), 2);
}

TEST(ItemTallyTest, RemovingDownToOneNamesWhatIsLeftWhenItKnowsIt)
{
	ItemTally tally;
	void* other;
	tally.Add("A", kFirst, &other);
	tally.Add("A", kSecond, &other);
	void* remaining = kThird;
	EXPECT_EQ(tally.Remove("A", kSecond, &remaining), 1);
	EXPECT_EQ(remaining, kFirst);

	tally.Add("A", kSecond, &other);
	EXPECT_EQ(other, kFirst);
	EXPECT_EQ(tally.Remove("A", kFirst, &remaining), 1);
	EXPECT_EQ(remaining, nullptr) << "the one it knew went: the caller finds the other";
	tally.Remember("A", kSecond);
	tally.Add("A", kThird, &other);
	EXPECT_EQ(other, kSecond);

	EXPECT_EQ(tally.Remove("A", kThird, &remaining), 1);
	EXPECT_EQ(tally.Remove("A", kSecond, &remaining), 0);
	EXPECT_EQ(tally.Count("A"), 0);
	EXPECT_EQ(tally.CountItems(), 0);
	EXPECT_EQ(tally.Remove("A", kSecond, &remaining), 0) << "nothing left to remove";
}

TEST(ItemTallyTest, EmptyItemsAndTextsThatDifferLateAreTheirOwn)
{
	ItemTally tally;
	void* other;
	tally.Add("", kFirst, &other);
	tally.Add(std::string("A\0B", 3), kFirst, &other);
	tally.Add(std::string("A\0C", 3), kFirst, &other);
	EXPECT_EQ(tally.Count(""), 1);
	EXPECT_EQ(tally.Count(std::string("A\0B", 3)), 1);
	EXPECT_EQ(tally.Count("A"), 0);
}

// A table of 200,000 entries, each item twice, counted and taken away again: the index
// grows and shrinks without losing a count.
TEST(ItemTallyTest, ManyItemsKeepTheirCounts)
{
	ItemTally tally;
	void* other;
	const int kItems = 100000;
	for (int copy = 0; copy < 2; copy++) {
		for (int i = 0; i < kItems; i++)
			ASSERT_EQ(tally.Add("ITEM_" + std::to_string(i), kFirst, &other), copy + 1);
	}
	EXPECT_EQ(tally.CountItems(), kItems);
	void* remaining;
	for (int i = 0; i < kItems; i += 2)
		ASSERT_EQ(tally.Remove("ITEM_" + std::to_string(i), kFirst, &remaining), 1);
	for (int i = 0; i < kItems; i++)
		ASSERT_EQ(tally.Count("ITEM_" + std::to_string(i)), i % 2 == 0 ? 1 : 2) << i;
	tally.MakeEmpty();
	EXPECT_EQ(tally.Count("ITEM_1"), 0);
}

// Room reserved with items in it keeps every count and the entry it knows of each, for
// items seen once and repeated ones alike; adding after it needs no further growth.
TEST(ItemTallyTest, ReservingKeepsCountsAndEntries)
{
	ItemTally tally;
	void* other;
	for (int i = 0; i < 1000; i++)
		tally.Add("ITEM_" + std::to_string(i), i % 2 == 0 ? kFirst : kSecond, &other);
	for (int i = 0; i < 1000; i += 3)
		tally.Add("ITEM_" + std::to_string(i), kThird, &other);
	ASSERT_EQ(tally.Reserve(50000), B_OK);
	for (int i = 0; i < 1000; i++) {
		SCOPED_TRACE(i);
		std::string item = "ITEM_" + std::to_string(i);
		ASSERT_EQ(tally.Count(item), i % 3 == 0 ? 2 : 1);
		void* known = i % 2 == 0 ? kFirst : kSecond;
		if (i % 3 == 0) {
			void* remaining;
			ASSERT_EQ(tally.Remove(item, kThird, &remaining), 1);
			EXPECT_EQ(remaining, known);
		}
		EXPECT_EQ(tally.Add(item, kThird, &other), 2);
		EXPECT_EQ(other, known);
	}
	EXPECT_EQ(tally.CountItems(), 1000);
	EXPECT_EQ(tally.Reserve(0), B_OK) << "room is never taken away";
	EXPECT_EQ(tally.Count("ITEM_999"), 2);
}

// An item added many times counts up and back down one at a time, and the item seen
// once after it counts as one again, beside other items that stay repeated.
TEST(ItemTallyTest, RepeatsCountUpAndDownAgain)
{
	ItemTally tally;
	void* other;
	void* remaining;
	tally.Add("B", kFirst, &other);
	tally.Add("B", kSecond, &other);
	for (int i = 1; i <= 300; i++)
		ASSERT_EQ(tally.Add("A", kFirst, &other), i);
	for (int i = 299; i >= 1; i--)
		ASSERT_EQ(tally.Remove("A", kSecond, &remaining), i);
	EXPECT_EQ(remaining, kFirst);
	EXPECT_EQ(tally.Count("A"), 1);
	EXPECT_EQ(tally.Add("A", kThird, &other), 2);
	EXPECT_EQ(other, kFirst) << "repeated once more, it names the one it had";
	EXPECT_EQ(tally.Count("B"), 2);
	EXPECT_EQ(tally.Remove("A", kFirst, &remaining), 1);
	EXPECT_EQ(tally.Remove("A", kThird, &remaining), 0);
	EXPECT_EQ(tally.Count("A"), 0);
	EXPECT_EQ(tally.Count("B"), 2);
	tally.MakeEmpty();
	EXPECT_EQ(tally.Count("B"), 0);
	EXPECT_EQ(tally.Add("B", kThird, &other), 1) << "nothing of a repeat is left after emptying";
}

} // namespace
