#ifndef _HASH_INDEX_H
#define _HASH_INDEX_H

// An open-addressing index of small values by a 32-bit hash, for tables whose keys are
// kept elsewhere: the index holds the values (the number of a field, a record pointing
// into stored bytes) and asks the caller whether the key of a value is the one looked
// for. The message's index of field names, the language manager's label table and the
// synchronization's index of items are made of it.
//
// Layout: a power of two of slots, in two arrays. One control byte per slot, 0 for a
// free slot, otherwise 0x80 and the top seven bits of the hash: a short fingerprint
// beside the slot. And the values, each at the slot its hash chose, with no further
// indirection. A probe reads the control bytes eight at a time and asks about a value
// only where the fingerprint matches, which happens for about one slot in 128 of another
// key. So the part that every lookup reads is one byte per slot (256 KB for 100,000
// values) and stays in the cache when the values do not: a miss costs no value at all,
// a hit about one.
//
// Probing is linear from the slot given by the hash's low bits; the hash must be well
// mixed in its low bits (the slot) and its top bits (the fingerprint). Growth rule: at
// most half the slots are used, SlotsFor(count) slots for count values, so that a probe
// for a key that is not there, and every insertion, mostly ends within the first eight
// control bytes. An index asked seldom for keys that are not there may be let fill up to
// more eighths of its slots (FullEighths, at most 7): half the memory for a count just
// over a power of two, for longer probes. Removal moves later values of the probe sequence back, so
// there are no tombstones. Filling a large index goes faster when the slots of values a few ahead
// are asked for early (Prefetch): their places are spread over the whole table.
//
// Values are copied as bytes (a trivially copyable type). Only Reset and Grow allocate (a
// large index in huge pages: LargeBlock.h); they report B_NO_MEMORY. Every other call
// assumes the room is there: AddValue and PutValue need HasRoomFor(CountValues() + 1). Not
// thread-safe: one writer, or readers only.

#include <ByteOrder.h>
#include <LargeBlock.h>
#include <SupportDefs.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename Value, size_t FullEighths = 4>
class BHashIndex {
public:
	static_assert(std::is_trivially_copyable<Value>::value, "values are copied as bytes");
	// A probe ends at a free slot: there is always one.
	static_assert(FullEighths >= 1 && FullEighths <= 7, "some slots stay free");

	// Not a slot: what Find returns when the key is not there.
	static constexpr size_t kNoSlot = SIZE_MAX;

	BHashIndex() : fControl(NULL), fValues(NULL), fSlots(0), fMask(0), fCount(0) {}

	BHashIndex(const BHashIndex& other) : BHashIndex()
	{
		if (other.fSlots == 0 || _Allocate(other.fSlots) != B_OK)
			return;
		memcpy(fControl, other.fControl, fSlots + kGroupWidth);
		memcpy((void*)fValues, other.fValues, fSlots * sizeof(Value));
		fCount = other.fCount;
	}

	~BHashIndex() { FreeLargeBlock(fControl); }

	BHashIndex& operator=(const BHashIndex&) = delete;

	// The growth rule: the slots for count values, at least 16; 0 when that many cannot be
	// held at all.
	static size_t SlotsFor(size_t count)
	{
		if (count > SIZE_MAX / 4 / sizeof(Value))
			return 0;
		size_t slots = 16;
		while (count > slots / 8 * FullEighths)
			slots *= 2;
		return slots;
	}

	size_t CountValues() const { return fCount; }
	size_t CountSlots() const { return fSlots; }
	bool HasRoomFor(size_t count) const { return fSlots != 0 && count <= fSlots / 8 * FullEighths; }

	// Empties the index and makes room for count values. A block of the right size is
	// kept, also one up to four times too large, so that filling it again with about as
	// many values touches no new memory.
	status_t Reset(size_t count)
	{
		size_t slots = SlotsFor(count);
		if (slots == 0)
			return B_NO_MEMORY;
		if (fSlots < slots || fSlots / 4 > slots) {
			status_t status = _Allocate(slots);
			if (status != B_OK)
				return status;
		}
		MakeEmpty();
		return B_OK;
	}

	// Frees every slot and keeps the room.
	void MakeEmpty()
	{
		if (fControl != NULL)
			memset(fControl, 0, fSlots + kGroupWidth);
		fCount = 0;
	}

	// Room for count values, keeping those there are; hashOf(const Value&) gives the hash
	// of each, for its new place.
	template <typename HashOf>
	status_t Grow(size_t count, HashOf hashOf)
	{
		if (HasRoomFor(count))
			return B_OK;
		size_t slots = SlotsFor(count);
		if (slots == 0)
			return B_NO_MEMORY;
		BHashIndex grown;
		status_t status = grown._Allocate(slots);
		if (status != B_OK)
			return status;
		grown.MakeEmpty();
		for (size_t slot = 0; slot < fSlots; slot++) {
			if (fControl[slot] != 0)
				grown.AddValue(hashOf(fValues[slot]), fValues[slot]);
		}
		_Swap(grown);
		return B_OK;
	}

	// Asks for the control bytes and the value where hash starts its probe, ahead of
	// putting a value there.
	void Prefetch(uint32 hash) const
	{
		if (fSlots == 0)
			return;
		size_t slot = hash & fMask;
		__builtin_prefetch(fControl + slot, 1);
		__builtin_prefetch(fValues + slot, 1);
	}

