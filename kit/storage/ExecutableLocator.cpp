/*
 * Finds where the resources of an ELF or PEF executable start: behind the last byte that its
 * headers, tables and contents take up. Both functions read the fixed header, load the tables it
 * describes through ReadTable, and raise a running maximum, end, with each extent they find. Table
 * and content extents must lie inside the file before they count, so a truncated file gives
 * B_IO_ERROR. The ELF result is then rounded up to an alignment, while the PEF result is the exact
 * end. *start is written only on success.
 */
#include "ExecutableLocator.h"

#include "ResourceByteOrder.h"
#include "ResourceFileReader.h"
#include "ResourceFormat.h"

#include <DataIO.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace BPrivate {

namespace {

// Reads a table of count entries of entrySize bytes at offset, after checking that it
// lies inside the file; an empty table reads as nothing.
status_t
ReadTable(BPositionIO* file, uint64 fileSize, uint64 offset, uint64 entrySize, uint64 count,
		  std::vector<uint8>* table)
{
	uint64 size = entrySize * count; // both 16 bits wide in every caller: no overflow
	// Comparing with the room left behind offset avoids the sum offset + size, which could wrap
	// for a 64-bit offset. In a file of 1000 bytes, offset 900 leaves 100, so a table of 200 is
	// refused.
	if (offset > fileSize || size > fileSize - offset)
		return B_IO_ERROR;
	table->resize((size_t)size);
	if (size == 0)
		return B_OK;
	return read_fully(file, (off_t)offset, table->data(), (size_t)size);
}

// Whether [offset, offset + size) lies inside the file.
bool
InsideFile(uint64 offset, uint64 size, uint64 fileSize)
{
	return offset <= fileSize && size <= fileSize - offset;
}

} // namespace

