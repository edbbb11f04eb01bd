/*
 * Checks the memory-backed streams and the buffering wrapper through the return codes, byte
 * counts, positions and contents they give back. The plain streams are tested directly against
 * fixed values. For the wrapper, a forwarding stream over a BMallocIO sits underneath, so a test
 * can fill or inspect the bytes below the buffer and count the reads that get through. A second
 * BMallocIO given the same operations serves as the model in the randomized test.
 */
#include <BufferIO.h>
#include <DataIO.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A stream over a BMallocIO that counts the calls reaching it.
class CountingIO : public BPositionIO {
public:
	// Only the positioned calls are counted; seeks and size calls pass through uncounted.
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		reads++;
		return fData.ReadAt(position, buffer, size);
	}
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		writes++;
		return fData.WriteAt(position, buffer, size);
	}
	off_t Seek(off_t position, uint32 mode) override { return fData.Seek(position, mode); }
	off_t Position() const override { return fData.Position(); }
	status_t SetSize(off_t size) override { return fData.SetSize(size); }
	status_t GetSize(off_t* size) const override { return fData.GetSize(size); }

	// Public so that tests can reach the bytes without going through the counters.
	BMallocIO fData;
	int reads = 0;
	int writes = 0;
};

std::vector<char>
Contents(const BMallocIO& io)
{
	const char* data = (const char*)io.Buffer();
	return std::vector<char>(data, data + io.BufferLength());
}

} // namespace

