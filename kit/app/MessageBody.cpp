/*
 * Keeps a message's fields in three stores: a vector of field records in creation order, one arena
 * for item bytes and one pool for names, with a hash index and per-type lists on top that hold
 * field numbers. Ordinary changes go through AddItems, AppendItem, ReplaceItem and the removals,
 * which keep index and lists in step at once. Bulk reading goes BeginFilling, FillField and
 * AppendItem, then EndFilling, which builds index and lists in one pass, so lookups mean nothing
 * in between. Regions and names left behind are counted as dead and squeezed out later, so
 * pointers into the body hold just until it changes.
 */
#include "MessageBody.h"

#include <FlatMessageReader.h>
#include <TypeConstants.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace BPrivate {

// Regions of fixed-size fields start at a multiple of this.
static const size_t kRegionAlignment = 8;
static const size_t kNoSlot = BHashIndex<int32>::kNoSlot;
// The arena is compacted once abandoned regions outweigh live data, and not below this.
static const size_t kCompactThreshold = 4096;

static inline size_t
AlignUp(size_t value)
{
	// Adding 7 and clearing the low three bits rounds up: 13 gives 20 and then 16, while 16 stays
	// 16. The mask works because the alignment is a power of two.
	return (value + kRegionAlignment - 1) & ~(kRegionAlignment - 1);
}

// Room for `needed` elements, growing geometrically so that adding one at a time stays
// linear, and so that nothing after this call has to allocate.
template <typename Vector>
static void
ReserveFor(Vector& vector, size_t needed)
{
	if (needed > vector.capacity())
		vector.reserve(std::max(needed, vector.capacity() * 2));
}

// --- Buffer ---

MessageBody::Buffer::Buffer() : fData(NULL), fSize(0), fCapacity(0)
{
}

MessageBody::Buffer::Buffer(const Buffer& other) : fData(NULL), fSize(0), fCapacity(0)
{
	// An empty source leaves the copy without a block.
	if (other.fSize == 0)
		return;
	// The size is set after this call, because Reserve copies fSize bytes from the old block and
	// there is none yet. The copy gets room for the live size, not for the source's spare
	// capacity.
	Reserve(other.fSize);
	memcpy(fData, other.fData, other.fSize);
	fSize = other.fSize;
}

MessageBody::Buffer::~Buffer()
{
	FreeLargeBlock(fData);
}

bool
MessageBody::Buffer::Contains(const void* pointer, size_t size) const
{
	if (fData == NULL || pointer == NULL)
		return false;
	// std::less orders pointers into unrelated blocks, which a plain < does not promise. With a
	// block at 100 to 200, a range of 15 bytes at 90 overlaps it, and one that starts at 200 does
	// not. A size of zero is tested as one byte.
	std::less<const void*> less;
	const uint8* bytes = (const uint8*)pointer;
	// Any overlap counts, also of a range that starts in front of the block.
	return less(bytes, fData + fSize) && less(fData, bytes + std::max(size, (size_t)1));
}

void
MessageBody::Buffer::Reserve(size_t capacity)
{
	if (capacity <= fCapacity)
		return;
	// The new block is taken before the old one is given up, so a failed allocation leaves the
	// buffer as it was.
	uint8* data = (uint8*)AllocateLargeBlock(capacity);
	if (data == NULL)
		throw std::bad_alloc();
	if (fSize > 0)
		memcpy(data, fData, fSize);
	FreeLargeBlock(fData);
	fData = data;
	fCapacity = capacity;
}

uint8*
MessageBody::Buffer::Grow(size_t bytes)
{
	// Keeping the size below half of the address range means that neither the sum nor the doubled
	// capacity below can wrap.
	if (bytes > SIZE_MAX / 2 - fSize)
		throw std::bad_alloc();
	// A full buffer of 300 bytes that needs 10 more goes to 600, not 310; the first block has at
	// least 256. The block may move here, so pointers taken earlier become stale.
	if (fSize + bytes > fCapacity)
		Reserve(std::max({fSize + bytes, fCapacity * 2, (size_t)256}));
	uint8* added = fData + fSize;
	fSize += bytes;
	return added;
}

void
MessageBody::Buffer::Swap(Buffer& other)
{
	std::swap(fData, other.fData);
	std::swap(fSize, other.fSize);
	std::swap(fCapacity, other.fCapacity);
}

// --- NamePool ---

uint32
MessageBody::NamePool::Append(const char* name, size_t length)
{
	// Offsets are kept in 32 bits, and the comparison also leaves room for the closing NUL. The
	// name must lie outside the pool, because Grow may free the block it would be read from.
	if (length >= UINT32_MAX - fBytes.Size())
		throw std::bad_alloc();
	uint32 offset = (uint32)fBytes.Size();
	char* stored = (char*)fBytes.Grow(length + 1);
	memcpy(stored, name, length);
	stored[length] = '\0';
	return offset;
}

