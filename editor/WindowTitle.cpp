#include "WindowTitle.h"

#include "Commands.h"

#include <cstring>

std::string
EditorWindowTitle(const char* currentFile, bool modified)
{
	(void)modified;
	std::string title = EDITOR_WINDOW_TITLE;
	if (currentFile == NULL || currentFile[0] == '\0')
		return title;
	const char* name = strrchr(currentFile, '/');
	name = name != NULL ? name + 1 : currentFile;
	if (name[0] == '\0')
		return title;
	title.append(" \xE2\x80\x94 ").append(name);
	return title;
}
