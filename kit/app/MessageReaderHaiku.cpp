// The 'HMF1' reader: a 68-byte header, one 24-byte header per field, then the data area
// in which each field owns a region (its name with NUL, then its items). Little endian
// only, as every writer of the format has been.
//
// The header's hash table and the fields' bucket links are not used: the body indexes
// names itself. Two fields of one name stay two fields, as the format allows; lookups
// find the first.

#include "MessageFlattening.h"

#include "MessageBody.h"
#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace BPrivate {

using namespace MessageFormat;

namespace {

struct Region {
	uint64 start;
	uint64 end;
};

} // namespace

// Regions must lie inside the data area without overlapping.
static bool
RegionsAreSound(std::vector<Region>& regions)
{
	bool ascending = true;
	for (size_t i = 1; i < regions.size() && ascending; i++)
		ascending = regions[i].start >= regions[i - 1].start;
	if (!ascending) {
		std::sort(regions.begin(), regions.end(),
				  [](const Region& a, const Region& b) { return a.start < b.start; });
	}
	for (size_t i = 1; i < regions.size(); i++) {
		if (regions[i].start < regions[i - 1].end)
			return false;
	}
	return true;
}

static status_t
ReadVariableItems(const uint8* name, size_t nameLength, type_code type, const uint8* data,
				  uint32 dataSize, uint32 count, MessageBody& body)
{
	// Every item takes its size and at least one byte.
	if (count > dataSize / (kHaikuItemSizeLength + 1))
		return B_BAD_VALUE;
	FlatReader items(data, dataSize, FlatOrder::kLittle);
	int32 fieldIndex = -1;
	for (uint32 item = 0; item < count; item++) {
		uint32 size;
		const uint8* bytes;
		if (!items.Read32(&size) || size == 0 || !items.ReadBytes(size, &bytes))
			return B_BAD_VALUE;
		uint8* stored;
		status_t status = fieldIndex < 0
							  ? body.FillField(reinterpret_cast<const char*>(name), nameLength,
											   type, false, bytes, size, 1, &fieldIndex, &stored)
							  : body.AppendItem(fieldIndex, bytes, size, &stored);
		if (status != B_OK)
			return status;
		if (kHostFlatOrder != FlatOrder::kLittle)
			SwapItemData(type, stored, size);
	}
	return items.Remaining() == 0 ? B_OK : B_BAD_VALUE;
}

status_t
UnflattenHaiku(const uint8* data, size_t size, MessageBody& body, uint32* what)
{
	if (size < kHaikuHeaderSize)
		return B_BAD_VALUE;
	uint32 flags = ReadFlat32(data + kHaikuFlagsOffset, FlatOrder::kLittle);
	if ((flags & kHaikuMessageValid) == 0)
		return B_BAD_VALUE;
	uint32 dataSize = ReadFlat32(data + kHaikuDataSizeOffset, FlatOrder::kLittle);
	uint32 fieldCount = ReadFlat32(data + kHaikuFieldCountOffset, FlatOrder::kLittle);
	uint64 total = kHaikuHeaderSize + uint64(fieldCount) * kHaikuFieldHeaderSize + uint64(dataSize);
	if (total > size)
		return B_BAD_VALUE;

	const uint8* headers = data + kHaikuHeaderSize;
	const uint8* area = headers + size_t(fieldCount) * kHaikuFieldHeaderSize;

	std::vector<Region> regions(fieldCount);
	size_t nameBytes = 0;
	for (uint32 i = 0; i < fieldCount; i++) {
		const uint8* header = headers + size_t(i) * kHaikuFieldHeaderSize;
		uint16 nameLength = ReadFlat16(header + kHaikuFieldNameLengthOffset, FlatOrder::kLittle);
		uint64 itemsSize = ReadFlat32(header + kHaikuFieldItemsSizeOffset, FlatOrder::kLittle);
		uint64 offset = ReadFlat32(header + kHaikuFieldRegionOffset, FlatOrder::kLittle);
		regions[i].start = offset;
		regions[i].end = offset + nameLength + itemsSize;
		nameBytes += nameLength;
		if (regions[i].end > dataSize)
			return B_BAD_VALUE;
	}
	if (!RegionsAreSound(regions))
		return B_BAD_VALUE;

	body.Reserve(fieldCount, dataSize, nameBytes);
	body.BeginFilling();
	for (uint32 i = 0; i < fieldCount; i++) {
		const uint8* header = headers + size_t(i) * kHaikuFieldHeaderSize;
		uint16 fieldFlags = ReadFlat16(header + kHaikuFieldFlagsOffset, FlatOrder::kLittle);
		uint16 nameLength = ReadFlat16(header + kHaikuFieldNameLengthOffset, FlatOrder::kLittle);
		type_code type = ReadFlat32(header + kHaikuFieldTypeOffset, FlatOrder::kLittle);
		uint32 count = ReadFlat32(header + kHaikuFieldItemCountOffset, FlatOrder::kLittle);
		uint32 itemsSize = ReadFlat32(header + kHaikuFieldItemsSizeOffset, FlatOrder::kLittle);
		uint32 offset = ReadFlat32(header + kHaikuFieldRegionOffset, FlatOrder::kLittle);

		// The name length counts the NUL, which must end the name and be its only one.
		const uint8* name = area + offset;
		if (nameLength == 0 || name[nameLength - 1] != '\0' ||
			memchr(name, '\0', nameLength - 1) != NULL) {
			return B_BAD_VALUE;
		}
		if (count == 0 || count > uint32(INT32_MAX) || itemsSize == 0)
			return B_BAD_VALUE;

		const uint8* items = name + nameLength;
		size_t length = nameLength - 1;
		status_t status;
		if ((fieldFlags & kHaikuFieldFixedSize) != 0) {
			if (itemsSize % count != 0)
				return B_BAD_VALUE;
			size_t itemSize = itemsSize / count;
			uint8* stored;
			status = body.FillField(reinterpret_cast<const char*>(name), length, type, true, items,
									itemSize, count, NULL, &stored);
			if (status == B_OK && kHostFlatOrder != FlatOrder::kLittle) {
				for (uint32 item = 0; item < count; item++)
					SwapItemData(type, stored + item * itemSize, itemSize);
			}
		} else
			status = ReadVariableItems(name, length, type, items, itemsSize, count, body);
		if (status != B_OK)
			return status;
	}
	status_t status = body.EndFilling(false);
	if (status != B_OK)
		return status;
	*what = ReadFlat32(data + kHaikuWhatOffset, FlatOrder::kLittle);
	return B_OK;
}

} // namespace BPrivate
