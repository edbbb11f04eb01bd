// The 'FOB1' reader, for messages of either byte order: a header, self-describing field
// entries, and a 0x00 byte that ends the message exactly where its header says.
//
// A name that appears twice adds its items to the first field, as adding them one by one
// would (B_BAD_TYPE when the type differs). The checksum is not verified: readers of the
// format differ on it, and data that is otherwise sound should not be refused for it.

#include "MessageFlattening.h"

#include "MessageBody.h"
#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <climits>

namespace BPrivate {

using namespace MessageFormat;

static status_t
ReadFixedItems(const uint8* name, uint8 nameLength, type_code type, const uint8* data,
			   uint32 length, uint32 count, bool swap, MessageBody& body)
{
	if (length % count != 0)
		return B_BAD_VALUE;
	size_t itemSize = length / count;
	uint8* stored;
	status_t status = body.FillField(reinterpret_cast<const char*>(name), nameLength, type, true,
									 data, itemSize, count, NULL, &stored);
	if (status != B_OK)
		return status;
	if (swap) {
		for (uint32 item = 0; item < count; item++)
			SwapItemData(type, stored + item * itemSize, itemSize);
	}
	return B_OK;
}

static status_t
ReadVariableItems(const uint8* name, uint8 nameLength, type_code type, const uint8* data,
				  uint32 length, uint32 count, FlatOrder order, MessageBody& body)
{
	// Every item takes at least one padded slot.
	if (count > length / kR5ItemAlignment)
		return B_BAD_VALUE;
	bool swap = order != kHostFlatOrder;
	FlatReader items(data, length, order);
	int32 fieldIndex = -1;
	for (uint32 item = 0; item < count; item++) {
		uint32 size;
		if (!items.Read32(&size) || size == 0 || size > uint32(INT32_MAX))
			return B_BAD_VALUE;
		size_t slot =
			((kR5ItemSizeLength + size_t(size) + kR5ItemAlignment - 1) & ~(kR5ItemAlignment - 1)) -
			kR5ItemSizeLength;
		const uint8* bytes;
		if (!items.ReadBytes(slot, &bytes))
			return B_BAD_VALUE;
		uint8* stored;
		status_t status = fieldIndex < 0
							  ? body.FillField(reinterpret_cast<const char*>(name), nameLength,
											   type, false, bytes, size, 1, &fieldIndex, &stored)
							  : body.AppendItem(fieldIndex, bytes, size, &stored);
		if (status != B_OK)
			return status;
		if (swap)
			SwapItemData(type, stored, size);
	}
	// The items, padding included, make up the data length exactly.
	return items.Remaining() == 0 ? B_OK : B_BAD_VALUE;
}

// Counts the entries ahead of reading them, so that the body is sized once. Stops at the
// first entry that does not fit; reading proper reports it.
static void
CountFields(FlatReader in, size_t* fields, size_t* nameBytes)
{
	*fields = 0;
	*nameBytes = 0;
	uint8 flags;
	while (in.Read8(&flags) && (flags & kR5FieldValid) != 0) {
		bool mini = (flags & kR5FieldMiniData) != 0;
		size_t sizeBytes = mini ? 1 : 4;
		size_t countBytes = (flags & kR5FieldSingleItem) != 0 ? 0 : sizeBytes;
		const uint8* sizes;
		uint8 nameLength;
		if (!in.ReadBytes(4 + countBytes + sizeBytes, &sizes) || !in.Read8(&nameLength))
			return;
		const uint8* lengthBytes = sizes + 4 + countBytes;
		size_t length = mini ? lengthBytes[0] : ReadFlat32(lengthBytes, in.Order());
		if (!in.Skip(nameLength) || !in.Skip(length))
			return;
		(*fields)++;
		*nameBytes += nameLength;
	}
}

status_t
UnflattenR5(const uint8* data, size_t size, MessageBody& body, uint32* what)
{
	if (size < kR5HeaderSize)
		return B_BAD_VALUE;
	FlatOrder order =
		ReadFlat32(data, FlatOrder::kLittle) == kR5MagicBig ? FlatOrder::kBig : FlatOrder::kLittle;
	int32 declared = int32(ReadFlat32(data + kR5SizeOffset, order));
	if (declared < int32(kR5MinimumSize) || size_t(declared) > size)
		return B_BAD_VALUE;
	size_t messageSize = size_t(declared);
	if (data[messageSize - 1] != kR5EndMarker)
		return B_BAD_VALUE;
	uint8 messageFlags = data[kR5FlagsOffset];

	// Fields run up to the end byte.
	FlatReader in(data, messageSize - 1, order);
	in.Skip(kR5HeaderSize);
	if ((messageFlags & kR5MessageHasTarget) != 0 && !in.Skip(kR5TargetSize))
		return B_BAD_VALUE;
	if ((messageFlags & kR5MessageHasReply) != 0 && !in.Skip(kR5ReplySize))
		return B_BAD_VALUE;

	// A new body is sized once. One that held fields before (a message read again) keeps
	// its room and grows as it must: counting first would read every entry twice.
	size_t fields = 0;
	size_t nameBytes = 0;
	if (body.FieldCapacity() == 0)
		CountFields(in, &fields, &nameBytes);
	body.Reserve(fields, messageSize, nameBytes);
	body.BeginFilling();
	while (in.Remaining() > 0) {
		uint8 flags;
		in.Read8(&flags);
		// The end byte anywhere but at the declared end is an error.
		if ((flags & kR5FieldValid) == 0)
			return B_BAD_VALUE;
		bool mini = (flags & kR5FieldMiniData) != 0;

		uint32 type;
		if (!in.Read32(&type))
			return B_BAD_VALUE;
		uint32 count = 1;
		uint32 length;
		if (mini) {
			uint8 small;
			if ((flags & kR5FieldSingleItem) == 0) {
				if (!in.Read8(&small))
					return B_BAD_VALUE;
				count = small;
			}
			if (!in.Read8(&small))
				return B_BAD_VALUE;
			length = small;
		} else {
			if ((flags & kR5FieldSingleItem) == 0 && !in.Read32(&count))
				return B_BAD_VALUE;
			if (!in.Read32(&length))
				return B_BAD_VALUE;
		}
		uint8 nameLength;
		const uint8* name;
		const uint8* fieldData;
		if (!in.Read8(&nameLength) || !in.ReadBytes(nameLength, &name) ||
			!in.ReadBytes(length, &fieldData)) {
			return B_BAD_VALUE;
		}
		if (count == 0 || count > uint32(INT32_MAX) || length == 0 || length > uint32(INT32_MAX) ||
			memchr(name, '\0', nameLength) != NULL) {
			return B_BAD_VALUE;
		}

		status_t status =
			(flags & kR5FieldFixedSize) != 0
				? ReadFixedItems(name, nameLength, type, fieldData, length, count,
								 order != kHostFlatOrder, body)
				: ReadVariableItems(name, nameLength, type, fieldData, length, count, order, body);
		if (status != B_OK)
			return status;
	}
	status_t status = body.EndFilling(true);
	if (status != B_OK)
		return status;
	*what = ReadFlat32(data + kR5WhatOffset, order);
	return B_OK;
}

} // namespace BPrivate
