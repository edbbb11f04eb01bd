#ifndef _LARGE_BLOCK_H
#define _LARGE_BLOCK_H

// Memory for the large blocks that are filled at once: a language's bytes, the index of its
// labels, a message's body. Fresh pages cost the kernel a few microseconds each to hand
// out; a block of kLargeBlockSize or more comes in huge pages where the system lends them
// (about a tenth of the cost, and fewer translation misses when it is read at random), a
// smaller one from malloc. A block in huge pages takes up to twice the memory it asks for
// at worst, never more than kHugePageSize besides.
//
// The calls behave as malloc and free do: NULL when there is no memory (also for a size
// no address space holds), 16-byte alignment, FreeLargeBlock(NULL) does nothing. Blocks
// are not resized. Thread-safe.

#include <SupportDefs.h>

#include <cstddef>

// From this size on a block is given huge pages.
const size_t kLargeBlockSize = 1024 * 1024;
const size_t kHugePageSize = 2 * 1024 * 1024;

void* AllocateLargeBlock(size_t size);
void FreeLargeBlock(void* block);

// For a std::unique_ptr that owns a large block.
struct LargeBlockDeleter {
	void operator()(void* block) const { FreeLargeBlock(block); }
};

// Whole huge pages for a caller that places blocks by their alignment itself (a pool finds
// the page a block of its lies in): length is a multiple of kHugePageSize, the mapping
// starts on one. NULL when there is no room; the same length gives it back.
void* AllocateHugePages(size_t length);
void FreeHugePages(void* pages, size_t length);

// Whether the block was given room of its own (a mapping of whole huge pages) rather than
// malloc's: for tests and benchmarks.
bool IsMappedLargeBlock(const void* block);

#endif // _LARGE_BLOCK_H
