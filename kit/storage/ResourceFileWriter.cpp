/*
 * Writes a complete little-endian resource file to a destination, which must not be the source, as
 * the source is still read meanwhile. write_resource_file first settles where the data and the
 * info table go, then writes front to back: what precedes the section, the admin part, the data,
 * the table. Data comes from memory where an item is loaded, otherwise from the source. The
 * container goes on describing the source until the caller has put the new file in place and calls
 * apply_resource_offsets with the offsets it got.
 */
#include "ResourceFileWriter.h"

#include "ResourceByteOrder.h"
#include "ResourceContainer.h"
#include "ResourceFileReader.h"
#include "ResourceFormat.h"

#include <DataIO.h>
#include <OrderedBytes.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace BPrivate {

namespace {

const size_t kCopyChunkSize = 1024 * 1024;

status_t
WriteFully(BPositionIO* file, off_t position, const void* buffer, size_t size)
{
	const uint8* bytes = (const uint8*)buffer;
	while (size > 0) {
		ssize_t written = file->WriteAt(position, bytes, size);
		if (written < 0)
			return (status_t)written;
		// Without this a file that accepts nothing would keep the loop running forever.
		if (written == 0)
			return B_IO_ERROR;
		bytes += written;
		position += written;
		size -= written;
	}
	return B_OK;
}

// Gathers writes to neighbouring places into few large ones.
class ChunkWriter {
public:
	// Offsets passed to Write count from base. Destruction writes nothing out, so Flush must be
	// the last call.
	ChunkWriter(BPositionIO* file, off_t base) : fFile(file), fBase(base), fStart(0) {}

	status_t Write(uint64 offset, const uint8* bytes, size_t size)
	{
		// Bytes held back go out first when the new ones do not continue them, or are large enough
		// to bypass the buffer. With fStart 100 and 50 bytes held, only offset 150 continues them.
		if (!fBuffer.empty() && (offset != fStart + fBuffer.size() || size >= kChunkSize)) {
			status_t status = Flush();
			if (status != B_OK)
				return status;
		}
		if (size >= kChunkSize)
			return _WriteOut(offset, bytes, size);
		if (fBuffer.empty())
			fStart = offset;
		fBuffer.insert(fBuffer.end(), bytes, bytes + size);
		if (fBuffer.size() >= kChunkSize)
			return Flush();
		return B_OK;
	}

	status_t Flush()
	{
		if (fBuffer.empty())
			return B_OK;
		status_t status = _WriteOut(fStart, fBuffer.data(), fBuffer.size());
		// Emptied even after a failure, so a later Flush would report B_OK: the caller must stop
		// at the first error.
		fBuffer.clear();
		return status;
	}

private:
	static const size_t kChunkSize = 1024 * 1024;

	status_t _WriteOut(uint64 offset, const uint8* bytes, size_t size)
	{
		off_t position = fBase + (off_t)offset;
		while (size > 0) {
			ssize_t written = fFile->WriteAt(position, bytes, size);
			if (written < 0)
				return (status_t)written;
			if (written == 0)
				return B_IO_ERROR;
			bytes += written;
			position += written;
			size -= written;
		}
		return B_OK;
	}

