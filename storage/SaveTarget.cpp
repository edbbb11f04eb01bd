/*
 * Joins a directory and a plain file name into one path, writing target only after both have
 * passed the checks.
 */
#include "SaveTarget.h"

#include <cstring>

save_target_status
MakeSaveTarget(const char* directory, const char* name, std::string* target)
{
	if (directory == NULL || directory[0] == '\0' || name == NULL)
		return SAVE_TARGET_UNUSABLE;
	if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0 ||
		strchr(name, '/') != NULL)
		return SAVE_TARGET_REFUSED;
	target->assign(directory);
	// back() needs a non-empty string, which the first check ensures.
	if (target->back() != '/')
		target->push_back('/');
	target->append(name);
	return SAVE_TARGET_OK;
}