// --- MessageBody ---

MessageBody::MessageBody()
	: fDeadNameBytes(0), fDeadDataBytes(0), fDuplicateNames(0), fLastType(0), fLastTypeList(NULL),
	  fFilling(false), fFillingInPlace(false), fRunType(0), fRunLength(0)
{
}

// The containers are copied as they are, since fields refer to them by offset and number and not
// by address. The cached type list is a pointer into the other body's map, so it starts as NULL,
// and a filling in progress is not carried over.
MessageBody::MessageBody(const MessageBody& other)
	: fFields(other.fFields), fItemStarts(other.fItemStarts), fFreeStarts(other.fFreeStarts),
	  fNames(other.fNames), fDeadNameBytes(other.fDeadNameBytes), fData(other.fData),
	  fDeadDataBytes(other.fDeadDataBytes), fNameIndex(other.fNameIndex),
	  fFieldsByType(other.fFieldsByType), fDuplicateNames(other.fDuplicateNames), fLastType(0),
	  fLastTypeList(NULL), fFilling(false), fFillingInPlace(false), fRunType(0), fRunLength(0)
{
	// A difference in slot count is taken as a failed allocation of the copied index; without this
	// test the fields would be there but lookups would miss them.
	if (other.fNameIndex.CountSlots() != fNameIndex.CountSlots())
		throw std::bad_alloc();
}

MessageBody::~MessageBody()
{
}

// The hash that a reader of stored data makes while it checks the name.
uint32
MessageBody::_Hash(const char* name, size_t length)
{
	return BFlatMessageReader::HashName(name, length);
}

int32
MessageBody::IndexOf(const char* name) const
{
	if (name == NULL)
		return -1;
	return IndexOf(name, strlen(name));
}

int32
MessageBody::IndexOf(const char* name, size_t length) const
{
	// The free slot is of use just to a caller that goes on to add the name; here it is dropped.
	size_t freeSlot;
	return _Lookup(name, length, _Hash(name, length), &freeSlot);
}

int32
MessageBody::_Lookup(const char* name, size_t length, uint32 hash, size_t* freeSlot) const
{
	// Names in the pool end in their NUL and hold no other, and so does the one looked for
	// within its length: comparing up to a NUL never reads past a shorter stored name.
	const char* names = fNames.data();
	size_t slot = fNameIndex.Find(
		hash,
		[&](const NameSlot& entry) {
			const char* stored = names + entry.nameOffset;
			// The test for the NUL rejects longer names: looking for "ab", the stored "abc" agrees
			// in two characters but has 'c' where the end should be.
			return strncmp(stored, name, length) == 0 && stored[length] == '\0';
		},
		freeSlot);
	return slot == kNoSlot ? -1 : fNameIndex.ValueAt(slot).field;
}

int32
MessageBody::CountFieldsOfType(type_code type) const
{
	auto found = fFieldsByType.find(type);
	return found == fFieldsByType.end() ? 0 : (int32)found->second.size();
}

int32
MessageBody::FieldOfType(type_code type, int32 index) const
{
	auto found = fFieldsByType.find(type);
	if (found == fFieldsByType.end() || index < 0 || (size_t)index >= found->second.size())
		return -1;
	return found->second[index];
}

// Neither the index nor the count is checked: the caller passes an index from 0 to count - 1, and
// the field must hold an item, since its count is a divisor here.
void
MessageBody::ItemAt(const Field& field, int32 index, const uint8** data, size_t* size) const
{
	const uint8* region = fData.Data() + field.dataOffset;
	if (field.fixedSize) {
		// The item size is derived, not stored: 24 bytes in 3 items make 8, so item 2 lies at 16.
		size_t itemSize = field.dataSize / field.count;
		*data = region + (size_t)index * itemSize;
		*size = itemSize;
		return;
	}
	// A single item of variable size fills the region and has no list of starts.
	if (field.count == 1) {
		*data = region;
		*size = field.dataSize;
		return;
	}
	// Starts count from the region, and the last item ends where the data ends. With starts 0, 3,
	// 8 and 12 bytes of data, item 1 has 5 bytes and item 2 has 4.
	const std::vector<size_t>& starts = fItemStarts[field.starts];
	size_t start = starts[index];
	size_t end = index + 1 < field.count ? starts[index + 1] : field.dataSize;
	*data = region + start;
	*size = end - start;
}

status_t
MessageBody::CheckItem(type_code type, const void* data, size_t size)
{
	if (data == NULL || size == 0)
		return B_BAD_VALUE;
	if (type == B_STRING_TYPE && ((const char*)data)[size - 1] != '\0')
		return B_BAD_VALUE;
	return B_OK;
}

