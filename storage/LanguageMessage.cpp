#include "LanguageMessage.h"

#include <FlatMessageReader.h>
#include <HashIndex.h>

#include <cstring>

namespace {

void
VisitFields(const BMessage& message, type_code type, const LanguageEntryVisitor& visit)
{
	const char* name = NULL;
	type_code found;
	for (int32 index = 0; message.GetInfo(type, index, &name, &found) == B_OK; index++) {
		const char* label = NULL;
		if (message.FindString(name, &label) != B_OK) {
			if (type == B_STRING_TYPE)
				continue;
			label = "";
		}
		visit(name, label);
	}
}

void
ListFields(const BMessage& message, type_code type, LanguageEntryList* entries)
{
	entries->clear();
	VisitFields(message, type, [entries](const char* item, const char* label) {
		entries->push_back(LanguageEntry{item, label});
	});
}

} // namespace

void
BuildLanguageMessage(const LanguageEntryList& entries, BMessage* message)
{
	message->MakeEmpty();
	message->what = 0;
	for (const LanguageEntry& entry : entries) {
		// A field of another name cannot fail but for memory; the message then simply
		// lacks that entry, as a reader would see it.
		message->AddString(entry.item.c_str(), entry.label.c_str());
	}
}

void
ListMessageFields(const BMessage& message, LanguageEntryList* entries)
{
	ListFields(message, B_ANY_TYPE, entries);
}

void
ListStringFields(const BMessage& message, LanguageEntryList* entries)
{
	ListFields(message, B_STRING_TYPE, entries);
}

void
VisitStringFields(const BMessage& message, const LanguageEntryVisitor& visit)
{
	VisitFields(message, B_STRING_TYPE, visit);
}

void
VisitMessageFields(const BMessage& message, const LanguageEntryVisitor& visit)
{
	VisitFields(message, B_ANY_TYPE, visit);
}

namespace {

// Fields are read in batches: a large message goes faster so than one field a call.
const size_t kBatch = 64;

// A name seen, by where it lies in the message.
struct NameSeen {
	uint32 offset;
	uint32 length;
};

} // namespace

FlatLanguageMessage::FlatLanguageMessage()
	: fData(NULL), fSize(0), fStatus(B_NO_INIT), fFields(0), fStringFields(0), fRepeatedNames(false)
{
}

// One walk checks every field, counts them and looks for a name that comes twice; the
// names are known by their place in the bytes, so the index holds no texts.
status_t
FlatLanguageMessage::SetTo(const void* data, size_t size)
{
	fData = data;
	fSize = size;
	fFields = 0;
	fStringFields = 0;
	fRepeatedNames = false;
	fMessage.MakeEmpty();
	BFlatMessageReader reader(data, size);
	fStatus = reader.InitCheck();
	if (fStatus != B_OK)
		return fStatus;
	const char* bytes = static_cast<const char*>(data);
	if (reader.MessageSize() > UINT32_MAX) {
		fRepeatedNames = true;
	} else {
		size_t nameBytes;
		BHashIndex<NameSeen> names;
		if (names.Reset(reader.CountFields(&nameBytes)) != B_OK) {
			fStatus = B_NO_MEMORY;
			return fStatus;
		}
		flat_field fields[kBatch];
		size_t read = 0;
		status_t status;
		do {
			status = reader.GetNextFields(fields, kBatch, &read);
			for (size_t i = 0; i < read && !fRepeatedNames; i++) {
				const flat_field& field = fields[i];
				fFields++;
				if (field.type == B_STRING_TYPE && field.string != NULL)
					fStringFields++;
				size_t freeSlot;
				size_t found = names.Find(
					field.nameHash,
					[&](const NameSeen& name) {
						return name.length == field.nameLength &&
							   memcmp(bytes + name.offset, field.name, field.nameLength) == 0;
					},
					&freeSlot);
				if (found != BHashIndex<NameSeen>::kNoSlot) {
					fRepeatedNames = true;
					break;
				}
				NameSeen seen{uint32(field.name - bytes), uint32(field.nameLength)};
				if (!names.HasRoomFor(names.CountValues() + 1) ||
					freeSlot == BHashIndex<NameSeen>::kNoSlot) {
					if (names.Grow(names.CountValues() * 2 + 16, [bytes](const NameSeen& value) {
							return BFlatMessageReader::HashName(bytes + value.offset, value.length);
						}) != B_OK) {
						fStatus = B_NO_MEMORY;
						return fStatus;
					}
				}
				names.AddValue(field.nameHash, seen);
			}
		} while (status == B_OK && !fRepeatedNames);
		if (!fRepeatedNames) {
			fStatus = status == B_ENTRY_NOT_FOUND ? B_OK : status;
			return fStatus;
		}
	}
	// A name that comes twice: Unflatten decides what it makes of the message.
	fFields = 0;
	fStringFields = 0;
	fStatus = fMessage.Unflatten(bytes, (ssize_t)size);
	if (fStatus == B_OK) {
		fFields = (size_t)fMessage.CountNames(B_ANY_TYPE);
		VisitFields(fMessage, B_STRING_TYPE, [this](const char*, const char*) { fStringFields++; });
	}
	return fStatus;
}

size_t
FlatLanguageMessage::CountEntries(type_code type) const
{
	if (fStatus != B_OK)
		return 0;
	return type == B_STRING_TYPE ? fStringFields : fFields;
}

void
FlatLanguageMessage::Visit(type_code type, const Visitor& visit) const
{
	if (fStatus != B_OK)
		return;
	if (fRepeatedNames) {
		VisitFields(fMessage, type, [&visit](const char* item, const char* label) {
			visit(item, strlen(item), label, strlen(label));
		});
		return;
	}
	BFlatMessageReader reader(fData, fSize);
	flat_field fields[kBatch];
	size_t read = 0;
	status_t status;
	do {
		status = reader.GetNextFields(fields, kBatch, &read);
		for (size_t i = 0; i < read; i++) {
			const flat_field& field = fields[i];
			if (field.type == B_STRING_TYPE && field.string != NULL)
				visit(field.name, field.nameLength, field.string, strlen(field.string));
			else if (type != B_STRING_TYPE)
				visit(field.name, field.nameLength, "", 0);
		}
	} while (status == B_OK);
}
