#ifndef _RESOURCE_CONTAINER_H
#define _RESOURCE_CONTAINER_H

// The resources of a set in list order, as BResources holds them between reading and
// writing a file. An item's bytes stay in the file until someone needs them; once in
// memory they stay there, at the same address, until the item is removed.

#include <LargeBlock.h>
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Bytes of a file mapped read-only in place of a copy (BResources::MapResource); the
// mapping goes with the object.
class MappedBytes {
public:
	MappedBytes() : fBase(NULL), fLength(0), fBytes(NULL) {}
	~MappedBytes();
	MappedBytes(const MappedBytes&) = delete;
	MappedBytes& operator=(const MappedBytes&) = delete;

	// Maps size bytes (more than none) of the file at offset; on failure the object stays
	// empty and says why.
	status_t Map(int fd, off_t offset, size_t size);
	// NULL while nothing is mapped.
	const uint8* Bytes() const { return fBytes; }

private:
	void* fBase;
	size_t fLength;
	const uint8* fBytes;
};

struct ResourceItem {
	ResourceItem();

	type_code type;
	int32 id;
	std::string name; // empty for an unnamed resource
	size_t size;

	// Where the bytes lie in the file (a section offset, in the container's byte
	// order); meaningful while inFile is set.
	bool inFile;
	uint64 offset;

	// The bytes in the host's byte order; NULL until loaded. A large block: the editor
	// loads languages of many megabytes, which fresh small pages would slow.
	std::unique_ptr<uint8, LargeBlockDeleter> data;
	// Or the bytes as they lie in the file, for a file nobody can change while it is
	// mapped; never both. They are still in the file (inFile): a writer copies them from
	// there.
	MappedBytes mapped;

	// The bytes handed out, loaded or mapped; NULL when neither.
	const uint8* Bytes() const { return data ? data.get() : mapped.Bytes(); }

	// A caller was given the address of the data or the name: the set must keep them
	// where they are for as long as its contract promises.
	bool handedOut;
};

class ResourceContainer {
public:
	ResourceContainer();

	int32 CountItems() const;
	ResourceItem* ItemAt(int32 index) const;

	// The first item of that type and ID (or name); NULL if there is none.
	ResourceItem* Find(type_code type, int32 id) const;
	ResourceItem* Find(type_code type, const char* name) const;
	// The item whose loaded bytes start at data.
	ResourceItem* FindByData(const void* data) const;
	// The index-th item of that type.
	ResourceItem* FindByTypeIndex(type_code type, int32 index) const;

	void AddItem(std::unique_ptr<ResourceItem> item);
	// Removes every item of that type and ID; returns how many there were.
	int32 RemoveItems(type_code type, int32 id);
	void RemoveItem(const ResourceItem* item);
	void MakeEmpty();
	// Puts item at index and returns what was there (item may be NULL, which leaves a
	// hole: only for a container about to go).
	std::unique_ptr<ResourceItem> Exchange(int32 index, std::unique_ptr<ResourceItem> item);

	// Byte order of the container in the file.
	bool BigEndian() const { return fBigEndian; }
	void SetBigEndian(bool bigEndian) { fBigEndian = bigEndian; }

private:
	std::vector<std::unique_ptr<ResourceItem>> fItems;
	bool fBigEndian;
};

} // namespace BPrivate

#endif // _RESOURCE_CONTAINER_H
