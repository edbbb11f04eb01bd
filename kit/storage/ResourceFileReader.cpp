#include "ResourceFileReader.h"

#include "ExecutableLocator.h"
#include "ResourceByteOrder.h"
#include "ResourceContainer.h"
#include "ResourceFormat.h"

#include <DataIO.h>
#include <OrderedBytes.h>

#include <cstring>
#include <new>
#include <vector>

namespace BPrivate {

namespace {

// An index entry: where a resource's bytes lie, and the info that names it, if any.
struct IndexEntry {
	uint32 offset;
	uint32 size;
	bool named;
	type_code type;
	int32 id;
	std::string name;
};

bool
IsFillPattern(uint32 sectionOffset, uint32 word)
{
	return word == kFillPattern[(sectionOffset / 4) % 3];
}

bool
IsSeparator(const std::vector<uint8>& table, size_t position, size_t end)
{
	if (end - position < kSeparatorSize)
		return false;
	for (size_t i = 0; i < kSeparatorSize; i++) {
		if (table[position + i] != kSeparatorByte)
			return false;
	}
	return true;
}

// Reads the index entries up to the first unused (fill pattern) slot. Entries within
// the header's count must lie inside the section; later ones are taken while they do,
// since old writers left live entries beyond the count they wrote.
status_t
ReadIndexEntries(const std::vector<uint8>& index, uint32 headerCount, uint64 sectionSize,
				 bool bigEndian, std::vector<IndexEntry>* entries)
{
	for (uint32 position = kIndexHeaderSize; position + kIndexEntrySize <= index.size();
		 position += kIndexEntrySize) {
		const uint8* bytes = index.data() + position;
		uint32 sectionOffset = kIndexSectionOffset + position;
		uint32 offset = read_uint32(bytes, bigEndian);
		uint32 size = read_uint32(bytes + 4, bigEndian);
		uint32 third = read_uint32(bytes + 8, bigEndian);
		if (IsFillPattern(sectionOffset, offset) && IsFillPattern(sectionOffset + 4, size) &&
			IsFillPattern(sectionOffset + 8, third)) {
			break;
		}
		if ((uint64)offset + size > sectionSize) {
			if (entries->size() < headerCount)
				return B_IO_ERROR;
			break;
		}
		IndexEntry entry;
		entry.offset = offset;
		entry.size = size;
		entry.named = false;
		entry.type = 0;
		entry.id = 0;
		entries->push_back(entry);
	}
	return B_OK;
}

// Parses the info table into the entries it names. Blocks are a type and its infos,
// each closed by eight bytes of 0xFF; an info never looks like that, as its index is at
// least 1. Infos that name no entry are skipped; two infos for one entry are an error.
status_t
ReadInfoTable(const std::vector<uint8>& table, bool bigEndian, std::vector<IndexEntry>* entries)
{
	size_t end = table.size();
	if (end >= kTableEndSize && read_uint32(table.data() + end - 4, bigEndian) == 0) {
		// A table end: checksum and zero. Old files stop at the last separator instead.
		uint32 checksum = read_uint32(table.data() + end - kTableEndSize, bigEndian);
		end -= kTableEndSize;
		if (FlatChecksum(table.data(), end) != checksum)
			return B_IO_ERROR;
	}

	size_t position = 0;
	while (position < end) {
		if (IsSeparator(table, position, end)) {
			position += kSeparatorSize;
			continue;
		}
		if (end - position < 4)
			return B_IO_ERROR;
		type_code type = read_uint32(table.data() + position, bigEndian);
		position += 4;
		for (;;) {
			if (IsSeparator(table, position, end)) {
				position += kSeparatorSize;
				break;
			}
			if (end - position < kInfoFixedSize)
				return B_IO_ERROR;
			const uint8* info = table.data() + position;
			int32 id = (int32)read_uint32(info, bigEndian);
			uint32 index = read_uint32(info + 4, bigEndian);
			uint16 nameSize = read_uint16(info + 8, bigEndian);
			position += kInfoFixedSize;
			if (end - position < nameSize)
				return B_IO_ERROR;
			const char* name = (const char*)table.data() + position;
			position += nameSize;

			if (index < 1 || index > entries->size())
				continue;
			IndexEntry& entry = (*entries)[index - 1];
			if (entry.named)
				return B_IO_ERROR;
			entry.named = true;
			entry.type = type;
			entry.id = id;
			// A missing NUL is tolerated; the name ends at the first NUL in any case.
			entry.name.assign(name, strnlen(name, nameSize));
		}
	}
	return B_OK;
}

} // namespace

status_t
read_fully(BPositionIO* file, off_t position, void* buffer, size_t size)
{
	uint8* bytes = (uint8*)buffer;
	while (size > 0) {
		ssize_t bytesRead = file->ReadAt(position, bytes, size);
		if (bytesRead < 0)
			return (status_t)bytesRead;
		if (bytesRead == 0)
			return B_IO_ERROR;
		bytes += bytesRead;
		position += bytesRead;
		size -= bytesRead;
	}
	return B_OK;
}

status_t
identify_resource_file(BPositionIO* file, off_t fileSize, ResourceLocation* location)
{
	location->hasContainer = false;
	location->sectionStart = kPlainResourceSectionStart;
	if (fileSize == 0) {
		location->kind = kEmptyFile;
		return B_OK;
	}
	if (fileSize < 4)
		return B_IO_ERROR;

	uint8 magic[8];
	status_t status = read_fully(file, 0, magic, fileSize >= 8 ? 8 : 4);
	if (status != B_OK)
		return status;

	if (memcmp(magic, kPlainResourceMagic, 2) == 0) {
		location->kind =
			memcmp(magic, kPlainResourceMagic, 4) == 0 ? kPlainResourceFile : kOddMagicResourceFile;
		location->sectionStart = kPlainResourceSectionStart;
		location->hasContainer = true;
		return B_OK;
	}

	off_t start;
	if (fileSize >= 8 && memcmp(magic, kJoyTag, 4) == 0 && memcmp(magic + 4, kResfTag, 4) == 0) {
		location->kind = kPpcResourceFile;
		start = kPpcResourceSectionStart;
		if (fileSize < start)
			return B_IO_ERROR;
	} else if (fileSize >= 8 && memcmp(magic, kJoyTag, 4) == 0 &&
			   memcmp(magic + 4, kPeffTag, 4) == 0) {
		location->kind = kPefExecutable;
		status = locate_pef_resources(file, fileSize, &start);
	} else if (memcmp(magic, kElfMagic, 4) == 0) {
		location->kind = kElfExecutable;
		status = locate_elf_resources(file, fileSize, &start);
	} else
		return B_IO_ERROR;
	if (status != B_OK)
		return status;

	location->sectionStart = start;
	location->hasContainer = location->kind == kPpcResourceFile || start < fileSize;
	return B_OK;
}

status_t
read_resource_container(BPositionIO* file, off_t sectionStart, off_t fileSize,
						ResourceContainer* container)
{
	container->MakeEmpty();
	if (sectionStart < 0 || fileSize < sectionStart)
		return B_IO_ERROR;
	const uint64 sectionSize = (uint64)(fileSize - sectionStart);
	if (sectionSize < kResourcesHeaderSize)
		return B_IO_ERROR;

	uint8 header[kResourcesHeaderSize];
	status_t status = read_fully(file, sectionStart, header, sizeof(header));
	if (status != B_OK)
		return status;

	bool bigEndian;
	if (read_uint32(header + kHeaderMagicOffset, false) == kResourcesMagic)
		bigEndian = false;
	else if (read_uint32(header + kHeaderMagicOffset, true) == kResourcesMagic)
		bigEndian = true;
	else
		return B_IO_ERROR;

	uint32 count = read_uint32(header + kHeaderCountOffset, bigEndian);
	if (count > kMaxResourceCount)
		return B_IO_ERROR;
	uint32 indexSize = index_section_size(count);
	if (read_uint32(header + kHeaderIndexOffsetOffset, bigEndian) != kIndexSectionOffset ||
		read_uint32(header + kHeaderAdminSizeOffset, bigEndian) !=
			kIndexSectionOffset + indexSize ||
		(uint64)kIndexSectionOffset + indexSize > sectionSize) {
		return B_IO_ERROR;
	}

	std::vector<uint8> index(indexSize);
	status = read_fully(file, sectionStart + kIndexSectionOffset, index.data(), indexSize);
	if (status != B_OK)
		return status;
	auto word = [&](uint32 sectionOffset) {
		return read_uint32(index.data() + sectionOffset - kIndexSectionOffset, bigEndian);
	};
	if (word(kIndexOffsetWord) != kIndexSectionOffset || word(kIndexSizeWord) != indexSize ||
		word(kUnknownSectionOffsetWord) != kIndexSectionOffset + indexSize ||
		word(kUnknownSectionSizeWord) != kUnknownSectionSize) {
		return B_IO_ERROR;
	}
	uint32 infoOffset = word(kInfoTableOffsetWord);
	uint32 infoSize = word(kInfoTableSizeWord);
	if ((uint64)infoOffset + infoSize > sectionSize)
		return B_IO_ERROR;

	std::vector<IndexEntry> entries;
	status = ReadIndexEntries(index, count, sectionSize, bigEndian, &entries);
	if (status != B_OK)
		return status;

	std::vector<uint8> table(infoSize);
	status = read_fully(file, sectionStart + infoOffset, table.data(), infoSize);
	if (status != B_OK)
		return status;
	status = ReadInfoTable(table, bigEndian, &entries);
	if (status != B_OK)
		return status;

	// Entries without an info are stale leftovers of old writers and are dropped.
	for (IndexEntry& entry : entries) {
		if (!entry.named)
			continue;
		std::unique_ptr<ResourceItem> item(new (std::nothrow) ResourceItem);
		if (!item) {
			container->MakeEmpty();
			return B_NO_MEMORY;
		}
		item->type = entry.type;
		item->id = entry.id;
		item->name.swap(entry.name);
		item->size = entry.size;
		item->inFile = true;
		item->offset = entry.offset;
		container->AddItem(std::move(item));
	}
	container->SetBigEndian(bigEndian);
	return B_OK;
}

status_t
load_resource_data(BPositionIO* file, off_t sectionStart, bool bigEndian, ResourceItem* item)
{
	if (item->data)
		return B_OK;
	if (!item->inFile)
		return B_ERROR;
	// Sizes were checked against the file when it was read; a zero-size resource
	// still gets an address of its own.
	std::unique_ptr<uint8, LargeBlockDeleter> data(
		(uint8*)AllocateLargeBlock(item->size > 0 ? item->size : 1));
	if (!data)
		return B_NO_MEMORY;
	status_t status = read_fully(file, sectionStart + (off_t)item->offset, data.get(), item->size);
	if (status != B_OK)
		return status;
	if (bigEndian != (bool)B_HOST_IS_BENDIAN)
		swap_resource_data(item->type, data.get(), item->size);
	item->data = std::move(data);
	return B_OK;
}

} // namespace BPrivate
