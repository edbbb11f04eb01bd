#include <QVR.h>

#include <Application.h>
#include <File.h>
#include <Message.h>
#include <MessageAccess.h>
#include <MessageBody.h>
#include <Resources.h>
#include <Roster.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

const char* const QVR::NoString = "<no string>";

static bool
IsLanguageId(long id)
{
	return id >= LANGUAGE_ID_BASE && id < LANGUAGE_ID_BASE + LANGUAGE_SLOT_COUNT;
}

// Resource IDs are 32-bit; a wider ID names no resource rather than another one.
static bool
IsResourceId(long id)
{
	return id >= INT32_MIN && id <= INT32_MAX;
}

// A label record: the item's name length and the label's size (with its NUL; 0 for an
// item whose first field holds no string), then the name's bytes and the label's bytes.
static const size_t kRecordHeaderSize = 8;

// The language's own hash of a name: the fields keep it, so building the table hashes
// nothing again.
static uint32
LabelHash(const char* name, size_t length)
{
	return BPrivate::MessageBody::NameHash(name, length);
}

// A slot holds the record's offset plus one above the name's hash; 0 is a free slot.
static uint64
MakeSlot(uint32 hash, size_t offset)
{
	return (uint64(offset + 1) << 32) | hash;
}

// The record a used slot names when it is the one of that name, or NULL.
static const char*
MatchingRecord(const char* records, uint64 slot, uint32 hash, const char* name, size_t length)
{
	if (uint32(slot) != hash)
		return NULL;
	const char* record = records + (slot >> 32) - 1;
	uint32 nameLength;
	memcpy(&nameLength, record, 4);
	if (nameLength != length || memcmp(record + kRecordHeaderSize, name, length) != 0)
		return NULL;
	return record;
}

// A manager whose executable cannot be opened, or holds no resources, ends up with a set
// whose calls all fail: it reports no languages, loads none and answers NoString.
QVR::QVR()
	: fResources(NULL), fLanguage(NULL), fLabelSlots(NULL), fLabelSlotCount(0), fLabelMask(0),
	  fLabelRecords(NULL), fLabelRecordBytes(0)
{
	app_info info;
	BFile* file = new BFile();
	if (be_app != NULL && be_app->GetAppInfo(&info) == B_OK)
		file->SetTo(&info.ref, B_READ_ONLY);
	fResources = new BResources(file, false);
	fLanguage = new BMessage();
	// The set keeps its own access to the file.
	delete file;

	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		long id = LANGUAGE_ID_BASE + slot;
		const char* name = NULL;
		size_t length;
		if (LanguageAt(id) &&
			fResources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &name, &length))
			fNames[slot] = name;
	}
}

QVR::~QVR()
{
	free(fLabelSlots);
	free(fLabelRecords);
	delete fLanguage;
	delete fResources;
}

bool
QVR::LanguageAt(long id)
{
	return IsResourceId(id) && fResources->HasResource(LANGUAGE_RESOURCE_TYPE, (int32)id);
}

const char*
QVR::LanguageName(long id)
{
	if (!IsLanguageId(id))
		return "";
	return fNames[id - LANGUAGE_ID_BASE].String();
}

long
QVR::GetLIDByName(const char* name)
{
	if (name == NULL)
		return -1;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		if (strcmp(fNames[slot].String(), name) == 0)
			return LANGUAGE_ID_BASE + slot;
	}
	return -1;
}

status_t
QVR::LoadLanguage(long id)
{
	size_t length = 0;
	const void* data = IsResourceId(id)
						   ? fResources->LoadResource(LANGUAGE_RESOURCE_TYPE, (int32)id, &length)
						   : NULL;
	fLanguage->MakeEmpty();
	_ClearLabels();
	if (data == NULL)
		return B_NAME_NOT_FOUND;
	// The length bounds the read: resource data is outside input.
	status_t status = fLanguage->Unflatten(static_cast<const char*>(data), length);
	if (status != B_OK)
		return status;
	status = _BuildLabels();
	if (status != B_OK)
		fLanguage->MakeEmpty();
	return status;
}

