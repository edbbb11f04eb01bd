// The writer of flattened string messages. AddString writes each string as a field of one
// item, in the form BMessage::Flatten gives such a field; finishing indexes the names
// and, where a name came again, writes the message once more with the items of its later
// entries moved into its first field.

#include <FlatMessageWriter.h>

#include "MessageFormats.h"

#include <DataIO.h>
#include <FlatMessageReader.h>
#include <LargeBlock.h>
#include <Message.h>
#include <OrderedBytes.h>
#include <TypeConstants.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace BPrivate;
using namespace BPrivate::MessageFormat;

namespace {

// Where a field's data length and name length lie after its flags and type; the count
// comes before the data length, in a field of more than one item.
const size_t kEntryTypeOffset = 1;
const size_t kEntrySizesOffset = 5;

// The largest single-item entry beside its name and string: flags, type, a 4-byte data
// length, the name length, the item's size, its NUL and up to 7 bytes of padding.
const size_t kMaxEntryOverhead = 1 + 4 + 4 + 1 + kR5ItemSizeLength + 1 + (kR5ItemAlignment - 1);

inline uint64
PaddedItemLength(uint64 size)
{
	return (kR5ItemSizeLength + size + kR5ItemAlignment - 1) & ~(uint64)(kR5ItemAlignment - 1);
}

// The bytes of a field's entry of `count` items taking `length` padded bytes.
inline uint64
EntrySize(uint64 count, uint64 length, size_t nameLength)
{
	uint64 lengthBytes = length <= kR5MaxMiniLength ? 1 : 4;
	return 1 + 4 + (count == 1 ? 0 : lengthBytes) + lengthBytes + 1 + nameLength + length;
}

// A single-item entry as AddString left it.
struct Entry {
	const char* name;
	size_t nameLength;
	const uint8* item; // the item's size, bytes and padding
	size_t length;     // of the item with its size and padding
	size_t size;       // of the whole entry
};

inline Entry
EntryAt(const uint8* bytes)
{
	Entry entry;
	bool mini = (bytes[0] & kR5FieldMiniData) != 0;
	size_t lengthBytes = mini ? 1 : 4;
	entry.length =
		mini ? bytes[kEntrySizesOffset] : ReadFlat32(bytes + kEntrySizesOffset, FlatOrder::kLittle);
	entry.nameLength = bytes[kEntrySizesOffset + lengthBytes];
	entry.name = (const char*)bytes + kEntrySizesOffset + lengthBytes + 1;
	entry.item = (const uint8*)entry.name + entry.nameLength;
	entry.size = kEntrySizesOffset + lengthBytes + 1 + entry.nameLength + entry.length;
	return entry;
}

} // namespace

// --- Bytes ---

BFlatMessageWriter::Bytes::~Bytes()
{
	FreeLargeBlock(fData);
}

// A large message's bytes are written once, front to back: they take huge pages, which
// the kernel hands out for a fraction of what as many small fresh pages cost. Blocks are
// not resized in place, so a larger one takes the bytes over.
bool
BFlatMessageWriter::Bytes::_Grow(size_t extra)
{
	if (extra > SIZE_MAX / 2 - fSize)
		return false;
	size_t capacity = std::max(fSize + extra, fCapacity < SIZE_MAX / 4 ? 2 * fCapacity : 0);
	capacity = std::max(capacity, (size_t)4096);
	uint8* data = (uint8*)AllocateLargeBlock(capacity);
	if (data == NULL)
		return false;
	if (fSize > 0)
		memcpy(data, fData, fSize);
	FreeLargeBlock(fData);
	fData = data;
	fCapacity = capacity;
	return true;
}

// --- BFlatMessageWriter ---

BFlatMessageWriter::BFlatMessageWriter(uint32 what)
	: fWhat(what), fStrings(0), fFinished(false), fStatus(B_OK), fSize(0), fIndexed(0),
	  fIndexedStrings(0)
{
}

BFlatMessageWriter::~BFlatMessageWriter()
{
}

uint32
BFlatMessageWriter::What() const
{
	return fWhat;
}

void
BFlatMessageWriter::SetWhat(uint32 what)
{
	fWhat = what;
	fFinished = false;
}

