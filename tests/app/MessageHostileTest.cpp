// Unflatten takes arbitrary bytes. Every malformed input gives its error status and an
// empty message, through both forms, without reading or allocating beyond the bytes
// that are there.

#include "MessageTestData.h"

#include <DataIO.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using test::Bytes;

namespace {

Bytes
Patched(Bytes bytes, size_t offset, std::initializer_list<uint8> values)
{
	std::copy(values.begin(), values.end(), bytes.begin() + offset);
	return bytes;
}

Bytes
Patched32(Bytes bytes, size_t offset, uint32 value)
{
	test::Set32(bytes, offset, value);
	return bytes;
}

Bytes
Cut(Bytes bytes, size_t size)
{
	bytes.resize(size);
	return bytes;
}

Bytes
Appended(Bytes bytes, size_t count)
{
	bytes.resize(bytes.size() + count, 0x41);
	return bytes;
}

// A little-endian 'FOB1' message around the given field entries, its size right.
Bytes
R5(std::initializer_list<Bytes> entries, uint8 flags = 0x01)
{
	Bytes body;
	for (const Bytes& entry : entries)
		body.insert(body.end(), entry.begin(), entry.end());
	body.push_back(0);
	Bytes message = test::FromHex("31424f46 00000000 00000000 00000000");
	message.push_back(flags);
	test::Set32(message, 8, (uint32)(message.size() + body.size()));
	message.insert(message.end(), body.begin(), body.end());
	return message;
}

// One field entry; count < 0 leaves it out (a single item). Short sizes with mini data.
Bytes
Entry(uint8 flags, type_code type, int64 count, uint32 length, const std::string& name,
	  const Bytes& data)
{
	Bytes entry{flags};
	test::Put32(entry, type);
	bool mini = flags & 0x02;
	if (count >= 0) {
		if (mini)
			entry.push_back((uint8)count);
		else
			test::Put32(entry, (uint32)count);
	}
	if (mini)
		entry.push_back((uint8)length);
	else
		test::Put32(entry, length);
	entry.push_back((uint8)name.size());
	test::Append(entry, name);
	entry.insert(entry.end(), data.begin(), data.end());
	return entry;
}

// 'FOB2', little endian: a header, the given sections and an end section.
Bytes
Dano(std::initializer_list<Bytes> sections)
{
	Bytes message = test::FromHex("32424f46 00000000 00000000 00000000");
	for (const Bytes& section : sections)
		message.insert(message.end(), section.begin(), section.end());
	Bytes end = test::FromHex("6e454444 08000000");
	message.insert(message.end(), end.begin(), end.end());
	test::Set32(message, 4, (uint32)message.size());
	return message;
}

// A single int32 "v" = 9: code, size 28, type, item size, name, then the item at 16.
const Bytes kSingle = test::FromHex("61444753 1c000000 474e4f4c 04000000 01 7600 0000000000"
									"09000000 00000000");
// Two strings in "l": "a" at 0 and "b" at 8, the padded total 16, then the end offsets.
const Bytes kVariable = test::FromHex("61444156 38000000 52545343 00000000 01 6c00 0000000000"
									  "02000000 10000000 6100000000000000 6200000000000000"
									  "02000000 0a000000");
// The same with a total 8 bytes longer than the items.
const Bytes kVariableLongTotal =
	test::FromHex("61444156 40000000 52545343 00000000 01 6c00 0000000000 02000000 18000000"
				  "6100000000000000 6200000000000000 0000000000000000 02000000 0a000000");
// Two int32 in "f".
const Bytes kFixed = test::FromHex("61444146 28000000 474e4f4c 04000000 01 6600 0000000000"
								   "02000000 00000000 01000000 02000000");

struct HostileCase {
	const char* name;
	Bytes bytes;
	status_t expected;
};

void
PrintTo(const HostileCase& c, std::ostream* os)
{
	*os << c.name;
}

class MessageHostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(MessageHostileTest, GivesItsStatusAndAnEmptyMessage)
{
	const HostileCase& c = GetParam();
	BMessage message('full');
	message.AddString("before", "something");
	EXPECT_EQ(message.Unflatten((const char*)c.bytes.data(), c.bytes.size()), c.expected);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, 0u);

