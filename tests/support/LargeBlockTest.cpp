// Large blocks against what malloc promises: every byte usable, the alignment kept, room of
// their own (whole huge pages, starting on one) from the large size on, and given back.

#include <LargeBlock.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Whether an address lies in one of the process's mappings.
bool
IsMapped(const void* address)
{
	// The kernel writes one line per mapping, beginning with start-end in hexadecimal. Reading the
	// file afresh on each call shows the mappings as they are now, which matters right after a
	// free.
	std::ifstream maps("/proc/self/maps");
	uintptr_t at = (uintptr_t)address;
	std::string line;
	while (std::getline(maps, line)) {
		// Parsing stops at the first character that is not a hex digit, so the dash ends the start
		// address and the space after the range ends the other.
		uintptr_t start = std::stoull(line, NULL, 16);
		uintptr_t end = std::stoull(line.substr(line.find('-') + 1), NULL, 16);
		// The end address is the first one past the mapping, so it does not count as inside.
		if (at >= start && at < end)
			return true;
	}
	return false;
}

struct SizeCase {
	size_t size;
	bool mapped;
};

void
PrintTo(const SizeCase& c, std::ostream* os)
{
	*os << c.size;
}

class LargeBlockSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(LargeBlockSizes, EveryByteIsUsableAndAligned)
{
	size_t size = GetParam().size;
	char* block = (char*)AllocateLargeBlock(size);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ((uintptr_t)block % 16, 0u);
	EXPECT_EQ(IsMappedLargeBlock(block), GetParam().mapped);
	if (GetParam().mapped) {
		// The 16 bytes in front of the block count towards its first page: kHugePageSize - 16
		// fills one page exactly, kHugePageSize - 15 needs a second.
		EXPECT_EQ(((uintptr_t)block - 16) % kHugePageSize, 0u) << "starts on a huge page";
	}
	// Size 0 must still give a block that can be freed, but there is no last byte to look at.
	if (size > 0) {
		memset(block, 0xA5, size);
		EXPECT_EQ(block[0], (char)0xA5);
		EXPECT_EQ(block[size - 1], (char)0xA5);
	}
	FreeLargeBlock(block);
}

std::string
SizeName(const testing::TestParamInfo<SizeCase>& info)
{
	return "Bytes" + std::to_string(info.param.size);
}

INSTANTIATE_TEST_SUITE_P(
	Sizes, LargeBlockSizes,
	testing::Values(SizeCase{0, false}, SizeCase{1, false}, SizeCase{kLargeBlockSize - 1, false},
					SizeCase{kLargeBlockSize, true}, SizeCase{kHugePageSize - 16, true},
					SizeCase{kHugePageSize - 15, true}, SizeCase{3 * kHugePageSize + 5, true}),
	SizeName);

TEST(LargeBlock, AMappedBlockIsGivenBackWhole)
{
	size_t size = 2 * kHugePageSize + 100;
	char* block = (char*)AllocateLargeBlock(size);
	ASSERT_TRUE(IsMappedLargeBlock(block));
	memset(block, 1, size);
	ASSERT_TRUE(IsMapped(block));
	ASSERT_TRUE(IsMapped(block + size - 1));
	FreeLargeBlock(block);
	EXPECT_FALSE(IsMapped(block));
	EXPECT_FALSE(IsMapped(block + size - 1));
}

TEST(LargeBlock, NoAddressSpaceHoldsItGivesNull)
{
	// With 16 bytes added, SIZE_MAX wraps to 15 and SIZE_MAX - 15 to 0; SIZE_MAX / 2 does not
	// wrap, but is too large to map.
	EXPECT_EQ(AllocateLargeBlock(SIZE_MAX), nullptr);
	EXPECT_EQ(AllocateLargeBlock(SIZE_MAX - 15), nullptr);
	EXPECT_EQ(AllocateLargeBlock(SIZE_MAX / 2), nullptr);
	FreeLargeBlock(NULL);
}

} // namespace