status_t
BFlatMessageWriter::Reserve(size_t strings, size_t textBytes)
{
	size_t header = fEntries.Size() == 0 ? kR5HeaderSize : 0;
	if (strings > (SIZE_MAX / 2) / kMaxEntryOverhead || textBytes > SIZE_MAX / 4)
		return B_NO_MEMORY;
	// The end byte's room is kept after the entries.
	if (!fEntries.Reserve(header + strings * kMaxEntryOverhead + textBytes + 1))
		return B_NO_MEMORY;
	return B_OK;
}

status_t
BFlatMessageWriter::AddString(const char* name, const char* string)
{
	if (name == NULL || string == NULL)
		return B_BAD_VALUE;
	return _Add(name, strlen(name), string, strlen(string));
}

status_t
BFlatMessageWriter::AddString(const char* name, size_t nameLength, const char* string,
							  size_t length)
{
	if (name == NULL || string == NULL)
		return B_BAD_VALUE;
	if (const void* end = memchr(name, '\0', nameLength))
		nameLength = (const char*)end - name;
	if (const void* end = memchr(string, '\0', length))
		length = (const char*)end - string;
	return _Add(name, nameLength, string, length);
}

// The entry of a field that holds this string alone. The item's last eight bytes are
// cleared before its size and bytes go in, which leaves its NUL and padding zero.
status_t
BFlatMessageWriter::_Add(const char* name, size_t nameLength, const char* string, size_t length)
{
	if (nameLength > B_FIELD_NAME_LENGTH)
		return B_BAD_VALUE;
	if (length > SIZE_MAX / 4)
		return B_NO_MEMORY;
	size_t itemLength = (size_t)PaddedItemLength(length + 1);
	bool mini = itemLength <= kR5MaxMiniLength;
	size_t lengthBytes = mini ? 1 : 4;
	size_t header = fEntries.Size() == 0 ? kR5HeaderSize : 0;
	size_t entrySize = kEntrySizesOffset + lengthBytes + 1 + nameLength + itemLength;
	if (!fEntries.Reserve(header + entrySize + 1))
		return B_NO_MEMORY;
	if (header != 0)
		fEntries.Append(header);

	uint8* entry = fEntries.Append(entrySize);
	entry[0] = kR5FieldValid | kR5FieldSingleItem | (mini ? kR5FieldMiniData : 0);
	WriteLittle32(entry + kEntryTypeOffset, B_STRING_TYPE);
	uint8* sizes = entry + kEntrySizesOffset;
	if (mini)
		sizes[0] = (uint8)itemLength;
	else
		WriteLittle32(sizes, (uint32)itemLength);
	sizes[lengthBytes] = (uint8)nameLength;
	uint8* place = sizes + lengthBytes + 1;
	memcpy(place, name, nameLength);
	place += nameLength;
	memset(place + itemLength - 8, 0, 8);
	WriteLittle32(place, (uint32)(length + 1));
	memcpy(place + kR5ItemSizeLength, string, length);

	fStrings++;
	fFinished = false;
	return B_OK;
}

size_t
BFlatMessageWriter::CountStrings() const
{
	return fStrings;
}

ssize_t
BFlatMessageWriter::FlattenedSize() const
{
	status_t status = _Finish();
	return status != B_OK ? status : (ssize_t)fSize;
}

status_t
BFlatMessageWriter::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	const void* data;
	size_t flatSize;
	status_t status = GetFlattened(&data, &flatSize);
	if (status != B_OK)
		return status;
	if ((size_t)size < flatSize)
		return B_BUFFER_OVERFLOW;
	memcpy(buffer, data, flatSize);
	return B_OK;
}

status_t
BFlatMessageWriter::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	const void* data;
	size_t flatSize;
	status_t status = GetFlattened(&data, &flatSize);
	if (status != B_OK)
		return status;
	size_t written = 0;
	status = stream->WriteExactly(data, flatSize, &written);
	if (size != NULL)
		*size = (ssize_t)written;
	return status;
}