	BMemoryIO stream(c.bytes.data(), c.bytes.size());
	BMessage streamed('full');
	streamed.AddString("before", "something");
	EXPECT_NE(streamed.Unflatten(&stream), B_OK);
	EXPECT_TRUE(streamed.IsEmpty());
}

const Bytes kR5 = test::TwoFieldsR5();
const Bytes kHaiku = test::TwoFieldsHaiku();
const Bytes kLong = test::FromHex("01000000");

INSTANTIATE_TEST_SUITE_P(
	FirstFormat, MessageHostileTest,
	testing::Values(
		HostileCase{"NoBytes", {}, B_BAD_VALUE},
		HostileCase{"ThreeBytes", Cut(kR5, 3), B_BAD_VALUE},
		HostileCase{"UnknownMagic", Patched(kR5, 0, {'A', 'B', 'C', 'D'}), B_NOT_A_MESSAGE},
		HostileCase{"SuccessorsFormatFromABigEndianHost", Patched(kHaiku, 0, {'1', 'F', 'M', 'H'}),
					B_NOT_A_MESSAGE},
		HostileCase{"HeaderCutShort", Cut(kR5, 12), B_BAD_VALUE},
		HostileCase{"SizeBeyondTheData", Patched32(kR5, 8, 0x1000), B_BAD_VALUE},
		HostileCase{"SizeBelowTheHeader", Patched32(kR5, 8, 5), B_BAD_VALUE},
		HostileCase{"NegativeSize", Patched32(kR5, 8, 0xFFFFFFF0), B_BAD_VALUE},
		HostileCase{"NoEndByte", Patched(kR5, 49, {0x01}), B_BAD_VALUE},
		HostileCase{"EndByteBeforeTheEnd", Patched(kR5, 33, {0x00}), B_BAD_VALUE},
		HostileCase{"TargetBlockCutShort",
					Patched(test::ReadFile(CORVAX_REAL_FIXTURES
										   "/messages/besample-CDButton-FILE_TYPES-empty.fob1-le"),
							16, {0x03}),
					B_BAD_VALUE},
		HostileCase{"DataLengthBeyondTheMessage", Patched(kR5, 22, {0xF0}), B_BAD_VALUE},
		HostileCase{"NameBeyondTheMessage", Patched(kR5, 23, {0xFF}), B_BAD_VALUE},
		HostileCase{"NulInAName", Patched(kR5, 24, {0x00}), B_BAD_VALUE},
		HostileCase{"StringWithoutItsNul", Patched(kR5, 30, {'x'}), B_BAD_VALUE},
		HostileCase{"ItemSizeBeyondItsField", Patched32(kR5, 25, 0x40), B_BAD_VALUE},
		HostileCase{"ItemSizeZero", Patched32(kR5, 25, 0), B_BAD_VALUE},
		HostileCase{"ItemSizeNegative", Patched32(kR5, 25, 0xFFFFFFFF), B_BAD_VALUE},
		HostileCase{"ItemsShortOfTheDataLength",
					R5({Entry(0x0B, B_STRING_TYPE, -1, 16, "n",
							  test::FromHex("02000000 3100 0000 0000000000000000"))}),
					B_BAD_VALUE},
		HostileCase{"LastItemUnpadded",
					R5({Entry(0x0B, B_STRING_TYPE, -1, 6, "n", test::FromHex("02000000 3100"))}),
					B_BAD_VALUE},
		HostileCase{"NoItems", R5({Entry(0x05, B_INT32_TYPE, 0, 4, "n", kLong)}), B_BAD_VALUE},
		HostileCase{
			"MoreItemsThanBytes",
			R5({Entry(0x01, B_RAW_TYPE, 0x7FFFFFFF, 8, "n", test::FromHex("04000000 01020304"))}),
			B_BAD_VALUE},
		HostileCase{"HugeDataLength", R5({Entry(0x09, B_RAW_TYPE, -1, 0x7FFFFFF0, "n", kLong)}),
					B_BAD_VALUE},
		HostileCase{"ZeroDataLength", R5({Entry(0x0D, B_INT32_TYPE, -1, 0, "n", {})}), B_BAD_VALUE},
		HostileCase{"FixedLengthNotAMultipleOfTheCount",
					R5({Entry(0x05, B_INT32_TYPE, 3, 8, "n", test::FromHex("0100000002000000"))}),
					B_BAD_VALUE},
		HostileCase{
			"SameNameOtherType",
			R5({Entry(0x0F, B_INT32_TYPE, -1, 4, "n", kLong),
				Entry(0x0B, B_STRING_TYPE, -1, 8, "n", test::FromHex("02000000 3100 0000"))}),
			B_BAD_TYPE},
		HostileCase{"SameNameOtherItemSize",
					R5({Entry(0x0F, B_RAW_TYPE, -1, 4, "n", kLong),
						Entry(0x0F, B_RAW_TYPE, -1, 8, "n", test::FromHex("0100000002000000"))}),
					B_BAD_VALUE}),
	[](const testing::TestParamInfo<HostileCase>& caseInfo) { return caseInfo.param.name; });

