/*
 * Serves small reads and writes from one memory window, so that the stream behind it sees fewer,
 * larger transfers. Read and ReadAt copy from the window when it covers the whole request;
 * otherwise ReadAt writes back pending bytes and goes to the stream. WriteAt gathers neighbouring
 * writes in the window and marks it dirty. Flush alone carries dirty bytes to the stream, so code
 * that moves or drops the window calls it first. The destructor flushes too but loses the status,
 * so a caller who needs it calls Flush beforehand.
 */
#include <BufferIO.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The buffer is one window [fBufferStart, fBufferStart + fBufferUsed) of the stream.
// When it is dirty it holds bytes not yet written to the stream; everything else in the
// stream is current.

BBufferIO::BBufferIO(BPositionIO* stream, size_t bufferSize, bool ownsStream)
	: fStream(stream), fBufferStart(0), fBuffer(NULL), fBufferSize(max_c(bufferSize, 512)),
	  fBufferUsed(0), fPosition(0), fBufferIsDirty(false), fOwnsStream(ownsStream)
{
	fBuffer = (char*)malloc(fBufferSize);
	// With a size of 0 every transfer counts as too large for the buffer and goes straight to the
	// stream.
	if (fBuffer == NULL)
		fBufferSize = 0;
	if (fStream != NULL) {
		off_t position = fStream->Position();
		fPosition = position > 0 ? position : 0;
	}
}

BBufferIO::~BBufferIO()
{
	Flush();
	free(fBuffer);
	if (fOwnsStream)
		delete fStream;
}

ssize_t
BBufferIO::Read(void* buffer, size_t size)
{
	if (fStream != NULL && buffer != NULL && size > 0 && fPosition >= fBufferStart &&
		fPosition + (off_t)size <= fBufferStart + (off_t)fBufferUsed) {
		const char* from = fBuffer + (fPosition - fBufferStart);
		// Readers that take one byte per call are common: no copying call for those.
		if (size == 1)
			*(char*)buffer = *from;
		else
			memcpy(buffer, from, size);
		fPosition += size;
		return size;
	}
	return BPositionIO::Read(buffer, size);
}

ssize_t
BBufferIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;

	off_t bufferEnd = fBufferStart + (off_t)fBufferUsed;
	if (position >= fBufferStart && position + (off_t)size <= bufferEnd) {
		memcpy(buffer, fBuffer + (position - fBufferStart), size);
		return size;
	}

	status_t status = Flush();
	if (status != B_OK)
		return status;
	// The flush above made the stream current, so a large read can bypass the window, which stays
	// valid.
	if (size >= fBufferSize)
		return fStream->ReadAt(position, buffer, size);

	ssize_t read = fStream->ReadAt(position, fBuffer, fBufferSize);
	if (read < 0) {
		// The failed read may have overwritten part of the buffer, so the old window can't be
		// kept.
		fBufferUsed = 0;
		return read;
	}
	fBufferStart = position;
	fBufferUsed = read;
	size_t count = min_c(size, (size_t)read);
	memcpy(buffer, fBuffer, count);
	return count;
}

ssize_t
BBufferIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;

	if (size >= fBufferSize) {
		status_t status = Flush();
		if (status != B_OK)
			return status;
		// The window may overlap the range written next and would then serve old bytes.
		fBufferUsed = 0;
		return fStream->WriteAt(position, buffer, size);
	}

	off_t bufferEnd = fBufferStart + (off_t)fBufferUsed;
	// A write may overlap the window or touch its end, but not leave a gap, whose bytes would be
	// undefined. With a window of 100 to 150, a write at 150 is appended; one at 151 flushes and
	// starts a new window.
	bool fits = fBufferUsed == 0 || (position >= fBufferStart && position <= bufferEnd &&
									 position + (off_t)size <= fBufferStart + (off_t)fBufferSize);
	if (!fits) {
		status_t status = Flush();
		if (status != B_OK)
			return status;
		fBufferUsed = 0;
	}
	if (fBufferUsed == 0)
		fBufferStart = position;

	size_t offset = position - fBufferStart;
	memcpy(fBuffer + offset, buffer, size);
	fBufferUsed = max_c(fBufferUsed, offset + size);
	fBufferIsDirty = true;
	return size;
}

off_t
BBufferIO::Seek(off_t position, uint32 seekMode)
{
	off_t target;
	switch (seekMode) {
	case SEEK_SET:
		target = position;
		break;
	case SEEK_CUR:
		target = fPosition + position;
		break;
	case SEEK_END: {
		off_t size;
		status_t status = GetSize(&size);
		if (status != B_OK)
			return status;
		target = size + position;
		break;
	}
	default:
		return B_BAD_VALUE;
	}
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return fPosition;
}

off_t
BBufferIO::Position() const
{
	return fPosition;
}

status_t
BBufferIO::SetSize(off_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	status_t status = Flush();
	if (status != B_OK)
		return status;
	// Cuts off window bytes past the new end: with a window of 100 to 150 and a size of 120, 20
	// bytes stay valid.
	if (fBufferStart + (off_t)fBufferUsed > size)
		fBufferUsed = size > fBufferStart ? size - fBufferStart : 0;
	return fStream->SetSize(size);
}

status_t
BBufferIO::GetSize(off_t* size) const
{
	if (fStream == NULL)
		return B_NO_INIT;
	if (size == NULL)
		return B_BAD_VALUE;
	off_t streamSize;
	status_t status = fStream->GetSize(&streamSize);
	if (status != B_OK)
		return status;
	// Pending bytes can reach past the stream's end: a stream of 1000 bytes with a dirty window of
	// 990 to 1010 reports 1010.
	off_t bufferEnd = fBufferStart + (off_t)fBufferUsed;
	*size = fBufferIsDirty ? max_c(streamSize, bufferEnd) : streamSize;
	return B_OK;
}

status_t
BBufferIO::Flush()
{
	if (!fBufferIsDirty || fStream == NULL)
		return B_OK;
	status_t status = fStream->WriteAtExactly(fBufferStart, fBuffer, fBufferUsed);
	if (status != B_OK)
		return status;
	// Cleared only after the whole window is written, so a failed flush can be tried again.
	fBufferIsDirty = false;
	return fStream->Flush();
}

BPositionIO*
BBufferIO::Stream() const
{
	return fStream;
}

size_t
BBufferIO::BufferSize() const
{
	return fBufferSize;
}

bool
BBufferIO::OwnsStream() const
{
	return fOwnsStream;
}

void
BBufferIO::SetOwnsStream(bool ownsStream)
{
	fOwnsStream = ownsStream;
}
