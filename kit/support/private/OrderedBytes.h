#ifndef _ORDERED_BYTES_H
#define _ORDERED_BYTES_H

// Integers of a stated byte order at any address, and the checksum that guards both a
// flattened message's header and a resource file's info table. The readers of every
// format of the kit take their numbers through these, whatever the host's own order, so
// that byte order is handled in one place. Private to the kit.

#include <ByteOrder.h>
#include <SupportDefs.h>

#include <cstring>

namespace BPrivate {

enum class FlatOrder { kLittle, kBig };

const FlatOrder kHostFlatOrder = B_HOST_IS_BENDIAN ? FlatOrder::kBig : FlatOrder::kLittle;

// Whole loads, turned around only for the other order: readers of large messages take
// several of these a field.
inline uint16
ReadFlat16(const uint8* p, FlatOrder order)
{
	uint16 value;
	memcpy(&value, p, sizeof(value));
	return order != kHostFlatOrder ? __builtin_bswap16(value) : value;
}

inline uint32
ReadFlat32(const uint8* p, FlatOrder order)
{
	uint32 value;
	memcpy(&value, p, sizeof(value));
	return order != kHostFlatOrder ? __builtin_bswap32(value) : value;
}

inline uint64
ReadFlat64(const uint8* p, FlatOrder order)
{
	uint64 first = ReadFlat32(p, order);
	uint64 second = ReadFlat32(p + 4, order);
	return order == FlatOrder::kBig ? first << 32 | second : second << 32 | first;
}

inline void
WriteLittle16(uint8* p, uint16 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
}

inline void
WriteLittle32(uint8* p, uint32 value)
{
	p[0] = (uint8)value;
	p[1] = (uint8)(value >> 8);
	p[2] = (uint8)(value >> 16);
	p[3] = (uint8)(value >> 24);
}

// The sum of the 'FOB1' message header and of a resource file's info table: the bytes
// taken as big-endian uint32 groups and summed, plus the one to three bytes left over read
// as one big-endian number. It depends on the bytes only, not on the host.
uint32 FlatChecksum(const uint8* data, size_t size);

} // namespace BPrivate

#endif // _ORDERED_BYTES_H
