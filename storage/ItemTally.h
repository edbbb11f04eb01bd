#ifndef _ITEM_TALLY_H
#define _ITEM_TALLY_H

// How many entries of a table have each item, kept up to date as entries come, go and
// are renamed, so that an item that appears twice is known at once: the message file holds
// one field per item, and of two entries with the same item only the first label survives
// the next load.
//
// Each item is known by a 64-bit hash of its text, which the tally keeps with the count
// and one entry that has the item; the entries themselves (and their texts) stay the
// caller's. Two different items would have to share all 64 bits to be taken for one: for
// a million items, about one chance in 30 million. Entries are opaque pointers that the
// tally only hands back.
//
// Adding, removing and counting cost the same for a table of any size; the index grows
// with the number of items and allocates nothing per entry.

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

	int32 CountItems() const;
	void MakeEmpty();

private:
	struct Item {
		uint64 hash;
		int32 count;
		void* entry; // one that has the item, or NULL
	};

	static uint64 _Hash(std::string_view item);
	size_t _Find(uint64 hash, size_t* freeSlot = NULL) const;

	BHashIndex<Item> fIndex;
};

#endif // _ITEM_TALLY_H
