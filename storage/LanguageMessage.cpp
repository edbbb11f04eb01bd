#include "LanguageMessage.h"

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