// Tells whether an argument points into the body's own blocks. Growing or compacting can free
// those blocks before the bytes are copied, so callers take a private copy first.
bool
MessageBody::_Aliases(const void* pointer, size_t size) const
{
	return fData.Contains(pointer, size) || fNames.Contains(pointer);
}

int32
MessageBody::_CreateField(const char* name, size_t length, uint32 hash, type_code type,
						  bool fixedSize, size_t freeSlot)
{
	if (fFields.size() >= (size_t)INT32_MAX)
		throw std::bad_alloc();
	// Reserve first so that nothing below can fail halfway.
	ReserveFor(fFields, fFields.size() + 1);
	// While filling, the field goes into neither the index nor the type lists; EndFilling does
	// both for the whole set.
	if (fFilling) {
		fFields.push_back(_NewField(name, length, hash, type, fixedSize));
		return (int32)(fFields.size() - 1);
	}
	// A rebuilt index has other slots, so the one found by the earlier lookup is given up and
	// _Index looks for a new one.
	if (!fNameIndex.HasRoomFor(fFields.size() + 1)) {
		_GrowIndex();
		freeSlot = kNoSlot;
	}
	std::vector<int32>& ofType = _FieldsOfType(type);
	ReserveFor(ofType, ofType.size() + 1);

	int32 index = (int32)fFields.size();
	fFields.push_back(_NewField(name, length, hash, type, fixedSize));
	ofType.push_back(index);
	// A known free slot means the name was looked up and is missing. Without one, _Index looks
	// again and, if the name is already there, counts a duplicate instead of entering it.
	if (freeSlot != kNoSlot)
		fNameIndex.PutValue(freeSlot, hash, NameSlot{fFields[index].nameOffset, index});
	else
		_Index(index);
	return index;
}

MessageBody::Field
MessageBody::_NewField(const char* name, size_t length, uint32 hash, type_code type, bool fixedSize)
{
	// The length is stored in 16 bits; a longer name would be cut silently by the cast below.
	if (length > UINT16_MAX)
		throw std::bad_alloc();
	Field field;
	field.nameOffset = fNames.Append(name, length);
	field.hash = hash;
	field.type = type;
	// The field begins with no items, a state that ItemAt cannot handle, so the caller must add
	// one or remove the field again.
	field.count = 0;
	field.starts = -1;
	field.nameLength = (uint16)length;
	field.fixedSize = fixedSize;
	// Items of fixed size are kept aligned, for callers that read them in place.
	if (fixedSize) {
		// With 13 bytes in the arena, 3 zero bytes are added and the region begins at 16.
		size_t padding = AlignUp(fData.Size()) - fData.Size();
		if (padding > 0)
			memset(fData.Grow(padding), 0, padding);
	}
	field.dataOffset = fData.Size();
	field.dataSize = 0;
	field.dataCapacity = 0;
	return field;
}

std::vector<size_t>&
MessageBody::_Starts(Field& field)
{
	if (field.starts < 0) {
		// Lists given back by removed fields are used again first. They were emptied on release,
		// so a reused list holds no old starts.
		if (!fFreeStarts.empty()) {
			field.starts = fFreeStarts.back();
			fFreeStarts.pop_back();
		} else {
			if (fItemStarts.size() >= (size_t)INT32_MAX)
				throw std::bad_alloc();
			// The free list gets room for as many entries as there are lists, so that giving one
			// back cannot fail. Adding a list may move the others, which makes references to them
			// stale.
			ReserveFor(fFreeStarts, fItemStarts.size() + 1);
			fItemStarts.emplace_back();
			field.starts = (int32)(fItemStarts.size() - 1);
		}
	}
	return fItemStarts[field.starts];
}

void
MessageBody::_ReleaseStarts(Field& field)
{
	if (field.starts < 0)
		return;
	// Swapping with an empty vector frees the memory, which clear() would keep.
	std::vector<size_t>().swap(fItemStarts[field.starts]);
	// Room was reserved when the entry was made.
	fFreeStarts.push_back(field.starts);
	field.starts = -1;
}

void
MessageBody::_FindTypeList(type_code type)
{
	// Makes an empty list for a type not seen before. The remembered pointer has to be dropped
	// whenever lists are erased, as RemoveField, MakeEmpty, _Rebuild and _IndexAll do.
	fLastTypeList = &fFieldsByType[type];
	fLastType = type;
}

