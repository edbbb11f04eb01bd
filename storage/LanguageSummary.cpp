/*
 * Walks the languages that ListLanguageSlots reports, unflattens the resource of each and counts
 * its string fields and unfinished labels in one visit. The slot search runs either on such
 * summaries or directly on the resources.
 */
#include "LanguageSummary.h"

#include <LanguageResource.h>

#include <cstring>

namespace {

const char kUnfinishedMark[] = "TRANSLATE:";

} // namespace

std::vector<LanguageSummary>
SummarizeLanguages(BResources* resources)
{
	std::vector<LanguageSummary> summaries;
	for (const LanguageSlotInfo& info : ListLanguageSlots(resources)) {
		LanguageSummary summary{info.slot, info.name, 0, 0};
		BMessage message;
		if (ReadLanguageResource(resources, info.slot, &message) == B_OK) {
			VisitStringFields(message, [&summary](const char*, const char* label) {
				summary.entries++;
				// The array's size less its terminating NUL compares just the 10 characters of the
				// mark.
				if (strncmp(label, kUnfinishedMark, sizeof(kUnfinishedMark) - 1) == 0)
					summary.unfinished++;
			});
		}
		summaries.push_back(summary);
	}
	return summaries;
}

int32
LowestOtherSlot(const std::vector<LanguageSummary>& languages, int32 slot)
{
	// The first match is the lowest because the list ascends.
	for (const LanguageSummary& language : languages) {
		if (language.slot != slot)
			return language.slot;
	}
	return -1;
}

int32
LowestOtherSlot(BResources* resources, int32 slot)
{
	for (const LanguageSlotInfo& info : ListLanguageSlots(resources)) {
		if (info.slot != slot)
			return info.slot;
	}
	return -1;
}
