// Walking a flattened message in place. Every check here is one that BMessage::Unflatten
// makes (it reads through this walker), so both refuse the same bytes with the same
// status: each size and count is held against the bytes really there before anything
// is read, names must be whole and free of NUL bytes, items must not be empty, string
// items must end in their NUL, and variable-size items must make up their field exactly.
//
// 'FOB1' and 'FOB2' are read front to back. 'HMF1' keeps one header per field and the
// fields' regions (name, then items) in a data area; regions must lie in that area
// without overlapping. Writers lay them out in ascending order, which the walk checks as
// it goes; only regions out of order are gathered and sorted.

#include "FlatMessageReader.h"

#include "MessageByteOrder.h"
#include "MessageFlattening.h"
#include "MessageFormats.h"

#include <TypeConstants.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/auxv.h>
#include <vector>

using namespace BPrivate;
using namespace BPrivate::MessageFormat;

namespace {

enum : uint8 { kNoFormat, kR5Format, kHaikuFormat, kDanoFormat };

// Every entry of every format takes at least this many bytes.
const size_t kMinimumEntrySize = 8;

inline uint64
Align8(uint64 value)
{
	return (value + 7) & ~(uint64)7;
}

bool
IsFixedSizeType(type_code type)
{
	switch (type) {
	case B_INT8_TYPE:
	case B_UINT8_TYPE:
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_BOOL_TYPE:
	case B_FLOAT_TYPE:
	case B_DOUBLE_TYPE:
	case B_POINT_TYPE:
	case B_RECT_TYPE:
	case B_SIZE_TYPE:
	case B_RGB_COLOR_TYPE:
	case B_RGB_32_BIT_TYPE:
	case B_ALIGNMENT_TYPE:
	case B_POINTER_TYPE:
	case B_MESSENGER_TYPE:
		return true;
	default:
		return false;
	}
}

// An item as a string field needs it: not empty (no item is), ending in its NUL.
inline bool
ItemIsSound(type_code type, const uint8* item, size_t size)
{
	return size > 0 && (type != B_STRING_TYPE || item[size - 1] == '\0');
}

// Fixed-size items back to back: count of them in size bytes, each sound.
bool
FixedItemsAreSound(flat_field* field, const uint8* items, size_t size)
{
	if (size % (size_t)field->count != 0)
		return false;
	size_t itemSize = size / (size_t)field->count;
	if (field->type == B_STRING_TYPE) {
		for (size_t at = 0; at < size; at += itemSize) {
			if (!ItemIsSound(field->type, items + at, itemSize))
				return false;
		}
	} else if (itemSize == 0) {
		return false;
	}
	field->itemSize = itemSize;
	field->_items = items;
	field->_itemsSize = size;
	field->_layout = kFlatItemsFixed;
	return true;
}

// The first item and the common size, as the variable-size walks below find them.
inline void
NoteItem(flat_field* field, int32 item, const uint8* bytes, size_t size)
{
	if (item == 0) {
		field->itemSize = size;
		if (field->type == B_STRING_TYPE) {
			field->string = (const char*)bytes;
			field->stringLength = size - 1;
		}
	} else if (field->itemSize != size) {
		field->itemSize = 0;
	}
}

void
StartField(flat_field* field, const uint8* name, size_t nameLength, uint32 hash, type_code type,
		   uint32 count, bool fixedSize, bool swapped)
{
	field->name = (const char*)name;
	field->nameLength = nameLength;
	field->nameHash = hash;
	field->type = type;
	field->count = (int32)count;
	field->fixedSize = fixedSize;
	field->itemSize = 0;
	field->string = NULL;
	field->stringLength = 0;
	field->_items = NULL;
	field->_itemsSize = 0;
	field->_layout = kFlatItemsFixed;
	field->_swapped = swapped;
}

struct Region {
	uint64 start;
	uint64 end;
};

} // namespace

// A name of length bytes with no NUL among them; its hash in *hash.
inline bool
BFlatMessageReader::_ScanName(uint64 seed, const uint8* name, size_t length, uint32* hash)
{
	bool hasNul;
	*hash = _HashScan<true>(seed, (const char*)name, length, &hasNul);
	return !hasNul;
}

