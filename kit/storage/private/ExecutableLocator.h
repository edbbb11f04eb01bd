#ifndef _EXECUTABLE_LOCATOR_H
#define _EXECUTABLE_LOCATOR_H

// Where the resources of an executable begin: after the last byte that its own
// structures describe. The executable's bytes are only read, never changed.

#include <SupportDefs.h>

class BPositionIO;

namespace BPrivate {

// ELF, 32 and 64 bits, either byte order: the furthest end of the headers, the program
// header table, every segment, the section header table and every section with bytes
// in the file, rounded up to the largest segment alignment (at least 32; more than
// 10 MiB is refused) for 32 bits, or to 8 for 64 bits. B_UNSUPPORTED for an ELF
// identification this reader does not know; B_IO_ERROR when a table, segment or
// section lies outside the file.
status_t locate_elf_resources(BPositionIO* file, off_t fileSize, off_t* start);

// PEF (big endian): right after the section headers and the packed data of every
// section. B_UNSUPPORTED for an architecture other than PowerPC.
status_t locate_pef_resources(BPositionIO* file, off_t fileSize, off_t* start);

} // namespace BPrivate

#endif // _EXECUTABLE_LOCATOR_H
