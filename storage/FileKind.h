#ifndef _FILE_KIND_H
#define _FILE_KIND_H

// What kind of file a path names, as far as the editor's readers care, told by its first
// bytes and, for a C header, by its name: what a file dropped on the window or named at
// launch is opened as when its kind is plain.

#include <cstddef>

enum file_kind {
	FILE_KIND_OTHER = 0,
	FILE_KIND_MESSAGE,   // a flattened message: 'FOB1' in either byte order, 'HMF1', 'FOB2'
	FILE_KIND_RESOURCES, // a resource file (x86 or PowerPC) or an ELF or PEF executable
	FILE_KIND_HEADER,    // a C or C++ header, by its name (.h, .hh, .hpp, .hxx)
};

// Reads at most the first bytes of the file; a file that cannot be read is
// FILE_KIND_OTHER unless its name says header.
file_kind FileKindOf(const char* path);

// The same, for the first bytes of a file (`size` of them, perhaps fewer than a whole
// magic) and its name.
file_kind FileKindFor(const char* name, const void* bytes, size_t size);

#endif // _FILE_KIND_H
