// The 'FOB2' reader. A message is a sequence of sections, each a code, a size that counts
// its own 8-byte header, and a body; the next section starts at the size rounded up to 8.
// Three kinds carry fields: a single item, a fixed-size array and a variable-size array.
// The others (offsets, index, target) are not needed to read the fields and are passed
// over, as are codes this reader does not know. The end section, when there is one, ends
// the message.
//
// Single items of the numeric and geometric types become fixed-size fields, others
// variable-size, as adding them one by one would make them.

#include "MessageFlattening.h"

#include "MessageBody.h"
#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <TypeConstants.h>

#include <climits>

namespace BPrivate {

using namespace MessageFormat;

static inline uint64
Align8(uint64 value)
{
	return (value + kDanoAlignment - 1) & ~uint64(kDanoAlignment - 1);
}

static bool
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

namespace {

// The part that the three data sections share: type, one int32, the name with its NUL,
// then the rest at the next multiple of 8.
struct DataSection {
	type_code type;
	uint32 value;
	const char* name;
	size_t nameLength;
	const uint8* rest;
	size_t restSize;
};

} // namespace

static bool
ReadDataSection(const uint8* body, size_t size, FlatOrder order, DataSection* section)
{
	if (size < kDanoNameOffset)
		return false;
	section->type = ReadFlat32(body, order);
	section->value = ReadFlat32(body + 4, order);
	section->nameLength = body[kDanoNameLengthOffset];
	section->name = reinterpret_cast<const char*>(body + kDanoNameOffset);
	size_t nameEnd = kDanoNameOffset + section->nameLength + 1;
	if (nameEnd > size || section->name[section->nameLength] != '\0' ||
		memchr(section->name, '\0', section->nameLength) != NULL) {
		return false;
	}
	size_t restStart = Align8(nameEnd);
	if (restStart > size)
		return false;
	section->rest = body + restStart;
	section->restSize = size - restStart;
	return true;
}

static status_t
ReadSingleItem(const DataSection& section, FlatOrder order, MessageBody& body)
{
	uint32 size = section.value;
	if (size == 0 || size > section.restSize)
		return B_BAD_VALUE;
	uint8* stored;
	status_t status =
		body.FillField(section.name, section.nameLength, section.type,
					   IsFixedSizeType(section.type), section.rest, size, 1, NULL, &stored);
	if (status == B_OK && order != kHostFlatOrder)
		SwapItemData(section.type, stored, size);
	return status;
}

static status_t
ReadFixedArray(const DataSection& section, FlatOrder order, MessageBody& body)
{
	uint32 itemSize = section.value;
	if (section.restSize < kDanoArrayHeaderSize)
		return B_BAD_VALUE;
	uint32 count = ReadFlat32(section.rest, order);
	const uint8* items = section.rest + kDanoArrayHeaderSize;
	uint64 available = section.restSize - kDanoArrayHeaderSize;
	if (itemSize == 0 || count == 0 || count > uint32(INT32_MAX) ||
		uint64(itemSize) * count > available) {
		return B_BAD_VALUE;
	}
	uint8* stored;
	status_t status = body.FillField(section.name, section.nameLength, section.type, true, items,
									 itemSize, count, NULL, &stored);
	if (status == B_OK && order != kHostFlatOrder) {
		for (uint32 item = 0; item < count; item++)
			SwapItemData(section.type, stored + size_t(item) * itemSize, itemSize);
	}
	return status;
}

// Items lie one after another, each starting at the previous one's end rounded up to 8;
// a table of end offsets follows them. The total is the padded size of all items.
static status_t
ReadVariableArray(const DataSection& section, FlatOrder order, MessageBody& body)
{
	if (section.restSize < kDanoArrayHeaderSize)
		return B_BAD_VALUE;
	uint32 count = ReadFlat32(section.rest, order);
	uint32 total = ReadFlat32(section.rest + 4, order);
	const uint8* items = section.rest + kDanoArrayHeaderSize;
	uint64 available = section.restSize - kDanoArrayHeaderSize;
	if (count == 0 || count > uint32(INT32_MAX) || uint64(total) + uint64(count) * 4 > available)
		return B_BAD_VALUE;
	const uint8* ends = items + total;

	int32 fieldIndex = -1;
	uint64 start = 0;
	uint64 end = 0;
	for (uint32 item = 0; item < count; item++) {
		end = ReadFlat32(ends + size_t(item) * 4, order);
		if (end <= start || end > total)
			return B_BAD_VALUE;
		size_t size = size_t(end - start);
		uint8* stored;
		status_t status = fieldIndex < 0
							  ? body.FillField(section.name, section.nameLength, section.type,
											   false, items + start, size, 1, &fieldIndex, &stored)
							  : body.AppendItem(fieldIndex, items + start, size, &stored);
		if (status != B_OK)
			return status;
		if (order != kHostFlatOrder)
			SwapItemData(section.type, stored, size);
		start = Align8(end);
	}
	return Align8(end) == total ? B_OK : B_BAD_VALUE;
}

status_t
UnflattenDano(const uint8* data, size_t size, MessageBody& body, uint32* what)
{
	if (size < kDanoHeaderSize)
		return B_BAD_VALUE;
	FlatOrder order = ReadFlat32(data, FlatOrder::kLittle) == kDanoMagicBig ? FlatOrder::kBig
																			: FlatOrder::kLittle;
	int32 declared = int32(ReadFlat32(data + kDanoSizeOffset, order));
	if (declared < int32(kDanoHeaderSize) || size_t(declared) > size)
		return B_BAD_VALUE;
	size_t messageSize = size_t(declared);

	body.Reserve(0, messageSize);
	body.BeginFilling();
	size_t position = kDanoHeaderSize;
	while (position < messageSize) {
		if (messageSize - position < kDanoSectionHeaderSize)
			return B_BAD_VALUE;
		uint32 code = ReadFlat32(data + position, order);
		uint32 sectionSize = ReadFlat32(data + position + 4, order);
		if (sectionSize < kDanoSectionHeaderSize || Align8(sectionSize) > messageSize - position)
			return B_BAD_VALUE;
		if (code == kDanoEnd)
			break;

		const uint8* sectionBody = data + position + kDanoSectionHeaderSize;
		size_t bodySize = sectionSize - kDanoSectionHeaderSize;
		status_t status = B_OK;
		if (code == kDanoSingleItem || code == kDanoFixedArray || code == kDanoVariableArray) {
			DataSection section;
			if (!ReadDataSection(sectionBody, bodySize, order, &section))
				return B_BAD_VALUE;
			if (code == kDanoSingleItem)
				status = ReadSingleItem(section, order, body);
			else if (code == kDanoFixedArray)
				status = ReadFixedArray(section, order, body);
			else
				status = ReadVariableArray(section, order, body);
		}
		if (status != B_OK)
			return status;
		position += Align8(sectionSize);
	}
	status_t status = body.EndFilling(true);
	if (status != B_OK)
		return status;
	*what = ReadFlat32(data + kDanoWhatOffset, order);
	return B_OK;
}

} // namespace BPrivate
