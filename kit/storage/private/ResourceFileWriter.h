#ifndef _RESOURCE_FILE_WRITER_H
#define _RESOURCE_FILE_WRITER_H

// Writing a resource container in the platform's canonical layout, little endian:
// header, index section, fill section, the data back to back in list order, and the
// info table with one block per run of one type. Nothing before the section's start is
// touched, and the file is written in place (its inode and mode stay).

#include <SupportDefs.h>

#include <vector>

class BPositionIO;

namespace BPrivate {

class ResourceContainer;

// Writes the container at sectionStart and sets the file's size to its end. Bytes of
// resources that are still in the file and keep their place are not rewritten; those
// that move are read in first. On success every item lies in the file at its new place
// and the container is little endian.
status_t write_resource_container(BPositionIO* file, off_t sectionStart,
								  ResourceContainer* container);

// The info table for the container's items in list order, table end included.
void build_info_table(const ResourceContainer& container, std::vector<uint8>* table);

} // namespace BPrivate

#endif // _RESOURCE_FILE_WRITER_H