BFlatMessageReader::BFlatMessageReader(const void* data, size_t size)
	: fData((const uint8*)data), fSize(0), fPosition(0), fEnd(0), fStatus(B_BAD_VALUE), fWhat(0),
	  fFormat(kNoFormat), fBigEndian(false), fFieldCount(0), fFieldIndex(0), fDataSize(0),
	  fRegionsEnd(0), fRegionsChecked(false), fSeed(_HashSeed())
{
	if (fData == NULL || size < 4)
		return;
	uint32 magic = ReadFlat32(fData, FlatOrder::kLittle);
	switch (magic) {
	case kR5MagicLittle:
	case kR5MagicBig: {
		if (size < kR5HeaderSize)
			return;
		fBigEndian = magic == kR5MagicBig;
		FlatOrder order = fBigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
		int32 declared = (int32)ReadFlat32(fData + kR5SizeOffset, order);
		if (declared < (int32)kR5MinimumSize || (size_t)declared > size)
			return;
		fSize = (size_t)declared;
		if (fData[fSize - 1] != kR5EndMarker)
			return;
		// Fields run up to the end byte, after the optional target and reply blocks.
		uint8 flags = fData[kR5FlagsOffset];
		fPosition = kR5HeaderSize;
		fEnd = fSize - 1;
		if ((flags & kR5MessageHasTarget) != 0)
			fPosition += kR5TargetSize;
		if ((flags & kR5MessageHasReply) != 0)
			fPosition += kR5ReplySize;
		if (fPosition > fEnd)
			return;
		fWhat = ReadFlat32(fData + kR5WhatOffset, order);
		fFormat = kR5Format;
		break;
	}
	case kHaikuMagic: {
		if (size < kHaikuHeaderSize)
			return;
		uint32 flags = ReadFlat32(fData + kHaikuFlagsOffset, FlatOrder::kLittle);
		if ((flags & kHaikuMessageValid) == 0)
			return;
		fDataSize = ReadFlat32(fData + kHaikuDataSizeOffset, FlatOrder::kLittle);
		fFieldCount = ReadFlat32(fData + kHaikuFieldCountOffset, FlatOrder::kLittle);
		uint64 total =
			kHaikuHeaderSize + (uint64)fFieldCount * kHaikuFieldHeaderSize + (uint64)fDataSize;
		if (total > size)
			return;
		fSize = (size_t)total;
		fWhat = ReadFlat32(fData + kHaikuWhatOffset, FlatOrder::kLittle);
		fFormat = kHaikuFormat;
		break;
	}
	case kDanoMagicLittle:
	case kDanoMagicBig: {
		if (size < kDanoHeaderSize)
			return;
		fBigEndian = magic == kDanoMagicBig;
		FlatOrder order = fBigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
		int32 declared = (int32)ReadFlat32(fData + kDanoSizeOffset, order);
		if (declared < (int32)kDanoHeaderSize || (size_t)declared > size)
			return;
		fSize = (size_t)declared;
		fPosition = kDanoHeaderSize;
		fEnd = fSize;
		fWhat = ReadFlat32(fData + kDanoWhatOffset, order);
		fFormat = kDanoFormat;
		break;
	}
	default:
		// Also 'HMF1' from a big-endian host, which no release reads.
		fStatus = B_NOT_A_MESSAGE;
		return;
	}
	fStatus = B_OK;
}

status_t
BFlatMessageReader::InitCheck() const
{
	return fFormat == kNoFormat ? fStatus : B_OK;
}

uint32
BFlatMessageReader::What() const
{
	return fWhat;
}

size_t
BFlatMessageReader::MessageSize() const
{
	return fSize;
}

bool
BFlatMessageReader::MergesRepeatedNames() const
{
	return fFormat == kR5Format || fFormat == kDanoFormat;
}