	BPositionIO* fFile;
	off_t fBase;
	uint64 fStart;
	std::vector<uint8> fBuffer;
};

void
AppendUint32(std::vector<uint8>* bytes, uint32 value)
{
	uint8 word[4];
	write_uint32_le(word, value);
	bytes->insert(bytes->end(), word, word + 4);
}

void
AppendSeparator(std::vector<uint8>* bytes)
{
	bytes->insert(bytes->end(), kSeparatorSize, kSeparatorByte);
}

// Header, index section and fill section: everything before the data.
void
BuildAdminSections(const ResourceContainer& container, const std::vector<uint64>& offsets,
				   uint32 infoOffset, uint32 infoSize, std::vector<uint8>* admin)
{
	uint32 count = (uint32)container.CountItems();
	uint32 indexSize = index_section_size(count);
	uint32 dataStart = kIndexSectionOffset + indexSize + kUnknownSectionSize;
	admin->assign(dataStart, 0);
	uint8* bytes = admin->data();

	// The pattern goes in first and the real words over it. Slots left unused keep it, which is
	// how the reader finds the end of the index. The word is chosen by its offset in the section:
	// offset 40 takes (40 / 4) % 3 = 1.
	for (uint32 offset = kIndexSectionOffset; offset < dataStart; offset += 4)
		write_uint32_le(bytes + offset, kFillPattern[(offset / 4) % 3]);

	write_uint32_le(bytes + kHeaderMagicOffset, kResourcesMagic);
	write_uint32_le(bytes + kHeaderCountOffset, count);
	write_uint32_le(bytes + kHeaderIndexOffsetOffset, kIndexSectionOffset);
	write_uint32_le(bytes + kHeaderAdminSizeOffset, kIndexSectionOffset + indexSize);

	write_uint32_le(bytes + kIndexOffsetWord, kIndexSectionOffset);
	write_uint32_le(bytes + kIndexSizeWord, indexSize);
	write_uint32_le(bytes + kUnknownSectionOffsetWord, kIndexSectionOffset + indexSize);
	write_uint32_le(bytes + kUnknownSectionSizeWord, kUnknownSectionSize);
	write_uint32_le(bytes + kInfoTableOffsetWord, infoOffset);
	write_uint32_le(bytes + kInfoTableSizeWord, infoSize);

	for (uint32 i = 0; i < count; i++) {
		uint8* entry = bytes + kFirstIndexEntryOffset + i * kIndexEntrySize;
		write_uint32_le(entry, (uint32)offsets[i]);
		write_uint32_le(entry + 4, (uint32)container.ItemAt(i)->size);
		write_uint32_le(entry + 8, 0);
	}
}

} // namespace

void
build_info_table(const ResourceContainer& container, std::vector<uint8>* table)
{
	table->clear();
	int32 count = container.CountItems();
	for (int32 i = 0; i < count; i++) {
		const ResourceItem* item = container.ItemAt(i);
		// A block ends where the type changes from one item to the next, as items are not sorted
		// by type. Types A, A, B, A give three blocks, two of them for A; the reader accepts that.
		if (i == 0 || item->type != container.ItemAt(i - 1)->type) {
			if (i > 0)
				AppendSeparator(table);
			AppendUint32(table, item->type);
		}
		AppendUint32(table, (uint32)item->id);
		// Index numbers start at 1, so that an info cannot be mistaken for a separator. They
		// follow the container's order, which the index entries must share.
		AppendUint32(table, (uint32)i + 1);
		// The size counts the closing NUL: a name of four characters gives 5, no name gives 0 and
		// no bytes.
		uint16 nameSize = item->name.empty() ? 0 : (uint16)(item->name.size() + 1);
		uint8 size[2];
		write_uint16_le(size, nameSize);
		table->insert(table->end(), size, size + 2);
		if (nameSize > 0)
			table->insert(table->end(), item->name.c_str(), item->name.c_str() + nameSize);
	}
	AppendSeparator(table);
	// The sum covers all that precedes it, the last separator included; the reader checks the same
	// range.
	AppendUint32(table, FlatChecksum(table->data(), table->size()));
	AppendUint32(table, 0);
}

