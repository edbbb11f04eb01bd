#ifndef _RESOURCE_FILE_READER_H
#define _RESOURCE_FILE_READER_H

// Reading the platform's resource files and the resources of executables. The file is
// hostile input: every count, offset and size is checked against the bytes that are
// really there before anything is allocated or read.

#include <SupportDefs.h>

class BPositionIO;

namespace BPrivate {

class ResourceContainer;
struct ResourceItem;

enum resource_file_kind {
	kEmptyFile,            // no bytes yet: the first write makes it a plain resource file
	kPlainResourceFile,    // "RS\0\0"
	kOddMagicResourceFile, // "RS" and two other bytes: read, never written
	kPpcResourceFile,      // "Joy!resf": a 40-byte prefix, kept when writing
	kElfExecutable,
	kPefExecutable
};

struct ResourceLocation {
	resource_file_kind kind;
	off_t sectionStart;
	// False when the section starts at or past the end of the file: an executable
	// (or an empty file) without resources yet.
	bool hasContainer;
};

// Decides the file's kind from its first bytes and where its resources start.
// B_IO_ERROR for a file that is none of the kinds above (a text file, or 1 to 3 bytes).
status_t identify_resource_file(BPositionIO* file, off_t fileSize, ResourceLocation* location);

// Reads the container at sectionStart into container, in index order, taking the byte
// order from the container's magic. The data stays in the file. B_IO_ERROR for a
// container that is broken (bad magic or sizes, entries outside the file, a wrong
// checksum, an info table that does not add up).
status_t read_resource_container(BPositionIO* file, off_t sectionStart, off_t fileSize,
								 ResourceContainer* container);

// Brings an item's bytes into memory in the host's byte order.
status_t load_resource_data(BPositionIO* file, off_t sectionStart, bool bigEndian,
							ResourceItem* item);

// ReadAt until size bytes are in; B_IO_ERROR when the file ends first.
status_t read_fully(BPositionIO* file, off_t position, void* buffer, size_t size);

} // namespace BPrivate

#endif // _RESOURCE_FILE_READER_H
