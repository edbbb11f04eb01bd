// What Flatten writes: the platform's first format, byte for byte as its own releases
// wrote it, and never a file that would read back as something else.

#include "CaseNames.h"
#include "MessageTestData.h"

#include <DataIO.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string>

using test::Bytes;

namespace {

Bytes
Flat(const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	EXPECT_GT(size, 0);
	if (size <= 0)
		return Bytes();
	Bytes bytes(size);
	EXPECT_EQ(message.Flatten((char*)bytes.data(), size), B_OK);
	return bytes;
}

uint32
Little32(const Bytes& bytes, size_t offset)
{
	return (uint32)bytes[offset] | (uint32)bytes[offset + 1] << 8 |
		   (uint32)bytes[offset + 2] << 16 | (uint32)bytes[offset + 3] << 24;
}

// Zeroes the padding of every variable-size item of a little-endian message, nested
// messages included: the content of padding is arbitrary, and old writers left garbage.
void
ZeroPadding(Bytes& bytes, size_t start, size_t end)
{
	size_t at = start + 17;
	while (at < end && bytes[at] != 0) {
		uint8 flags = bytes[at];
		bool mini = flags & 0x02;
		uint32 type = Little32(bytes, at + 1);
		at += 5;
		uint32 count = 1;
		if (!(flags & 0x08)) {
			count = mini ? bytes[at] : Little32(bytes, at);
			at += mini ? 1 : 4;
		}
		uint32 length = mini ? bytes[at] : Little32(bytes, at);
		at += mini ? 1 : 4;
		at += 1 + bytes[at];
		size_t fieldEnd = at + length;
		if (!(flags & 0x04)) {
			for (uint32 item = 0; item < count; item++) {
				uint32 size = Little32(bytes, at);
				size_t slot = (4 + size + 7) / 8 * 8;
				if (type == 'MSGG' && memcmp(&bytes[at + 4], "1BOF", 4) == 0)
					ZeroPadding(bytes, at + 4, at + 4 + size);
				for (size_t pad = at + 4 + size; pad < at + slot; pad++)
					bytes[pad] = 0;
				at += slot;
			}
		}
		at = fieldEnd;
	}
}

TEST(MessageFlattenTest, WritesTheTwoFieldExampleByteForByte)
{
	BMessage message;
	message.AddString("A", "1");
	message.AddString("B", "2");
	EXPECT_EQ(message.FlattenedSize(), 50);
	EXPECT_EQ(Flat(message), test::TwoFieldsR5());
}

TEST(MessageFlattenTest, EmptyMessageIsTheHeaderAndTheEndByte)
{
	BMessage message;
	EXPECT_EQ(Flat(message),
			  test::ReadFile(CORVAX_REAL_FIXTURES
							 "/messages/besample-CDButton-FILE_TYPES-empty.fob1-le"));
	message.what = 'abcd';
	Bytes bytes = Flat(message);
	ASSERT_EQ(bytes.size(), 18u);
	EXPECT_EQ(Little32(bytes, 12), (uint32)'abcd');
	// Checksum: the covered bytes 12 00 00 00 | 64 63 62 61 | 01 as big-endian groups.
	EXPECT_EQ(Little32(bytes, 4), 0x12000000u + 0x64636261u + 0x01u);
}

// Genuine files written by the platform come out again as they were, apart from the
// garbage their writer left in padding.
class MessageRewriteTest : public testing::TestWithParam<const char*> {};

TEST_P(MessageRewriteTest, ReproducesGenuineFileApartFromPadding)
{
	Bytes original = test::ReadFile(std::string(CORVAX_REAL_FIXTURES "/messages/") + GetParam());
	ASSERT_FALSE(original.empty());
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)original.data(), original.size()), B_OK);
	Bytes written = Flat(message);
	ZeroPadding(original, 0, original.size());
	EXPECT_EQ(written, original);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, MessageRewriteTest,
						 testing::Values("besample-scrollbarapp-FILE_TYPES.fob1-le",
										 "besample-CDButton-FILE_TYPES-empty.fob1-le",
										 "beos-Website_Login-wonderbrush.fob1-le"),
						 NameOfText());

