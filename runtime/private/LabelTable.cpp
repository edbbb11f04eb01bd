#include "LabelTable.h"

#include <LargeBlock.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace BPrivate {

namespace {

// A language entry (a string field and its name) takes about this many bytes; a table
// made for fewer entries than a language holds grows while it is read.
const size_t kTypicalEntrySize = 80;
// The slots of fields this many ahead are asked for while one goes in: they lie anywhere
// in the table.
const size_t kAhead = 8;

} // namespace

LabelTable::LabelTable() : fData(NULL), fSize(0), fOwned(NULL), fSwapped(false)
{
}

LabelTable::~LabelTable()
{
	FreeLargeBlock(fOwned);
}

void
LabelTable::MakeEmpty()
{
	fRecords.MakeEmpty();
	fData = NULL;
	fSize = 0;
	FreeLargeBlock(fOwned);
	fOwned = NULL;
	fRepeats.clear();
	fFarLabels.clear();
}

// The records hold offsets into the bytes: a copy of them serves as well.
status_t
LabelTable::Keep()
{
	if (!Borrows())
		return B_OK;
	// A language's bytes are filled at once: a large block, in huge pages where it is large.
	char* copy = (char*)AllocateLargeBlock(fSize);
	if (copy == NULL) {
		MakeEmpty();
		return B_NO_MEMORY;
	}
	memcpy(copy, fData, fSize);
	fOwned = copy;
	fData = copy;
	return B_OK;
}

status_t
LabelTable::SetTo(const void* data, size_t size)
{
	MakeEmpty();
	BFlatMessageReader reader(data, size);
	status_t status = reader.InitCheck();
	if (status != B_OK)
		return status;
	// Records hold 32-bit offsets.
	if (reader.MessageSize() > UINT32_MAX)
		return B_NO_MEMORY;
	fData = (const char*)data;
	fSize = size;
	try {
		status = _Build(reader);
		if (status == B_OK && !fRepeats.empty())
			status = _CheckRepeatedNames();
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	fRepeats.clear();
	if (status != B_OK)
		MakeEmpty();
	return status;
}

// Fields come in batches of kAhead, the slots of one batch asked for while the batch
// before goes in: they lie anywhere in the table.
status_t
LabelTable::_Build(BFlatMessageReader& reader)
{
	size_t expected = std::min(reader.MaxFieldCount(), reader.MessageSize() / kTypicalEntrySize);
	status_t status = fRecords.Reset(expected);
	if (status != B_OK)
		return status;
	bool merges = reader.MergesRepeatedNames();

	flat_string batches[2][kAhead];
	size_t counts[2] = {0, 0};
	status_t readStatus = B_OK;
	for (int batch = 0;; batch ^= 1) {
		if (readStatus == B_OK) {
			readStatus = reader.GetNextStrings(batches[batch], kAhead, &counts[batch]);
			for (size_t i = 0; i < counts[batch]; i++)
				fRecords.Prefetch(batches[batch][i].nameHash);
		} else {
			counts[batch] = 0;
		}
		// A fault of the bytes outranks anything the fields before it showed.
		if (readStatus != B_OK && readStatus != B_ENTRY_NOT_FOUND)
			return readStatus;
		const flat_string* fields = batches[batch ^ 1];
		size_t count = counts[batch ^ 1];
		if (count == 0 && counts[batch] == 0)
			return B_OK;
		if (!fRecords.HasRoomFor(fRecords.CountValues() + count)) {
			status = fRecords.Grow((fRecords.CountValues() + count) * 2,
								   [this](const Record& record) { return _HashOf(record); });
			if (status != B_OK)
				return status;
		}
		for (size_t i = 0; i < count; i++) {
			status = _Add(fields[i], merges);
			if (status != B_OK)
				return status;
		}
		counts[batch ^ 1] = 0;
	}
}

inline status_t
LabelTable::_Add(const flat_string& field, bool merges)
{
	uint32 hash = field.nameHash;
	uint8 check = _Check(hash);
	size_t freeSlot;
	size_t slot = fRecords.Find(
		hash,
		[&](const Record& record) {
			return record.check == check && record.nameLength == field.nameLength &&
				   memcmp(fData + record.nameOffset, field.name, field.nameLength) == 0;
		},
		&freeSlot);
	if (slot != BHashIndex<Record>::kNoSlot) {
		// The first field of a name decides.
		if (merges)
			fRepeats.push_back(
				Repeat{fRecords.ValueAt(slot).nameOffset, (uint32)(field.name - fData)});
		return B_OK;
	}
	// Names of every format are far shorter than this.
	if (field.nameLength > UINT16_MAX)
		return B_NO_MEMORY;

	uint32 nameOffset = (uint32)(field.name - fData);
	uint8 labelGap = kNoLabel;
	// Sizes are read in the byte order of the message's first field, which every later
	// field shares; a string field that did not would be a far one.
	if (fRecords.CountValues() == 0)
		fSwapped = field.swapped;
	if (field.string != NULL) {
		uint32 size = field.stringSize;
		const char* nameEnd = field.name + field.nameLength;
		if (field.string >= nameEnd && field.string - nameEnd < kFarLabel &&
			field.swapped == fSwapped && field.string - fData >= ptrdiff_t(sizeof(uint32)) &&
			_SizeBefore(field.string) == size) {
			labelGap = (uint8)(field.string - nameEnd);
		} else {
			labelGap = kFarLabel;
			fFarLabels[nameOffset] = FarLabel{(uint32)(field.string - fData), size};
		}
	}
	// Made whole, not member by member in a copy on the stack: the copy into the slot
	// would read those narrow stores back as one and wait for each of them, every entry.
	Record record = {nameOffset, (uint16)field.nameLength, labelGap, check};
	fRecords.PutValue(freeSlot, hash, record);
	return B_OK;
}

// Rare: a name that appears twice in a format that merges. The fields of those names are
// found again by a second walk, where each first comes before its later ones and the later
// ones come in the order they were met, each asked about as it comes.
status_t
LabelTable::_CheckRepeatedNames()
{
	std::unordered_map<uint32, flat_field> firsts;
	std::unordered_map<uint32, uint32> firstOfLater;
	for (const Repeat& repeat : fRepeats) {
		firsts.emplace(repeat.firstName, flat_field());
		firstOfLater.emplace(repeat.laterName, repeat.firstName);
	}
	BFlatMessageReader reader(fData, fSize);
	flat_field field;
	size_t asked = 0;
	while (asked < firstOfLater.size() && reader.GetNextField(&field) == B_OK) {
		uint32 nameOffset = (uint32)(field.name - fData);
		auto first = firsts.find(nameOffset);
		if (first != firsts.end()) {
			first->second = field;
			continue;
		}
		auto later = firstOfLater.find(nameOffset);
		if (later == firstOfLater.end())
			continue;
		asked++;
		status_t status = BFlatMessageReader::RepeatedNameStatus(firsts[later->second], field);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

} // namespace BPrivate
