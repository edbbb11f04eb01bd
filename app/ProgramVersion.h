#ifndef _PROGRAM_VERSION_H
#define _PROGRAM_VERSION_H

// The program's version: the text the About box shows and the numbers its executable
// carries in its version resource, in one place so that the two agree.

#define PROGRAM_VERSION_MAJOR 1
#define PROGRAM_VERSION_MIDDLE 1
#define PROGRAM_VERSION_MINOR 0
#define PROGRAM_VERSION_TEXT "1.1"

#define PROGRAM_NAME "Corvax Language Manager"

#endif // _PROGRAM_VERSION_H
