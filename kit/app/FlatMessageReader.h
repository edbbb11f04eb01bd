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

#include <cstring>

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

// A field in short, as GetNextStrings hands it out: what an index of a message's strings by
// name needs, the same as the field's flat_field says.
struct flat_string {
	const char* name;
	// The field's first string (flat_field::string), NULL for a field of another type.
	const char* string;
	uint32 nameLength;
	uint32 nameHash;
	// The size of the first string's item, its NUL included (flat_field::stringLength + 1);
	// 0 for a field of another type.
	uint32 stringSize;
	// The message's numbers are in the other byte order than the host's.
	bool swapped;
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
	// Up to count next fields, *read of them: B_OK when all count came, otherwise what
	// ended the walk (B_ENTRY_NOT_FOUND after the last field, or the message's error);
	// the fields before that are handed out all the same. A large message goes faster so
	// than one field a call.
	status_t GetNextFields(flat_field* fields, size_t count, size_t* read);
	// The same fields in short, with the same checks and answers: the walk is the one
	// GetNextFields makes. A message of fields with one string each, as languages are
	// stored, goes faster so.
	status_t GetNextStrings(flat_string* fields, size_t count, size_t* read);

	// The hash of a name that fields carry (flat_field::nameHash), for an index of names
	// made and used in one process: it is seeded once a process and stored nowhere. Fast
	// enough to be asked for on every lookup.
	static uint32 HashName(const char* name, size_t length);

	// What Unflatten makes of a later field of a name that came before, in a format
	// that merges them: B_OK, B_BAD_TYPE for another type, B_BAD_VALUE for items of
	// another size than those of a fixed-size first field.
	static status_t RepeatedNameStatus(const flat_field& first, const flat_field& later);

private:
	static uint64 _HashSeed();
	static uint64 _DrawHashSeed();
	template <bool CheckNul>
	static uint32 _HashScan(uint64 seed, const char* name, size_t length, bool* hasNul);
	static bool _ScanName(uint64 seed, const uint8* name, size_t length, uint32* hash);
	static uint64 _Mix(uint64 a, uint64 b);
	static uint64 _ZeroBytes(uint64 word);

	status_t _Fail(status_t status);
	struct _R5Entry;
	static bool _ReadR5Entry(const uint8* data, size_t end, uint64 seed, bool bigEndian,
							 size_t position, _R5Entry* entry);
	static bool _NextR5Single(const uint8* data, size_t end, uint64 seed, bool bigEndian,
							  size_t* position, flat_field* field);
	template <bool BigEndian>
	static bool _NextR5String(const uint8* data, size_t end, uint64 seed, size_t* position,
							  flat_string* field);
	template <bool BigEndian>
	size_t _NextR5Strings(flat_string* fields, size_t count);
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

// --- The name hash, inline: it is asked for on every lookup ---

inline uint64
BFlatMessageReader::_HashSeed()
{
	static const uint64 seed = _DrawHashSeed();
	return seed;
}

// A 64 by 64-bit product, folded: every bit of the result depends on every bit of both.
inline uint64
BFlatMessageReader::_Mix(uint64 a, uint64 b)
{
	__uint128_t product = (__uint128_t)a * b;
	return (uint64)product ^ (uint64)(product >> 64);
}

// The high bit of every zero byte; exact for the lowest one and for whether there is one.
inline uint64
BFlatMessageReader::_ZeroBytes(uint64 word)
{
	return (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
}

// Sixteen bytes a product, names of forty bytes and more being common. The last words
// overlap the ones before rather than being read byte by byte, and names of four to
// eight bytes are read as two overlapping halves. With CheckNul the same words are looked
// at for a NUL byte on the way, so that a name is read once.
template <bool CheckNul>
inline uint32
BFlatMessageReader::_HashScan(uint64 seed, const char* name, size_t length, bool* hasNul)
{
	const uint64 kFirst = 0xA0761D6478BD642FULL;
	const uint64 kSecond = 0xE7037ED1A0B428DBULL;
	uint64 hash = seed ^ length;
	uint64 zeros = 0;
	uint64 a, b;
	const char* end = name + length;
	if (length >= 8) {
		for (; end - name > 16; name += 16) {
			memcpy(&a, name, 8);
			memcpy(&b, name + 8, 8);
			if (CheckNul)
				zeros |= _ZeroBytes(a) | _ZeroBytes(b);
			hash = _Mix(a ^ kFirst ^ hash, b ^ kSecond);
		}
		memcpy(&a, end - name > 8 ? name : end - 8, 8);
		memcpy(&b, end - 8, 8);
		if (CheckNul)
			zeros |= _ZeroBytes(a) | _ZeroBytes(b);
	} else if (length >= 4) {
		uint32 first, last;
		memcpy(&first, name, 4);
		memcpy(&last, end - 4, 4);
		a = first;
		b = last;
		if (CheckNul)
			zeros = _ZeroBytes(((uint64)first << 32) | last);
	} else {
		a = 0;
		for (size_t i = 0; i < length; i++) {
			a = (a << 8) | (uint8)name[i];
			if (CheckNul)
				zeros |= name[i] == '\0';
		}
		b = 0;
	}
	if (CheckNul)
		*hasNul = zeros != 0;
	return (uint32)_Mix(a ^ kFirst ^ hash, b ^ kSecond ^ hash);
}

inline uint32
BFlatMessageReader::HashName(const char* name, size_t length)
{
	return _HashScan<false>(_HashSeed(), name, length, NULL);
}

#endif // _FLAT_MESSAGE_READER_H
