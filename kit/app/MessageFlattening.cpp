// Telling the formats apart, reading a message into a body through the flattened-message
// reader, and where flattened bytes go.

#include "MessageFlattening.h"

#include "MessageBody.h"
#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <DataIO.h>

namespace BPrivate {

using namespace MessageFormat;

// Gathers small writes into blocks of 64 KiB before they reach the stream.
static const size_t kStreamBufferSize = 65536;

// Works out the full size of a flattened message from its first bytes. *headerSize is set on
// failure too: if it is more than available, that many bytes are needed before the size can be
// told. With only the 4 magic bytes of an R5 message it becomes kR5SizeOffset + 4 and the result
// is B_BAD_VALUE.
status_t
DeclaredFlatSize(const uint8* data, size_t available, size_t* headerSize, uint64* size)
{
	*headerSize = 4;
	if (available < 4)
		return B_BAD_VALUE;
	switch (ReadFlat32(data, FlatOrder::kLittle)) {
	case kR5MagicLittle:
	case kR5MagicBig: {
		*headerSize = kR5SizeOffset + 4;
		if (available < *headerSize)
			return B_BAD_VALUE;
		FlatOrder order = ReadFlat32(data, FlatOrder::kLittle) == kR5MagicBig ? FlatOrder::kBig
																			  : FlatOrder::kLittle;
		// Signed on purpose: a size with its top bit set turns negative and is refused with those
		// too small.
		int32 declared = (int32)ReadFlat32(data + kR5SizeOffset, order);
		if (declared < (int32)kR5MinimumSize)
			return B_BAD_VALUE;
		*size = (uint64)declared;
		return B_OK;
	}
	case kHaikuMagic: {
		*headerSize = kHaikuFieldCountOffset + 4;
		if (available < *headerSize)
			return B_BAD_VALUE;
		// This format stores no total, so it is added up from the header, the field headers and
		// the data. 64 bits keep the 32-bit counts from overflowing in the product.
		uint64 dataSize = ReadFlat32(data + kHaikuDataSizeOffset, FlatOrder::kLittle);
		uint64 fieldCount = ReadFlat32(data + kHaikuFieldCountOffset, FlatOrder::kLittle);
		*size = kHaikuHeaderSize + fieldCount * kHaikuFieldHeaderSize + dataSize;
		return B_OK;
	}
	case kDanoMagicLittle:
	case kDanoMagicBig: {
		*headerSize = kDanoSizeOffset + 4;
		if (available < *headerSize)
			return B_BAD_VALUE;
		FlatOrder order = ReadFlat32(data, FlatOrder::kLittle) == kDanoMagicBig
							  ? FlatOrder::kBig
							  : FlatOrder::kLittle;
		int32 declared = (int32)ReadFlat32(data + kDanoSizeOffset, order);
		if (declared < (int32)kDanoHeaderSize)
			return B_BAD_VALUE;
		*size = (uint64)declared;
		return B_OK;
	}
	default:
		return B_NOT_A_MESSAGE;
	}
}

// Items of the other byte order are turned around once stored.
static status_t
FillFromField(MessageBody& body, const flat_field& field)
{
	if (field._layout == kFlatItemsFixed) {
		uint8* stored;
		status_t status = body.FillField(field.name, field.nameLength, field.nameHash, field.type,
										 field.fixedSize, field._items, field.itemSize,
										 (size_t)field.count, NULL, &stored);
		if (status == B_OK && field._swapped) {
			// Turned item by item, since SwapItemData judges some types by the size of a single
			// item.
			for (int32 item = 0; item < field.count; item++)
				SwapItemData(field.type, stored + (size_t)item * field.itemSize, field.itemSize);
		}
		return status;
	}
	// A shortcut past FlatItems: the size is already in field.itemSize, so only the start of the
	// bytes has to be found.
	if (field.count == 1) {
		// One item, of the field's item size, after its size where the layout has one.
		const uint8* item =
			field._items + (field._layout == kFlatItemsR5      ? kR5ItemSizeLength
							: field._layout == kFlatItemsHaiku ? kHaikuItemSizeLength
															   : 0);
		uint8* stored;
		status_t status = body.FillField(field.name, field.nameLength, field.nameHash, field.type,
										 false, item, field.itemSize, 1, NULL, &stored);
		if (status == B_OK && field._swapped)
			SwapItemData(field.type, stored, field.itemSize);
		return status;
	}
	FlatItems items(field);
	const uint8* data;
	size_t size;
	// Negative until the first item has created the field; the later ones are appended to it. A
	// field without items adds nothing here.
	int32 fieldIndex = -1;
	while (items.Next(&data, &size)) {
		uint8* stored;
		status_t status =
			fieldIndex < 0 ? body.FillField(field.name, field.nameLength, field.nameHash,
											field.type, false, data, size, 1, &fieldIndex, &stored)
						   : body.AppendItem(fieldIndex, data, size, &stored);
		if (status != B_OK)
			return status;
		if (field._swapped)
			SwapItemData(field.type, stored, size);
	}
	return B_OK;
}

// Reads the fields in batches and stores them in body. On failure *what is untouched, but fields
// filled so far are not taken back here.
static status_t
Unflatten(const uint8* data, size_t size, MessageBody& body, uint32* what, bool inPlace)
{
	BFlatMessageReader reader(data, size);
	status_t status = reader.InitCheck();
	if (status != B_OK)
		return status;
	// A new body is sized once: as many fields and name bytes as the entries tell, no
	// more item bytes than the message has. One that held fields before (a message read
	// again) keeps its room and grows as it must: counting first would read every entry
	// twice. Read in place, the items already have their room: the message's own.
	size_t messageSize = inPlace ? 0 : reader.MessageSize();
	if (body.FieldCapacity() == 0) {
		size_t nameBytes;
		size_t fields = reader.CountFields(&nameBytes);
		body.Reserve(fields, messageSize, nameBytes);
	} else
		body.Reserve(0, messageSize);
	body.BeginFilling(inPlace);
	const size_t kBatch = 16;
	flat_field fields[kBatch];
	size_t count;
	do {
		status = reader.GetNextFields(fields, kBatch, &count);
		// Done before status is looked at, because the call that reports the end can still bring a
		// last, partly filled batch.
		for (size_t i = 0; i < count; i++) {
			status_t filled = FillFromField(body, fields[i]);
			if (filled != B_OK)
				return filled;
		}
	} while (status == B_OK);
	// Running out of entries is the normal end; any other status is an error in the data.
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	status = body.EndFilling(reader.MergesRepeatedNames());
	if (status != B_OK)
		return status;
	*what = reader.What();
	return B_OK;
}

status_t
UnflattenMessage(const uint8* data, size_t size, MessageBody& body, uint32* what)
{
	return Unflatten(data, size, body, what, false);
}

status_t
UnflattenStoredMessage(MessageBody& body, uint32* what)
{
	// Reading in place is for the R5 format only, in either byte order. The size test comes first
	// so that the magic is not read past the end.
	if (body.StoredSize() < 4 || (ReadFlat32(body.Stored(), FlatOrder::kLittle) != kR5MagicLittle &&
								  ReadFlat32(body.Stored(), FlatOrder::kLittle) != kR5MagicBig)) {
		return B_BAD_VALUE;
	}
	return Unflatten(body.Stored(), body.StoredSize(), body, what, true);
}

// --- FlatItems ---

FlatItems::FlatItems(const flat_field& field)
	: fField(field),
	  fOrder(field._swapped != (kHostFlatOrder == FlatOrder::kBig) ? FlatOrder::kBig
																   : FlatOrder::kLittle),
	  fIndex(0), fPosition(0)
{
}

// Steps through the items by position, so they come in order and once each. The pointers lead into
// the flattened data, which must outlive them, and the bytes are not swapped.
bool
FlatItems::Next(const uint8** data, size_t* size)
{
	if (fIndex >= fField.count)
		return false;
	const uint8* items = fField._items;
	switch (fField._layout) {
	case kFlatItemsFixed:
		*data = items + (size_t)fIndex * fField.itemSize;
		*size = fField.itemSize;
		break;
	case kFlatItemsR5:
		*size = ReadFlat32(items + fPosition, fOrder);
		*data = items + fPosition + kR5ItemSizeLength;
		// The size prefix counts towards the padding. With a 4-byte prefix and an alignment of 8,
		// a 5-byte item takes 9 bytes and the next one starts 16 further on.
		fPosition += ((kR5ItemSizeLength + *size + kR5ItemAlignment - 1) & ~(kR5ItemAlignment - 1));
		break;
	case kFlatItemsHaiku:
		*size = ReadFlat32(items + fPosition, FlatOrder::kLittle);
		*data = items + fPosition + kHaikuItemSizeLength;
		// Items are packed without padding, and their sizes are little-endian whatever the host.
		fPosition += kHaikuItemSizeLength + *size;
		break;
	default: {
		// A table after the items holds the end offset of each. With an alignment of 8 and ends of
		// 5 and 12, the first item has 5 bytes from 0, the second 4 bytes from 8.
		size_t end = ReadFlat32(items + fField._itemsSize + (size_t)fIndex * 4, fOrder);
		*data = items + fPosition;
		*size = end - fPosition;
		fPosition = (end + kDanoAlignment - 1) & ~(kDanoAlignment - 1);
		break;
	}
	}
	fIndex++;
	return true;
}

// --- FlatSink ---

FlatSink::FlatSink(BDataIO* stream)
	: fBuffer(NULL), fSize(0), fPosition(0), fStream(stream), fWritten(0), fStatus(B_OK)
{
	fOwned.reset(new uint8[kStreamBufferSize]);
	fBuffer = fOwned.get();
	fSize = kStreamBufferSize;
}

// Without a stream there is only the fixed buffer, so running out of room is an error. With one,
// the buffer is written out first to keep the bytes in order; then 70000 bytes would go straight
// to the stream, while 100 would start the buffer afresh.
void
FlatSink::_WriteSlow(const void* data, size_t size)
{
	// The first error sticks, and later writes are dropped.
	if (fStatus != B_OK)
		return;
	if (fStream == NULL) {
		fStatus = B_BUFFER_OVERFLOW;
		// Leaves no room, so a smaller write cannot land behind the gap.
		fSize = fPosition;
		return;
	}
	status_t status = fStream->WriteExactly(fBuffer, fPosition);
	fWritten += fPosition;
	fPosition = 0;
	if (status == B_OK && size >= fSize) {
		status = fStream->WriteExactly(data, size);
		fWritten += size;
	} else if (status == B_OK) {
		memcpy(fBuffer, data, size);
		fPosition = size;
	}
	if (status != B_OK) {
		fStatus = status;
		// Nothing more goes anywhere.
		fSize = 0;
	}
}

// Call after the last write: it sends what is still buffered and returns the first error of the
// whole run. With a fixed buffer there is nothing to send.
status_t
FlatSink::Finish()
{
	if (fStatus == B_OK && fStream != NULL && fPosition > 0) {
		status_t status = fStream->WriteExactly(fBuffer, fPosition);
		fWritten += fPosition;
		fPosition = 0;
		if (status != B_OK) {
			fStatus = status;
			fSize = 0;
		}
	}
	return fStatus;
}

} // namespace BPrivate
