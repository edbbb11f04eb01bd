#ifndef _MESSAGE_BYTE_ORDER_H
#define _MESSAGE_BYTE_ORDER_H

// Byte order of flattened messages. A message's integers are read in the order its magic
// declares, whatever the host, through the support kit's ordered reads (OrderedBytes.h,
// which also holds the header checksum); item payloads are kept in host order, so a reader
// turns the payload of a message of the other order around by its type, and the writer
// (which writes little endian) does the same on a big-endian host.

#include <OrderedBytes.h>
#include <SupportDefs.h>

#include <cstring>

namespace BPrivate {

// A bounded view of flattened bytes, read front to back. A read past the end fails and
// leaves the position unchanged, so a caller checks each result once.
class FlatReader {
public:
	FlatReader(const uint8* data, size_t size, FlatOrder order)
		: fData(data), fSize(size), fPosition(0), fOrder(order)
	{
	}

	size_t Position() const { return fPosition; }
	size_t Remaining() const { return fSize - fPosition; }
	FlatOrder Order() const { return fOrder; }

	bool Read8(uint8* value)
	{
		if (Remaining() < 1)
			return false;
		*value = fData[fPosition++];
		return true;
	}

	bool Read32(uint32* value)
	{
		if (Remaining() < 4)
			return false;
		*value = ReadFlat32(fData + fPosition, fOrder);
		fPosition += 4;
		return true;
	}

	// Points at the next size bytes and steps over them.
	bool ReadBytes(size_t size, const uint8** bytes)
	{
		if (Remaining() < size)
			return false;
		*bytes = fData + fPosition;
		fPosition += size;
		return true;
	}

	bool Skip(size_t size)
	{
		if (Remaining() < size)
			return false;
		fPosition += size;
		return true;
	}

private:
	const uint8* fData;
	size_t fSize;
	size_t fPosition;
	FlatOrder fOrder;
};

// Turns the payload of one item of the given type from the other byte order into this
// one (the operation is its own inverse). Types without multi-byte numbers, strings and
// raw data stay as they are; a trailing part too short for one element is left alone.
void SwapItemData(type_code type, uint8* data, size_t size);

} // namespace BPrivate

#endif // _MESSAGE_BYTE_ORDER_H