// Field headers of the two-field example start at 0x44 and 0x5C, its data area at 0x74.
INSTANTIATE_TEST_SUITE_P(
	SuccessorsFormat, MessageHostileTest,
	testing::Values(
		HostileCase{"HeaderCutShort", Cut(kHaiku, 60), B_BAD_VALUE},
		HostileCase{"FieldHeadersCutShort", Cut(kHaiku, 100), B_BAD_VALUE},
		HostileCase{"ValidFlagClear", Patched32(kHaiku, 0x08, 0), B_BAD_VALUE},
		HostileCase{"FieldCountBeyondTheData", Patched32(kHaiku, 0x28, 0x10000000), B_BAD_VALUE},
		HostileCase{"DataSizeBeyondTheData", Patched32(kHaiku, 0x24, 0xFFFFFFFF), B_BAD_VALUE},
		// "B" as 14 bytes of raw data, running past the data area into bytes that follow.
		HostileCase{
			"RegionPastTheDataArea",
			Patched32(Patched32(Patched(Appended(kHaiku, 8), 0x5C, {0x03}), 0x60, B_RAW_TYPE), 0x68,
					  14),
			B_BAD_VALUE},
		HostileCase{"OverlappingRegions", Patched32(kHaiku, 0x6C, 0), B_BAD_VALUE},
		// "B" at 8, then "A" at 0 with 14 bytes of raw data that run into "B".
		HostileCase{"RegionsInReverseOrderOverlapping",
					Patched32(Patched32(Patched32(Patched(Patched32(kHaiku, 0x54, 8), 0x5C, {0x03}),
												  0x60, B_RAW_TYPE),
										0x68, 14),
							  0x6C, 0),
					B_BAD_VALUE},
		HostileCase{"NameWithoutItsNul", Patched(kHaiku, 0x46, {1}), B_BAD_VALUE},
		HostileCase{"NoNameLength", Patched(kHaiku, 0x46, {0}), B_BAD_VALUE},
		HostileCase{"NulInAName", Patched(kHaiku, 0x74, {0}), B_BAD_VALUE},
		HostileCase{"NoItems", Patched32(kHaiku, 0x4C, 0), B_BAD_VALUE},
		HostileCase{"MoreItemsThanBytes", Patched32(kHaiku, 0x4C, 1000), B_BAD_VALUE},
		HostileCase{"NoItemBytes", Patched32(kHaiku, 0x50, 0), B_BAD_VALUE},
		HostileCase{"ItemSizeBeyondItsField", Patched32(kHaiku, 0x76, 0x10), B_BAD_VALUE},
		HostileCase{"ItemSizeZero", Patched32(kHaiku, 0x76, 0), B_BAD_VALUE},
		HostileCase{"ItemsShortOfTheFieldSize",
					Patched32(Patched32(kHaiku, 0x48, B_RAW_TYPE), 0x76, 1), B_BAD_VALUE},
		HostileCase{"FixedSizeNotAMultipleOfTheCount",
					Patched32(Patched(kHaiku, 0x44, {0x03}), 0x4C, 4), B_BAD_VALUE}),
	[](const testing::TestParamInfo<HostileCase>& caseInfo) { return caseInfo.param.name; });