size_t
BFlatMessageReader::MaxFieldCount() const
{
	if (fFormat == kHaikuFormat)
		return fFieldCount;
	return fEnd > fPosition ? (fEnd - fPosition) / kMinimumEntrySize : 0;
}

size_t
BFlatMessageReader::CountFields(size_t* nameBytes) const
{
	size_t fields = 0;
	*nameBytes = 0;
	if (fStatus != B_OK)
		return 0;
	FlatOrder order = fBigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
	if (fFormat == kHaikuFormat) {
		const uint8* headers = fData + kHaikuHeaderSize;
		for (uint32 i = fFieldIndex; i < fFieldCount; i++) {
			*nameBytes += ReadFlat16(headers + (size_t)i * kHaikuFieldHeaderSize +
										 kHaikuFieldNameLengthOffset,
									 FlatOrder::kLittle);
		}
		return fFieldCount - fFieldIndex;
	}
	size_t position = fPosition;
	while (position < fEnd) {
		size_t available = fEnd - position;
		const uint8* entry = fData + position;
		if (fFormat == kR5Format) {
			uint8 flags = entry[0];
			if ((flags & kR5FieldValid) == 0)
				break;
			size_t sizeLength = (flags & kR5FieldMiniData) != 0 ? 1 : 4;
			size_t headerSize =
				1 + 4 + ((flags & kR5FieldSingleItem) != 0 ? 0 : sizeLength) + sizeLength + 1;
			if (available < headerSize)
				break;
			const uint8* lengthBytes = entry + headerSize - 1 - sizeLength;
			uint64 length = sizeLength == 1 ? lengthBytes[0] : ReadFlat32(lengthBytes, order);
			uint64 nameLength = entry[headerSize - 1];
			if (available - headerSize < nameLength + length)
				break;
			position += headerSize + nameLength + length;
			*nameBytes += nameLength;
			fields++;
		} else {
			if (available < kDanoSectionHeaderSize)
				break;
			uint32 code = ReadFlat32(entry, order);
			uint64 sectionSize = ReadFlat32(entry + 4, order);
			if (code == kDanoEnd || sectionSize < kDanoSectionHeaderSize ||
				Align8(sectionSize) > available) {
				break;
			}
			if ((code == kDanoSingleItem || code == kDanoFixedArray ||
				 code == kDanoVariableArray) &&
				sectionSize > kDanoSectionHeaderSize + kDanoNameLengthOffset) {
				*nameBytes += entry[kDanoSectionHeaderSize + kDanoNameLengthOffset];
				fields++;
			}
			position += Align8(sectionSize);
		}
	}
	return fields;
}

// One field of a single item at position, as both fast walks read it: true with its parts
// for a well-formed one whose string (if it is one) ends with a NUL and whose name is
// right; false for anything else, which the one-field walk reads and tells about. Inline
// in each walk, so that a byte order known there is a constant here.
struct BFlatMessageReader::_R5Entry {
	const uint8* name;
	size_t nameLength;
	uint32 hash;
	type_code type;
	const uint8* items;
	size_t itemsSize;
	uint32 size;
	size_t entrySize;
};

inline __attribute__((always_inline)) bool
BFlatMessageReader::_ReadR5Entry(const uint8* data, size_t end, uint64 seed, bool bigEndian,
								 size_t position, _R5Entry* entry)
{
	if (position >= end)
		return false;
	const uint8* bytes = data + position;
	size_t available = end - position;
	uint8 flags = bytes[0];
	if ((flags & ~kR5FieldMiniData) != (kR5FieldValid | kR5FieldSingleItem))
		return false;
	FlatOrder order = bigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
	size_t headerSize = (flags & kR5FieldMiniData) != 0 ? 7 : 10;
	if (available < headerSize)
		return false;
	type_code type = ReadFlat32(bytes + 1, order);
	size_t length = headerSize == 7 ? bytes[5] : ReadFlat32(bytes + 5, order);
	size_t nameLength = bytes[headerSize - 1];
	const uint8* name = bytes + headerSize;
	const uint8* items = name + nameLength;
	if (length < kR5ItemAlignment || length > (uint32)INT32_MAX ||
		available - headerSize < nameLength + length) {
		return false;
	}
	uint32 size = ReadFlat32(items, order);
	const uint8* item = items + kR5ItemSizeLength;
	uint32 hash;
	if (size == 0 || size > (uint32)INT32_MAX ||
		Align8(kR5ItemSizeLength + (size_t)size) != length ||
		(type == B_STRING_TYPE && item[size - 1] != '\0') ||
		!_ScanName(seed, name, nameLength, &hash)) {
		return false;
	}
	*entry = _R5Entry{name,  nameLength, hash, type,
					  items, length,     size, headerSize + nameLength + length};
	return true;
}

