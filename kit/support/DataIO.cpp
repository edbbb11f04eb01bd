/*
 * Implements the sequential and positioned stream bases and two streams over memory. The
 * positioned base builds Read and Write from a subclass's ReadAt, WriteAt, Position and Seek, so a
 * subclass supplies just those four. The "Exactly" methods share one loop that repeats short
 * transfers. Byte counts and errors travel in the same signed result, with negative values as
 * errors, so callers test the sign before using a count or position.
 */
#include <DataIO.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Resolves a seek request against the current position and the size; a result before
// the start is refused.
static off_t
ResolveSeek(off_t position, uint32 seekMode, off_t current, off_t size)
{
	off_t base;
	switch (seekMode) {
	case SEEK_SET:
		base = 0;
		break;
	case SEEK_CUR:
		base = current;
		break;
	case SEEK_END:
		base = size;
		break;
	default:
		return B_BAD_VALUE;
	}
	// Tests for overflow before adding, since signed overflow is undefined. A target past the end
	// passes: with a size of 10, SEEK_END and 5 give 15.
	if ((position > 0 && base > std::numeric_limits<off_t>::max() - position) ||
		base + position < 0)
		return B_BAD_VALUE;
	return base + position;
}

BDataIO::BDataIO()
{
}

BDataIO::~BDataIO()
{
}

ssize_t
BDataIO::Read(void*, size_t)
{
	return B_NOT_SUPPORTED;
}

ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_NOT_SUPPORTED;
}

status_t
BDataIO::Flush()
{
	return B_OK;
}

// Repeats a transfer until size bytes have moved; a transfer that moves nothing ends it
// with B_ERROR, one that fails with its error.
template <typename Transfer>
static status_t
TransferExactly(size_t size, size_t* _done, Transfer transfer)
{
	// Asked for 10 bytes from a stream that moves 4, 4 and then 0, the loop ends with B_ERROR and
	// a count of 8. A size of 0 succeeds without any transfer.
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t moved = transfer(done);
		if (moved <= 0) {
			status = moved < 0 ? (status_t)moved : B_ERROR;
			break;
		}
		done += moved;
	}
	// Reported on failure too, so the caller can tell how much was moved.
	if (_done != NULL)
		*_done = done;
	return status;
}

status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* _bytesRead)
{
	char* out = (char*)buffer;
	return TransferExactly(size, _bytesRead,
						   [&](size_t done) { return Read(out + done, size - done); });
}

status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* _bytesWritten)
{
	const char* in = (const char*)buffer;
	return TransferExactly(size, _bytesWritten,
						   [&](size_t done) { return Write(in + done, size - done); });
}

BPositionIO::BPositionIO()
{
}

BPositionIO::~BPositionIO()
{
}

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return position;
	ssize_t read = ReadAt(position, buffer, size);
	// The position advances by what was really moved, and stays put on an error or at the end.
	if (read > 0)
		Seek(position + read, SEEK_SET);
	return read;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return position;
	ssize_t written = WriteAt(position, buffer, size);
	if (written > 0)
		Seek(position + written, SEEK_SET);
	return written;
}

status_t
BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size, size_t* _bytesRead)
{
	char* out = (char*)buffer;
	return TransferExactly(size, _bytesRead, [&](size_t done) {
		return ReadAt(position + done, out + done, size - done);
	});
}

status_t
BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size, size_t* _bytesWritten)
{
	const char* in = (const char*)buffer;
	return TransferExactly(size, _bytesWritten, [&](size_t done) {
		return WriteAt(position + done, in + done, size - done);
	});
}

status_t
BPositionIO::SetSize(off_t)
{
	return B_NOT_SUPPORTED;
}

// Works through Seek, so a subclass whose Seek asks GetSize for SEEK_END must override this, as
// BBufferIO does; otherwise the two would call each other without end. The position moves for a
// moment, so no other thread may use it meanwhile.
status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	// Seek is not const, but finding the end and coming back leaves the stream as it was.
	BPositionIO* self = (BPositionIO*)this;
	off_t current = Position();
	if (current < 0)
		return current;
	off_t end = self->Seek(0, SEEK_END);
	if (end < 0)
		return end;
	self->Seek(current, SEEK_SET);
	*size = end;
	return B_OK;
}