// Returns where the next bytes of the field go, with room for `extra` of them, but leaves dataSize
// to the caller. The region may move, so item pointers taken before the call cannot be used after
// it.
uint8*
MessageBody::_MakeRoom(Field& field, size_t extra)
{
	if (extra > SIZE_MAX / 4 - field.dataSize)
		throw std::bad_alloc();
	size_t needed = field.dataSize + extra;
	if (needed > field.dataCapacity) {
		if (field.dataOffset + field.dataCapacity == fData.Size()) {
			// The last region grows in place; the arena grows geometrically.
			fData.Grow(needed - field.dataCapacity);
			field.dataCapacity = needed;
		} else {
			// Moved regions double. A fixed-size field with 8 bytes that needs 4 more gets 16;
			// with the arena at 30, 2 bytes of padding put the new region at 32 and the arena ends
			// at 48. The old 8 bytes count as dead.
			size_t capacity = std::max(needed, field.dataCapacity * 2);
			size_t padding = field.fixedSize ? AlignUp(fData.Size()) - fData.Size() : 0;
			fData.Grow(padding + capacity);
			size_t offset = fData.Size() - capacity;
			memcpy(fData.Data() + offset, fData.Data() + field.dataOffset, field.dataSize);
			fDeadDataBytes += field.dataCapacity;
			field.dataOffset = offset;
			field.dataCapacity = capacity;
		}
	}
	return fData.Data() + field.dataOffset + field.dataSize;
}

status_t
MessageBody::AddItem(const char* name, size_t nameLength, type_code type, bool fixedSize,
					 const void* data, size_t size, bool newField, int32* fieldIndex,
					 uint8** stored)
{
	return AddItems(name, nameLength, type, fixedSize, data, size, 1, newField, fieldIndex, stored);
}

status_t
MessageBody::AddItems(const char* name, size_t nameLength, type_code type, bool fixedSize,
					  const void* data, size_t itemSize, size_t count, bool newField,
					  int32* fieldIndex, uint8** stored)
{
	// The division keeps itemSize * count, worked out below, from wrapping.
	if (name == NULL || data == NULL || count == 0 || itemSize == 0 || count > (size_t)INT32_MAX ||
		itemSize > SIZE_MAX / count) {
		return B_BAD_VALUE;
	}
	if (fFilling)
		return FillField(name, nameLength, _Hash(name, nameLength), type, fixedSize, data, itemSize,
						 count, fieldIndex, stored);
	size_t total = itemSize * count;
	// The copies lie outside the body, so the second call does not come here again.
	if (_Aliases(name, nameLength) || _Aliases(data, total)) {
		std::string nameCopy(name, nameLength);
		std::string dataCopy((const char*)data, total);
		return AddItems(nameCopy.data(), nameLength, type, fixedSize, dataCopy.data(), itemSize,
						count, newField, fieldIndex, stored);
	}
	const uint8* bytes = (const uint8*)data;
	// Every item is checked before anything changes, so one bad item in a batch means that none is
	// added.
	for (size_t i = 0; i < count; i++) {
		status_t status = CheckItem(type, bytes + i * itemSize, itemSize);
		if (status != B_OK)
			return status;
	}

	uint32 hash = _Hash(name, nameLength);
	size_t freeSlot = kNoSlot;
	// With newField the caller asks for a separate field even if the name exists; the missing slot
	// then makes _CreateField go through _Index, which counts the repeat.
	int32 index = newField || fFilling ? -1 : _Lookup(name, nameLength, hash, &freeSlot);
	if (index >= 0) {
		const Field& field = fFields[index];
		if (field.type != type)
			return B_BAD_TYPE;
		// An existing field keeps its own kind; the fixedSize argument counts just for a new one.
		if (field.fixedSize && field.dataSize / field.count != itemSize)
			return B_BAD_VALUE;
		if ((size_t)field.count + count > (size_t)INT32_MAX)
			return B_BAD_VALUE;
	}
	// Compaction moves every region, so it comes before any pointer into the arena is taken. With
	// 5000 dead bytes it runs for an arena of 9000 but not for one of 12000.
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2)
		_CompactData();

	bool created = false;
	if (index < 0) {
		index = _CreateField(name, nameLength, hash, type, fixedSize, freeSlot);
		created = true;
	}
	Field& field = fFields[index];
	size_t firstNew = field.dataSize;
	// A list of starts is needed from the second item of variable size on.
	bool tracksStarts = !field.fixedSize && (size_t)field.count + count >= 2;
	// All allocation happens in this block. If it fails, a field just made is taken out again,
	// because a field without items must not stay behind.
	try {
		if (tracksStarts)
			ReserveFor(_Starts(field), (size_t)field.count + count);
		memcpy(_MakeRoom(field, total), bytes, total);
	} catch (...) {
		if (created)
			RemoveField(index);
		throw;
	}
	if (tracksStarts) {
		std::vector<size_t>& starts = fItemStarts[field.starts];
		// The first item had no list while it was alone, so its start is added late. One item of 4
		// bytes followed by two of 6 gives 0, 4, 10.
		if (field.count == 1)
			starts.push_back(0);
		for (size_t i = 0; i < count; i++)
			starts.push_back(firstNew + i * itemSize);
	}
	field.dataSize += total;
	field.count += (int32)count;

	if (fieldIndex != NULL)
		*fieldIndex = index;
	if (stored != NULL)
		*stored = fData.Data() + field.dataOffset + firstNew;
	return B_OK;
}

