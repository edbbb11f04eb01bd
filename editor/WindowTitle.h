#ifndef _WINDOW_TITLE_H
#define _WINDOW_TITLE_H

// The editor window's title: the program's name, followed by " (modified)" while the table
// has changes that no save has written, so that the desktop's window list tells that work
// would be lost. The name stands alone while there is nothing to save, as the window was
// first titled. The current file is not named in the title yet.

#include <string>

// `currentFile` is the current file's path, or NULL or empty when there is none.
std::string EditorWindowTitle(const char* currentFile, bool modified);

#endif // _WINDOW_TITLE_H
