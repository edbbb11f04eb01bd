// Telling the formats apart, and where flattened bytes go.

#include "MessageFlattening.h"

#include "MessageByteOrder.h"
#include "MessageFormats.h"

#include <DataIO.h>

namespace BPrivate {

using namespace MessageFormat;

static const size_t kStreamBufferSize = 65536;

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
		int32 declared = int32(ReadFlat32(data + kR5SizeOffset, order));
		if (declared < int32(kR5MinimumSize))
			return B_BAD_VALUE;
		*size = uint64(declared);
		return B_OK;
	}
	case kHaikuMagic: {
		*headerSize = kHaikuFieldCountOffset + 4;
		if (available < *headerSize)
			return B_BAD_VALUE;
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
		int32 declared = int32(ReadFlat32(data + kDanoSizeOffset, order));
		if (declared < int32(kDanoHeaderSize))
			return B_BAD_VALUE;
		*size = uint64(declared);
		return B_OK;
	}
	default:
		return B_NOT_A_MESSAGE;
	}
}

status_t
UnflattenMessage(const uint8* data, size_t size, MessageBody& body, uint32* what)
{
	if (data == NULL || size < 4)
		return B_BAD_VALUE;
	switch (ReadFlat32(data, FlatOrder::kLittle)) {
	case kR5MagicLittle:
	case kR5MagicBig:
		return UnflattenR5(data, size, body, what);
	case kHaikuMagic:
		return UnflattenHaiku(data, size, body, what);
	case kDanoMagicLittle:
	case kDanoMagicBig:
		return UnflattenDano(data, size, body, what);
	default:
		// Also 'HMF1' from a big-endian host, which no release reads.
		return B_NOT_A_MESSAGE;
	}
}

// --- FlatSink ---

FlatSink::FlatSink(BDataIO* stream)
	: fBuffer(NULL), fSize(0), fPosition(0), fStream(stream), fWritten(0), fStatus(B_OK)
{
	fOwned.reset(new uint8[kStreamBufferSize]);
	fBuffer = fOwned.get();
	fSize = kStreamBufferSize;
}

void
FlatSink::_WriteSlow(const void* data, size_t size)
{
	if (fStatus != B_OK)
		return;
	if (fStream == NULL) {
		fStatus = B_BUFFER_OVERFLOW;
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
