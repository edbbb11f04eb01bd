/*
 * Counts what a save of the whole file would take away and words the question about it.
 * CountReplacedResources sorts the file's resources into two counts, and ReplaceQuestionText makes
 * one sentence of them.
 */
#include "ReplacedResources.h"

#include <LanguageDefs.h>
#include <LanguageSlot.h>

#include <Resources.h>

namespace {

std::string
Counted(int32 count, const char* one, const char* many)
{
	return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

ReplacedResources
CountReplacedResources(BResources* resources, int32 slot)
{
	ReplacedResources replaced;
	if (resources == NULL)
		return replaced;
	type_code type;
	int32 id;
	for (int32 index = 0; resources->GetResourceInfo(index, &type, &id, NULL, NULL); index++) {
		// Both type and ID decide: a resource of the language type whose ID lies outside the
		// slots' range counts among the others.
		bool language = type == LANGUAGE_RESOURCE_TYPE && id >= LANGUAGE_ID_BASE &&
						id < LANGUAGE_ID_BASE + LANGUAGE_SLOT_COUNT;
		if (language && id == LanguageResourceID(slot))
			continue;
		if (language)
			replaced.languages++;
		else
			replaced.others++;
	}
	return replaced;
}

std::string
ReplaceQuestionText(const char* fileName, const ReplacedResources& replaced)
{
	if (replaced.languages == 0 && replaced.others == 0)
		return "";
	std::string text = std::string(fileName != NULL ? fileName : "") + " holds ";
	if (replaced.languages > 0)
		text += Counted(replaced.languages, "other language", "other languages");
	// Joined only when both parts are there: counts of 1 and 0 give "1 other language" alone.
	if (replaced.languages > 0 && replaced.others > 0)
		text += " and ";
	if (replaced.others > 0)
		text += Counted(replaced.others, "other resource", "other resources");
	return text + "; saving replaces the whole file";
}
