/*
 * Reverses the bytes of a resource's numbers in place: the type picks an element width, and each
 * element of that width is mirrored. Mirroring twice restores the bytes, so the same call serves
 * for reading a file and for writing one.
 */
#include "ResourceByteOrder.h"

#include <TypeConstants.h>

namespace BPrivate {

namespace {

void
SwapElements(uint8* data, size_t size, size_t elementSize)
{
	for (size_t start = 0; start + elementSize <= size; start += elementSize) {
		uint8* low = data + start;
		uint8* high = low + elementSize - 1;
		while (low < high) {
			uint8 byte = *low;
			*low++ = *high;
			*high-- = byte;
		}
	}
}

// The version resource: five numbers, then texts that have no byte order.
const size_t kAppVersionNumbersSize = 5 * sizeof(uint32);

} // namespace

void
swap_resource_data(type_code type, uint8* data, size_t size)
{
	size_t elementSize = 0;
	switch (type) {
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
		elementSize = 2;
		break;
	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_FLOAT_TYPE:
	case B_POINT_TYPE:
	case B_RECT_TYPE:
	case B_MESSENGER_TYPE:
	case B_APP_FLAGS_TYPE:
		elementSize = 4;
		break;
	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_DOUBLE_TYPE:
		elementSize = 8;
		break;
	case B_TIME_TYPE:
	case B_SIZE_T_TYPE:
	case B_SSIZE_T_TYPE:
		// Their width was the writer's word size.
		elementSize = size == 8 ? 8 : 4;
		break;
	case B_APP_VERSION_TYPE:
		if (size >= kAppVersionNumbersSize)
			SwapElements(data, kAppVersionNumbersSize, 4);
		return;
	default:
		return;
	}
	// Data that is no whole number of elements is left as it is rather than half swapped: 10 bytes
	// of B_INT32_TYPE stay unchanged, 12 bytes are swapped as three elements.
	if (size % elementSize != 0)
		return;
	SwapElements(data, size, elementSize);
}

} // namespace BPrivate
