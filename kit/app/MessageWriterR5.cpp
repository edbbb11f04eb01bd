// The 'FOB1' writer: what the platform's first releases wrote, little endian, with the
// header checksum, single-byte counts and lengths ("mini data") where the data length
// fits in a byte, and zero padding. Every release of the platform reads it.

#include "MessageFlattening.h"

#include "MessageBody.h"
#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <TypeConstants.h>

#include <climits>

namespace BPrivate {

using namespace MessageFormat;

// The size prefix counts towards the alignment, so prefix and item are rounded up together; the
// mask works only while kR5ItemAlignment is a power of two. Prepare() sizes fields with this and
// Write() derives its zero padding from it, so both must keep using the one formula.
static inline size_t
PaddedItemLength(size_t size)
{
	return (kR5ItemSizeLength + size + kR5ItemAlignment - 1) & ~(kR5ItemAlignment - 1);
}

// A payload in host order as the message's little-endian bytes.
static void
WritePayload(FlatSink& sink, type_code type, const uint8* data, size_t size)
{
	if (kHostFlatOrder == FlatOrder::kLittle) {
		sink.Write(data, size);
		return;
	}
	// The swap is done on a copy because the body's own bytes are const and stay in host order.
	std::vector<uint8> swapped(data, data + size);
	SwapItemData(type, swapped.data(), size);
	sink.Write(swapped.data(), size);
}

R5Writer::R5Writer(const MessageBody* body, uint32 what, int32 depth)
	: fBody(body), fWhat(what), fDepth(depth), fSize(0)
{
}

// Rewrites a nested message in this format: the data is read into a child body, measured by a
// second writer one level deeper, and written to the end of fNested. Entries record offsets, not
// pointers, because fNested may move as it grows. At the depth limit the bytes are copied unread,
// which bounds the recursion.
status_t
R5Writer::_PrepareNested(const uint8* data, size_t size)
{
	Nested entry;
	entry.offset = fNested.size();
	if (fDepth + 1 < kMaxNestingDepth) {
		MessageBody child;
		uint32 what;
		if (UnflattenMessage(data, size, child, &what) == B_OK) {
			R5Writer writer(&child, what, fDepth + 1);
			status_t status = writer.Prepare();
			// A nested message that reads but cannot be written fails the whole message; it is not
			// copied as it is. A child with two fields of one name thus yields B_NAME_IN_USE here.
			if (status != B_OK)
				return status;
			entry.size = writer.Size();
			fNested.resize(entry.offset + entry.size);
			FlatSink sink(fNested.data() + entry.offset, entry.size);
			status = writer.Write(sink);
			if (status != B_OK)
				return status;
			fNestedItems.push_back(entry);
			return B_OK;
		}
	}
	// Data that does not read as a message is kept as it is.
	entry.size = size;
	fNested.insert(fNested.end(), data, data + size);
	fNestedItems.push_back(entry);
	return B_OK;
}

// Measures everything and rewrites nested messages, so it must succeed before Size() or Write() is
// used, and the body must not change in between. A NULL body gives a message of just the header
// and end byte.
status_t
R5Writer::Prepare()
{
	fSize = 0;
	fDataLengths.clear();
	fFirstNested.clear();
	fNested.clear();
	fNestedItems.clear();

	// Readers of this format merge fields of one name.
	if (fBody != NULL && fBody->HasDuplicateNames())
		return B_NAME_IN_USE;

	int32 fieldCount = fBody != NULL ? fBody->CountFields() : 0;
	fDataLengths.resize(fieldCount);
	fFirstNested.resize(fieldCount);
	uint64 total = kR5HeaderSize;
	for (int32 i = 0; i < fieldCount; i++) {
		const MessageBody::Field& field = fBody->FieldAt(i);
		if (field.nameLength > kMaxNameLength)
			return B_BAD_VALUE;
		// Index of the field's first entry in fNestedItems; item n of a message field is found at
		// this index plus n.
		fFirstNested[i] = fNestedItems.size();

		uint64 length = 0;
		if (field.type == B_MESSAGE_TYPE) {
			for (int32 item = 0; item < field.count; item++) {
				const uint8* data;
				size_t size;
				fBody->ItemAt(field, item, &data, &size);
				status_t status = _PrepareNested(data, size);
				if (status != B_OK)
					return status;
				// Rewriting can change an item's size, so the length is summed from the rewritten
				// sizes and not taken from the body.
				size_t written = fNestedItems.back().size;
				if (field.fixedSize) {
					// Items of a fixed-size field must stay of one size.
					if (written != fNestedItems[fFirstNested[i]].size)
						return B_BAD_VALUE;
					length += written;
				} else
					length += PaddedItemLength(written);
			}
		} else if (field.fixedSize) {
			// Fixed-size items lie back to back, with neither size prefix nor padding.
			length = field.dataSize;
		} else if (field.count == 1) {
			length = PaddedItemLength(field.dataSize);
		} else {
			for (int32 item = 0; item < field.count; item++) {
				const uint8* data;
				size_t size;
				fBody->ItemAt(field, item, &data, &size);
				length += PaddedItemLength(size);
			}
		}
		// UnflattenR5() refuses field lengths and message sizes above INT32_MAX, so none are
		// written.
		if (length > (uint64)INT32_MAX)
			return B_BAD_VALUE;
		fDataLengths[i] = (size_t)length;

		bool mini = length <= kR5MaxMiniLength;
		size_t lengthBytes = mini ? 1 : 4;
		// Flags, type, count unless it is 1, data length, name length, name and data. Two 4-byte
		// fixed-size items named "a" take 1 + 4 + 1 + 1 + 1 + 1 + 8 = 17 bytes.
		total += 1 + 4 + (field.count == 1 ? 0 : lengthBytes) + lengthBytes + 1 + field.nameLength +
				 length;
		if (total > (uint64)INT32_MAX)
			return B_BAD_VALUE;
	}
	total += 1;
	if (total > (uint64)INT32_MAX)
		return B_BAD_VALUE;
	fSize = (size_t)total;
	return B_OK;
}

// Writes what Prepare() measured, field by field in the same order; the sink needs room for Size()
// bytes.
status_t
R5Writer::Write(FlatSink& sink) const
{
	uint8 header[kR5HeaderSize];
	WriteLittle32(header, kR5MagicLittle);
	WriteLittle32(header + kR5SizeOffset, (uint32)fSize);
	WriteLittle32(header + kR5WhatOffset, fWhat);
	header[kR5FlagsOffset] = kR5MessageValid;
	WriteLittle32(header + kR5ChecksumOffset,
				  FlatChecksum(header + kR5ChecksumStart, kR5HeaderSize - kR5ChecksumStart));
	sink.Write(header, sizeof(header));

	int32 fieldCount = fBody != NULL ? fBody->CountFields() : 0;
	for (int32 i = 0; i < fieldCount; i++) {
		const MessageBody::Field& field = fBody->FieldAt(i);
		size_t length = fDataLengths[i];
		// Must be the same test as in Prepare(), or the entry would not have the size counted
		// there.
		bool mini = length <= kR5MaxMiniLength;

		// The longest entry uses 1 + 4 + 4 + 4 + 1 = 14 bytes; the name is written separately.
		uint8 entry[16];
		size_t entrySize = 0;
		uint8 flags = kR5FieldValid;
		if (mini)
			flags |= kR5FieldMiniData;
		if (field.fixedSize)
			flags |= kR5FieldFixedSize;
		if (field.count == 1)
			flags |= kR5FieldSingleItem;
		entry[entrySize++] = flags;
		WriteLittle32(entry + entrySize, field.type);
		entrySize += 4;
		if (field.count != 1) {
			if (mini)
				entry[entrySize++] = (uint8)field.count;
			else {
				WriteLittle32(entry + entrySize, (uint32)field.count);
				entrySize += 4;
			}
		}
		if (mini)
			entry[entrySize++] = (uint8)length;
		else {
			WriteLittle32(entry + entrySize, (uint32)length);
			entrySize += 4;
		}
		entry[entrySize++] = (uint8)field.nameLength;
		sink.Write(entry, entrySize);
		sink.Write(fBody->NameOf(field), field.nameLength);

		if (field.fixedSize && field.type != B_MESSAGE_TYPE) {
			const uint8* data;
			size_t size;
			// Item 0 is the start of the whole array, so one write of dataSize bytes covers it in
			// little-endian order; otherwise each item is swapped by itself.
			fBody->ItemAt(field, 0, &data, &size);
			if (kHostFlatOrder == FlatOrder::kLittle)
				sink.Write(data, field.dataSize);
			else {
				for (int32 item = 0; item < field.count; item++)
					WritePayload(sink, field.type, data + item * size, size);
			}
			continue;
		}
		for (int32 item = 0; item < field.count; item++) {
			const uint8* data;
			size_t size;
			if (field.type == B_MESSAGE_TYPE) {
				// The rewritten copy goes out, as its size is the one Prepare() counted.
				const Nested& nested = fNestedItems[fFirstNested[i] + item];
				data = fNested.data() + nested.offset;
				size = nested.size;
			} else
				fBody->ItemAt(field, item, &data, &size);
			if (field.fixedSize) {
				sink.Write(data, size);
				continue;
			}
			// The stored size leaves out prefix and padding; the reader works out the padded slot
			// from it.
			sink.WriteLittle32((uint32)size);
			WritePayload(sink, field.type, data, size);
			sink.WriteZeros(PaddedItemLength(size) - kR5ItemSizeLength - size);
		}
	}
	sink.Write8(kR5EndMarker);
	return sink.Finish();
}

} // namespace BPrivate
