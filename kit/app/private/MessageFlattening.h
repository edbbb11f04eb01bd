#ifndef _MESSAGE_FLATTENING_H
#define _MESSAGE_FLATTENING_H

// The readers and the writer of flattened messages, as BMessage calls them. Each reader
// takes one message in its format out of a byte range whose length the caller knows, and
// checks every size and count against that range before it reads or allocates anything.
// The writer writes the platform's first format ('FOB1', little endian).

#include "MessageByteOrder.h"

#include <FlatMessageReader.h>
#include <SupportDefs.h>

#include <cstring>
#include <memory>
#include <vector>

class BDataIO;

namespace BPrivate {

class MessageBody;

// Nested messages are re-flattened by the writer down to this depth; deeper ones are
// copied as they are, like nested data that does not read.
const int32 kMaxNestingDepth = 64;

// Size that the header at data declares for the whole message, read from the first
// `available` bytes. B_NOT_A_MESSAGE for an unknown magic; B_BAD_VALUE when more header
// bytes are needed (headerSize tells how many) or the size is impossible.
status_t DeclaredFlatSize(const uint8* data, size_t available, size_t* headerSize, uint64* size);

// Reads a message of any known format from exactly the bytes the caller has, through
// BFlatMessageReader. The message may be shorter than size; it may not claim more. A body
// that never held fields is sized once, from what the header tells of the size.
status_t UnflattenMessage(const uint8* data, size_t size, MessageBody& body, uint32* what);
// The same for a 'FOB1' message that an empty body took into its own storage
// (MessageBody::GrowStored): its items stay there, each moved down to its place. The
// reader walks the entries in order and reads nothing of an entry it has handed out, so
// the moved items never overwrite what it has still to read.
status_t UnflattenStoredMessage(MessageBody& body, uint32* what);

// How the items of a field that BFlatMessageReader handed out lie (flat_field::_layout):
// back to back, all of one size; or each with a size before it, as 'FOB1' (its byte
// order, padded to 8) or 'HMF1' (little endian) stores them; or, in 'FOB2', each from
// the previous one's end rounded up to 8, with a table of their ends after them.
enum : uint8 { kFlatItemsFixed, kFlatItemsR5, kFlatItemsHaiku, kFlatItemsDano };

// The items of such a field, one after another. The reader has checked them all.
class FlatItems {
public:
	explicit FlatItems(const flat_field& field);

	bool Next(const uint8** data, size_t* size);

private:
	const flat_field& fField;
	FlatOrder fOrder;
	int32 fIndex;
	size_t fPosition;
};

// Where flattened bytes go: a caller's buffer of known size, or a stream through a
// buffer of its own.
class FlatSink {
public:
	FlatSink(uint8* buffer, size_t size)
		: fBuffer(buffer), fSize(size), fPosition(0), fStream(NULL), fWritten(0), fStatus(B_OK)
	{
	}
	explicit FlatSink(BDataIO* stream);

	void Write(const void* data, size_t size)
	{
		if (size <= fSize - fPosition) {
			memcpy(fBuffer + fPosition, data, size);
			fPosition += size;
		} else
			_WriteSlow(data, size);
	}

	void WriteZeros(size_t size)
	{
		static const uint8 kZeros[8] = {};
		while (size > 0) {
			size_t chunk = size < sizeof(kZeros) ? size : sizeof(kZeros);
			Write(kZeros, chunk);
			size -= chunk;
		}
	}

	void Write8(uint8 value) { Write(&value, 1); }
	void WriteLittle32(uint32 value)
	{
		uint8 bytes[4] = {(uint8)value, (uint8)(value >> 8), (uint8)(value >> 16),
						  (uint8)(value >> 24)};
		Write(bytes, 4);
	}

	// Passes buffered bytes on; the first error seen, if any.
	status_t Finish();
	size_t Written() const { return fWritten + fPosition; }

private:
	void _WriteSlow(const void* data, size_t size);

	uint8* fBuffer;
	size_t fSize;
	size_t fPosition;
	BDataIO* fStream;
	std::unique_ptr<uint8[]> fOwned;
	size_t fWritten; // bytes already passed to the stream
	status_t fStatus;
};

// The 'FOB1' writer. Prepare checks that the message can be written so that it reads
// back the same (names of at most 255 bytes, no two fields of one name, sizes within the
// format's int32) and re-flattens the nested messages; then Size and Write.
class R5Writer {
public:
	R5Writer(const MessageBody* body, uint32 what, int32 depth = 0);

	status_t Prepare();
	size_t Size() const { return fSize; }
	status_t Write(FlatSink& sink) const;

private:
	struct Nested {
		size_t offset; // in fNested
		size_t size;
	};

	status_t _PrepareNested(const uint8* data, size_t size);
	size_t _FieldDataLength(int32 fieldIndex, size_t* firstNested) const;

	const MessageBody* fBody;
	uint32 fWhat;
	int32 fDepth;
	size_t fSize;
	std::vector<size_t> fDataLengths; // per field
	std::vector<size_t> fFirstNested; // per field: its first entry in fNestedItems
	std::vector<uint8> fNested;
	std::vector<Nested> fNestedItems;
};

} // namespace BPrivate

#endif // _MESSAGE_FLATTENING_H
