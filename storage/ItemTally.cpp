#include "ItemTally.h"

#include <functional>
#include <new>
#include <string>

// An item of more than one entry (or of one the tally does not know, until it is told).
struct ItemTally::Repeat {
	uint32 hash;
	int32 count;
	void* entry; // one that has the item, or NULL
	std::string item;
};

namespace {

const uintptr_t kRepeatBit = 1;

bool
IsRepeat(uintptr_t value)
{
	return (value & kRepeatBit) != 0;
}

// An entry the slot can hold itself.
bool
Storable(const void* entry)
{
	return entry != NULL && ((uintptr_t)entry & kRepeatBit) == 0;
}

} // namespace

ItemTally::ItemTally(ItemOf itemOf) : fItemOf(itemOf)
{
}

ItemTally::~ItemTally()
{
	_FreeRepeats();
}

// The standard library's hash of a string mixes every byte into all its bits; the index
// takes its slot from the low bits and its fingerprint from the top of the 32.
uint32
ItemTally::_Hash(std::string_view item)
{
	return (uint32)std::hash<std::string_view>()(item);
}

uint32
ItemTally::_HashOf(uintptr_t value) const
{
	if (IsRepeat(value))
		return ((const Repeat*)(value & ~kRepeatBit))->hash;
	return _Hash(fItemOf((const void*)value));
}

bool
ItemTally::_Is(uintptr_t value, std::string_view item) const
{
	if (IsRepeat(value))
		return ((const Repeat*)(value & ~kRepeatBit))->item == item;
	return fItemOf((const void*)value) == item;
}

// The slot of the item; an entry given is also found by itself, as an entry that gave up
// the item is.
size_t
ItemTally::_Find(std::string_view item, uint32 hash, const void* entry, size_t* freeSlot) const
{
	uintptr_t self = Storable(entry) ? (uintptr_t)entry : 0;
	return fIndex.Find(
		hash, [this, item, self](uintptr_t value) { return value == self || _Is(value, item); },
		freeSlot);
}

int32
ItemTally::Add(std::string_view item, void* entry, void** other)
{
	*other = NULL;
	uint32 hash = _Hash(item);
	size_t freeSlot;
	size_t slot = _Find(item, hash, NULL, &freeSlot);
	if (slot != Index::kNoSlot) {
		uintptr_t& found = fIndex.ValueAt(slot);
		if (!IsRepeat(found)) {
			// Out of memory, as a new row would be: the caller sees it as a failing new.
			Repeat* repeat = new Repeat{hash, 2, (void*)found, std::string(item)};
			*other = repeat->entry;
			found = (uintptr_t)repeat | kRepeatBit;
			return 2;
		}
		Repeat* repeat = (Repeat*)(found & ~kRepeatBit);
		repeat->count++;
		if (repeat->count == 2)
			*other = repeat->entry;
		if (repeat->entry == NULL)
			repeat->entry = entry;
		return repeat->count;
	}
	uintptr_t added = (uintptr_t)entry;
	if (!Storable(entry))
		added = (uintptr_t)(new Repeat{hash, 1, entry, std::string(item)}) | kRepeatBit;
	if (!fIndex.HasRoomFor(fIndex.CountValues() + 1) || freeSlot == Index::kNoSlot) {
		if (fIndex.Grow(fIndex.CountValues() * 2 + 16,
						[this](uintptr_t value) { return _HashOf(value); }) != B_OK) {
			if (IsRepeat(added))
				delete (Repeat*)(added & ~kRepeatBit);
			throw std::bad_alloc();
		}
		fIndex.AddValue(hash, added);
		return 1;
	}
	fIndex.PutValue(freeSlot, hash, added);
	return 1;
}

int32
ItemTally::Remove(std::string_view item, void* entry, void** remaining)
{
	*remaining = NULL;
	size_t slot = _Find(item, _Hash(item), entry);
	if (slot == Index::kNoSlot)
		return 0;
	uintptr_t& found = fIndex.ValueAt(slot);
	Repeat* repeat = IsRepeat(found) ? (Repeat*)(found & ~kRepeatBit) : NULL;
	if (repeat == NULL || repeat->count <= 1) {
		fIndex.RemoveAt(slot, [this](uintptr_t value) { return _HashOf(value); });
		delete repeat;
		return 0;
	}
	int32 count = --repeat->count;
	if (repeat->entry == entry)
		repeat->entry = NULL;
	if (count == 1) {
		*remaining = repeat->entry;
		if (Storable(repeat->entry)) {
			found = (uintptr_t)repeat->entry;
			delete repeat;
		}
	}
	return count;
}

void
ItemTally::Remember(std::string_view item, void* entry)
{
	size_t slot = _Find(item, _Hash(item));
	if (slot == Index::kNoSlot)
		return;
	uintptr_t& found = fIndex.ValueAt(slot);
	if (!IsRepeat(found)) {
		if (Storable(entry))
			found = (uintptr_t)entry;
		return;
	}
	Repeat* repeat = (Repeat*)(found & ~kRepeatBit);
	if (repeat->count == 1 && Storable(entry)) {
		found = (uintptr_t)entry;
		delete repeat;
		return;
	}
	repeat->entry = entry;
}

int32
ItemTally::Count(std::string_view item) const
{
	size_t slot = _Find(item, _Hash(item));
	if (slot == Index::kNoSlot)
		return 0;
	uintptr_t found = fIndex.ValueAt(slot);
	return IsRepeat(found) ? ((const Repeat*)(found & ~kRepeatBit))->count : 1;
}

status_t
ItemTally::Reserve(size_t items)
{
	return fIndex.Grow(items, [this](uintptr_t value) { return _HashOf(value); });
}

int32
ItemTally::CountItems() const
{
	return (int32)fIndex.CountValues();
}

void
ItemTally::MakeEmpty()
{
	_FreeRepeats();
	fIndex.MakeEmpty();
}

void
ItemTally::_FreeRepeats()
{
	fIndex.ForEachValue([](uintptr_t& value) {
		if (IsRepeat(value)) {
			delete (Repeat*)(value & ~kRepeatBit);
			value = 0;
		}
	});
}
