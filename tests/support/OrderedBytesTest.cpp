#include <OrderedBytes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace BPrivate;

namespace {

struct ChecksumCase {
	const char* name;
	std::vector<uint8> bytes;
	uint32 sum;
};

// Whole groups are big-endian words, whatever the host; a tail of one to three bytes is
// one big-endian number of its own, not a word padded with zeros; the sum wraps.
const ChecksumCase kChecksumCases[] = {
	{"Empty", {}, 0},
	{"OneByte", {0x12}, 0x12},
	{"OneWord", {0x01, 0x02, 0x03, 0x04}, 0x01020304},
	{"WordAndOneByte", {0x01, 0x02, 0x03, 0x04, 0x05}, 0x01020309},
	{"WordAndThreeBytes", {0x00, 0x00, 0x00, 0x01, 0x0a, 0x0b, 0x0c}, 0x000a0b0d},
	{"SumWraps", {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x02}, 0x00000001},
};

TEST(OrderedBytes, ChecksumTakesBigEndianWordsAndTheTailAsOneNumber)
{
	for (const ChecksumCase& c : kChecksumCases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.sum, FlatChecksum(c.bytes.data(), c.bytes.size()));
	}
}

TEST(OrderedBytes, ReadsTakeTheStatedOrderAtAnyAddress)
{
	// One byte in front, so that every read is unaligned.
	const uint8 bytes[] = {0xee, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
	const uint8* at = bytes + 1;
	EXPECT_EQ(0x0102u, ReadFlat16(at, FlatOrder::kBig));
	EXPECT_EQ(0x0201u, ReadFlat16(at, FlatOrder::kLittle));
	EXPECT_EQ(0x01020304u, ReadFlat32(at, FlatOrder::kBig));
	EXPECT_EQ(0x04030201u, ReadFlat32(at, FlatOrder::kLittle));
	EXPECT_EQ(0x0102030405060708ull, ReadFlat64(at, FlatOrder::kBig));
	EXPECT_EQ(0x0807060504030201ull, ReadFlat64(at, FlatOrder::kLittle));
}

TEST(OrderedBytes, LittleEndianWritesReadBack)
{
	uint8 bytes[6] = {};
	WriteLittle16(bytes, 0xa1b2);
	WriteLittle32(bytes + 2, 0xc1d2e3f4);
	const uint8 expected[6] = {0xb2, 0xa1, 0xf4, 0xe3, 0xd2, 0xc1};
	EXPECT_EQ(0, memcmp(expected, bytes, sizeof(bytes)));
	EXPECT_EQ(0xc1d2e3f4u, ReadFlat32(bytes + 2, FlatOrder::kLittle));
}

} // namespace
