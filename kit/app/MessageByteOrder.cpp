/*
 * Reverses the byte order of a message item in place. SwapItemData picks the element width from
 * the type code, for some types with the item's size, and SwapElements turns each whole element of
 * that width.
 */
#include "MessageByteOrder.h"

#include <TypeConstants.h>

namespace BPrivate {

template <typename T>
static void
SwapElements(uint8* data, size_t size)
{
	// Bytes after the last whole element stay as they are: of 6 bytes taken as uint32, 4 are
	// turned and 2 left.
	for (size_t at = 0; at + sizeof(T) <= size; at += sizeof(T)) {
		T value;
		// Copied out and back, so data needs no alignment for T.
		memcpy(&value, data + at, sizeof(T));
		if constexpr (sizeof(T) == 2)
			value = __swap_int16(value);
		else if constexpr (sizeof(T) == 4)
			value = __swap_int32(value);
		else
			value = __swap_int64(value);
		memcpy(data + at, &value, sizeof(T));
	}
}

void
SwapItemData(type_code type, uint8* data, size_t size)
{
	switch (type) {
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
		SwapElements<uint16>(data, size);
		break;

	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_FLOAT_TYPE:
	case B_POINT_TYPE:
	case B_RECT_TYPE:
	case B_SIZE_TYPE:
	case B_ALIGNMENT_TYPE:
		SwapElements<uint32>(data, size);
		break;

	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_DOUBLE_TYPE:
	case B_OFF_T_TYPE:
		SwapElements<uint64>(data, size);
		break;

	// Their width depends on the platform that wrote them; the item size tells.
	case B_TIME_TYPE:
	case B_SIZE_T_TYPE:
	case B_SSIZE_T_TYPE:
	case B_POINTER_TYPE:
		if (size == 8)
			SwapElements<uint64>(data, size);
		else
			SwapElements<uint32>(data, size);
		break;

	// Device (int32), directory (int64), then the name.
	case B_REF_TYPE:
		// Under 4 bytes nothing is turned, under 12 only the device.
		SwapElements<uint32>(data, size < 4 ? size : 4);
		if (size >= 12)
			SwapElements<uint64>(data + 4, 8);
		break;

	default:
		break;
	}
}

} // namespace BPrivate
