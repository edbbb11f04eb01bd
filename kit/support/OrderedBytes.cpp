/*
 * Adds the bytes up as big-endian words modulo 2^32; one to three leftover bytes form a last,
 * right-aligned number.
 */
#include "OrderedBytes.h"

namespace BPrivate {

uint32
FlatChecksum(const uint8* data, size_t size)
{
	uint32 sum = 0;
	size_t at = 0;
	for (; at + 4 <= size; at += 4)
		sum += ReadFlat32(data + at, FlatOrder::kBig);
	uint32 rest = 0;
	for (; at < size; at++)
		rest = rest << 8 | data[at];
	return sum + rest;
}

} // namespace BPrivate