	// The slot of the value whose key is the one looked for, or kNoSlot. match(const
	// Value&) tells; it is asked only about values whose fingerprint matches hash. When the
	// key is not there, freeSlot (if given) receives where a value of this hash goes, for
	// PutValue; kNoSlot in an index without room.
	template <typename Match>
	size_t Find(uint32 hash, Match match, size_t* freeSlot = NULL) const
	{
		if (freeSlot != NULL)
			*freeSlot = kNoSlot;
		if (fSlots == 0)
			return kNoSlot;
		uint8 tag = _Tag(hash);
		size_t position = hash & fMask;
		// The value a hit most often finds is fetched beside its control byte, not after.
		__builtin_prefetch(fValues + position);
		for (;;) {
			uint64 group = _Group(position);
			uint64 matching = _ZeroBytes(group ^ (kLowBits * tag));
			uint64 free = _ZeroBytes(group);
			// Only the lowest flag of each mask is exact; every candidate is checked, and
			// none after the first free slot counts.
			if (free != 0)
				matching &= (free & (~free + 1)) - 1;
			while (matching != 0) {
				size_t slot = (position + (__builtin_ctzll(matching) >> 3)) & fMask;
				if (fControl[slot] == tag && match(fValues[slot]))
					return slot;
				matching &= matching - 1;
			}
			if (free != 0) {
				if (freeSlot != NULL)
					*freeSlot = (position + (__builtin_ctzll(free) >> 3)) & fMask;
				return kNoSlot;
			}
			position = (position + kGroupWidth) & fMask;
		}
	}

	Value& ValueAt(size_t slot) { return fValues[slot]; }
	const Value& ValueAt(size_t slot) const { return fValues[slot]; }

	// Puts a value at the free slot that Find gave for this hash, with nothing added or
	// removed in between.
	void PutValue(size_t freeSlot, uint32 hash, const Value& value)
	{
		_SetControl(freeSlot, _Tag(hash));
		fValues[freeSlot] = value;
		fCount++;
	}

	// Adds a value without asking whether its key is there; the slot it went to.
	size_t AddValue(uint32 hash, const Value& value)
	{
		size_t position = hash & fMask;
		uint64 free;
		while ((free = _ZeroBytes(_Group(position))) == 0)
			position = (position + kGroupWidth) & fMask;
		size_t slot = (position + (__builtin_ctzll(free) >> 3)) & fMask;
		PutValue(slot, hash, value);
		return slot;
	}

	// Takes the value out of its slot; hashOf(const Value&) gives the hash of any value
	// the index holds, so that later values of the probe sequence move back.
	template <typename HashOf>
	void RemoveAt(size_t slot, HashOf hashOf)
	{
		size_t hole = slot;
		_SetControl(hole, 0);
		fCount--;
		for (size_t next = (hole + 1) & fMask; fControl[next] != 0; next = (next + 1) & fMask) {
			size_t home = hashOf(fValues[next]) & fMask;
			// It may go back unless its home lies after the hole, up to where it is.
			bool movable =
				hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
			if (movable) {
				fValues[hole] = fValues[next];
				_SetControl(hole, fControl[next]);
				_SetControl(next, 0);
				hole = next;
			}
		}
	}

	// Calls visit(Value&) for every value, in the order of the slots.
	template <typename Visit>
	void ForEachValue(Visit visit)
	{
		for (size_t slot = 0; slot < fSlots; slot++) {
			if (fControl[slot] != 0)
				visit(fValues[slot]);
		}
	}

private:
	// Control bytes are read eight at a time; the first seven are repeated after the
	// last slot, so that a group read near the end wraps around.
	static constexpr size_t kGroupWidth = 8;
	static constexpr uint64 kLowBits = 0x0101010101010101ULL;
	static constexpr uint64 kHighBits = 0x8080808080808080ULL;

	static uint8 _Tag(uint32 hash) { return (uint8)(0x80 | (hash >> 25)); }

	// The control bytes from position on, the first in the lowest bits.
	uint64 _Group(size_t position) const
	{
		uint64 group;
		memcpy(&group, fControl + position, sizeof(group));
		return B_HOST_IS_BENDIAN ? __builtin_bswap64(group) : group;
	}

	// The high bit of every zero byte. Exact for the lowest one; a byte above a zero byte
	// may be flagged as well.
	static uint64 _ZeroBytes(uint64 bytes) { return (bytes - kLowBits) & ~bytes & kHighBits; }

	void _SetControl(size_t slot, uint8 control)
	{
		fControl[slot] = control;
		if (slot < kGroupWidth - 1)
			fControl[fSlots + slot] = control;
	}

	// A new block of slots, not yet emptied; the old one goes.
	status_t _Allocate(size_t slots)
	{
		size_t controlBytes = (slots + kGroupWidth + alignof(Value) - 1) & ~(alignof(Value) - 1);
		// A large index is filled at once and read at random: huge pages serve it best.
		uint8* block = (uint8*)AllocateLargeBlock(controlBytes + slots * sizeof(Value));
		if (block == NULL)
			return B_NO_MEMORY;
		FreeLargeBlock(fControl);
		fControl = block;
		fValues = (Value*)(block + controlBytes);
		fSlots = slots;
		fMask = slots - 1;
		fCount = 0;
		return B_OK;
	}

	void _Swap(BHashIndex& other)
	{
		std::swap(fControl, other.fControl);
		std::swap(fValues, other.fValues);
		std::swap(fSlots, other.fSlots);
		std::swap(fMask, other.fMask);
		std::swap(fCount, other.fCount);
	}

	uint8* fControl; // fSlots + kGroupWidth bytes, then the values in the same block
	Value* fValues;
	size_t fSlots;
	size_t fMask;
	size_t fCount;
};

#endif // _HASH_INDEX_H
