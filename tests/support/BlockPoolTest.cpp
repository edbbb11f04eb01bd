// The pool against what its callers rely on: blocks that do not overlap, keep their bytes
// and their alignment whatever their sizes; a page given back once its blocks are all free;
// large blocks left to malloc; and all of it from several threads at once.

#include <BlockPool.h>

#include <LargeBlock.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Block {
	uint8* bytes;
	size_t size;
	uint8 fill;
};

// Blocks of sizes from 0 to 300 bytes, each filled with a byte of its own.
std::vector<Block>
Allocate(BBlockPool& pool, size_t count, uint32 seed)
{
	std::mt19937 random(seed);
	std::vector<Block> blocks;
	for (size_t i = 0; i < count; i++) {
		size_t size = random() % 301;
		uint8* bytes = (uint8*)pool.Allocate(size);
		if (bytes == NULL)
			break;
		uint8 fill = (uint8)random();
		memset(bytes, fill, size);
		blocks.push_back(Block{bytes, size, fill});
	}
	return blocks;
}

bool
Intact(const Block& block)
{
	for (size_t i = 0; i < block.size; i++) {
		if (block.bytes[i] != block.fill)
			return false;
	}
	return true;
}

TEST(BlockPool, BlocksKeepTheirBytesAndAlignment)
{
	BBlockPool pool;
	std::vector<Block> blocks = Allocate(pool, 100000, 1);
	ASSERT_EQ(blocks.size(), 100000u);
	for (const Block& block : blocks) {
		ASSERT_EQ((uintptr_t)block.bytes % 8, 0u);
		ASSERT_TRUE(Intact(block)) << "a later block wrote over one of " << block.size;
		EXPECT_TRUE(pool.Owns(block.bytes));
	}
	// About 15 MB of blocks fill whole pages, not one a block.
	EXPECT_LE(pool.CountPages(), 8u);
	for (const Block& block : blocks)
		pool.Free(block.bytes);
	EXPECT_EQ(pool.CountPages(), 1u) << "the newest page stays for the next blocks";
}

TEST(BlockPool, APageGoesWhenItsLastBlockIsFreed)
{
	BBlockPool pool;
	size_t perPage = kHugePageSize / 1024;
	std::vector<void*> blocks;
	for (size_t i = 0; i < 3 * perPage; i++)
		blocks.push_back(pool.Allocate(1024));
	ASSERT_EQ(pool.CountPages(), 3u);
	// All but one block of the first page: it stays.
	for (size_t i = 1; i < perPage; i++)
		pool.Free(blocks[i]);
	EXPECT_EQ(pool.CountPages(), 3u);
	EXPECT_TRUE(pool.Owns(blocks[0]));
	pool.Free(blocks[0]);
	EXPECT_EQ(pool.CountPages(), 2u);
	EXPECT_FALSE(pool.Owns(blocks[0]));
}

TEST(BlockPool, TheNewestPageIsUsedAgainOnceEmpty)
{
	BBlockPool pool;
	void* first = pool.Allocate(40);
	void* second = pool.Allocate(40);
	pool.Free(first);
	void* third = pool.Allocate(40);
	EXPECT_NE(third, first) << "the room of a freed block is not taken again";
	pool.Free(second);
	pool.Free(third);
	EXPECT_EQ(pool.Allocate(40), first) << "an empty page starts again";
	EXPECT_EQ(pool.CountPages(), 1u);
}

TEST(BlockPool, LargeBlocksAreMallocs)
{
	BBlockPool pool;
	void* large = pool.Allocate(BBlockPool::kMaxPooledBlockSize + 1);
	ASSERT_NE(large, nullptr);
	EXPECT_FALSE(pool.Owns(large));
	memset(large, 1, BBlockPool::kMaxPooledBlockSize + 1);
	// Given back to malloc: a sanitizer tree reports a mismatch here.
	pool.Free(large);
	void* largest = pool.Allocate(BBlockPool::kMaxPooledBlockSize);
	EXPECT_TRUE(pool.Owns(largest));
	pool.Free(largest);
	pool.Free(NULL);
}

TEST(BlockPool, ThreadsAllocateAndFreeAtOnce)
{
	BBlockPool pool;
	// Each thread keeps half its blocks to the end, so that pages are shared between
	// threads and are given back from any of them.
	std::vector<std::vector<Block>> kept(4);
	std::vector<int> faults(4, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&, t] {
			for (int round = 0; round < 10; round++) {
				std::vector<Block> blocks = Allocate(pool, 5000, t * 100 + round);
				for (size_t i = 0; i < blocks.size(); i++) {
					if (!Intact(blocks[i]))
						faults[t]++;
					if (i % 2 == 0)
						pool.Free(blocks[i].bytes);
					else
						kept[t].push_back(blocks[i]);
				}
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int t = 0; t < 4; t++) {
		EXPECT_EQ(faults[t], 0);
		ASSERT_EQ(kept[t].size(), 25000u);
		for (const Block& block : kept[t]) {
			ASSERT_TRUE(Intact(block));
			pool.Free(block.bytes);
		}
	}
	EXPECT_EQ(pool.CountPages(), 1u);
}

} // namespace
