// The tally of items that the editor keeps to see an item appear twice: counts through
// additions, removals and renames, the entry it hands back when an item becomes or stops
// being repeated, room reserved ahead, and a large table.

#include <ItemTally.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// An entry of a table, as the tally sees it: something that has an item.
struct Entry {
	std::string item;
};

std::string_view
ItemOf(const void* entry)
{
	return static_cast<const Entry*>(entry)->item;
}

TEST(ItemTallyTest, TheSecondEntryWithAnItemNamesTheFirst)
{
	ItemTally tally(ItemOf);
	Entry first{"OPEN"}, save{"SAVE"}, second{"OPEN"}, third{"OPEN"};
	void* other = &third;
	EXPECT_EQ(tally.Add("OPEN", &first, &other), 1);
	EXPECT_EQ(other, nullptr);
	EXPECT_EQ(tally.Add("SAVE", &save, &other), 1);
	EXPECT_EQ(tally.Add("OPEN", &second, &other), 2);
	EXPECT_EQ(other, &first);
	EXPECT_EQ(tally.Add("OPEN", &third, &other), 3);
	EXPECT_EQ(other, nullptr) << "only the step to two names the other";
	EXPECT_EQ(tally.Count("OPEN"), 3);
	EXPECT_EQ(tally.Count("SAVE"), 1);
	EXPECT_EQ(tally.Count("open"), 0) << "items are compared exactly";
	EXPECT_EQ(tally.CountItems(), 2);
}

TEST(ItemTallyTest, RemovingDownToOneNamesWhatIsLeftWhenItKnowsIt)
{
	ItemTally tally(ItemOf);
	Entry first{"A"}, second{"A"}, third{"A"};
	void* other;
	tally.Add("A", &first, &other);
	tally.Add("A", &second, &other);
	void* remaining = &third;
	EXPECT_EQ(tally.Remove("A", &second, &remaining), 1);
	EXPECT_EQ(remaining, &first);

	tally.Add("A", &second, &other);
	EXPECT_EQ(other, &first);
	EXPECT_EQ(tally.Remove("A", &first, &remaining), 1);
	EXPECT_EQ(remaining, nullptr) << "the one it knew went: the caller finds the other";
	EXPECT_EQ(tally.Count("A"), 1);
	tally.Remember("A", &second);
	tally.Add("A", &third, &other);
	EXPECT_EQ(other, &second);

	EXPECT_EQ(tally.Remove("A", &third, &remaining), 1);
	EXPECT_EQ(tally.Remove("A", &second, &remaining), 0);
	EXPECT_EQ(tally.Count("A"), 0);
	EXPECT_EQ(tally.CountItems(), 0);
	EXPECT_EQ(tally.Remove("A", &second, &remaining), 0) << "nothing left to remove";
}

TEST(ItemTallyTest, EmptyItemsAndTextsThatDifferLateAreTheirOwn)
{
	ItemTally tally(ItemOf);
	Entry empty{""}, b{std::string("A\0B", 3)}, c{std::string("A\0C", 3)};
	void* other;
	tally.Add(empty.item, &empty, &other);
	tally.Add(b.item, &b, &other);
	tally.Add(c.item, &c, &other);
	EXPECT_EQ(tally.Count(""), 1);
	EXPECT_EQ(tally.Count(std::string("A\0B", 3)), 1);
	EXPECT_EQ(tally.Count("A"), 0);
}

// A renamed entry is taken away under the item it had, after its item changed already,
// whether it had that item alone or with others; the other entries keep their counts.
TEST(ItemTallyTest, ARenamedEntryLeavesItsPreviousItem)
{
	ItemTally tally(ItemOf);
	Entry alone{"ALONE"}, first{"PAIR"}, second{"PAIR"};
	void* other;
	void* remaining;
	tally.Add(alone.item, &alone, &other);
	tally.Add(first.item, &first, &other);
	tally.Add(second.item, &second, &other);

	alone.item = "PAIR";
	EXPECT_EQ(tally.Remove("ALONE", &alone, &remaining), 0);
	EXPECT_EQ(tally.Count("ALONE"), 0);
	EXPECT_EQ(tally.Add(alone.item, &alone, &other), 3);

	first.item = "NEW";
	EXPECT_EQ(tally.Remove("PAIR", &first, &remaining), 2);
	EXPECT_EQ(tally.Add(first.item, &first, &other), 1);
	alone.item = "OTHER";
	EXPECT_EQ(tally.Remove("PAIR", &alone, &remaining), 1);
	EXPECT_EQ(tally.Add(alone.item, &alone, &other), 1);
	EXPECT_EQ(tally.Count("PAIR"), 1);
	EXPECT_EQ(tally.Count("NEW"), 1);
	EXPECT_EQ(tally.Count("OTHER"), 1);
	EXPECT_EQ(tally.CountItems(), 3);
}

