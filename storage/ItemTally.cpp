#include "ItemTally.h"

#include <functional>
#include <new>

namespace {

uint32
SlotHash(uint64 hash)
{
	return (uint32)hash;
}

} // namespace

ItemTally::ItemTally()
{
}

// The standard library's hash of a string mixes every byte into all 64 bits; the index
// takes its slot from the low 32 bits and its fingerprint from the top of those.
uint64
ItemTally::_Hash(std::string_view item)
{
	return std::hash<std::string_view>()(item);
}

size_t
ItemTally::_Find(uint64 hash, size_t* freeSlot) const
{
	return fIndex.Find(
		SlotHash(hash), [hash](const Item& item) { return item.hash == hash; }, freeSlot);
}

int32
ItemTally::Add(std::string_view item, void* entry, void** other)
{
	*other = NULL;
	uint64 hash = _Hash(item);
	size_t freeSlot;
	size_t slot = _Find(hash, &freeSlot);
	if (slot != BHashIndex<Item>::kNoSlot) {
		Item& found = fIndex.ValueAt(slot);
		found.count++;
		if (found.count == 2)
			*other = found.entry;
		if (found.entry == NULL)
			found.entry = entry;
		return found.count;
	}
	Item added{hash, 1, entry};
	if (fIndex.HasRoomFor(fIndex.CountValues() + 1) && freeSlot != BHashIndex<Item>::kNoSlot) {
		fIndex.PutValue(freeSlot, SlotHash(hash), added);
		return 1;
	}
	// Out of memory, as a new row would be: the caller sees it as a failing new.
	if (fIndex.Grow(fIndex.CountValues() * 2 + 16,
					[](const Item& value) { return SlotHash(value.hash); }) != B_OK)
		throw std::bad_alloc();
	fIndex.AddValue(SlotHash(hash), added);
	return 1;
}

int32
ItemTally::Remove(std::string_view item, void* entry, void** remaining)
{
	*remaining = NULL;
	uint64 hash = _Hash(item);
	size_t slot = _Find(hash);
	if (slot == BHashIndex<Item>::kNoSlot)
		return 0;
	Item& found = fIndex.ValueAt(slot);
	if (found.count <= 1) {
		fIndex.RemoveAt(slot, [](const Item& value) { return SlotHash(value.hash); });
		return 0;
	}
	found.count--;
	if (found.entry == entry)
		found.entry = NULL;
	if (found.count == 1)
		*remaining = found.entry;
	return found.count;
}

void
ItemTally::Remember(std::string_view item, void* entry)
{
	size_t slot = _Find(_Hash(item));
	if (slot != BHashIndex<Item>::kNoSlot)
		fIndex.ValueAt(slot).entry = entry;
}

int32
ItemTally::Count(std::string_view item) const
{
	size_t slot = _Find(_Hash(item));
	return slot != BHashIndex<Item>::kNoSlot ? fIndex.ValueAt(slot).count : 0;
}

int32
ItemTally::CountItems() const
{
	return (int32)fIndex.CountValues();
}

void
ItemTally::MakeEmpty()
{
	fIndex.MakeEmpty();
}
