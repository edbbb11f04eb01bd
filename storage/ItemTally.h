#ifndef _ITEM_TALLY_H
#define _ITEM_TALLY_H

// How many entries of a table have each item, kept up to date as entries come, go and
// are renamed, so that an item that appears twice is known at once: the message file holds
// one field per item, and of two entries with the same item only the first label survives
// the next load.
//
// The tally keeps no texts of its own for items that one entry has, which is nearly every
// item of a table: such an item's slot is a pointer to that entry, and the entry's item
// (asked of the caller's ItemOf) is the key, compared exactly. A slot takes 9 bytes with
// the index's control byte. An item that more than one entry has gets a small record of
// its own instead, holding its count, a copy of the item and one entry that has it. The
// entries themselves stay the caller's; the tally hands them back.
//
// What the tally asks of its caller: entries are not NULL and lie at even addresses (as
// every object allocated does), and an entry the tally holds keeps the item it was
// counted with until the caller tells the tally otherwise, by removing it with its
// previous item before anything else is asked.
//
// Adding, removing and counting cost the same for a table of any size; the index grows
// with the number of items and allocates nothing per entry. A caller about to add many
// entries at once reserves room for them first, so that the index is sized once rather
// than doubled on the way.

#include <HashIndex.h>
#include <SupportDefs.h>

#include <string_view>

class ItemTally {
public:
	// The item an entry has.
	typedef std::string_view (*ItemOf)(const void* entry);

	explicit ItemTally(ItemOf itemOf);
	~ItemTally();

	// One more entry has the item: how many have it now. When that makes two, *other is
	// the entry that had it alone, or NULL when the tally no longer knows it.
	int32 Add(std::string_view item, void* entry, void** other);
	// The entry no longer has the item (which it may have given up already): how many
	// still have it. When one is left, *remaining is that entry, or NULL when the tally
	// does not know which it is.
	int32 Remove(std::string_view item, void* entry, void** remaining);
	// Tells the tally which entry has an item, after the caller found it.
	void Remember(std::string_view item, void* entry);
	int32 Count(std::string_view item) const;

	// Room for `items` items in all, made now in one step; B_NO_MEMORY leaves the tally
	// as it was, to grow as it goes.
	status_t Reserve(size_t items);

	int32 CountItems() const;
	void MakeEmpty();

private:
	ItemTally(const ItemTally&);
	ItemTally& operator=(const ItemTally&);

	struct Repeat;

	static uint32 _Hash(std::string_view item);
	uint32 _HashOf(uintptr_t value) const;
	bool _Is(uintptr_t value, std::string_view item) const;
	size_t _Find(std::string_view item, uint32 hash, const void* entry = NULL,
				 size_t* freeSlot = NULL) const;
	void _FreeRepeats();

	// An entry, or a Repeat with the lowest bit set. The index may fill up to seven eighths:
	// it holds a slot for every entry of the table, and it is asked once an entry comes,
	// goes or is renamed, not on every lookup; with half of them free, 100,000 entries would
	// cost it 24 bytes each, not 12.
	typedef BHashIndex<uintptr_t, 7> Index;

	ItemOf fItemOf;
	Index fIndex;
};

#endif // _ITEM_TALLY_H