// In a message of kSingle the section size is at 20, the item size at 28, the name length
// at 32 and the name's NUL at 34. kVariable and kFixed have their count at 40; kVariable
// its total at 44 and its end offsets at 64 and 68, kFixed its item size at 28.
INSTANTIATE_TEST_SUITE_P(
	InterimFormat, MessageHostileTest,
	testing::Values(
		HostileCase{"HeaderCutShort", Cut(Dano({kSingle}), 12), B_BAD_VALUE},
		HostileCase{"SizeBeyondTheData", Patched32(Dano({kSingle}), 4, 0x100), B_BAD_VALUE},
		HostileCase{"SizeBelowTheHeader", Patched32(Dano({kSingle}), 4, 8), B_BAD_VALUE},
		HostileCase{"SectionSizeBelowItsHeader", Patched32(Dano({kSingle}), 20, 4), B_BAD_VALUE},
		HostileCase{"SectionPastTheMessage", Patched32(Dano({kSingle}), 20, 0x100), B_BAD_VALUE},
		HostileCase{"ItemPastItsSection", Patched32(Dano({kSingle}), 28, 0x20), B_BAD_VALUE},
		HostileCase{"ItemSizeZero", Patched32(Dano({kSingle}), 28, 0), B_BAD_VALUE},
		HostileCase{"NameWithoutItsNul", Patched(Dano({kSingle}), 34, {'x'}), B_BAD_VALUE},
		HostileCase{"NulInAName", Patched(Dano({kSingle}), 32, {2}), B_BAD_VALUE},
		HostileCase{"NamePastItsSection", Patched(Dano({kSingle}), 32, {0xF0}), B_BAD_VALUE},
		HostileCase{"VariableEndsGoingBack", Patched32(Patched32(Dano({kVariable}), 64, 10), 68, 2),
					B_BAD_VALUE},
		HostileCase{"VariableEndPastTheItems", Patched32(Dano({kVariable}), 68, 40), B_BAD_VALUE},
		HostileCase{"VariableTotalNotTheItems", Dano({kVariableLongTotal}), B_BAD_VALUE},
		HostileCase{"VariableCountHuge", Patched32(Dano({kVariable}), 40, 0x7FFFFFFF), B_BAD_VALUE},
		HostileCase{"FixedArrayBeyondItsSection",
					Patched32(Patched32(Dano({kFixed}), 28, 0x10000), 40, 0x10000), B_BAD_VALUE},
		HostileCase{"SameNameOtherType", Dano({kSingle, Patched(kVariable, 17, {'v'})}),
					B_BAD_TYPE}),
	[](const testing::TestParamInfo<HostileCase>& caseInfo) { return caseInfo.param.name; });

TEST(MessageHostileFixturesTest, TheTablesStartFromSoundMessages)
{
	for (const Bytes& bytes : {kR5, kHaiku, Dano({kSingle}), Dano({kVariable}), Dano({kFixed}),
							   R5({Entry(0x0F, B_RAW_TYPE, -1, 4, "n", kLong)})}) {
		BMessage message;
		EXPECT_EQ(message.Unflatten((const char*)bytes.data(), bytes.size()), B_OK);
		EXPECT_FALSE(message.IsEmpty());
	}
	// Regions may lie in any order as long as they do not overlap.
	BMessage message;
	Bytes reversed = Patched32(Patched32(kHaiku, 0x54, 8), 0x6C, 0);
	ASSERT_EQ(message.Unflatten((const char*)reversed.data(), reversed.size()), B_OK);
	EXPECT_STREQ(message.GetString("A"), "1");
	EXPECT_STREQ(message.GetString("B"), "2");
	Bytes variable = Dano({kVariable});
	ASSERT_EQ(message.Unflatten((const char*)variable.data(), variable.size()), B_OK);
	EXPECT_STREQ(message.GetString("l", 1, NULL), "b");
}

