#ifndef _FLAT_MESSAGE_READER_H
#define _FLAT_MESSAGE_READER_H

// Reads the fields of a flattened message where they lie, without making a BMessage, for
// a program that wants the strings of a large message once: the language manager builds
// its label table this way straight from a language resource's bytes.
//
// It reads every format that BMessage::Unflatten reads ('FOB1' in either byte order,
// 'HMF1' and 'FOB2'), checks every size, count, name and string exactly as Unflatten
// does, and refuses what Unflatten refuses with the same status. BMessage::Unflatten
// reads through it.
//
// Fields come in their stored order, each checked whole before it is handed out, as
// views into the caller's bytes: valid as long as those bytes are, and never copied. A
// message is sound only when the walk reaches its end (B_ENTRY_NOT_FOUND): whatever a
// caller built from the fields of a message that then fails belongs thrown away, as
// Unflatten leaves no message behind.
//
// Repeated names. In 'FOB1' and 'FOB2' a later field of a name that came before adds its
// items to the first one (MergesRepeatedNames); Unflatten refuses the message when that
// cannot be done, once the walk has ended well. A caller that indexes names and wants the
// same answer asks RepeatedNameStatus(first, later) for each later field, in their
// order; the first refusal is the message's. In 'HMF1' both fields stay, and a lookup by
// name finds the first.
//
// The reader is a small value that allocates nothing, except when the field regions of an
// 'HMF1' message do not come in ascending order and must be sorted to be checked.

#include <SupportDefs.h>

// One field, as the reader hands it out.
struct flat_field {
	// The name's bytes, without a NUL: in 'FOB1' none follows them.
	const char* name;
	size_t nameLength;
	// BFlatMessageReader::HashName of the name, made while the name was checked.
	uint32 nameHash;
	type_code type;
	int32 count;
	bool fixedSize;
	// The size of every item when all have one size, else 0.
	size_t itemSize;
	// For a B_STRING_TYPE field: its first string, stringLength bytes followed by the NUL
	// that ends the item (it may hold earlier NULs of its own). NULL for other types.
	const char* string;
	size_t stringLength;

	// Where the items lie, for the kit's own reading of them.
	const uint8* _items;
	size_t _itemsSize;
	uint8 _layout;
	bool _swapped;
};

class BFlatMessageReader {
public:
	// The message at data, in at most size bytes (it may end before them).
	BFlatMessageReader(const void* data, size_t size);

	// B_OK, B_NOT_A_MESSAGE for an unknown magic, or B_BAD_VALUE for a header that does
	// not hold; later calls then return the same.
	status_t InitCheck() const;
	uint32 What() const;
	// The bytes the message takes, from its header.
	size_t MessageSize() const;
	bool MergesRepeatedNames() const;
	// At most this many fields follow: exact for 'HMF1', a bound from the size otherwise.
	size_t MaxFieldCount() const;
	// The fields that follow and the bytes of their names, as far as their entries can
	// be followed without checking them: exact for a sound message, and read quickly,
	// for a caller that sizes its storage once. Nothing else about the walk changes.
	size_t CountFields(size_t* nameBytes) const;

	// The next field: B_OK, B_ENTRY_NOT_FOUND after the last one, or the message's error
	// (B_BAD_VALUE; B_NO_MEMORY), which every later call returns as well.
	status_t GetNextField(flat_field* field);
	// The same, passing over fields of other types, which are checked all the same.
	status_t GetNextStringField(flat_field* field);

	// The hash of a name that fields carry. Stable within one build of the kit, stored
	// nowhere: good for an index made and used in one process.
	static uint32 HashName(const char* name, size_t length);

	// What Unflatten makes of a later field of a name that came before, in a format
	// that merges them: B_OK, B_BAD_TYPE for another type, B_BAD_VALUE for items of
	// another size than those of a fixed-size first field.
	static status_t RepeatedNameStatus(const flat_field& first, const flat_field& later);

private:
	status_t _Fail(status_t status);
	status_t _NextR5(flat_field* field);
	status_t _NextHaiku(flat_field* field);
	status_t _NextDano(flat_field* field);
	status_t _CheckHaikuRegions();

	const uint8* fData;
	size_t fSize;
	size_t fPosition;
	size_t fEnd; // where fields end ('FOB1': the end byte; 'FOB2': the message's end)
	status_t fStatus;
	uint32 fWhat;
	uint8 fFormat;
	bool fBigEndian;
	// 'HMF1': the field headers, the data area and how far the regions were seen to ascend.
	uint32 fFieldCount;
	uint32 fFieldIndex;
	uint32 fDataSize;
	uint64 fRegionsEnd;
	bool fRegionsChecked;
	uint64 fSeed;
};

#endif // _FLAT_MESSAGE_READER_H
