#include "LabelTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace BPrivate {

namespace {

// A language entry (a string field and its name) takes about this many bytes; a table
// made for fewer entries than a language holds grows while it is read.
const size_t kTypicalEntrySize = 64;
// The slots of fields this many ahead are asked for while one goes in: they lie anywhere
// in the table.
const size_t kAhead = 8;

} // namespace

LabelTable::LabelTable() : fData(NULL), fSize(0)
{
}

void
LabelTable::MakeEmpty()
{
	fRecords.MakeEmpty();
	fData = NULL;
	fSize = 0;
	fRepeats.clear();
	fLongLabels.clear();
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
	fData = static_cast<const char*>(data);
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

status_t
LabelTable::_Build(BFlatMessageReader& reader)
{
	size_t expected = std::min(reader.MaxFieldCount(), reader.MessageSize() / kTypicalEntrySize);
	status_t status = fRecords.Reset(expected);
	if (status != B_OK)
		return status;
	bool merges = reader.MergesRepeatedNames();

	// Fields are read kAhead before they go in, their slots asked for on the way.
	flat_field ahead[kAhead];
	size_t read = 0;
	status_t readStatus = B_OK;
	for (size_t added = 0;; added++) {
		while (readStatus == B_OK && read - added < kAhead) {
			flat_field& field = ahead[read % kAhead];
			readStatus = reader.GetNextField(&field);
			if (readStatus == B_OK) {
				fRecords.Prefetch(field.nameHash);
				read++;
			}
		}
		// A fault of the bytes outranks anything the fields before it showed.
		if (readStatus != B_OK && readStatus != B_ENTRY_NOT_FOUND)
			return readStatus;
		if (added == read)
			return B_OK;
		status = _Add(ahead[added % kAhead], merges);
		if (status != B_OK)
			return status;
	}
}

status_t
LabelTable::_Add(const flat_field& field, bool merges)
{
	if (!fRecords.HasRoomFor(fRecords.CountValues() + 1)) {
		status_t status = fRecords.Grow(fRecords.CountValues() * 2 + 1,
										[](const Record& record) { return record.hash; });
		if (status != B_OK)
			return status;
	}
	uint32 hash = field.nameHash;
	size_t freeSlot;
	size_t slot = fRecords.Find(
		hash,
		[&](const Record& record) {
			return record.hash == hash && record.nameLength == field.nameLength &&
				   memcmp(fData + record.nameOffset, field.name, field.nameLength) == 0;
		},
		&freeSlot);
	if (slot != BHashIndex<Record>::kNoSlot) {
		// The first field of a name decides.
		if (merges)
			fRepeats.push_back(Repeat{fRecords.ValueAt(slot).nameOffset, field});
		return B_OK;
	}
	// Names of every format are far shorter than this.
	if (field.nameLength > UINT16_MAX)
		return B_NO_MEMORY;

	Record record;
	record.hash = hash;
	record.nameOffset = uint32(field.name - fData);
	record.nameLength = uint16(field.nameLength);
	record.labelOffset = 0;
	record.labelLength = 0;
	if (field.string != NULL) {
		record.labelOffset = uint32(field.string - fData);
		record.labelLength = uint16(std::min(field.stringLength, size_t(kLongLabel)));
		if (record.labelLength == kLongLabel)
			fLongLabels[record.labelOffset] = field.stringLength;
	}
	fRecords.PutValue(freeSlot, hash, record);
	return B_OK;
}

// Rare: a name that appears twice in a format that merges. The first fields of those names
// are found again by a second walk, and each later field is asked about in its order.
status_t
LabelTable::_CheckRepeatedNames()
{
	struct First {
		flat_field field;
		bool found;
	};
	std::unordered_map<uint32, First> firsts;
	for (const Repeat& repeat : fRepeats)
		firsts.emplace(repeat.firstName, First{flat_field(), false});
	BFlatMessageReader reader(fData, fSize);
	flat_field field;
	size_t found = 0;
	while (found < firsts.size() && reader.GetNextField(&field) == B_OK) {
		auto first = firsts.find(uint32(field.name - fData));
		if (first != firsts.end() && !first->second.found) {
			first->second = First{field, true};
			found++;
		}
	}
	for (const Repeat& repeat : fRepeats) {
		status_t status =
			BFlatMessageReader::RepeatedNameStatus(firsts[repeat.firstName].field, repeat.later);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

const char*
LabelTable::Find(const char* item, size_t* length) const
{
	size_t itemLength = strlen(item);
	uint32 hash = BFlatMessageReader::HashName(item, itemLength);
	size_t slot = fRecords.Find(hash, [&](const Record& record) {
		return record.hash == hash && record.nameLength == itemLength &&
			   memcmp(fData + record.nameOffset, item, itemLength) == 0;
	});
	if (slot == BHashIndex<Record>::kNoSlot)
		return NULL;
	const Record& record = fRecords.ValueAt(slot);
	if (record.labelOffset == 0)
		return NULL;
	*length = record.labelLength != kLongLabel ? record.labelLength
											   : fLongLabels.find(record.labelOffset)->second;
	return fData + record.labelOffset;
}

} // namespace BPrivate