status_t
BFlatMessageWriter::GetFlattened(const void** data, size_t* size) const
{
	if (data == NULL || size == NULL)
		return B_BAD_VALUE;
	status_t status = _Finish();
	if (status != B_OK)
		return status;
	*data = fGroups.empty() ? fEntries.Data() : fMerged.Data();
	*size = (size_t)fSize;
	return B_OK;
}

void
BFlatMessageWriter::MakeEmpty()
{
	fEntries.Truncate(0);
	fStrings = 0;
	fFinished = false;
	fIndexed = 0;
	fIndexedStrings = 0;
	fSize = 0;
	fIndex.MakeEmpty();
	fGroups.clear();
	fLater.clear();
	fMerged.Truncate(0);
}

// Indexes the entries added since the last time, then puts the header (and the end byte)
// in place: in the entries themselves while no name came again, else in the merged copy.
status_t
BFlatMessageWriter::_Finish() const
{
	if (fFinished)
		return fStatus;
	status_t status = _Index();
	if (status == B_OK && fSize > (uint64)INT32_MAX)
		status = B_BAD_VALUE;
	if (status == B_OK && fGroups.empty()) {
		if (fEntries.Size() == 0) {
			if (!fEntries.Reserve(kR5MinimumSize))
				return B_NO_MEMORY;
			fEntries.Append(kR5HeaderSize);
		}
		_WriteHeader(fEntries.Data());
		fEntries.Data()[fEntries.Size()] = kR5EndMarker;
	} else if (status == B_OK)
		status = _Merge();
	if (status == B_NO_MEMORY)
		return status;
	fStatus = status;
	fFinished = true;
	return status;
}

