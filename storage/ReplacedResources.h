#ifndef _REPLACED_RESOURCES_H
#define _REPLACED_RESOURCES_H

// What a save that makes a file a new resource file holding one language takes away: the
// file's other languages and its other resources (an application's signature, icons,
// version, ...). The language of the same slot is replaced either way, so it is not
// counted.

#include <SupportDefs.h>

#include <string>

class BResources;

struct ReplacedResources {
	int32 languages = 0; // in slots 0 to 49, other than the one written
	int32 others = 0;    // every other resource
};

ReplacedResources CountReplacedResources(BResources* resources, int32 slot);

// "French.rsrc holds 2 other languages and 1 other resource; saving replaces the whole
// file", for a file that holds anything counted; "" otherwise.
std::string ReplaceQuestionText(const char* fileName, const ReplacedResources& replaced);

#endif // _REPLACED_RESOURCES_H