// No name is looked up and the bytes come from stored data outside the body, so neither
// can move under the copy.
status_t
MessageBody::FillField(const char* name, size_t nameLength, uint32 hash, type_code type,
					   bool fixedSize, const void* data, size_t itemSize, size_t count,
					   int32* fieldIndex, uint8** stored)
{
	if (name == NULL || data == NULL || count == 0 || itemSize == 0 || count > (size_t)INT32_MAX ||
		itemSize > SIZE_MAX / count) {
		return B_BAD_VALUE;
	}
	// Outside a filling this is an ordinary add of a separate field, and the hash passed in is
	// worked out again there.
	if (!fFilling) {
		return AddItems(name, nameLength, type, fixedSize, data, itemSize, count, true, fieldIndex,
						stored);
	}
	const uint8* bytes = (const uint8*)data;
	for (size_t i = 0; i < count; i++) {
		status_t status = CheckItem(type, bytes + i * itemSize, itemSize);
		if (status != B_OK)
			return status;
	}
	if (fFields.size() >= (size_t)INT32_MAX || nameLength > UINT16_MAX)
		throw std::bad_alloc();
	size_t total = itemSize * count;
	// Everything that can fail comes before the field is added.
	ReserveFor(fFields, fFields.size() + 1);
	int32 starts = -1;
	if (!fixedSize && count >= 2) {
		// _Starts takes a field, but the real one is not made yet, so a temporary one fetches the
		// list and its number is handed on.
		Field unlisted;
		unlisted.starts = -1;
		std::vector<size_t>& list = _Starts(unlisted);
		starts = unlisted.starts;
		list.reserve(count);
		for (size_t i = 0; i < count; i++)
			list.push_back(i * itemSize);
	}
	// In place, the source lies further on in the same block, and writing must not run past what
	// is still to be read. With 21 bytes written and 3 of padding, items at 24 or later are
	// accepted and items at 22 give B_ERROR.
	size_t padding = fixedSize ? AlignUp(fData.Size()) - fData.Size() : 0;
	if (fFillingInPlace && fData.Data() + fData.Size() + padding > bytes)
		return B_ERROR;
	// First the name: in place, the items may come down over it.
	uint32 nameOffset = fNames.Append(name, nameLength);
	uint8* region = fData.Grow(padding + total);
	if (padding > 0) {
		memset(region, 0, padding);
		region += padding;
	}
	// In place, source and target can overlap, which memcpy does not allow.
	memmove(region, bytes, total);

	Field field;
	field.nameOffset = nameOffset;
	field.hash = hash;
	field.type = type;
	field.count = (int32)count;
	field.starts = starts;
	field.nameLength = (uint16)nameLength;
	field.fixedSize = fixedSize;
	field.dataOffset = (size_t)(region - fData.Data());
	field.dataSize = total;
	field.dataCapacity = total;
	fFields.push_back(field);
	_CountFilledType(type);
	if (fieldIndex != NULL)
		*fieldIndex = (int32)(fFields.size() - 1);
	if (stored != NULL)
		*stored = region;
	return B_OK;
}

// Fields are counted by runs of one type, so the map is touched when the type changes, not for
// every field. Three fields of one type before another add 3 at once.
void
MessageBody::_StartRun(type_code type)
{
	if (fRunLength > 0)
		fFilledTypes[fRunType] += fRunLength;
	fRunType = type;
	fRunLength = 1;
}