// The entry of a language, one variable-size item, read straight through from
// *position, which it moves on; false for anything else and anything amiss, which
// _NextR5 reads and tells about. Its state comes in as values, so that a loop over it
// keeps the position in a register.
inline __attribute__((always_inline)) bool
BFlatMessageReader::_NextR5Single(const uint8* data, size_t end, uint64 seed, bool bigEndian,
								  size_t* position, flat_field* field)
{
	_R5Entry entry;
	if (!_ReadR5Entry(data, end, seed, bigEndian, *position, &entry))
		return false;
	StartField(field, entry.name, entry.nameLength, entry.hash, entry.type, 1, false,
			   bigEndian != (kHostFlatOrder == FlatOrder::kBig));
	field->itemSize = entry.size;
	if (entry.type == B_STRING_TYPE) {
		field->string = (const char*)entry.items + kR5ItemSizeLength;
		field->stringLength = entry.size - 1;
	}
	field->_items = entry.items;
	field->_itemsSize = entry.itemsSize;
	field->_layout = kFlatItemsR5;
	*position += entry.entrySize;
	return true;
}

status_t
BFlatMessageReader::GetNextFields(flat_field* fields, size_t count, size_t* read)
{
	size_t done = 0;
	if (fFormat == kR5Format && fStatus == B_OK) {
		size_t position = fPosition;
		const uint8* data = fData;
		size_t end = fEnd;
		uint64 seed = fSeed;
		bool bigEndian = fBigEndian;
		while (done < count && _NextR5Single(data, end, seed, bigEndian, &position, &fields[done]))
			done++;
		fPosition = position;
	}
	status_t status = B_OK;
	while (done < count && (status = GetNextField(&fields[done])) == B_OK)
		done++;
	*read = done;
	return status;
}

// _NextR5Single for GetNextStrings: the same entries, the same checks, the field in short.
// The byte order is a constant of each instance, and the few numbers are stored once.
template <bool BigEndian>
inline __attribute__((always_inline)) bool
BFlatMessageReader::_NextR5String(const uint8* data, size_t end, uint64 seed, size_t* position,
								  flat_string* field)
{
	_R5Entry entry;
	if (!_ReadR5Entry(data, end, seed, BigEndian, *position, &entry))
		return false;
	bool isString = entry.type == B_STRING_TYPE;
	field->name = (const char*)entry.name;
	field->string = isString ? (const char*)entry.items + kR5ItemSizeLength : NULL;
	field->nameLength = (uint32)entry.nameLength;
	field->nameHash = entry.hash;
	field->stringSize = isString ? entry.size : 0;
	field->swapped = BigEndian != (kHostFlatOrder == FlatOrder::kBig);
	*position += entry.entrySize;
	return true;
}

template <bool BigEndian>
size_t
BFlatMessageReader::_NextR5Strings(flat_string* fields, size_t count)
{
	size_t done = 0;
	size_t position = fPosition;
	const uint8* data = fData;
	size_t end = fEnd;
	uint64 seed = fSeed;
	while (done < count && _NextR5String<BigEndian>(data, end, seed, &position, &fields[done]))
		done++;
	fPosition = position;
	return done;
}

