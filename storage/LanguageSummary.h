#ifndef _LANGUAGE_SUMMARY_H
#define _LANGUAGE_SUMMARY_H

// What a user picks a language of a file by: its slot and name, how many entries it has
// and how many of them are still to translate (their labels still begin with
// "TRANSLATE:", as synchronizing marks them).

#include <Resources.h>

#include <string>
#include <vector>

struct LanguageSummary {
	int32 slot;
	std::string name;
	size_t entries;    // string fields, as a language resource is read
	size_t unfinished; // of those, labels beginning with "TRANSLATE:"
};

// Every language of the set (ListLanguageSlots), in ascending order of slot. A language
// whose data are no flattened message is listed with no entries.
std::vector<LanguageSummary> SummarizeLanguages(BResources* resources);

// The lowest slot of `languages` other than `slot`, or -1 when there is none: the language
// that becomes the reference by itself when a file holding several is opened.
int32 LowestOtherSlot(const std::vector<LanguageSummary>& languages, int32 slot);
// The same for the languages of a set, without reading them.
int32 LowestOtherSlot(BResources* resources, int32 slot);

#endif // _LANGUAGE_SUMMARY_H
