#include "LanguageResource.h"

#include <LanguageDefs.h>
#include <LanguageSlot.h>

#include <unordered_set>

int32
LowestLanguageSlot(BResources* resources)
{
	if (resources == NULL)
		return -1;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		size_t size = 0;
		if (resources->LoadResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(slot), &size) !=
			NULL)
			return slot;
	}
	return -1;
}

LanguageEntryList
MissingEntries(const LanguageEntryList& table, const LanguageEntryList& source,
			   std::string* missing)
{
	// The items the table has so far, growing with every entry appended, so that each
	// source entry is looked up as a search over the growing table would find it.
	std::unordered_set<std::string> items;
	for (const LanguageEntry& entry : table)
		items.insert(entry.item);

	LanguageEntryList added;
	for (const LanguageEntry& entry : source) {
		if (!items.insert(entry.item).second)
			continue;
		if (missing != NULL)
			*missing += "missing: " + entry.item + "\n";
		added.push_back(LanguageEntry{entry.item, "TRANSLATE:" + entry.label});
	}
	return added;
}