// Adds to a field known by its number, without a name lookup. It also serves during a filling,
// where the index does not exist yet.
status_t
MessageBody::AppendItem(int32 fieldIndex, const void* data, size_t size, uint8** stored)
{
	if (data == NULL)
		return B_BAD_VALUE;
	if (_Aliases(data, size)) {
		std::string copy((const char*)data, size);
		return AppendItem(fieldIndex, copy.data(), size, stored);
	}
	Field* field = &fFields[fieldIndex];
	status_t status = CheckItem(field->type, data, size);
	if (status != B_OK)
		return status;
	if (field->fixedSize && field->dataSize / field->count != size)
		return B_BAD_VALUE;
	if (field->count == INT32_MAX)
		return B_BAD_VALUE;
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2) {
		_CompactData();
		field = &fFields[fieldIndex];
	}

	bool tracksStarts = !field->fixedSize && field->count >= 1;
	if (fFillingInPlace && fData.Data() + fData.Size() > (const uint8*)data)
		return B_ERROR;
	if (tracksStarts)
		ReserveFor(_Starts(*field), (size_t)field->count + 1);
	// In place, the field is the last one and grows in place, up to where the item lies.
	uint8* room = _MakeRoom(*field, size);
	memmove(room, data, size);
	if (tracksStarts) {
		std::vector<size_t>& starts = fItemStarts[field->starts];
		if (field->count == 1)
			starts.push_back(0);
		starts.push_back(field->dataSize);
	}
	field->dataSize += size;
	field->count++;
	if (stored != NULL)
		*stored = room;
	return B_OK;
}

status_t
MessageBody::ReplaceItem(int32 fieldIndex, int32 index, const void* data, size_t size)
{
	// The item may come from this very message, and _MakeRoom or the move of the tail would change
	// it before it is copied.
	if (_Aliases(data, size)) {
		if (size == 0)
			return B_BAD_VALUE;
		std::string copy((const char*)data, size);
		return ReplaceItem(fieldIndex, index, copy.data(), size);
	}
	Field& field = fFields[fieldIndex];
	status_t status = CheckItem(field.type, data, size);
	if (status != B_OK)
		return status;
	if (field.fixedSize) {
		if (size != field.dataSize / field.count)
			return B_BAD_VALUE;
		// All items have the same size, so nothing else in the region moves.
		memcpy(fData.Data() + field.dataOffset + (size_t)index * size, data, size);
		return B_OK;
	}

	const uint8* oldData;
	size_t oldSize;
	ItemAt(field, index, &oldData, &oldSize);
	// The position is kept as a distance from the region, because _MakeRoom may move the region
	// and leave oldData pointing at the old place.
	size_t start = oldData - (fData.Data() + field.dataOffset);
	size_t end = start + oldSize;
	if (size > oldSize)
		_MakeRoom(field, size - oldSize);
	uint8* region = fData.Data() + field.dataOffset;
	// The tail moves before the new item is written, or a longer item would overwrite it. With
	// items of 3, 5 and 4 bytes, putting 9 in place of the 5 moves the last from 8 to 12, and its
	// start becomes 8 - 5 + 9 = 12.
	memmove(region + start + size, region + end, field.dataSize - end);
	memcpy(region + start, data, size);
	field.dataSize = field.dataSize - oldSize + size;
	if (field.count > 1) {
		std::vector<size_t>& starts = fItemStarts[field.starts];
		for (int32 i = index + 1; i < field.count; i++)
			starts[i] = starts[i] - oldSize + size;
	}
	return B_OK;
}

void
MessageBody::RemoveItem(int32 fieldIndex, int32 index)
{
	Field& field = fFields[fieldIndex];
	// Taking the last item removes the field, so no field is left with a count of zero.
	if (field.count <= 1) {
		RemoveField(fieldIndex);
		return;
	}
	const uint8* itemData;
	size_t itemSize;
	ItemAt(field, index, &itemData, &itemSize);
	uint8* region = fData.Data() + field.dataOffset;
	size_t start = itemData - region;
	// The gap is closed at once and the bytes saved stay as spare capacity of the field. Removing
	// the 5 from items of 3, 5 and 4 turns starts 0, 3, 8 into 0, 3.
	memmove(region + start, region + start + itemSize, field.dataSize - start - itemSize);
	field.dataSize -= itemSize;
	field.count--;
	if (!field.fixedSize) {
		std::vector<size_t>& starts = fItemStarts[field.starts];
		starts.erase(starts.begin() + index);
		for (size_t i = index; i < starts.size(); i++)
			starts[i] -= itemSize;
		// Adding to a field with one item puts its start 0 into the list first; a list left here
		// would then hold it twice.
		if (field.count == 1)
			_ReleaseStarts(field);
	}
}

