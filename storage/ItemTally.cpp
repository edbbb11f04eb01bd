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
// takes its slot from the low 32 bits and its fingerprint from the top of those, and the
// top bit is the tally's own.
uint64
ItemTally::_Hash(std::string_view item)
{
	return std::hash<std::string_view>()(item) & ~kRepeated;
}

size_t
ItemTally::_Find(uint64 hash, size_t* freeSlot) const
{
	return fIndex.Find(
		SlotHash(hash), [hash](const Item& item) { return (item.key & ~kRepeated) == hash; },
		freeSlot);
}

size_t
ItemTally::_FindRepeat(uint64 hash) const
{
	return fRepeated.Find(SlotHash(hash),
						  [hash](const Repeat& repeat) { return repeat.hash == hash; });
}

int32
ItemTally::_CountOf(const Item& item) const
{
	if ((item.key & kRepeated) == 0)
		return 1;
	size_t slot = _FindRepeat(item.key & ~kRepeated);
	return slot != BHashIndex<Repeat>::kNoSlot ? fRepeated.ValueAt(slot).count : 1;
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
		int32 count;
		if ((found.key & kRepeated) != 0) {
			count = ++fRepeated.ValueAt(_FindRepeat(hash)).count;
		} else {
			// Out of memory, as a new row would be: the caller sees it as a failing new.
			if (!fRepeated.HasRoomFor(fRepeated.CountValues() + 1) &&
				fRepeated.Grow(fRepeated.CountValues() * 2 + 16,
							   [](const Repeat& value) { return SlotHash(value.hash); }) != B_OK) {
				throw std::bad_alloc();
			}
			fRepeated.AddValue(SlotHash(hash), Repeat{hash, 2});
			found.key |= kRepeated;
			count = 2;
			*other = found.entry;
		}
		if (found.entry == NULL)
			found.entry = entry;
		return count;
	}
	Item added{hash, entry};
	if (fIndex.HasRoomFor(fIndex.CountValues() + 1) && freeSlot != BHashIndex<Item>::kNoSlot) {
		fIndex.PutValue(freeSlot, SlotHash(hash), added);
		return 1;
	}
	if (fIndex.Grow(fIndex.CountValues() * 2 + 16,
					[](const Item& value) { return SlotHash(value.key); }) != B_OK)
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
	size_t repeat = (found.key & kRepeated) != 0 ? _FindRepeat(hash) : BHashIndex<Repeat>::kNoSlot;
	if (repeat == BHashIndex<Repeat>::kNoSlot) {
		fIndex.RemoveAt(slot, [](const Item& value) { return SlotHash(value.key); });
		return 0;
	}
	int32 count = --fRepeated.ValueAt(repeat).count;
	if (found.entry == entry)
		found.entry = NULL;
	if (count == 1) {
		fRepeated.RemoveAt(repeat, [](const Repeat& value) { return SlotHash(value.hash); });
		found.key &= ~kRepeated;
		*remaining = found.entry;
	}
	return count;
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
	return slot != BHashIndex<Item>::kNoSlot ? _CountOf(fIndex.ValueAt(slot)) : 0;
}

status_t
ItemTally::Reserve(size_t items)
{
	return fIndex.Grow(items, [](const Item& value) { return SlotHash(value.key); });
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
	fRepeated.MakeEmpty();
}