// Entries at odd addresses, which the tally cannot keep in a slot itself, count the same.
TEST(ItemTallyTest, EntriesAtOddAddressesCountTheSame)
{
	ItemTally tally(ItemOf);
	void* other;
	void* remaining;
	void* odd = reinterpret_cast<void*>(uintptr_t(0x1001));
	EXPECT_EQ(tally.Add("ODD", odd, &other), 1);
	EXPECT_EQ(tally.Count("ODD"), 1);
	Entry even{"ODD"};
	EXPECT_EQ(tally.Add("ODD", &even, &other), 2);
	EXPECT_EQ(other, odd);
	EXPECT_EQ(tally.Remove("ODD", &even, &remaining), 1);
	EXPECT_EQ(remaining, odd);
	EXPECT_EQ(tally.Remove("ODD", odd, &remaining), 0);
	EXPECT_EQ(tally.CountItems(), 0);
}

// A table of 200,000 entries, each item twice, counted and taken away again: the index
// grows and shrinks without losing a count.
TEST(ItemTallyTest, ManyItemsKeepTheirCounts)
{
	ItemTally tally(ItemOf);
	const int kItems = 100000;
	std::deque<Entry> entries;
	void* other;
	for (int copy = 0; copy < 2; copy++) {
		for (int i = 0; i < kItems; i++) {
			entries.push_back(Entry{"ITEM_" + std::to_string(i)});
			ASSERT_EQ(tally.Add(entries.back().item, &entries.back(), &other), copy + 1);
		}
	}
	EXPECT_EQ(tally.CountItems(), kItems);
	void* remaining;
	for (int i = 0; i < kItems; i += 2) {
		ASSERT_EQ(tally.Remove(entries[i].item, &entries[kItems + i], &remaining), 1);
		ASSERT_EQ(remaining, &entries[i]);
	}
	for (int i = 0; i < kItems; i++)
		ASSERT_EQ(tally.Count("ITEM_" + std::to_string(i)), i % 2 == 0 ? 1 : 2) << i;
	tally.MakeEmpty();
	EXPECT_EQ(tally.Count("ITEM_1"), 0);
	EXPECT_EQ(tally.CountItems(), 0);
}

// Room reserved with items in it keeps every count and the entry it knows of each, for
// items seen once and repeated ones alike.
TEST(ItemTallyTest, ReservingKeepsCountsAndEntries)
{
	ItemTally tally(ItemOf);
	const int kItems = 1000;
	std::deque<Entry> firsts, repeats, more;
	void* other;
	for (int i = 0; i < kItems; i++) {
		firsts.push_back(Entry{"ITEM_" + std::to_string(i)});
		tally.Add(firsts.back().item, &firsts.back(), &other);
	}
	for (int i = 0; i < kItems; i += 3) {
		repeats.push_back(Entry{firsts[i].item});
		tally.Add(repeats.back().item, &repeats.back(), &other);
	}
	ASSERT_EQ(tally.Reserve(50000), B_OK);
	for (int i = 0; i < kItems; i++) {
		SCOPED_TRACE(i);
		const std::string& item = firsts[i].item;
		ASSERT_EQ(tally.Count(item), i % 3 == 0 ? 2 : 1);
		if (i % 3 == 0) {
			void* remaining;
			ASSERT_EQ(tally.Remove(item, &repeats[i / 3], &remaining), 1);
			EXPECT_EQ(remaining, &firsts[i]);
		}
		more.push_back(Entry{item});
		EXPECT_EQ(tally.Add(item, &more.back(), &other), 2);
		EXPECT_EQ(other, &firsts[i]);
	}
	EXPECT_EQ(tally.CountItems(), kItems);
	EXPECT_EQ(tally.Reserve(0), B_OK) << "room is never taken away";
	EXPECT_EQ(tally.Count("ITEM_999"), 2);
}

// An item added many times counts up and back down one at a time, and counts as one
// again, beside another item that stays repeated; emptying leaves nothing of either.
TEST(ItemTallyTest, RepeatsCountUpAndDownAgain)
{
	ItemTally tally(ItemOf);
	std::deque<Entry> as;
	Entry b1{"B"}, b2{"B"}, b3{"B"};
	void* other;
	void* remaining;
	tally.Add("B", &b1, &other);
	tally.Add("B", &b2, &other);
	for (int i = 1; i <= 300; i++) {
		as.push_back(Entry{"A"});
		ASSERT_EQ(tally.Add("A", &as.back(), &other), i);
	}
	for (int i = 299; i >= 1; i--)
		ASSERT_EQ(tally.Remove("A", &as[(size_t)i], &remaining), i);
	EXPECT_EQ(remaining, &as[0]);
	EXPECT_EQ(tally.Count("A"), 1);
	Entry a{"A"};
	EXPECT_EQ(tally.Add("A", &a, &other), 2);
	EXPECT_EQ(other, &as[0]) << "repeated once more, it names the one it had";
	EXPECT_EQ(tally.Count("B"), 2);
	EXPECT_EQ(tally.Remove("A", &as[0], &remaining), 1);
	EXPECT_EQ(remaining, nullptr);
	EXPECT_EQ(tally.Remove("A", &a, &remaining), 0);
	EXPECT_EQ(tally.Count("A"), 0);
	EXPECT_EQ(tally.Count("B"), 2);
	tally.MakeEmpty();
	EXPECT_EQ(tally.Count("B"), 0);
	EXPECT_EQ(tally.Add("B", &b3, &other), 1) << "nothing of a repeat is left after emptying";
}

} // namespace
