#ifndef _WINDOW_TITLE_H
#define _WINDOW_TITLE_H

// The editor window's title: the program's name alone while there is no current file,
// otherwise the program's name, a dash and the current file's name ("Corvax Language
// Manager — French.msg"), so that the desktop's window list tells which file is open;
// followed by " (modified)" while the table has changes that no save has written, so that
// it also tells that work would be lost. With neither, the title is the program's name, as
// the window was first titled.

#include <string>

// `currentFile` is the current file's path (only its last part is shown), or NULL or
// empty when there is none.
std::string EditorWindowTitle(const char* currentFile, bool modified);

#endif // _WINDOW_TITLE_H