// One record per name, for the first field of that name, in the order of the fields:
// that field alone decides the item's label, as a lookup by name on the language would.
status_t
QVR::_BuildLabels()
{
	const BPrivate::MessageBody* body = BPrivate::MessageAccess::Body(*fLanguage);
	int32 count = body != NULL ? body->CountFields() : 0;
	if (count == 0)
		return B_OK;

	// Every item of a string field is counted, so the block is never short.
	size_t bytes = 0;
	for (int32 index = 0; index < count; index++) {
		const BPrivate::MessageBody::Field& field = body->FieldAt(index);
		bytes += kRecordHeaderSize + field.nameLength;
		if (field.type == B_STRING_TYPE)
			bytes += field.dataSize;
	}
	// Offsets are 32-bit.
	if (bytes >= UINT32_MAX)
		return B_NO_MEMORY;
	// At most half the slots are used, so every probe ends at a free one.
	size_t slots = 2;
	while (slots < size_t(count) * 2)
		slots *= 2;
	// A block far larger than this language needs is given back.
	if (slots > fLabelSlotCount || slots * 4 < fLabelSlotCount) {
		free(fLabelSlots);
		fLabelSlotCount = 0;
		fLabelSlots = static_cast<uint64*>(calloc(slots, sizeof(uint64)));
		if (fLabelSlots == NULL)
			return B_NO_MEMORY;
		fLabelSlotCount = slots;
	}
	if (bytes > fLabelRecordBytes || bytes * 4 < fLabelRecordBytes) {
		free(fLabelRecords);
		fLabelRecordBytes = 0;
		fLabelRecords = static_cast<char*>(malloc(bytes));
		if (fLabelRecords == NULL)
			return B_NO_MEMORY;
		fLabelRecordBytes = bytes;
	}
	fLabelMask = uint32(slots - 1);

	// The slots are reached in no order: asking for those a few fields ahead early hides
	// the wait for them.
	const int32 kAhead = 16;
	size_t used = 0;
	for (int32 index = 0; index < count; index++) {
		if (index + kAhead < count)
			__builtin_prefetch(&fLabelSlots[body->FieldAt(index + kAhead).hash & fLabelMask], 1);
		const BPrivate::MessageBody::Field& field = body->FieldAt(index);
		const char* name = body->NameOf(field);
		size_t length = field.nameLength;
		uint32 hash = field.hash;
		uint32 slot = hash & fLabelMask;
		bool repeated = false;
		for (; fLabelSlots[slot] != 0; slot = (slot + 1) & fLabelMask) {
			if (MatchingRecord(fLabelRecords, fLabelSlots[slot], hash, name, length) != NULL) {
				repeated = true;
				break;
			}
		}
		if (repeated)
			continue;

		const uint8* label = NULL;
		size_t labelSize = 0;
		if (field.type == B_STRING_TYPE && field.count > 0)
			body->ItemAt(field, 0, &label, &labelSize);
		char* record = fLabelRecords + used;
		uint32 header[2] = {uint32(length), uint32(labelSize)};
		memcpy(record, header, kRecordHeaderSize);
		memcpy(record + kRecordHeaderSize, name, length);
		if (labelSize > 0)
			memcpy(record + kRecordHeaderSize + length, label, labelSize);
		fLabelSlots[slot] = MakeSlot(hash, used);
		used += kRecordHeaderSize + length + labelSize;
	}
	return B_OK;
}

// Leaves every slot free and the blocks in place.
void
QVR::_ClearLabels()
{
	if (fLabelSlots != NULL)
		memset(fLabelSlots, 0, (size_t(fLabelMask) + 1) * sizeof(uint64));
	fLabelMask = 0;
}

const char*
QVR::L(const char* item)
{
	if (item == NULL || fLabelSlots == NULL)
		return NoString;
	size_t length = strlen(item);
	uint32 hash = LabelHash(item, length);
	for (uint32 slot = hash & fLabelMask; fLabelSlots[slot] != 0; slot = (slot + 1) & fLabelMask) {
		const char* record = MatchingRecord(fLabelRecords, fLabelSlots[slot], hash, item, length);
		if (record == NULL)
			continue;
		uint32 size;
		memcpy(&size, record + 4, 4);
		if (size == 0)
			return NoString;
		char* copy = static_cast<char*>(malloc(size));
		if (copy == NULL)
			return NoString;
		memcpy(copy, record + kRecordHeaderSize + length, size);
		return copy;
	}
	return NoString;
}

void
QVR::Release(const char* label)
{
	if (label != NoString)
		free(const_cast<char*>(label));
}