status_t
locate_elf_resources(BPositionIO* file, off_t fileSize, off_t* start)
{
	uint8 header[64];
	// The identification bytes come first because their class byte decides how long the rest of
	// the header is.
	if (fileSize < (off_t)kElfIdentSize)
		return B_IO_ERROR;
	status_t status = read_fully(file, 0, header, kElfIdentSize);
	if (status != B_OK)
		return status;
	// A file that is no ELF at all gives B_BAD_VALUE; an ELF of an unknown class, byte order or
	// version gives B_UNSUPPORTED below.
	if (memcmp(header, kElfMagic, sizeof(kElfMagic)) != 0)
		return B_BAD_VALUE;

	uint8 elfClass = header[kElfClassIndex];
	uint8 elfData = header[kElfDataIndex];
	if ((elfClass != kElfClass32 && elfClass != kElfClass64) ||
		(elfData != kElfDataLittle && elfData != kElfDataBig) ||
		header[kElfVersionIndex] != kElfVersionCurrent) {
		return B_UNSUPPORTED;
	}
	const bool is64 = elfClass == kElfClass64;
	const bool bigEndian = elfData == kElfDataBig;
	const ElfLayout& layout = is64 ? kElf64Layout : kElf32Layout;
	const uint32 width = layout.addressSize;

	if (fileSize < (off_t)layout.headerSize)
		return B_IO_ERROR;
	status = read_fully(file, 0, header, layout.headerSize);
	if (status != B_OK)
		return status;

	const uint64 size = (uint64)fileSize;
	uint64 ehsize = read_uint16(header + layout.ehsize, bigEndian);
	uint64 phoff = read_uint(header + layout.phoff, width, bigEndian);
	uint64 phentsize = read_uint16(header + layout.phentsize, bigEndian);
	uint64 phnum = read_uint16(header + layout.phnum, bigEndian);
	uint64 shoff = read_uint(header + layout.shoff, width, bigEndian);
	uint64 shentsize = read_uint16(header + layout.shentsize, bigEndian);
	uint64 shnum = read_uint16(header + layout.shnum, bigEndian);

	uint64 end = ehsize;
	// The start becomes a multiple of this. With an end of 5000 and an alignment of 4096, (5000 +
	// 4095) / 4096 * 4096 is 8192, which may lie past the end of the file.
	uint64 alignment = is64 ? kElf64Alignment : kElf32MinAlignment;

	if (phoff != 0) {
		// Entries shorter than the layout would let the field reads below run past the table.
		// Longer ones are fine, as the loop steps by the file's own entry size.
		if (phnum > 0 && phentsize < layout.programHeaderSize)
			return B_IO_ERROR;
		std::vector<uint8> table;
		status = ReadTable(file, size, phoff, phentsize, phnum, &table);
		if (status != B_OK)
			return status;
		end = std::max(end, phoff + phentsize * phnum);
		for (uint64 i = 0; i < phnum; i++) {
			const uint8* entry = table.data() + i * phentsize;
			if (read_uint32(entry + layout.pType, bigEndian) == kElfProgramNull)
				continue;
			uint64 offset = read_uint(entry + layout.pOffset, width, bigEndian);
			uint64 fileBytes = read_uint(entry + layout.pFilesz, width, bigEndian);
			if (!InsideFile(offset, fileBytes, size))
				return B_IO_ERROR;
			end = std::max(end, offset + fileBytes);
			// A 32-bit file takes the largest alignment of its segments; one of 0 or 1 cannot
			// lower the minimum. A 64-bit file keeps its fixed alignment.
			if (!is64)
				alignment = std::max(alignment, read_uint(entry + layout.pAlign, width, bigEndian));
		}
		if (alignment > kElf32MaxAlignment)
			return B_IO_ERROR;
	}

	// Sections are walked as well because symbol tables and debug data usually belong to no
	// segment, yet take up bytes in the file.
	if (shoff != 0) {
		if (shnum > 0 && shentsize < layout.sectionHeaderSize)
			return B_IO_ERROR;
		std::vector<uint8> table;
		status = ReadTable(file, size, shoff, shentsize, shnum, &table);
		if (status != B_OK)
			return status;
		end = std::max(end, shoff + shentsize * shnum);
		for (uint64 i = 0; i < shnum; i++) {
			const uint8* entry = table.data() + i * shentsize;
			uint32 type = read_uint32(entry + layout.shType, bigEndian);
			// Only sections with bytes in the file count; .bss may reach past its end.
			if (type == kElfSectionNull || type == kElfSectionNoBits)
				continue;
			uint64 offset = read_uint(entry + layout.shOffset, width, bigEndian);
			uint64 sectionBytes = read_uint(entry + layout.shSize, width, bigEndian);
			// Contents that start within the ELF header are refused as malformed.
			if (offset < ehsize || !InsideFile(offset, sectionBytes, size))
				return B_IO_ERROR;
			end = std::max(end, offset + sectionBytes);
		}
	}

	// end lies inside the file or is ehsize (at most 0xFFFF): rounding cannot overflow.
	*start = (off_t)((end + alignment - 1) / alignment * alignment);
	return B_OK;
}

status_t
locate_pef_resources(BPositionIO* file, off_t fileSize, off_t* start)
{
	uint8 header[kPefHeaderSize];
	if (fileSize < (off_t)kPefHeaderSize)
		return B_IO_ERROR;
	status_t status = read_fully(file, 0, header, kPefHeaderSize);
	if (status != B_OK)
		return status;
	if (memcmp(header + kPefArchitectureOffset, kPefArchitecture, sizeof(kPefArchitecture)) != 0) {
		return B_UNSUPPORTED;
	}

	const uint64 size = (uint64)fileSize;
	// PEF fields are read as big endian whatever the host's order is.
	uint64 count = read_uint16(header + kPefSectionCountOffset, true);
	std::vector<uint8> table;
	status = ReadTable(file, size, kPefHeaderSize, kPefSectionHeaderSize, count, &table);
	if (status != B_OK)
		return status;

	// The section headers directly follow the container header, and ReadTable has already checked
	// that this sum lies inside the file.
	uint64 end = kPefHeaderSize + kPefSectionHeaderSize * count;
	for (uint64 i = 0; i < count; i++) {
		const uint8* entry = table.data() + i * kPefSectionHeaderSize;
		// The packed size counts the bytes stored in the container. Both 32-bit fields are widened
		// to 64 bits, so their sum cannot wrap.
		uint64 packedSize = read_uint32(entry + kPefPackedSizeOffset, true);
		uint64 offset = read_uint32(entry + kPefContainerOffsetOffset, true);
		if (!InsideFile(offset, packedSize, size))
			return B_IO_ERROR;
		end = std::max(end, offset + packedSize);
	}
	*start = (off_t)end;
	return B_OK;
}

} // namespace BPrivate