void
MessageBody::RemoveField(int32 fieldIndex)
{
	// The whole capacity becomes dead, spare room included, since the arena keeps the region until
	// it is compacted.
	fDeadDataBytes += fFields[fieldIndex].dataCapacity;
	fDeadNameBytes += fFields[fieldIndex].nameLength + 1;
	_ReleaseStarts(fFields[fieldIndex]);
	if (fDuplicateNames > 0) {
		// Another field of the name may have to take its place in the index.
		fFields.erase(fFields.begin() + fieldIndex);
		_Rebuild();
		return;
	}

	// Every field is in the index when no name repeats.
	auto hashOf = [this](const NameSlot& entry) { return fFields[entry.field].hash; };
	// The slot goes first, while field numbers in the index still match the vector: both the
	// search and hashOf rely on them.
	size_t slot = fNameIndex.Find(fFields[fieldIndex].hash, [fieldIndex](const NameSlot& entry) {
		return entry.field == fieldIndex;
	});
	fNameIndex.RemoveAt(slot, hashOf);

	type_code type = fFields[fieldIndex].type;
	fFields.erase(fFields.begin() + fieldIndex);
	// Later fields move down by one, so after field 2 is removed, field 5 is found as 4. The type
	// lists below get the same correction.
	fNameIndex.ForEachValue([fieldIndex](NameSlot& entry) {
		if (entry.field > fieldIndex)
			entry.field--;
	});
	for (auto& entry : fFieldsByType) {
		std::vector<int32>& ofType = entry.second;
		if (entry.first == type)
			ofType.erase(std::find(ofType.begin(), ofType.end(), fieldIndex));
		for (int32& index : ofType) {
			if (index > fieldIndex)
				index--;
		}
	}
	if (fFieldsByType[type].empty()) {
		// CountFieldsOfType and FieldOfType read the map directly, and the remembered pointer
		// could be to the list erased here.
		fFieldsByType.erase(type);
		fLastTypeList = NULL;
	}
	// Index entries hold name offsets too, so they are made anew if the pool was rewritten.
	if (_CompactIfWasteful())
		_IndexAll(NULL);
}

status_t
MessageBody::RenameField(int32 fieldIndex, const char* name, size_t length)
{
	// The new name may be part of a name in the pool, which Append can move while it reads.
	if (fNames.Contains(name)) {
		std::string copy(name, length);
		return RenameField(fieldIndex, copy.data(), length);
	}
	Field& field = fFields[fieldIndex];
	uint32 offset = fNames.Append(name, length);
	fDeadNameBytes += field.nameLength + 1;
	field.nameOffset = offset;
	field.nameLength = (uint16)length;
	field.hash = _Hash(name, length);
	// The field keeps its place, but the name's hash and offset are new, and a repeat may appear
	// or vanish, so the index is built again.
	_Rebuild();
	return B_OK;
}

void
MessageBody::MakeEmpty()
{
	fFields.clear();
	fItemStarts.clear();
	fFreeStarts.clear();
	fNames.Clear();
	fDeadNameBytes = 0;
	fData.Truncate(0);
	fDeadDataBytes = 0;
	fNameIndex.MakeEmpty();
	fFieldsByType.clear();
	fLastTypeList = NULL;
	fDuplicateNames = 0;
}

void
MessageBody::Reserve(size_t fields, size_t dataBytes, size_t nameBytes)
{
	fFields.reserve(fields);
	fData.Reserve(dataBytes);
	// One byte more for each name, for its NUL.
	fNames.Reserve(nameBytes + fields);
}

int32
MessageBody::_Index(int32 fieldIndex)
{
	const Field& field = fFields[fieldIndex];
	size_t freeSlot;
	int32 first =
		_Lookup(fNames.data() + field.nameOffset, field.nameLength, field.hash, &freeSlot);
	if (first >= 0) {
		// Lookups find the first field of a name.
		fDuplicateNames++;
		return first;
	}
	fNameIndex.PutValue(freeSlot, field.hash, NameSlot{field.nameOffset, fieldIndex});
	return -1;
}

// The index made anew for one field more, the fields read in their order rather than
// the index's.
void
MessageBody::_GrowIndex()
{
	// Called before the new field is in the vector, hence one more than the present size.
	_IndexAll(NULL, false, fFields.size() + 1);
}

// With listTypes, the lists of fields by type are made in the same pass.
void
MessageBody::_IndexAll(std::vector<std::pair<int32, int32>>* repeated, bool listTypes, size_t room)
{
	if (listTypes) {
		fFieldsByType.clear();
		fLastTypeList = NULL;
		// The last run was not yet added, since _StartRun does that when the next run begins. The
		// totals then size each type's list in advance.
		if (fRunLength > 0)
			fFilledTypes[fRunType] += fRunLength;
		for (const auto& entry : fFilledTypes)
			fFieldsByType[entry.first].reserve(entry.second);
		fFilledTypes.clear();
		fRunLength = 0;
	}
	if (fNameIndex.Reset(std::max(room, fFields.size())) != B_OK)
		throw std::bad_alloc();
	// _Index counts the repeats again from zero.
	fDuplicateNames = 0;
	// The slots of the next fields are fetched while this one goes in.
	const size_t kAhead = 8;
	for (size_t i = 0; i < fFields.size(); i++) {
		if (i + kAhead < fFields.size())
			fNameIndex.Prefetch(fFields[i + kAhead].hash);
		int32 first = _Index((int32)i);
		// Fields are taken in order, so the pairs come with rising first numbers: for names a, b,
		// a, a they are (2, 0) and (3, 0).
		if (first >= 0 && repeated != NULL)
			repeated->emplace_back((int32)i, first);
		if (listTypes)
			_FieldsOfType(fFields[i].type).push_back((int32)i);
	}
}

