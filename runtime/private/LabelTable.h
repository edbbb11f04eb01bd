#ifndef _LABEL_TABLE_H
#define _LABEL_TABLE_H

// The labels of one language by item, built straight from the language's flattened
// message, answering as BMessage::Unflatten and FindString on those bytes would: the first
// field of an item decides (a field of another type holds no label), and bytes that
// Unflatten refuses give its status and leave no table. Private to the language manager.
//
// Nothing is copied: a record says where the item's name lies in the message's bytes and
// how far after it the label starts; the bytes must stay while the table answers from
// them (the language manager's resource set owns them), or the table is told to Keep a
// copy of them. The formats put a string item's size in the four bytes before it, in the
// message's byte order: the size is read there where SetTo found it so (any other label
// is a far one), and the eight-byte records need not hold it. They are placed by hash in a
// BHashIndex, whose short fingerprints stay in the cache when the records and the bytes no longer
// do: a missing item costs no record, a found one a record and the line of bytes that holds its
// name and label. Names are hashed by the flattened-message reader while it checks them.

#include <FlatMessageReader.h>
#include <HashIndex.h>
#include <SupportDefs.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace BPrivate {

class LabelTable {
public:
	LabelTable();
	~LabelTable();
	LabelTable(const LabelTable&) = delete;
	LabelTable& operator=(const LabelTable&) = delete;

	// Reads the language in data: B_OK, or what Unflatten gives for the bytes, and then
	// the table is empty. The room stays for the next language, most often of a like size.
	status_t SetTo(const void* data, size_t size);
	void MakeEmpty();
	int32 CountItems() const { return (int32)fRecords.CountValues(); }

	// The label of a NUL-terminated item, as a string of length bytes, or NULL when the
	// language has no string for it.
	const char* Find(const char* item, size_t* length) const;
	// The same label with the size of the item that holds it: length bytes up to and
	// including the item's last NUL, which the label's own end may come before. The
	// language manager copies that much, with no scan for the end.
	const char* FindItem(const char* item, size_t* size) const;

	// The bytes the labels are read from: the caller's, until Keep copies them.
	const void* Data() const { return fData; }
	bool Borrows() const { return fData != NULL && fOwned == NULL; }
	// Goes on from a copy of its own of the bytes, for when the caller's are about to go;
	// B_NO_MEMORY leaves the table empty.
	status_t Keep();

private:
	struct Record {
		uint32 nameOffset;
		uint16 nameLength;
		// The label starts this many bytes after the name's end; kNoLabel when the item's
		// first field holds no string, kFarLabel when it is a FarLabel (fFarLabels).
		uint8 labelGap;
		// Eight more bits of the hash than the index's fingerprint holds: a name that only
		// shares the fingerprint is told apart without reading the bytes.
		uint8 check;
	};

	// A label whose item does not lie closely after its name, or whose size is not in the
	// four bytes before it.
	struct FarLabel {
		uint32 offset;
		uint32 size;
	};

	static uint8 _Check(uint32 hash) { return (uint8)(hash >> 17); }

	uint32 _SizeBefore(const char* item) const
	{
		uint32 size;
		memcpy(&size, item - sizeof(size), sizeof(size));
		return fSwapped ? __builtin_bswap32(size) : size;
	}

	static constexpr uint8 kNoLabel = 0xFF;
	static constexpr uint8 kFarLabel = 0xFE;

	// A later field of a name met before, in a format that merges them, by the name
	// offsets of the first and of the later one: checked once the walk has ended well.
	struct Repeat {
		uint32 firstName;
		uint32 laterName;
	};

	uint32 _HashOf(const Record& record) const
	{
		return BFlatMessageReader::HashName(fData + record.nameOffset, record.nameLength);
	}
	status_t _Build(BFlatMessageReader& reader);
	status_t _Add(const flat_string& field, bool merges);
	status_t _CheckRepeatedNames();

	BHashIndex<Record> fRecords;
	const char* fData;
	size_t fSize;
	char* fOwned; // NULL while the bytes are the caller's
	std::vector<Repeat> fRepeats;
	// Where labels that do not follow their names closely lie, by the name's offset. Every
	// format puts a name's first string a few bytes after it: this stays empty.
	std::unordered_map<uint32, FarLabel> fFarLabels;
	// The message's sizes are in the other byte order.
	bool fSwapped;
};

// Inline: the language manager asks on every label.
inline __attribute__((always_inline)) const char*
LabelTable::FindItem(const char* item, size_t* size) const
{
	size_t itemLength = strlen(item);
	uint32 hash = BFlatMessageReader::HashName(item, itemLength);
	uint8 check = _Check(hash);
	size_t slot = fRecords.Find(hash, [&](const Record& record) {
		return record.check == check && record.nameLength == itemLength &&
			   memcmp(fData + record.nameOffset, item, itemLength) == 0;
	});
	if (slot == BHashIndex<Record>::kNoSlot)
		return NULL;
	const Record& record = fRecords.ValueAt(slot);
	if (record.labelGap == kNoLabel)
		return NULL;
	if (record.labelGap == kFarLabel) {
		const FarLabel& far = fFarLabels.find(record.nameOffset)->second;
		*size = far.size;
		return fData + far.offset;
	}
	const char* label = fData + record.nameOffset + record.nameLength + record.labelGap;
	*size = _SizeBefore(label);
	return label;
}

inline const char*
LabelTable::Find(const char* item, size_t* length) const
{
	size_t size;
	const char* label = FindItem(item, &size);
	if (label != NULL)
		*length = strlen(label);
	return label;
}

} // namespace BPrivate

#endif // _LABEL_TABLE_H
