#ifndef _ITEM_TALLY_H
#define _ITEM_TALLY_H

// How many entries of a table have each item, kept up to date as entries come, go and
// are renamed, so that an item that appears twice is known at once: the message file holds
// one field per item, and of two entries with the same item only the first label survives
// the next load.
//
// Each item is known by a 63-bit hash of its text, which the tally keeps with one entry
// that has the item; the entries themselves (and their texts) stay the caller's. Two
// different items would have to share all 63 bits to be taken for one: for a million
// items, about one chance in 15 million. Entries are opaque pointers that the tally only
// hands back.
//
// Almost every item of a table appears once, so an item's slot holds no count: 16 bytes
// and the index's control byte, 17 bytes a slot. The count of an item that appears more
// than once lies in a second, small index of its own, which a table without repeats
// leaves empty.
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
	ItemTally();

	// One more entry has the item: how many have it now. When that makes two, *other is
	// the entry that had it alone, or NULL when the tally no longer knows it.
	int32 Add(std::string_view item, void* entry, void** other);
	// The entry no longer has the item: how many still have it. When one is left, *remaining
	// is that entry, or NULL when the tally does not know which it is.
	int32 Remove(std::string_view item, void* entry, void** remaining);
	// Tells the tally which entry has an item that only one has, after the caller found it.
	void Remember(std::string_view item, void* entry);
	int32 Count(std::string_view item) const;

	// Room for `items` items in all, made now in one step; B_NO_MEMORY leaves the tally
	// as it was, to grow as it goes.
	status_t Reserve(size_t items);

	int32 CountItems() const;
	void MakeEmpty();

private:
	// The hash of the item in the low 63 bits; the top bit tells that the item is repeated
	// and its count lies in fRepeated.
	struct Item {
		uint64 key;
		void* entry; // one that has the item, or NULL
	};

	struct Repeat {
		uint64 hash;
		int32 count; // 2 or more
	};

	static constexpr uint64 kRepeated = uint64(1) << 63;

	static uint64 _Hash(std::string_view item);
	size_t _Find(uint64 hash, size_t* freeSlot = NULL) const;
	size_t _FindRepeat(uint64 hash) const;
	int32 _CountOf(const Item& item) const;

	BHashIndex<Item> fIndex;
	BHashIndex<Repeat> fRepeated;
};

#endif // _ITEM_TALLY_H
