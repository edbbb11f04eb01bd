#ifndef _BUFFER_IO_H
#define _BUFFER_IO_H

// A read and write buffer in front of another positioned stream, so that callers that
// move a few bytes per call (a reader taking one byte at a time) do not pay a system
// call each time. Writes are kept until Flush, a seek away, or destruction.

#include <DataIO.h>

class BBufferIO : public BPositionIO {
public:
	BBufferIO(BPositionIO* stream, size_t bufferSize = 65536L, bool ownsStream = true);
	virtual ~BBufferIO();

	// Read takes what the buffer holds at the position without the round of Position,
	// ReadAt and Seek calls, which a caller reading one byte at a time would feel.
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
	virtual status_t Flush();

	BPositionIO* Stream() const;
	size_t BufferSize() const;
	bool OwnsStream() const;
	void SetOwnsStream(bool ownsStream);

private:
	BPositionIO* fStream;
	off_t fBufferStart; // stream position of fBuffer[0]
	char* fBuffer;
	size_t fBufferSize;
	size_t fBufferUsed; // valid bytes in fBuffer
	off_t fPosition;
	bool fBufferIsDirty;
	bool fOwnsStream;
};

#endif // _BUFFER_IO_H
