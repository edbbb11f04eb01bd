#ifndef _RESOURCE_FORMAT_H
#define _RESOURCE_FORMAT_H

// Every magic number, offset, size and fill word of the platform's resource container
// and of the file kinds that carry one. Offsets called "section offsets" count from the
// start of the resource section, which the file kind decides (ResourceFileReader.h).

#include <SupportDefs.h>

namespace BPrivate {

// The container's own header.
static const uint32 kResourcesMagic = 0x444F1000;
static const uint32 kResourcesHeaderSize = 68;
static const uint32 kMaxResourceCount = 10000;

// Words of the header, as byte offsets.
static const uint32 kHeaderMagicOffset = 0x00;
static const uint32 kHeaderCountOffset = 0x04;
static const uint32 kHeaderIndexOffsetOffset = 0x08;
static const uint32 kHeaderAdminSizeOffset = 0x0C;

// The index section follows the header: a header of its own, one entry per resource,
// then fill words up to a size that is a multiple of kIndexSectionAlignment.
static const uint32 kIndexSectionOffset = 0x44;
static const uint32 kIndexHeaderSize = 132;
static const uint32 kIndexEntrySize = 12;
static const uint32 kIndexSectionAlignment = 0x600;
static const uint32 kFirstIndexEntryOffset = kIndexSectionOffset + kIndexHeaderSize;

// Words of the index header, as section offsets.
static const uint32 kIndexOffsetWord = 0x44;
static const uint32 kIndexSizeWord = 0x48;
static const uint32 kUnknownSectionOffsetWord = 0x50;
static const uint32 kUnknownSectionSizeWord = 0x54;
static const uint32 kInfoTableOffsetWord = 0xBC;
static const uint32 kInfoTableSizeWord = 0xC0;

// A section of fill words between the index and the data.
static const uint32 kUnknownSectionSize = 0x168;

// The fill word at section offset x (a multiple of 4) is kFillPattern[(x / 4) % 3].
static const uint32 kFillPattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};

// The info table: per type a block of the type code and its infos (ID, 1-based index
// entry, name size, name with its NUL), each block closed by a separator; then a table
// end of checksum and a zero word.
static const uint32 kInfoFixedSize = 10;
static const uint32 kSeparatorSize = 8;
static const uint8 kSeparatorByte = 0xFF;
static const uint32 kTableEndSize = 8;
static const uint32 kMaxNameSize = 0xFFFF; // name size is 16 bits, NUL included

// Size of the index section for count resources.
inline uint32
index_section_size(uint32 count)
{
	uint32 used = count * kIndexEntrySize + kIndexHeaderSize;
	return (used + kIndexSectionAlignment - 1) / kIndexSectionAlignment * kIndexSectionAlignment;
}

// File kinds, by their first bytes, and where their resource section starts.
static const char kPlainResourceMagic[4] = {'R', 'S', '\0', '\0'};
static const uint32 kPlainResourceSectionStart = 4;
static const char kJoyTag[4] = {'J', 'o', 'y', '!'};
static const char kResfTag[4] = {'r', 'e', 's', 'f'};
static const char kPeffTag[4] = {'p', 'e', 'f', 'f'};
static const uint32 kPpcResourceSectionStart = 40;

// ELF executables: the resource section follows the last byte the ELF structures
// describe, aligned.
static const uint8 kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
static const uint32 kElfIdentSize = 16;
static const uint32 kElfClassIndex = 4;
static const uint32 kElfDataIndex = 5;
static const uint32 kElfVersionIndex = 6;
static const uint8 kElfClass32 = 1;
static const uint8 kElfClass64 = 2;
static const uint8 kElfDataLittle = 1;
static const uint8 kElfDataBig = 2;
static const uint8 kElfVersionCurrent = 1;
static const uint32 kElfProgramNull = 0;   // PT_NULL
static const uint32 kElfSectionNull = 0;   // SHT_NULL
static const uint32 kElfSectionNoBits = 8; // SHT_NOBITS
static const uint64 kElf32MinAlignment = 32;
static const uint64 kElf32MaxAlignment = 10 * 1024 * 1024;
static const uint64 kElf64Alignment = 8;

// Field offsets of the ELF header, program header and section header.
struct ElfLayout {
	uint32 headerSize;
	uint32 phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
	uint32 programHeaderSize;
	uint32 pType, pOffset, pFilesz, pAlign;
	uint32 sectionHeaderSize;
	uint32 shType, shOffset, shSize;
	uint32 addressSize; // 4 or 8: width of offsets, sizes and p_align
};

static const ElfLayout kElf32Layout = {52, 28, 32, 40, 42, 44, 46, 48, 32,
									   0,  4,  16, 28, 40, 4,  16, 20, 4};
static const ElfLayout kElf64Layout = {64, 32, 40, 52, 54, 56, 58, 60, 56,
									   0,  8,  32, 48, 64, 4,  24, 32, 8};

// PEF executables (big endian): resources follow the last section's packed data.
static const uint32 kPefHeaderSize = 40;
static const char kPefArchitecture[4] = {'p', 'w', 'p', 'c'};
static const uint32 kPefArchitectureOffset = 8;
static const uint32 kPefSectionCountOffset = 32;
static const uint32 kPefSectionHeaderSize = 28;
static const uint32 kPefPackedSizeOffset = 16;
static const uint32 kPefContainerOffsetOffset = 20;

} // namespace BPrivate

#endif // _RESOURCE_FORMAT_H
