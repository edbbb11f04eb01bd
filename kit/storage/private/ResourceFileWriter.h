#ifndef _RESOURCE_FILE_WRITER_H
#define _RESOURCE_FILE_WRITER_H

// Writing a resource container in the platform's canonical layout, little endian:
// header, index section, fill section, the data back to back in list order, and the
// info table with one block per run of one type. The writer makes a whole new file (the
// caller's safe-write path puts it in place); the old file is only read.

#include <SupportDefs.h>

#include <vector>

class BPositionIO;

namespace BPrivate {

class ResourceContainer;

// Writes a whole new file into destination, from its first byte: what precedes the
// section (the magic of a plain resource file when plainMagic, otherwise the source's own
// bytes up to sectionStart, the new file reading zeros where the source is shorter), then
// the container. Resources whose bytes are in memory are written from there; the others
// are copied from the source as they lie (a big-endian container is loaded and converted
// first). offsets receives each item's new section offset. The items keep describing the
// source until apply_resource_offsets is called, which the caller does once the new file
// is in place.
status_t write_resource_file(BPositionIO* source, off_t sectionStart, bool plainMagic,
							 ResourceContainer* container, BPositionIO* destination,
							 std::vector<uint64>* offsets);

// Every item now lies in the new file, little endian, at its offset.
void apply_resource_offsets(ResourceContainer* container, const std::vector<uint64>& offsets);

// The info table for the container's items in list order, table end included.
void build_info_table(const ResourceContainer& container, std::vector<uint8>* table);

} // namespace BPrivate

#endif // _RESOURCE_FILE_WRITER_H