status_t
BFlatMessageReader::GetNextStrings(flat_string* fields, size_t count, size_t* read)
{
	size_t done = 0;
	if (fFormat == kR5Format && fStatus == B_OK)
		done =
			fBigEndian ? _NextR5Strings<true>(fields, count) : _NextR5Strings<false>(fields, count);
	status_t status = B_OK;
	flat_field field;
	while (done < count && (status = GetNextField(&field)) == B_OK) {
		flat_string& entry = fields[done++];
		entry.name = field.name;
		entry.string = field.string;
		entry.nameLength = (uint32)field.nameLength;
		entry.nameHash = field.nameHash;
		entry.stringSize = field.string != NULL ? (uint32)(field.stringLength + 1) : 0;
		entry.swapped = field._swapped;
	}
	*read = done;
	return status;
}

status_t
BFlatMessageReader::GetNextField(flat_field* field)
{
	if (fStatus != B_OK)
		return fStatus;
	switch (fFormat) {
	case kR5Format:
		return _NextR5Single(fData, fEnd, fSeed, fBigEndian, &fPosition, field) ? B_OK
																				: _NextR5(field);
	case kHaikuFormat:
		return _NextHaiku(field);
	default:
		return _NextDano(field);
	}
}

status_t
BFlatMessageReader::GetNextStringField(flat_field* field)
{
	status_t status;
	while ((status = GetNextField(field)) == B_OK && field->type != B_STRING_TYPE) {
	}
	return status;
}

// Drawn once a process, so that names cannot be chosen in advance to share one hash and
// turn an index of them into a list.
uint64
BFlatMessageReader::_DrawHashSeed()
{
	uint64 seed = 0;
	const void* random = (const void*)getauxval(AT_RANDOM);
	if (random != NULL)
		memcpy(&seed, random, sizeof(seed));
	else
		seed = (uint64)time(NULL) * 0x9E3779B97F4A7C15ULL;
	return seed;
}

status_t
BFlatMessageReader::RepeatedNameStatus(const flat_field& first, const flat_field& later)
{
	if (later.type != first.type)
		return B_BAD_TYPE;
	// Both counts together stay below INT32_MAX: every item takes a byte of a message
	// whose size is an int32.
	if (first.fixedSize && later.itemSize != first.itemSize)
		return B_BAD_VALUE;
	return B_OK;
}

status_t
BFlatMessageReader::_Fail(status_t status)
{
	fStatus = status;
	return status;
}

