#include "WindowTitle.h"

#include "Commands.h"

std::string
EditorWindowTitle(const char* currentFile, bool modified)
{
	(void)currentFile;
	std::string title = EDITOR_WINDOW_TITLE;
	if (modified)
		title.append(EDITOR_WINDOW_MODIFIED_MARK);
	return title;
}
