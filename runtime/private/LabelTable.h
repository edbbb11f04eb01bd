#ifndef _LABEL_TABLE_H
#define _LABEL_TABLE_H

// The labels of one language by item, built straight from the language's flattened
// message, answering as BMessage::Unflatten and FindString on those bytes would: the first
// field of an item decides (a field of another type holds no label), and bytes that
// Unflatten refuses give its status and leave no table. Private to the language manager.
//
// Nothing is copied: a record holds where the item's name and its first string lie in the
// message's bytes, which must stay while the table answers from them (the language
// manager's resource set owns them). Records are placed by hash in a BHashIndex, whose
// short fingerprints stay in the cache when the records and the bytes no longer do. Names
// are hashed by the flattened-message reader while it checks them.

#include <FlatMessageReader.h>
#include <HashIndex.h>
#include <SupportDefs.h>

#include <unordered_map>
#include <vector>

namespace BPrivate {

class LabelTable {
public:
	LabelTable();
	LabelTable(const LabelTable&) = delete;
	LabelTable& operator=(const LabelTable&) = delete;

	// Reads the language in data: B_OK, or what Unflatten gives for the bytes, and then
	// the table is empty. The room stays for the next language, most often of a like size.
	status_t SetTo(const void* data, size_t size);
	void MakeEmpty();
	int32 CountItems() const { return int32(fRecords.CountValues()); }

	// The label of a NUL-terminated item, length bytes followed by a NUL, or NULL when the
	// language has no string for it.
	const char* Find(const char* item, size_t* length) const;

private:
	struct Record {
		uint32 hash;
		uint32 nameOffset;
		uint32 labelOffset; // 0: the item's first field holds no string
		uint16 nameLength;
		uint16 labelLength; // kLongLabel: in fLongLabels
	};

	static constexpr uint16 kLongLabel = 0xFFFF;

	// A later field of a name met before, in a format that merges them, with the name
	// offset of the first: checked once the walk has ended well.
	struct Repeat {
		uint32 firstName;
		flat_field later;
	};

	status_t _Build(BFlatMessageReader& reader);
	status_t _Add(const flat_field& field, bool merges);
	status_t _CheckRepeatedNames();

	BHashIndex<Record> fRecords;
	const char* fData;
	size_t fSize;
	std::vector<Repeat> fRepeats;
	// The lengths of labels of kLongLabel bytes and more, by their offset: rare.
	std::unordered_map<uint32, size_t> fLongLabels;
};

} // namespace BPrivate

#endif // _LABEL_TABLE_H