// A field entry: flags, type, the count (unless a single item), the data length (one byte
// each with mini data), the name's length and bytes, then the data. The flags tell how
// long the fixed part is, so that it is checked against the bytes once.
status_t
BFlatMessageReader::_NextR5(flat_field* field)
{
	if (fPosition >= fEnd)
		return _Fail(B_ENTRY_NOT_FOUND);
	const uint8* entry = fData + fPosition;
	size_t available = fEnd - fPosition;
	uint8 flags = entry[0];
	FlatOrder order = fBigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
	// The end byte anywhere but at the declared end is an error.
	if ((flags & kR5FieldValid) == 0)
		return _Fail(B_BAD_VALUE);
	bool mini = (flags & kR5FieldMiniData) != 0;
	bool single = (flags & kR5FieldSingleItem) != 0;
	size_t sizeLength = mini ? 1 : 4;
	size_t headerSize = 1 + 4 + (single ? 0 : sizeLength) + sizeLength + 1;
	if (available < headerSize)
		return _Fail(B_BAD_VALUE);
	type_code type = ReadFlat32(entry + 1, order);
	const uint8* sizes = entry + 5;
	uint32 count = 1;
	if (!single) {
		count = mini ? sizes[0] : ReadFlat32(sizes, order);
		sizes += sizeLength;
	}
	uint32 length = mini ? sizes[0] : ReadFlat32(sizes, order);
	uint8 nameLength = sizes[sizeLength];
	const uint8* name = entry + headerSize;
	available -= headerSize;
	if (available < nameLength || available - nameLength < length)
		return _Fail(B_BAD_VALUE);
	const uint8* data = name + nameLength;
	uint32 hash;
	if (count == 0 || count > (uint32)INT32_MAX || length == 0 || length > (uint32)INT32_MAX ||
		!_ScanName(fSeed, name, nameLength, &hash)) {
		return _Fail(B_BAD_VALUE);
	}

	bool fixedSize = (flags & kR5FieldFixedSize) != 0;
	StartField(field, name, nameLength, hash, type, count, fixedSize, order != kHostFlatOrder);
	if (fixedSize) {
		if (!FixedItemsAreSound(field, data, length))
			return _Fail(B_BAD_VALUE);
		if (type == B_STRING_TYPE) {
			field->string = (const char*)data;
			field->stringLength = field->itemSize - 1;
		}
	} else if (count == 1) {
		// The common entry, a single item, the loop below unrolled: the size, the bytes,
		// the padding, exactly the data length.
		uint32 size = length >= kR5ItemAlignment ? ReadFlat32(data, order) : 0;
		const uint8* bytes = data + kR5ItemSizeLength;
		if (size == 0 || size > (uint32)INT32_MAX ||
			Align8(kR5ItemSizeLength + (size_t)size) != length || !ItemIsSound(type, bytes, size)) {
			return _Fail(B_BAD_VALUE);
		}
		field->itemSize = size;
		if (type == B_STRING_TYPE) {
			field->string = (const char*)bytes;
			field->stringLength = size - 1;
		}
		field->_items = data;
		field->_itemsSize = length;
		field->_layout = kFlatItemsR5;
	} else {
		// Each item is an int32 size, the bytes and padding to a multiple of 8 counted
		// from the size; together they make up the data length exactly.
		if (count > length / kR5ItemAlignment)
			return _Fail(B_BAD_VALUE);
		const uint8* item = data;
		const uint8* end = data + length;
		for (uint32 index = 0; index < count; index++) {
			if ((size_t)(end - item) < kR5ItemSizeLength)
				return _Fail(B_BAD_VALUE);
			uint32 size = ReadFlat32(item, order);
			if (size == 0 || size > (uint32)INT32_MAX)
				return _Fail(B_BAD_VALUE);
			size_t slot = Align8(kR5ItemSizeLength + (size_t)size) - kR5ItemSizeLength;
			const uint8* bytes = item + kR5ItemSizeLength;
			if ((size_t)(end - bytes) < slot || !ItemIsSound(type, bytes, size))
				return _Fail(B_BAD_VALUE);
			NoteItem(field, (int32)index, bytes, size);
			item = bytes + slot;
		}
		if (item != end)
			return _Fail(B_BAD_VALUE);
		field->_items = data;
		field->_itemsSize = length;
		field->_layout = kFlatItemsR5;
	}
	fPosition += headerSize + nameLength + length;
	return B_OK;
}

