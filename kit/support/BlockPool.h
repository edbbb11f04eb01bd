#ifndef _BLOCK_POOL_H
#define _BLOCK_POOL_H

// Small blocks of any size for the many objects of one kind that are made together and
// mostly go together, a table's rows: each is carved from a huge page of the pool's own,
// one after the other, with no header and no rounding beyond eight bytes. A million rows
// then cost a million small blocks' worth of memory, not that and malloc's header for each,
// and fill whole huge pages (few page faults, few translation misses when they are read).
//
// A freed block's room is not taken again by another block; a page is given back once every
// block of it is free. So a pool suits blocks that are freed with the others of their time
// (a table closed, one replaced), not a stream of blocks each outliving the next. A block
// larger than kMaxPooledBlockSize comes from malloc. Blocks are eight-byte aligned.
// Thread-safe: blocks are allocated and freed on any thread.

#include <SupportDefs.h>

#include <cstddef>
#include <mutex>
#include <unordered_map>

class BBlockPool {
public:
	static const size_t kMaxPooledBlockSize = 64 * 1024;

	BBlockPool();
	// The pages go, also those whose blocks were not freed.
	~BBlockPool();
	BBlockPool(const BBlockPool&) = delete;
	BBlockPool& operator=(const BBlockPool&) = delete;

	// NULL when there is no memory.
	void* Allocate(size_t size);
	// A block of this pool, or NULL.
	void Free(void* block);

	// Whether the block lies in a page of this pool (a block of malloc's does not).
	bool Owns(const void* block) const;
	// The huge pages the pool holds.
	size_t CountPages() const;

private:
	struct Page {
		// Blocks of the page not yet freed.
		size_t blocks;
	};

	static uintptr_t _PageOf(const void* block);
	void* _AllocateInNewPage(size_t size);

	mutable std::mutex fLock;
	// Pages by their address; the newest one, and where its next block goes.
	std::unordered_map<uintptr_t, Page> fPages;
	uintptr_t fCurrent;
	Page* fCurrentPage;
	size_t fCurrentUsed;
};

#endif // _BLOCK_POOL_H
