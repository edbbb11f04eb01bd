/*
 * Joins the program's name, the last part of the path and the modified mark, in that order.
 */
#include "WindowTitle.h"

#include "Commands.h"

#include <cstring>

std::string
EditorWindowTitle(const char* currentFile, bool modified)
{
	std::string title = EDITOR_WINDOW_TITLE;
	const char* name = NULL;
	if (currentFile != NULL && currentFile[0] != '\0') {
		name = strrchr(currentFile, '/');
		name = name != NULL ? name + 1 : currentFile;
	}
	// A path ending in a slash leaves an empty name, so no dash is added.
	if (name != NULL && name[0] != '\0')
		title.append(" \xE2\x80\x94 ").append(name);
	if (modified)
		title.append(EDITOR_WINDOW_MODIFIED_MARK);
	return title;
}
