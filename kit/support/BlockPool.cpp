#include <BlockPool.h>

#include <LargeBlock.h>

#include <cstdlib>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

size_t
Rounded(size_t size)
{
	return (size + 7) & ~(size_t)7;
}

} // namespace

BBlockPool::BBlockPool() : fCurrent(0), fCurrentPage(NULL), fCurrentUsed(0)
{
}

BBlockPool::~BBlockPool()
{
	for (const auto& page : fPages)
		FreeHugePages((void*)page.first, kHugePageSize);
}

uintptr_t
BBlockPool::_PageOf(const void* block)
{
	return (uintptr_t)block & ~(uintptr_t)(kHugePageSize - 1);
}

void*
BBlockPool::Allocate(size_t size)
{
	if (size > kMaxPooledBlockSize)
		return malloc(size);
	size = Rounded(size == 0 ? 1 : size);
	std::lock_guard<std::mutex> lock(fLock);
	if (fCurrent == 0 || kHugePageSize - fCurrentUsed < size)
		return _AllocateInNewPage(size);
	void* block = (void*)(fCurrent + fCurrentUsed);
	ASAN_UNPOISON_MEMORY_REGION(block, size);
	fCurrentUsed += size;
	fCurrentPage->blocks++;
	return block;
}

// The page before is full; it stays while blocks of it are in use (its last one freed gives
// it back).
void*
BBlockPool::_AllocateInNewPage(size_t size)
{
	void* pages = AllocateHugePages(kHugePageSize);
	if (pages == NULL)
		return NULL;
	// Under the address sanitizer, only the room blocks were given may be read (a block's
	// size is not kept: a freed one is caught once its whole page is free).
	ASAN_POISON_MEMORY_REGION(pages, kHugePageSize);
	ASAN_UNPOISON_MEMORY_REGION(pages, size);
	Page* page;
	try {
		page = &fPages.emplace((uintptr_t)pages, Page{1}).first->second;
	} catch (...) {
		FreeHugePages(pages, kHugePageSize);
		return NULL;
	}
	fCurrent = (uintptr_t)pages;
	fCurrentPage = page;
	fCurrentUsed = size;
	return pages;
}

void
BBlockPool::Free(void* block)
{
	if (block == NULL)
		return;
	std::unique_lock<std::mutex> lock(fLock);
	auto page = fPages.find(_PageOf(block));
	if (page == fPages.end()) {
		lock.unlock();
		free(block);
		return;
	}
	if (--page->second.blocks != 0)
		return;
	if (page->first == fCurrent) {
		// The newest page is used again from its start.
		fCurrentUsed = 0;
		ASAN_POISON_MEMORY_REGION((void*)fCurrent, kHugePageSize);
		return;
	}
	FreeHugePages((void*)page->first, kHugePageSize);
	fPages.erase(page);
}

bool
BBlockPool::Owns(const void* block) const
{
	std::lock_guard<std::mutex> lock(fLock);
	return block != NULL && fPages.count(_PageOf(block)) != 0;
}

size_t
BBlockPool::CountPages() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fPages.size();
}
