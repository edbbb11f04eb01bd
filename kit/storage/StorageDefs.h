#ifndef _STORAGE_DEFS_H
#define _STORAGE_DEFS_H

// Limits of names and paths, and the open modes of BFile. The mode values are the
// platform's own (they travel in stored settings and scripts); BFile turns them into the
// host's open flags.

#include <SupportDefs.h>

#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 1024
#define B_MIME_TYPE_LENGTH 240

enum {
	B_READ_ONLY = 0x0000,
	B_WRITE_ONLY = 0x0001,
	B_READ_WRITE = 0x0002,
	B_ACCESS_MODE_MASK = 0x0003,

	B_FAIL_IF_EXISTS = 0x0100, // with B_CREATE_FILE: fail when the entry exists
	B_CREATE_FILE = 0x0200,
	B_ERASE_FILE = 0x0400,
	B_OPEN_AT_END = 0x0800 // every write goes to the end of the file
};

#endif // _STORAGE_DEFS_H
