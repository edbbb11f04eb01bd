/*
 * Keeps resources in memory as an ordered list of owned items, together with the byte order of the
 * file they describe. Lookups walk the list from the front and return the first match. The
 * pointers they hand out still belong to the container and end with the item's removal or with
 * MakeEmpty. An item's bytes may also come from a read-only file mapping, which is undone with the
 * object that holds it.
 */
#include "ResourceContainer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace BPrivate {

MappedBytes::~MappedBytes()
{
	if (fBase != NULL)
		munmap(fBase, fLength);
}

// The mapping starts at the page that holds the first byte. The pages are asked for at
// once: they are the file's own, in the system's cache, and handing them over in one call
// costs far less than a fault on each when the bytes are first read.
status_t
MappedBytes::Map(int fd, off_t offset, size_t size)
{
	// One object holds one mapping for its whole life, so bytes already handed out never move.
	if (fBase != NULL || size == 0 || offset < 0)
		return B_BAD_VALUE;
	long pageSize = sysconf(_SC_PAGESIZE);
	if (pageSize <= 0)
		return B_ERROR;
	// mmap takes only offsets on a page boundary. With pages of 4096 bytes, offset 10000 gives
	// start 8192 and lead 1808, and fBytes points 1808 bytes into the mapping.
	off_t start = offset - offset % pageSize;
	size_t lead = (size_t)(offset - start);
	if (size > SIZE_MAX - lead)
		return B_NO_MEMORY;
	void* base = mmap(NULL, lead + size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, start);
	if (base == MAP_FAILED)
		return errno == ENOMEM ? B_NO_MEMORY : B_ERROR;
	fBase = base;
	fLength = lead + size;
	fBytes = (const uint8*)base + lead;
	return B_OK;
}

ResourceItem::ResourceItem() : type(0), id(0), size(0), inFile(false), offset(0), handedOut(false)
{
}

ResourceContainer::ResourceContainer() : fBigEndian(false)
{
}

int32
ResourceContainer::CountItems() const
{
	return (int32)fItems.size();
}

ResourceItem*
ResourceContainer::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index].get();
}

ResourceItem*
ResourceContainer::Find(type_code type, int32 id) const
{
	for (const auto& item : fItems) {
		if (item->type == type && item->id == id)
			return item.get();
	}
	return NULL;
}

ResourceItem*
ResourceContainer::Find(type_code type, const char* name) const
{
	if (name == NULL)
		name = "";
	for (const auto& item : fItems) {
		if (item->type == type && item->name == name)
			return item.get();
	}
	return NULL;
}

ResourceItem*
ResourceContainer::FindByData(const void* data) const
{
	// An item that is not in memory has NULL bytes too and would match.
	if (data == NULL)
		return NULL;
	for (const auto& item : fItems) {
		if (item->Bytes() == data)
			return item.get();
	}
	return NULL;
}

ResourceItem*
ResourceContainer::FindByTypeIndex(type_code type, int32 index) const
{
	if (index < 0)
		return NULL;
	for (const auto& item : fItems) {
		// The index goes down only on items of the wanted type: index 1 passes the first of them
		// and returns the second.
		if (item->type == type && index-- == 0)
			return item.get();
	}
	return NULL;
}

void
ResourceContainer::AddItem(std::unique_ptr<ResourceItem> item)
{
	fItems.push_back(std::move(item));
}

int32
ResourceContainer::RemoveItems(type_code type, int32 id)
{
	size_t before = fItems.size();
	fItems.erase(std::remove_if(fItems.begin(), fItems.end(),
								[type, id](const std::unique_ptr<ResourceItem>& item) {
									return item->type == type && item->id == id;
								}),
				 fItems.end());
	return (int32)(before - fItems.size());
}

void
ResourceContainer::RemoveItem(const ResourceItem* item)
{
	for (auto it = fItems.begin(); it != fItems.end(); ++it) {
		if (it->get() == item) {
			fItems.erase(it);
			return;
		}
	}
}

// Ownership changes hands both ways; for an index out of range the caller gets its own item back.
// Passing NULL leaves an empty slot, which the Find methods do not expect.
std::unique_ptr<ResourceItem>
ResourceContainer::Exchange(int32 index, std::unique_ptr<ResourceItem> item)
{
	if (index < 0 || index >= CountItems())
		return item;
	fItems[index].swap(item);
	return item;
}

void
ResourceContainer::MakeEmpty()
{
	fItems.clear();
	fBigEndian = false;
}

} // namespace BPrivate