TEST(DataIOTest, MemoryIOStaysInsideItsBuffer)
{
	char buffer[8] = "abcdefg";
	BMemoryIO io(buffer, 4);
	EXPECT_EQ(io.Write("WXYZ!", 5), 4);
	// Comparing all 8 bytes, terminator included, shows that the fifth byte of the write did not
	// land behind the 4-byte limit.
	EXPECT_EQ(memcmp(buffer, "WXYZefg", 8), 0);
	EXPECT_EQ(io.Write("x", 1), 0);
	EXPECT_EQ(io.Seek(-1, SEEK_SET), B_BAD_VALUE);
	// The end is the limit of 4, not the array's 8, so -2 gives position 2 and the next read gets
	// just two bytes.
	EXPECT_EQ(io.Seek(-2, SEEK_END), 2);
	char out[8] = {};
	EXPECT_EQ(io.Read(out, sizeof(out)), 2);
	EXPECT_STREQ(out, "YZ");
	EXPECT_EQ(io.SetSize(5), B_BAD_VALUE);

	const char constant[] = "const";
	// The cast to const void* picks the constructor for read-only memory.
	BMemoryIO readOnly((const void*)constant, 5);
	EXPECT_EQ(readOnly.WriteAt(0, "x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.ReadAt(3, out, 8), 2);
}

TEST(DataIOTest, MallocIOGrowsAndZeroFillsGaps)
{
	BMallocIO io;
	// Writing 2 bytes at offset 4 of an empty stream makes it 4 + 2 = 6 long, with zeros in the
	// gap.
	EXPECT_EQ(io.WriteAt(4, "ab", 2), 2);
	ASSERT_EQ(io.BufferLength(), 6u);
	EXPECT_EQ(Contents(io), (std::vector<char>{0, 0, 0, 0, 'a', 'b'}));
	off_t size;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	EXPECT_EQ(io.SetSize(2), B_OK);
	EXPECT_EQ(io.SetSize(3), B_OK);
	EXPECT_EQ(Contents(io), (std::vector<char>{0, 0, 0}));
	EXPECT_EQ(io.Seek(0, SEEK_END), 3);
	EXPECT_EQ(io.Write("c", 1), 1);
	EXPECT_EQ(io.Position(), 4);
}

TEST(DataIOTest, ExactReadReportsAShortStream)
{
	BMallocIO io;
	io.Write("abc", 3);
	// The write left the position at 3, so without this the read would start at the end.
	io.Seek(0, SEEK_SET);
	char out[8];
	size_t read = 0;
	EXPECT_EQ(io.ReadExactly(out, 5, &read), B_ERROR);
	EXPECT_EQ(read, 3u);
}

TEST(DataIOTest, BufferIOReadsByteByByteWithFewCallsBelow)
{
	CountingIO* stream = new CountingIO;
	std::vector<char> data(100000);
	for (size_t i = 0; i < data.size(); i++)
		data[i] = (char)(i * 7);
	stream->fData.WriteAt(0, data.data(), data.size());

	BBufferIO buffered(stream, 4096, true);
	std::vector<char> out;
	char c;
	while (buffered.Read(&c, 1) == 1)
		out.push_back(c);
	EXPECT_EQ(out, data);
	// 100000 / 4096 is 24 full buffers; the 2 extra calls allow for the last 1696 bytes and for
	// the read that finds the end.
	EXPECT_LE(stream->reads, (int)(data.size() / 4096 + 2));
}

// Random reads, writes, seeks and resizes through a small buffer must read and leave the
// stream exactly as the same operations done directly.
TEST(DataIOTest, BufferIOMatchesTheUnbufferedStream)
{
	// The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
	std::mt19937 random(42);
	CountingIO* stream = new CountingIO;
	BMallocIO reference;
	{
		// Sizes run from 1 to 900 against a 512-byte buffer, so requests both fit in it and exceed
		// it. Passing false leaves the stream to the test, which still needs it after this block.
		BBufferIO buffered(stream, 512, false);
		for (int step = 0; step < 5000; step++) {
			off_t position = random() % 3000;
			size_t size = 1 + random() % 900;
			std::vector<char> bytes(size);
			for (char& b : bytes)
				b = (char)random();
			switch (random() % 5) {
			case 0:
			case 1:
				ASSERT_EQ(buffered.WriteAt(position, bytes.data(), size), (ssize_t)size);
				reference.WriteAt(position, bytes.data(), size);
				break;
			case 2: {
				std::vector<char> got(size), want(size);
				ssize_t gotSize = buffered.ReadAt(position, got.data(), size);
				ssize_t wantSize = reference.ReadAt(position, want.data(), size);
				ASSERT_EQ(gotSize, wantSize)
					<< "step " << step << " pos " << position << " size " << size;
				// A negative result would turn into a huge size_t length, hence the clamp to 0.
				ASSERT_EQ(memcmp(got.data(), want.data(), max_c(gotSize, 0)), 0);
				break;
			}
			case 3:
				if (random() % 8 == 0) {
					ASSERT_EQ(buffered.SetSize(position), B_OK);
					reference.SetSize(position);
				}
				// Declared without initializers because the jump to case 4 passes over them;
				// giving them one would need braces around this case.
				off_t size1, size2;
				ASSERT_EQ(buffered.GetSize(&size1), B_OK);
				reference.GetSize(&size2);
				ASSERT_EQ(size1, size2);
				break;
			case 4: {
				// A seek, then reads from the position in small and large steps.
				ASSERT_EQ(buffered.Seek(position, SEEK_SET), position);
				reference.Seek(position, SEEK_SET);
				for (size_t chunk : {(size_t)1, (size_t)3, size}) {
					std::vector<char> got(chunk), want(chunk);
					ssize_t gotSize = buffered.Read(got.data(), chunk);
					ASSERT_EQ(gotSize, reference.Read(want.data(), chunk));
					ASSERT_EQ(memcmp(got.data(), want.data(), max_c(gotSize, 0)), 0);
					ASSERT_EQ(buffered.Position(), reference.Position());
				}
				break;
			}
			}
		}
	}
	// Compared only after the block above has destroyed the wrapper, so that writes it still held
	// have reached the stream.
	EXPECT_EQ(Contents(stream->fData), Contents(reference));
	delete stream;
}
