#ifndef _RESOURCE_BYTE_ORDER_H
#define _RESOURCE_BYTE_ORDER_H

// Byte order of resource files and executables: integers of either order at any
// (unaligned) address, in the form the resource readers and writers ask for them (a flag
// for big endian), taken from the support kit's ordered reads (OrderedBytes.h), and the
// swapping of resource data whose type the platform swaps between byte orders. The info
// table's checksum is FlatChecksum there: the same sum guards flattened messages.

#include <OrderedBytes.h>
#include <SupportDefs.h>

namespace BPrivate {

inline FlatOrder
ResourceOrder(bool bigEndian)
{
	return bigEndian ? FlatOrder::kBig : FlatOrder::kLittle;
}

inline uint16
read_uint16(const uint8* bytes, bool bigEndian)
{
	return ReadFlat16(bytes, ResourceOrder(bigEndian));
}

inline uint32
read_uint32(const uint8* bytes, bool bigEndian)
{
	return ReadFlat32(bytes, ResourceOrder(bigEndian));
}

inline uint64
read_uint64(const uint8* bytes, bool bigEndian)
{
	return ReadFlat64(bytes, ResourceOrder(bigEndian));
}

// Reads a 32- or 64-bit field (size 4 or 8).
inline uint64
read_uint(const uint8* bytes, uint32 size, bool bigEndian)
{
	return size == 8 ? read_uint64(bytes, bigEndian) : read_uint32(bytes, bigEndian);
}

inline void
write_uint16_le(uint8* bytes, uint16 value)
{
	WriteLittle16(bytes, value);
}

inline void
write_uint32_le(uint8* bytes, uint32 value)
{
	WriteLittle32(bytes, value);
}

// Turns the data of a resource of the given type from one byte order to the other, for
// the types the platform stores in the file's byte order (numbers, points, rectangles,
// the application flags and the numbers of a version). Other data is left as it is.
void swap_resource_data(type_code type, uint8* data, size_t size);

} // namespace BPrivate

#endif // _RESOURCE_BYTE_ORDER_H