// Every entry's name, looked up among the first fields of their names: a new one becomes
// one, a repeated one joins the group of its first field. The message's size follows each
// change of a field's entry; it only grows, so the walk stops once it is more than the
// format holds, which also keeps every count and index within 32 bits.
status_t
BFlatMessageWriter::_Index() const
{
	const uint8* bytes = fEntries.Data();
	size_t end = fEntries.Size();
	if (fIndexed == 0) {
		fIndexed = kR5HeaderSize;
		fSize = kR5MinimumSize;
	}
	auto hashOf = [this, bytes](uint64 first) {
		Entry entry = EntryAt(bytes + _EntryOf(first));
		return BFlatMessageReader::HashName(entry.name, entry.nameLength);
	};
	// Room for as many new names as there are new entries, sized once.
	if (fIndex.Grow(fIndex.CountValues() + (fStrings - fIndexedStrings), hashOf) != B_OK)
		return B_NO_MEMORY;

	// The places of new names are spread over the whole index: the names a few entries
	// ahead are hashed early and their places asked for, so that a large message does not
	// wait for memory at every entry.
	const size_t kAhead = 8;
	struct Ahead {
		size_t offset;
		Entry entry;
		uint32 hash;
	} ahead[kAhead];
	size_t next = fIndexed;
	size_t queued = 0;
	size_t first = 0;
	auto readAhead = [&]() {
		Ahead& slot = ahead[(first + queued) % kAhead];
		slot.offset = next;
		slot.entry = EntryAt(bytes + next);
		slot.hash = BFlatMessageReader::HashName(slot.entry.name, slot.entry.nameLength);
		fIndex.Prefetch(slot.hash);
		next += slot.entry.size;
		queued++;
	};
	while (queued < kAhead - 1 && next < end)
		readAhead();

	try {
		for (; queued > 0; first = (first + 1) % kAhead, queued--) {
			if (next < end && queued < kAhead)
				readAhead();
			const Ahead& current = ahead[first];
			const Entry& entry = current.entry;
			size_t freeSlot;
			size_t slot = fIndex.Find(
				current.hash,
				[&](uint64 value) {
					Entry known = EntryAt(bytes + _EntryOf(value));
					return known.nameLength == entry.nameLength &&
						   memcmp(known.name, entry.name, entry.nameLength) == 0;
				},
				&freeSlot);
			if (slot == fIndex.kNoSlot) {
				fIndex.PutValue(freeSlot, current.hash, current.offset);
				fSize += entry.size;
			} else {
				uint64& known = fIndex.ValueAt(slot);
				if ((known & kGrouped) == 0) {
					Entry firstEntry = EntryAt(bytes + known);
					fGroups.push_back(Group{(size_t)known, 1, firstEntry.length, -1, -1});
					known = kGrouped | (fGroups.size() - 1);
				}
				fLater.push_back(Later{current.offset, -1});
				Group& group = fGroups[known & ~kGrouped];
				int32 later = (int32)fLater.size() - 1;
				if (group.lastLater < 0)
					group.firstLater = later;
				else
					fLater[group.lastLater].next = later;
				group.lastLater = later;
				fSize -= EntrySize(group.count, group.length, entry.nameLength);
				group.count++;
				group.length += entry.length;
				fSize += EntrySize(group.count, group.length, entry.nameLength);
			}
			fIndexed += entry.size;
			fIndexedStrings++;
			if (fSize > (uint64)INT32_MAX)
				return B_BAD_VALUE;
		}
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

// The message with the items of every later entry of a name in the first field of that
// name, and those entries left out: the fields, counts and items BMessage holds after the
// same AddString calls.
status_t
BFlatMessageWriter::_Merge() const
{
	Bytes& merged = fMerged;
	merged.Truncate(0);
	if (!merged.Reserve((size_t)fSize))
		return B_NO_MEMORY;
	std::vector<int32> byEntry;
	try {
		byEntry.resize(fGroups.size());
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	for (size_t i = 0; i < byEntry.size(); i++)
		byEntry[i] = (int32)i;
	std::sort(byEntry.begin(), byEntry.end(),
			  [this](int32 a, int32 b) { return fGroups[a].entry < fGroups[b].entry; });

	_WriteHeader(merged.Append(kR5HeaderSize));
	const uint8* bytes = fEntries.Data();
	size_t nextGroup = 0;
	size_t nextLater = 0;
	for (size_t offset = kR5HeaderSize; offset < fEntries.Size();) {
		Entry entry = EntryAt(bytes + offset);
		// Later entries come in the order of their offsets.
		if (nextLater < fLater.size() && fLater[nextLater].entry == offset) {
			nextLater++;
			offset += entry.size;
			continue;
		}
		if (nextGroup == byEntry.size() || fGroups[byEntry[nextGroup]].entry != offset) {
			memcpy(merged.Append(entry.size), bytes + offset, entry.size);
			offset += entry.size;
			continue;
		}
		const Group& group = fGroups[byEntry[nextGroup++]];
		bool mini = group.length <= kR5MaxMiniLength;
		uint8* header = merged.Append(kEntrySizesOffset);
		header[0] = kR5FieldValid | (mini ? kR5FieldMiniData : 0);
		WriteLittle32(header + kEntryTypeOffset, B_STRING_TYPE);
		if (mini) {
			uint8* sizes = merged.Append(2);
			sizes[0] = (uint8)group.count;
			sizes[1] = (uint8)group.length;
		} else {
			uint8* sizes = merged.Append(8);
			WriteLittle32(sizes, (uint32)group.count);
			WriteLittle32(sizes + 4, (uint32)group.length);
		}
		*merged.Append(1) = (uint8)entry.nameLength;
		memcpy(merged.Append(entry.nameLength), entry.name, entry.nameLength);
		memcpy(merged.Append(entry.length), entry.item, entry.length);
		for (int32 later = group.firstLater; later >= 0; later = fLater[later].next) {
			Entry item = EntryAt(bytes + fLater[later].entry);
			memcpy(merged.Append(item.length), item.item, item.length);
		}
		offset += entry.size;
	}
	*merged.Append(1) = kR5EndMarker;
	return B_OK;
}

void
BFlatMessageWriter::_WriteHeader(uint8* header) const
{
	WriteLittle32(header, kR5MagicLittle);
	WriteLittle32(header + kR5SizeOffset, (uint32)fSize);
	WriteLittle32(header + kR5WhatOffset, fWhat);
	header[kR5FlagsOffset] = kR5MessageValid;
	WriteLittle32(header + kR5ChecksumOffset,
				  FlatChecksum(header + kR5ChecksumStart, kR5HeaderSize - kR5ChecksumStart));
}