struct MiniCase {
	const char* name;
	bool fixedSize;
	size_t itemSize;
	int32 count;
	uint8 flags;      // field flags written
	size_t entrySize; // flags, type, count, length, name length, name "f", data
};

class MessageMiniDataTest : public testing::TestWithParam<MiniCase> {};

// Counts and lengths take one byte where the data length fits in it.
TEST_P(MessageMiniDataTest, ShortEntriesWhereTheLengthFits)
{
	const MiniCase& c = GetParam();
	BMessage message;
	for (int32 i = 0; i < c.count; i++) {
		std::string item(c.itemSize, (char)('a' + i));
		if (!c.fixedSize)
			item.back() = '\0';
		ASSERT_EQ(message.AddData("f", c.fixedSize ? B_RAW_TYPE : B_STRING_TYPE, item.data(),
								  item.size(), c.fixedSize),
				  B_OK);
	}
	Bytes bytes = Flat(message);
	ASSERT_EQ(bytes.size(), 17 + c.entrySize + 1);
	EXPECT_EQ(bytes[17], c.flags);

	BMessage copy;
	ASSERT_EQ(copy.Unflatten((const char*)bytes.data(), bytes.size()), B_OK);
	EXPECT_TRUE(copy.HasSameData(message, false));
}

INSTANTIATE_TEST_SUITE_P(
	Thresholds, MessageMiniDataTest,
	testing::Values(MiniCase{"fixed255", true, 255, 1, 0x0F, 1 + 4 + 1 + 2 + 255},
					MiniCase{"fixed256", true, 256, 1, 0x0D, 1 + 4 + 4 + 2 + 256},
					MiniCase{"fixedTwo", true, 100, 2, 0x07, 1 + 4 + 1 + 1 + 2 + 200},
					MiniCase{"fixedTwoLong", true, 200, 2, 0x05, 1 + 4 + 4 + 4 + 2 + 400},
					MiniCase{"string248", false, 244, 1, 0x0B, 1 + 4 + 1 + 2 + 248},
					MiniCase{"string256", false, 245, 1, 0x09, 1 + 4 + 4 + 2 + 256},
					MiniCase{"strings", false, 3, 3, 0x03, 1 + 4 + 1 + 1 + 2 + 24}),
	[](const testing::TestParamInfo<MiniCase>& caseInfo) { return caseInfo.param.name; });

TEST(MessageFlattenTest, NestedMessagesAreWrittenInTheWritersFormat)
{
	// A big-endian message and one in the successor's format, nested as they came.
	Bytes bigEndian =
		test::ReadFile(CORVAX_REAL_FIXTURES "/messages/besample-MediaPlayer-FILE_TYPES.fob1-be");
	Bytes haiku = test::TwoFieldsHaiku();
	BMessage message;
	ASSERT_EQ(message.AddData("nested", B_MESSAGE_TYPE, bigEndian.data(), bigEndian.size(), false),
			  B_OK);
	ASSERT_EQ(message.AddData("nested", B_MESSAGE_TYPE, haiku.data(), haiku.size(), false), B_OK);

	Bytes flat = Flat(message);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten((const char*)flat.data(), flat.size()), B_OK);
	for (int32 i = 0; i < 2; i++) {
		const void* data;
		ssize_t size;
		ASSERT_EQ(copy.FindData("nested", B_MESSAGE_TYPE, i, &data, &size), B_OK);
		EXPECT_EQ(memcmp(data, "1BOF", 4), 0) << i;
	}
	BMessage nested;
	ASSERT_EQ(copy.FindMessage("nested", 0, &nested), B_OK);
	EXPECT_STREQ(nested.GetString("types", 2, NULL), "video/quicktime");
	ASSERT_EQ(copy.FindMessage("nested", 1, &nested), B_OK);
	EXPECT_EQ(Flat(nested), test::TwoFieldsR5());
}

