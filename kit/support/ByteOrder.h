/*
 * Converts 16, 32 and 64 bit integers between host order and a fixed byte order. The preprocessor
 * picks the host's order once; conversions to that order become plain casts, the others byte
 * swaps.
 */
#ifndef _BYTE_ORDER_H
#define _BYTE_ORDER_H

// Byte swapping for readers of data written on hosts of either byte order.

#include <SupportDefs.h>

#include <cstring>

// Reverses the bytes, so 0x1234 becomes 0x3412; a second call restores the value.
static inline uint16
__swap_int16(uint16 v)
{
	return __builtin_bswap16(v);
}

static inline uint32
__swap_int32(uint32 v)
{
	return __builtin_bswap32(v);
}

static inline uint64
__swap_int64(uint64 v)
{
	return __builtin_bswap64(v);
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define B_HOST_IS_LENDIAN 1
#define B_HOST_IS_BENDIAN 0
#else
#define B_HOST_IS_LENDIAN 0
#define B_HOST_IS_BENDIAN 1
#endif

#if B_HOST_IS_LENDIAN
#define B_HOST_TO_LENDIAN_INT16(v) ((uint16)(v))
#define B_HOST_TO_LENDIAN_INT32(v) ((uint32)(v))
#define B_HOST_TO_LENDIAN_INT64(v) ((uint64)(v))
#define B_HOST_TO_BENDIAN_INT16(v) __swap_int16(v)
#define B_HOST_TO_BENDIAN_INT32(v) __swap_int32(v)
#define B_HOST_TO_BENDIAN_INT64(v) __swap_int64(v)
#else
#define B_HOST_TO_LENDIAN_INT16(v) __swap_int16(v)
#define B_HOST_TO_LENDIAN_INT32(v) __swap_int32(v)
#define B_HOST_TO_LENDIAN_INT64(v) __swap_int64(v)
#define B_HOST_TO_BENDIAN_INT16(v) ((uint16)(v))
#define B_HOST_TO_BENDIAN_INT32(v) ((uint32)(v))
#define B_HOST_TO_BENDIAN_INT64(v) ((uint64)(v))
#endif

// Swapping is its own inverse, so reading uses the same macros as writing. On a little endian
// host, the stored bytes 12 34 load as 0x3412, and B_BENDIAN_TO_HOST_INT16 gives 0x1234.
#define B_LENDIAN_TO_HOST_INT16(v) B_HOST_TO_LENDIAN_INT16(v)
#define B_LENDIAN_TO_HOST_INT32(v) B_HOST_TO_LENDIAN_INT32(v)
#define B_LENDIAN_TO_HOST_INT64(v) B_HOST_TO_LENDIAN_INT64(v)
#define B_BENDIAN_TO_HOST_INT16(v) B_HOST_TO_BENDIAN_INT16(v)
#define B_BENDIAN_TO_HOST_INT32(v) B_HOST_TO_BENDIAN_INT32(v)
#define B_BENDIAN_TO_HOST_INT64(v) B_HOST_TO_BENDIAN_INT64(v)

#endif // _BYTE_ORDER_H