status_t
write_resource_file(BPositionIO* source, off_t sectionStart, bool plainMagic,
					ResourceContainer* container, BPositionIO* destination,
					std::vector<uint64>* offsets)
{
	int32 count = container->CountItems();
	if (count > (int32)kMaxResourceCount)
		return B_BAD_VALUE;
	if (plainMagic)
		sectionStart = kPlainResourceSectionStart;

	uint32 indexSize = index_section_size((uint32)count);
	uint64 position = kIndexSectionOffset + indexSize + kUnknownSectionSize;
	offsets->assign(count, 0);
	for (int32 i = 0; i < count; i++) {
		(*offsets)[i] = position;
		position += container->ItemAt(i)->size;
	}
	std::vector<uint8> infoTable;
	build_info_table(*container, &infoTable);
	uint64 infoOffset = position;
	uint64 sectionSize = infoOffset + infoTable.size();
	// The format stores offsets and sizes in 32 bits; this check makes the narrowing casts below
	// lossless.
	if (sectionSize > UINT32_MAX)
		return B_BAD_VALUE;

	// A big-endian container's data is converted, so it passes through memory; a little
	// endian one's bytes are copied as they lie in the file.
	const bool orderChanges = container->BigEndian();
	if (orderChanges) {
		// Loading turns the data to the host's order and leaves it in the items, so the copy loop
		// below finds all of them in memory.
		for (int32 i = 0; i < count; i++) {
			ResourceItem* item = container->ItemAt(i);
			status_t status = load_resource_data(source, sectionStart, true, item);
			if (status != B_OK)
				return status;
		}
	}

	std::unique_ptr<uint8[]> buffer(new (std::nothrow) uint8[kCopyChunkSize]);
	if (!buffer)
		return B_NO_MEMORY;

	// What precedes the resources: the magic of a plain resource file, or the source's
	// own bytes (an executable's code, a big-endian file's prefix). Where the source ends
	// before the section starts, the new file reads zeros up to there.
	status_t status = B_OK;
	if (plainMagic) {
		status = WriteFully(destination, 0, kPlainResourceMagic, sizeof(kPlainResourceMagic));
	} else if (sectionStart > 0) {
		off_t sourceSize = 0;
		status = source != NULL ? source->GetSize(&sourceSize) : B_NO_INIT;
		off_t prefix = std::min(sourceSize, sectionStart);
		for (off_t done = 0; status == B_OK && done < prefix;) {
			size_t chunk = (size_t)std::min<off_t>(prefix - done, kCopyChunkSize);
			status = read_fully(source, done, buffer.get(), chunk);
			if (status == B_OK)
				status = WriteFully(destination, done, buffer.get(), chunk);
			done += chunk;
		}
	}
	if (status != B_OK)
		return status;

	std::vector<uint8> admin;
	BuildAdminSections(*container, *offsets, (uint32)infoOffset, (uint32)infoTable.size(), &admin);
	ChunkWriter writer(destination, sectionStart);
	status = writer.Write(0, admin.data(), admin.size());
	std::unique_ptr<uint8[]> swapped;
	for (int32 i = 0; i < count && status == B_OK;) {
		ResourceItem* item = container->ItemAt(i);
		// Loaded data goes before the file's, as a newly added item exists only in memory.
		if (item->data) {
			const uint8* bytes = item->data.get();
			if (B_HOST_IS_BENDIAN) {
				// Memory holds the host's order; the file gets little endian.
				swapped.reset(new (std::nothrow) uint8[item->size > 0 ? item->size : 1]);
				if (!swapped)
					return B_NO_MEMORY;
				// A copy is swapped, because callers may hold the address of the item's own bytes.
				memcpy(swapped.get(), bytes, item->size);
				swap_resource_data(item->type, swapped.get(), item->size);
				bytes = swapped.get();
			}
			status = writer.Write((*offsets)[i], bytes, item->size);
			i++;
			continue;
		}
		if (!item->inFile)
			return B_ERROR;
		// A run of resources that lie back to back in the source and stay so: one copy.
		uint64 from = item->offset;
		uint64 length = item->size;
		int32 next = i + 1;
		while (next < count) {
			ResourceItem* following = container->ItemAt(next);
			// Items at 100 with size 20, 120 with size 30 and 150 with size 8 make one run of 58
			// bytes. Their new places adjoin as well, since offsets are given out in the same
			// order.
			if (following->data || !following->inFile || following->offset != from + length)
				break;
			length += following->size;
			next++;
		}
		uint64 to = (*offsets)[i];
		for (uint64 done = 0; status == B_OK && done < length;) {
			size_t chunk = (size_t)std::min<uint64>(length - done, kCopyChunkSize);
			status = read_fully(source, sectionStart + (off_t)(from + done), buffer.get(), chunk);
			if (status == B_OK)
				status = writer.Write(to + done, buffer.get(), chunk);
			done += chunk;
		}
		i = next;
	}
	if (status == B_OK)
		status = writer.Write(infoOffset, infoTable.data(), infoTable.size());
	// The tail of the file may still be in the buffer, and must be out before the size is set.
	if (status == B_OK)
		status = writer.Flush();
	// Cuts off whatever the destination held beyond the section.
	if (status == B_OK)
		status = destination->SetSize(sectionStart + (off_t)sectionSize);
	return status;
}

// To be called only once the new file is the one being read: from here on, unloaded items are
// fetched from their new offsets, as little endian. Loaded data stays in memory, and its addresses
// stay valid.
void
apply_resource_offsets(ResourceContainer* container, const std::vector<uint64>& offsets)
{
	int32 count = container->CountItems();
	for (int32 i = 0; i < count && i < (int32)offsets.size(); i++) {
		ResourceItem* item = container->ItemAt(i);
		item->inFile = true;
		item->offset = offsets[i];
	}
	container->SetBigEndian(false);
}

} // namespace BPrivate