// A stream that remembers the largest read it was asked for.
class RecordingStream : public BDataIO {
public:
	RecordingStream(const Bytes& bytes, status_t failAtEnd = B_OK)
		: fBytes(bytes), fPosition(0), fLargestRead(0), fFailAtEnd(failAtEnd)
	{
	}

	ssize_t Read(void* buffer, size_t size) override
	{
		fLargestRead = std::max(fLargestRead, size);
		size_t left = fBytes.size() - fPosition;
		if (left == 0 && fFailAtEnd != B_OK)
			return fFailAtEnd;
		size_t taken = std::min(size, left);
		memcpy(buffer, fBytes.data() + fPosition, taken);
		fPosition += taken;
		return (ssize_t)taken;
	}

	size_t LargestRead() const { return fLargestRead; }

private:
	Bytes fBytes;
	size_t fPosition;
	size_t fLargestRead;
	status_t fFailAtEnd;
};

// A stream has no length: a header that claims 2 GB on a stream of 100 bytes must not
// make the reader ask for, or allocate, anything like that.
TEST(MessageHostileStreamTest, ClaimedSizesDoNotBecomeAllocations)
{
	Bytes r5 = Patched32(kR5, 8, 0x7FFFFFF0);
	r5.resize(100, 0x01);
	Bytes haiku = Patched32(Patched32(kHaiku, 0x28, 0x0FFFFFFF), 0x24, 0xFFFFFFFF);
	for (const Bytes& bytes : {r5, haiku}) {
		RecordingStream stream(bytes);
		BMessage message;
		EXPECT_EQ(message.Unflatten(&stream), B_BAD_VALUE);
		EXPECT_LE(stream.LargestRead(), (size_t)65536);
	}
}

TEST(MessageHostileStreamTest, ReadErrorsArePassedOn)
{
	RecordingStream stream(Cut(kR5, 30), B_IO_ERROR);
	BMessage message;
	EXPECT_EQ(message.Unflatten(&stream), B_IO_ERROR);
	EXPECT_EQ(message.Unflatten((BDataIO*)NULL), B_BAD_VALUE);
	EXPECT_EQ(message.Unflatten((const char*)NULL), B_BAD_VALUE);
	EXPECT_EQ(message.Unflatten((const char*)NULL, 10), B_BAD_VALUE);
	EXPECT_EQ(message.Unflatten("1BOF", -1), B_BAD_VALUE);
}

// Nesting as deep as the bytes allow must not exhaust the stack, neither when the
// message is written again nor when it is compared or printed.
TEST(MessageHostileStreamTest, DeepNestingIsBounded)
{
	Bytes chain = R5({});
	for (int32 level = 0; level < 3000; level++) {
		Bytes item;
		test::Put32(item, (uint32)chain.size());
		item.insert(item.end(), chain.begin(), chain.end());
		item.resize((item.size() + 7) / 8 * 8, 0);
		chain = R5({Entry(0x09, B_MESSAGE_TYPE, -1, (uint32)item.size(), "m", item)});
	}
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)chain.data(), chain.size()), B_OK);
	ssize_t size = message.FlattenedSize();
	ASSERT_GT(size, 0);
	Bytes flat(size);
	ASSERT_EQ(message.Flatten((char*)flat.data(), size), B_OK);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten((const char*)flat.data(), size), B_OK);
	EXPECT_TRUE(copy.HasSameData(message, false, true));
	testing::internal::CaptureStdout();
	message.PrintToStream();
	EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

} // namespace