// From here to EndFilling, repeats are not noticed. In place, the arena's size goes back to zero
// while the stored data is still read from its block, so items are packed from the front over
// bytes already used.
void
MessageBody::BeginFilling(bool inPlace)
{
	fFilling = true;
	fFillingInPlace = inPlace;
	if (inPlace)
		fData.Truncate(0);
	fFilledTypes.clear();
	fRunLength = 0;
}

status_t
MessageBody::EndFilling(bool mergeRepeated)
{
	fFilling = false;
	fFillingInPlace = false;
	std::vector<std::pair<int32, int32>> repeated;
	// Without merging, repeated names stay as separate fields and a lookup gives the first.
	_IndexAll(mergeRepeated ? &repeated : NULL, true);
	if (repeated.empty())
		return B_OK;

	// Rare: a name that appears twice. Its later items go to its first field, in order.
	for (const std::pair<int32, int32>& pair : repeated) {
		if (fFields[pair.first].type != fFields[pair.second].type)
			return B_BAD_TYPE;
		for (int32 item = 0; item < fFields[pair.first].count; item++) {
			const uint8* data;
			size_t size;
			ItemAt(fFields[pair.first], item, &data, &size);
			// The item lies in the arena itself, so AppendItem copies it before making room.
			status_t status = AppendItem(pair.second, data, size);
			if (status != B_OK)
				return status;
		}
	}
	// Going from the back keeps the numbers of the pairs still to come valid while fields are
	// erased.
	for (auto pair = repeated.rbegin(); pair != repeated.rend(); pair++) {
		fDeadDataBytes += fFields[pair->first].dataCapacity;
		fDeadNameBytes += fFields[pair->first].nameLength + 1;
		_ReleaseStarts(fFields[pair->first]);
		fFields.erase(fFields.begin() + pair->first);
	}
	_Rebuild();
	return B_OK;
}

void
MessageBody::_Rebuild()
{
	// Compaction comes first, so that the index is built with the final name offsets.
	_CompactIfWasteful();
	fFieldsByType.clear();
	fLastTypeList = NULL;
	for (size_t i = 0; i < fFields.size(); i++)
		fFieldsByType[fFields[i].type].push_back((int32)i);
	_IndexAll(NULL);
}

bool
MessageBody::_CompactIfWasteful()
{
	// Just a move of names is reported: data offsets are kept in the fields alone, while name
	// offsets are in the index as well.
	bool namesMoved = false;
	if (fDeadNameBytes > kCompactThreshold && fDeadNameBytes > fNames.size() / 2) {
		Buffer names;
		if (fDeadNameBytes < fNames.size())
			names.Reserve(fNames.size() - fDeadNameBytes);
		for (Field& field : fFields) {
			uint32 offset = (uint32)names.Size();
			const char* name = fNames.data() + field.nameOffset;
			// The stored length leaves out the NUL, so one byte more is copied; lookups depend on
			// it.
			memcpy(names.Grow(field.nameLength + 1), name, field.nameLength + 1);
			field.nameOffset = offset;
		}
		fNames.Swap(names);
		fDeadNameBytes = 0;
		namesMoved = true;
	}
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2)
		_CompactData();
	return namesMoved;
}

void
MessageBody::_CompactData()
{
	size_t total = 0;
	// The same padding as in the copy below: a variable region of 5 bytes and then a fixed one of
	// 16 need 8 + 16 = 24.
	for (const Field& field : fFields)
		total = (field.fixedSize ? AlignUp(total) : total) + field.dataSize;
	Buffer data;
	// The full size is reserved before any offset changes. The copying then needs no further
	// allocation and cannot stop with some fields pointing into the old arena and some into the
	// new.
	data.Reserve(total);
	for (Field& field : fFields) {
		size_t padding = field.fixedSize ? AlignUp(data.Size()) - data.Size() : 0;
		if (padding > 0)
			memset(data.Grow(padding), 0, padding);
		size_t offset = data.Size();
		if (field.dataSize > 0)
			memcpy(data.Grow(field.dataSize), fData.Data() + field.dataOffset, field.dataSize);
		field.dataOffset = offset;
		// Spare room is dropped, so a field that is not last moves the next time it grows. Lists
		// of starts stay right, as they count from the region.
		field.dataCapacity = field.dataSize;
	}
	fData.Swap(data);
	fDeadDataBytes = 0;
}

} // namespace BPrivate
