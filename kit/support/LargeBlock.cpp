#include <LargeBlock.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with this, 16 bytes before what the caller is given: how it is to be
// given back.
struct BlockHeader {
	// The length of the mapping that starts at the header; 0 for a block of malloc's.
	uint64 mappedLength;
	uint64 unused;
};

static_assert(sizeof(BlockHeader) == 16, "blocks keep malloc's alignment");

BlockHeader*
HeaderOf(const void* block)
{
	return (BlockHeader*)((char*)block - sizeof(BlockHeader));
}

} // namespace

// A mapping of whole huge pages that starts on one, so that every page of it can be a huge
// one: a larger mapping is made and its ends are given back.
void*
AllocateHugePages(size_t length)
{
	if (length == 0 || length % kHugePageSize != 0 || length > SIZE_MAX / 2)
		return NULL;
	size_t spare = length + kHugePageSize;
	void* area = mmap(NULL, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (area == MAP_FAILED)
		return NULL;
	uintptr_t start = (uintptr_t)area;
	uintptr_t aligned = (start + kHugePageSize - 1) & ~(uintptr_t)(kHugePageSize - 1);
	if (aligned > start)
		munmap(area, aligned - start);
	uintptr_t end = aligned + length;
	if (start + spare > end)
		munmap((void*)end, start + spare - end);
	// Only advice: where the system lends no huge pages the block is made of small ones.
	madvise((void*)aligned, length, MADV_HUGEPAGE);
	return (void*)aligned;
}

void
FreeHugePages(void* pages, size_t length)
{
	if (pages != NULL)
		munmap(pages, length);
}

void*
AllocateLargeBlock(size_t size)
{
	if (size > SIZE_MAX / 2 - kHugePageSize)
		return NULL;
	size_t total = size + sizeof(BlockHeader);
	if (size >= kLargeBlockSize) {
		size_t length = (total + kHugePageSize - 1) & ~(kHugePageSize - 1);
		void* area = AllocateHugePages(length);
		if (area != NULL) {
			BlockHeader* header = (BlockHeader*)area;
			header->mappedLength = length;
			return header + 1;
		}
		// Without room for a mapping, malloc may still find some.
	}
	BlockHeader* header = (BlockHeader*)malloc(total);
	if (header == NULL)
		return NULL;
	header->mappedLength = 0;
	return header + 1;
}

void
FreeLargeBlock(void* block)
{
	if (block == NULL)
		return;
	BlockHeader* header = HeaderOf(block);
	if (header->mappedLength != 0) {
		FreeHugePages(header, header->mappedLength);
		return;
	}
	free(header);
}

bool
IsMappedLargeBlock(const void* block)
{
	return block != NULL && HeaderOf(block)->mappedLength != 0;
}
