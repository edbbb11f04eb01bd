#ifndef _RESOURCE_BYTE_ORDER_H
#define _RESOURCE_BYTE_ORDER_H

// Byte order of resource files and executables, in one place: reading and writing
// integers of either order at any (unaligned) address, and the swapping of resource data
// whose type the platform swaps between byte orders. The info table's checksum is the
// flattened-message checksum (MessageByteOrder.h): the same sum guards both formats.

#include <ByteOrder.h>
#include <SupportDefs.h>

namespace BPrivate {

inline uint16
read_uint16(const uint8* bytes, bool bigEndian)
{
	return bigEndian ? (uint16)(bytes[0] << 8 | bytes[1]) : (uint16)(bytes[1] << 8 | bytes[0]);
}

inline uint32
read_uint32(const uint8* bytes, bool bigEndian)
{
	if (bigEndian) {
		return (uint32)bytes[0] << 24 | (uint32)bytes[1] << 16 | (uint32)bytes[2] << 8 | bytes[3];
	}
	return (uint32)bytes[3] << 24 | (uint32)bytes[2] << 16 | (uint32)bytes[1] << 8 | bytes[0];
}

inline uint64
read_uint64(const uint8* bytes, bool bigEndian)
{
	uint64 first = read_uint32(bytes, bigEndian);
	uint64 second = read_uint32(bytes + 4, bigEndian);
	return bigEndian ? first << 32 | second : second << 32 | first;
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
	bytes[0] = (uint8)value;
	bytes[1] = (uint8)(value >> 8);
}

inline void
write_uint32_le(uint8* bytes, uint32 value)
{
	bytes[0] = (uint8)value;
	bytes[1] = (uint8)(value >> 8);
	bytes[2] = (uint8)(value >> 16);
	bytes[3] = (uint8)(value >> 24);
}

// Turns the data of a resource of the given type from one byte order to the other, for
// the types the platform stores in the file's byte order (numbers, points, rectangles,
// the application flags and the numbers of a version). Other data is left as it is.
void swap_resource_data(type_code type, uint8* data, size_t size);

} // namespace BPrivate

#endif // _RESOURCE_BYTE_ORDER_H
