#ifndef _SAVE_TARGET_H
#define _SAVE_TARGET_H

// The file a save reply asks for: a directory's path and a name within it. The reply may
// come from any sender, so the name must be a plain file name that keeps the target in
// the chosen directory.

#include <string>

enum save_target_status {
	SAVE_TARGET_OK,
	// No directory path or no name: there is nothing to save to.
	SAVE_TARGET_UNUSABLE,
	// A name that is empty, "." or "..", or that holds a '/'.
	SAVE_TARGET_REFUSED,
};

// The directory's path, then "/" unless the path already ends in one, then the name.
save_target_status MakeSaveTarget(const char* directory, const char* name, std::string* target);

#endif // _SAVE_TARGET_H