BMemoryIO::BMemoryIO(void* data, size_t length)
	: fReadOnly(false), fBuffer((char*)data), fLength(length), fBufferSize(length), fPosition(0)
{
}

// The cast drops const only to share the one pointer field; fReadOnly makes WriteAt and SetSize
// refuse before they change anything.
BMemoryIO::BMemoryIO(const void* data, size_t length)
	: fReadOnly(true), fBuffer((char*)((const char*)data)), fLength(length), fBufferSize(length),
	  fPosition(0)
{
}

BMemoryIO::~BMemoryIO()
{
}

ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fBuffer + position, count);
	return count;
}

ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	// A full buffer moves 0 bytes rather than failing, which WriteAtExactly turns into B_ERROR.
	// With 4 bytes of room left, a write of 10 moves 4.
	if ((size_t)position >= fBufferSize)
		return 0;
	size_t count = min_c(size, fBufferSize - (size_t)position);
	memcpy(fBuffer + position, buffer, count);
	if ((size_t)position + count > fLength)
		fLength = (size_t)position + count;
	return count;
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = ResolveSeek(position, seekMode, fPosition, fLength);
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}

off_t
BMemoryIO::Position() const
{
	return fPosition;
}

status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || (size_t)size > fBufferSize)
		return B_BAD_VALUE;
	// Changes only the readable length; the bytes stay in the caller's buffer.
	fLength = size;
	return B_OK;
}

BMallocIO::BMallocIO() : fBlockSize(256), fMallocSize(0), fLength(0), fData(NULL), fPosition(0)
{
}

BMallocIO::~BMallocIO()
{
	free(fData);
}

// Makes room for size bytes without changing fLength. With 256 bytes held and 257 needed, half as
// much again gives 384, which rounds up to 512 at the default block size.
status_t
BMallocIO::_Reserve(size_t size)
{
	if (size <= fMallocSize)
		return B_OK;
	// Grow geometrically so that a long run of small writes stays linear.
	size_t newSize = max_c(size, fMallocSize + fMallocSize / 2);
	newSize = (newSize + fBlockSize - 1) / fBlockSize * fBlockSize;
	// Goes to a local first: when realloc fails, the old block is still allocated and fData must
	// keep pointing to it.
	char* data = (char*)realloc(fData, newSize);
	if (data == NULL)
		return B_NO_MEMORY;
	fData = data;
	fMallocSize = newSize;
	return B_OK;
}

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fData + position, count);
	return count;
}

ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// Keeps the sum below from wrapping round to a small end, which would reserve too little for
	// the copy.
	if ((uint64)position > std::numeric_limits<size_t>::max() - size)
		return B_NO_MEMORY;
	size_t end = (size_t)position + size;
	status_t status = _Reserve(end);
	if (status != B_OK)
		return status;
	// Room gained from realloc, or left by an earlier shrink, holds stale bytes, so a gap is
	// zeroed. With 10 bytes held, a write at 15 clears 10 to 14.
	if ((size_t)position > fLength)
		memset(fData + fLength, 0, (size_t)position - fLength);
	memcpy(fData + position, buffer, size);
	if (end > fLength)
		fLength = end;
	return size;
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = ResolveSeek(position, seekMode, fPosition, fLength);
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	if ((size_t)size > fLength) {
		status_t status = _Reserve(size);
		if (status != B_OK)
			return status;
		memset(fData + fLength, 0, size - fLength);
	}
	// Shrinking keeps the allocation, so later writes can reuse it.
	fLength = size;
	return B_OK;
}

void
BMallocIO::SetBlockSize(size_t blockSize)
{
	// _Reserve divides by the block size, so it must not be 0.
	fBlockSize = blockSize == 0 ? 1 : blockSize;
}

const void*
BMallocIO::Buffer() const
{
	// NULL until something has been stored. A later write or SetSize that grows the buffer may
	// move it, so the pointer must not be kept across those calls.
	return fData;
}

size_t
BMallocIO::BufferLength() const
{
	return fLength;
}