// The regions of all fields, sorted, must not overlap; asked only when they do not come
// in ascending order.
status_t
BFlatMessageReader::_CheckHaikuRegions()
{
	std::vector<Region> regions;
	try {
		regions.resize(fFieldCount);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	const uint8* headers = fData + kHaikuHeaderSize;
	for (uint32 i = 0; i < fFieldCount; i++) {
		const uint8* header = headers + (size_t)i * kHaikuFieldHeaderSize;
		uint64 nameLength = ReadFlat16(header + kHaikuFieldNameLengthOffset, FlatOrder::kLittle);
		uint64 itemsSize = ReadFlat32(header + kHaikuFieldItemsSizeOffset, FlatOrder::kLittle);
		uint64 offset = ReadFlat32(header + kHaikuFieldRegionOffset, FlatOrder::kLittle);
		regions[i] = Region{offset, offset + nameLength + itemsSize};
	}
	std::sort(regions.begin(), regions.end(),
			  [](const Region& a, const Region& b) { return a.start < b.start; });
	for (size_t i = 1; i < regions.size(); i++) {
		if (regions[i].start < regions[i - 1].end)
			return B_BAD_VALUE;
	}
	fRegionsChecked = true;
	return B_OK;
}

// A field header, then its region in the data area: the name with its NUL, the items.
status_t
BFlatMessageReader::_NextHaiku(flat_field* field)
{
	if (fFieldIndex >= fFieldCount)
		return _Fail(B_ENTRY_NOT_FOUND);
	const uint8* header = fData + kHaikuHeaderSize + (size_t)fFieldIndex * kHaikuFieldHeaderSize;
	const uint8* area = fData + kHaikuHeaderSize + (size_t)fFieldCount * kHaikuFieldHeaderSize;
	uint16 flags = ReadFlat16(header + kHaikuFieldFlagsOffset, FlatOrder::kLittle);
	uint16 nameLength = ReadFlat16(header + kHaikuFieldNameLengthOffset, FlatOrder::kLittle);
	type_code type = ReadFlat32(header + kHaikuFieldTypeOffset, FlatOrder::kLittle);
	uint32 count = ReadFlat32(header + kHaikuFieldItemCountOffset, FlatOrder::kLittle);
	uint32 itemsSize = ReadFlat32(header + kHaikuFieldItemsSizeOffset, FlatOrder::kLittle);
	uint32 offset = ReadFlat32(header + kHaikuFieldRegionOffset, FlatOrder::kLittle);

	uint64 end = (uint64)offset + nameLength + itemsSize;
	if (end > fDataSize)
		return _Fail(B_BAD_VALUE);
	if (!fRegionsChecked) {
		if (offset >= fRegionsEnd) {
			fRegionsEnd = end;
		} else {
			status_t status = _CheckHaikuRegions();
			if (status != B_OK)
				return _Fail(status);
		}
	}

	// The name length counts the NUL, which must end the name and be its only one.
	const uint8* name = area + offset;
	uint32 hash;
	if (nameLength == 0 || name[nameLength - 1] != '\0' ||
		!_ScanName(fSeed, name, nameLength - 1, &hash))
		return _Fail(B_BAD_VALUE);
	if (count == 0 || count > (uint32)INT32_MAX || itemsSize == 0)
		return _Fail(B_BAD_VALUE);

	const uint8* items = name + nameLength;
	bool fixedSize = (flags & kHaikuFieldFixedSize) != 0;
	StartField(field, name, nameLength - 1, hash, type, count, fixedSize,
			   kHostFlatOrder != FlatOrder::kLittle);
	if (fixedSize) {
		if (!FixedItemsAreSound(field, items, itemsSize))
			return _Fail(B_BAD_VALUE);
		if (type == B_STRING_TYPE) {
			field->string = (const char*)items;
			field->stringLength = field->itemSize - 1;
		}
	} else {
		// Each item is a uint32 size and the bytes, without padding.
		if (count > itemsSize / (kHaikuItemSizeLength + 1))
			return _Fail(B_BAD_VALUE);
		FlatReader in(items, itemsSize, FlatOrder::kLittle);
		for (uint32 item = 0; item < count; item++) {
			uint32 size;
			const uint8* bytes;
			if (!in.Read32(&size) || size == 0 || !in.ReadBytes(size, &bytes) ||
				!ItemIsSound(type, bytes, size)) {
				return _Fail(B_BAD_VALUE);
			}
			NoteItem(field, (int32)item, bytes, size);
		}
		if (in.Remaining() != 0)
			return _Fail(B_BAD_VALUE);
		field->_items = items;
		field->_itemsSize = itemsSize;
		field->_layout = kFlatItemsHaiku;
	}
	fFieldIndex++;
	return B_OK;
}

// Sections: a code, a size that counts its own 8-byte header, and a body; the next one
// starts at the size rounded up to 8. Three kinds carry a field, each starting with the
// type, one int32 (an item size, or padding), the name's length and the name with its
// NUL, and then the rest at the next multiple of 8: a single item, a fixed-size array,
// or a variable-size array. Other sections are passed over; the end section ends.
status_t
BFlatMessageReader::_NextDano(flat_field* field)
{
	FlatOrder order = fBigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
	for (;;) {
		if (fPosition >= fEnd)
			return _Fail(B_ENTRY_NOT_FOUND);
		if (fEnd - fPosition < kDanoSectionHeaderSize)
			return _Fail(B_BAD_VALUE);
		uint32 code = ReadFlat32(fData + fPosition, order);
		uint32 sectionSize = ReadFlat32(fData + fPosition + 4, order);
		if (sectionSize < kDanoSectionHeaderSize || Align8(sectionSize) > fEnd - fPosition)
			return _Fail(B_BAD_VALUE);
		if (code == kDanoEnd)
			return _Fail(B_ENTRY_NOT_FOUND);
		const uint8* body = fData + fPosition + kDanoSectionHeaderSize;
		size_t size = sectionSize - kDanoSectionHeaderSize;
		fPosition += Align8(sectionSize);
		if (code != kDanoSingleItem && code != kDanoFixedArray && code != kDanoVariableArray)
			continue;

		if (size < kDanoNameOffset)
			return _Fail(B_BAD_VALUE);
		type_code type = ReadFlat32(body, order);
		uint32 value = ReadFlat32(body + 4, order);
		size_t nameLength = body[kDanoNameLengthOffset];
		const uint8* name = body + kDanoNameOffset;
		size_t nameEnd = kDanoNameOffset + nameLength + 1;
		uint32 hash;
		if (nameEnd > size || name[nameLength] != '\0' ||
			!_ScanName(fSeed, name, nameLength, &hash))
			return _Fail(B_BAD_VALUE);
		size_t restStart = Align8(nameEnd);
		if (restStart > size)
			return _Fail(B_BAD_VALUE);
		const uint8* rest = body + restStart;
		size_t restSize = size - restStart;
		bool swapped = order != kHostFlatOrder;

		if (code == kDanoSingleItem) {
			// Numeric and geometric types make fixed-size fields, as adding them one by
			// one would; others variable-size.
			if (value == 0 || value > restSize || !ItemIsSound(type, rest, value))
				return _Fail(B_BAD_VALUE);
			StartField(field, name, nameLength, hash, type, 1, IsFixedSizeType(type), swapped);
			NoteItem(field, 0, rest, value);
			field->_items = rest;
			field->_itemsSize = value;
			return B_OK;
		}

		if (restSize < kDanoArrayHeaderSize)
			return _Fail(B_BAD_VALUE);
		uint32 count = ReadFlat32(rest, order);
		const uint8* items = rest + kDanoArrayHeaderSize;
		uint64 available = restSize - kDanoArrayHeaderSize;
		if (code == kDanoFixedArray) {
			if (value == 0 || count == 0 || count > (uint32)INT32_MAX ||
				(uint64)value * count > available) {
				return _Fail(B_BAD_VALUE);
			}
			StartField(field, name, nameLength, hash, type, count, true, swapped);
			if (!FixedItemsAreSound(field, items, (size_t)value * count))
				return _Fail(B_BAD_VALUE);
			if (type == B_STRING_TYPE) {
				field->string = (const char*)items;
				field->stringLength = value - 1;
			}
			return B_OK;
		}

		// Items lie one after another, each from the previous one's end rounded up to 8;
		// a table of end offsets follows them. The total is the padded size of all items.
		uint32 total = ReadFlat32(rest + 4, order);
		if (count == 0 || count > (uint32)INT32_MAX ||
			(uint64)total + (uint64)count * 4 > available)
			return _Fail(B_BAD_VALUE);
		const uint8* ends = items + total;
		StartField(field, name, nameLength, hash, type, count, false, swapped);
		uint64 start = 0;
		uint64 end = 0;
		for (uint32 item = 0; item < count; item++) {
			end = ReadFlat32(ends + (size_t)item * 4, order);
			if (end <= start || end > total || !ItemIsSound(type, items + start, end - start))
				return _Fail(B_BAD_VALUE);
			NoteItem(field, (int32)item, items + start, (size_t)(end - start));
			start = Align8(end);
		}
		if (Align8(end) != total)
			return _Fail(B_BAD_VALUE);
		field->_items = items;
		field->_itemsSize = total;
		field->_layout = kFlatItemsDano;
		return B_OK;
	}
}
