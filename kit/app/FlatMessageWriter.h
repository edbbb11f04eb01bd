#ifndef _FLAT_MESSAGE_WRITER_H
#define _FLAT_MESSAGE_WRITER_H

// Writes a flattened message of string fields without making a BMessage, for a program
// that saves a large table of texts once: the editor writes its message files and language
// resources this way.
//
// The bytes are exactly those that BMessage::Flatten writes for the message that the same
// AddString calls, in the same order and with the same `what`, would build: the platform's
// first format ('FOB1', little endian, with its header checksum and short entries where
// they fit). As in that message, a name added again does not make a field of its own: its
// string goes into the first field of that name as a further item.
//
// Each string is copied once, into its place in the flattened bytes, as it is added; a
// name is looked up only when the message is finished (FlattenedSize, Flatten,
// GetFlattened), so that adding costs about as much as copying the texts. A message in
// which no name is repeated is then already written; one that repeats names is written
// once more, its fields merged. The work of finishing is kept until the next change.
//
// Limits and statuses are those of BMessage: a NULL name or string, or a name longer than
// B_FIELD_NAME_LENGTH, is refused by AddString with B_BAD_VALUE, and a message larger than
// the format holds (2 GB) by FlattenedSize and Flatten with B_BAD_VALUE; memory that
// cannot be had is B_NO_MEMORY. A refused AddString leaves the writer as it was.
//
// Not thread-safe, the const calls included (they finish the message): one thread at a
// time.

#include <HashIndex.h>
#include <SupportDefs.h>

#include <vector>

class BDataIO;

class BFlatMessageWriter {
public:
	explicit BFlatMessageWriter(uint32 what = 0);
	~BFlatMessageWriter();

	BFlatMessageWriter(const BFlatMessageWriter&) = delete;
	BFlatMessageWriter& operator=(const BFlatMessageWriter&) = delete;

	uint32 What() const;
	void SetWhat(uint32 what);

	// Room for `strings` more AddString calls whose names and strings hold `textBytes`
	// bytes in all (without their NULs), so that adding them allocates nothing more: a
	// large block grown step by step is copied at some of the steps. B_NO_MEMORY leaves
	// the writer as it was.
	status_t Reserve(size_t strings, size_t textBytes);

	// As BMessage::AddString: the string, up to its NUL, as a further item of the field
	// of that name, made after all others if there is none.
	status_t AddString(const char* name, const char* string);
	// The same for a name and a string whose lengths the caller knows; each is taken up
	// to its first NUL within that length, as AddString takes a C string that holds those
	// bytes. Neither needs a NUL after it.
	status_t AddString(const char* name, size_t nameLength, const char* string, size_t length);

	// The number of AddString calls the writer holds.
	size_t CountStrings() const;

	// As BMessage's calls of these names. Flatten into a buffer smaller than
	// FlattenedSize is B_BUFFER_OVERFLOW and writes nothing; a stream's error is returned
	// as it comes, and *size then tells how much was written.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;

	// The bytes that Flatten writes, where they lie in the writer, without a copy of them:
	// valid until the next call that changes or empties the writer.
	status_t GetFlattened(const void** data, size_t* size) const;

	// No strings any more; `what` stays, and so does the room, for a message of about the
	// same size.
	void MakeEmpty();

private:
	// A growing block that leaves what it adds uninitialized: every byte of it is written
	// before it counts.
	class Bytes {
	public:
		Bytes() : fData(NULL), fSize(0), fCapacity(0) {}
		~Bytes();
		Bytes(const Bytes&) = delete;
		Bytes& operator=(const Bytes&) = delete;

		uint8* Data() const { return fData; }
		size_t Size() const { return fSize; }
		size_t Capacity() const { return fCapacity; }
		// Room for `extra` more bytes; false when there is none to be had.
		bool Reserve(size_t extra) { return extra <= fCapacity - fSize || _Grow(extra); }
		uint8* Append(size_t bytes)
		{
			uint8* place = fData + fSize;
			fSize += bytes;
			return place;
		}
		void Truncate(size_t size) { fSize = size; }

	private:
		bool _Grow(size_t extra);

		uint8* fData;
		size_t fSize;
		size_t fCapacity;
	};

	// A name that came again: the first field's entry, its items and their padded bytes
	// in all, and the later entries that give it their items, in their order.
	struct Group {
		size_t entry;
		uint32 count;
		uint64 length;
		int32 firstLater;
		int32 lastLater;
	};

	struct Later {
		size_t entry;
		int32 next; // in the same group, or -1
	};

	status_t _Add(const char* name, size_t nameLength, const char* string, size_t length);
	status_t _Finish() const;
	status_t _Index() const;
	size_t _EntryOf(uint64 first) const
	{
		return (first & kGrouped) != 0 ? fGroups[first & ~kGrouped].entry : first;
	}
	status_t _Merge() const;
	void _WriteHeader(uint8* header) const;

	uint32 fWhat;
	size_t fStrings;
	// The header's room, then one single-item entry per AddString, in their order, and room
	// for the end byte: the flattened message itself while no name is repeated. Finishing
	// puts the header and the end byte in place.
	mutable Bytes fEntries;

	// Worked out when the message is finished, and kept until it changes.
	mutable bool fFinished;
	mutable status_t fStatus;
	mutable uint64 fSize;
	mutable size_t fIndexed; // entries before this offset are in the index
	mutable size_t fIndexedStrings;
	// The first field of each name, by the name's hash: where its entry lies, or, once
	// the name came again, kGrouped and the number of its group.
	static const uint64 kGrouped = 1ULL << 63;
	mutable BHashIndex<uint64> fIndex;
	mutable std::vector<Group> fGroups;
	mutable std::vector<Later> fLater;
	// The merged message, when a name came again.
	mutable Bytes fMerged;
};

#endif // _FLAT_MESSAGE_WRITER_H