TEST(MessageFlattenTest, NestedDataThatDoesNotReadIsCopiedAsItIs)
{
	const char garbage[] = "not a message at all";
	BMessage message;
	ASSERT_EQ(message.AddData("m", B_MESSAGE_TYPE, garbage, sizeof(garbage), false), B_OK);
	Bytes flat = Flat(message);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten((const char*)flat.data(), flat.size()), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(copy.FindData("m", B_MESSAGE_TYPE, &data, &size), B_OK);
	ASSERT_EQ(size, (ssize_t)sizeof(garbage));
	EXPECT_EQ(memcmp(data, garbage, size), 0);
	BMessage nested;
	EXPECT_EQ(copy.FindMessage("m", &nested), B_NOT_A_MESSAGE);
}

// A message read from the successor's format can hold what this format cannot: names
// longer than 255 bytes and two fields of one name. Writing it would lose or change
// data, so Flatten refuses, also when such a message is nested.
TEST(MessageFlattenTest, RefusesWhatWouldReadBackDifferently)
{
	std::string longName(300, 'n');
	Bytes longNamed =
		test::HaikuMessage(0, {{longName, B_STRING_TYPE, false, {std::string("v\0", 2)}}});
	Bytes twice = test::HaikuMessage(0, {{"A", B_INT32_TYPE, true, {test::Le32(1)}},
										 {"A", B_INT32_TYPE, true, {test::Le32(2)}}});
	struct Case {
		const char* what;
		Bytes bytes;
		status_t expected;
	} cases[] = {
		{"long name", longNamed, B_BAD_VALUE},
		{"two fields of one name", twice, B_NAME_IN_USE},
		{"nested long name",
		 test::HaikuMessage(0, {{"m", B_MESSAGE_TYPE, false, {test::Text(longNamed)}}}),
		 B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage message;
		ASSERT_EQ(message.Unflatten((const char*)c.bytes.data(), c.bytes.size()), B_OK);
		EXPECT_EQ(message.FlattenedSize(), c.expected);
		char buffer[4096];
		EXPECT_EQ(message.Flatten(buffer, sizeof(buffer)), c.expected);
		BMallocIO stream;
		EXPECT_EQ(message.Flatten(&stream), c.expected);
		EXPECT_EQ(stream.BufferLength(), 0u);
	}

	// What was read stays usable.
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)longNamed.data(), longNamed.size()), B_OK);
	EXPECT_STREQ(message.GetString(longName.c_str()), "v");
	ASSERT_EQ(message.Unflatten((const char*)twice.data(), twice.size()), B_OK);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	EXPECT_EQ(message.GetInt32("A", 0), 1);
	ASSERT_EQ(message.RemoveName("A"), B_OK);
	EXPECT_EQ(message.GetInt32("A", 0), 2);
	EXPECT_EQ(message.FlattenedSize(), 17 + 1 + 4 + 1 + 1 + 1 + 4 + 1);
}

TEST(MessageFlattenTest, BufferTooSmallIsAnOverflow)
{
	BMessage message;
	message.AddString("A", "1");
	char buffer[64];
	ssize_t size = message.FlattenedSize();
	EXPECT_EQ(message.Flatten(buffer, size - 1), B_BUFFER_OVERFLOW);
	EXPECT_EQ(message.Flatten(buffer, 0), B_BUFFER_OVERFLOW);
	EXPECT_EQ(message.Flatten(NULL, size), B_BAD_VALUE);
	EXPECT_EQ(message.Flatten(buffer, -1), B_BAD_VALUE);
	EXPECT_EQ(message.Flatten((BDataIO*)NULL), B_BAD_VALUE);
	EXPECT_EQ(message.Flatten(buffer, sizeof(buffer)), B_OK);
}

// A stream that takes a few bytes and then fails.
class FailingStream : public BDataIO {
public:
	explicit FailingStream(size_t room) : fRoom(room) {}
	ssize_t Write(const void*, size_t size) override
	{
		if (fRoom == 0)
			return B_IO_ERROR;
		size_t taken = size < fRoom ? size : fRoom;
		fRoom -= taken;
		return (ssize_t)taken;
	}

private:
	size_t fRoom;
};

TEST(MessageFlattenTest, StreamWriteErrorsArePassedOn)
{
	BMessage message;
	message.AddString("item", std::string(100000, 'x').c_str());
	FailingStream stream(1000);
	EXPECT_EQ(message.Flatten(&stream), B_IO_ERROR);
}

} // namespace
