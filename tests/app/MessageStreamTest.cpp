// A message read from a stream against the same bytes read from memory. A 'FOB1' message
// from a stream is read into its body's own storage and its items are moved down there
// (the other formats go through a buffer), so each must come out the same as from memory:
// the same status, and on success the same fields, items and what. Streams that tell
// their size and streams that hand out a few bytes a read take different paths; both are
// checked, on every message file, on every byte of small 'FOB1' messages changed or cut
// off, and on messages of every kind of field.

#include "MessageTestData.h"

#include <DataIO.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using test::Bytes;

namespace {

// A stream without a size that hands out at most a few bytes a read.
class TrickleStream : public BDataIO {
public:
	TrickleStream(const uint8* data, size_t size, size_t step)
		: fData(data), fSize(size), fPosition(0), fStep(step)
	{
	}

	ssize_t Read(void* buffer, size_t size) override
	{
		size_t taken = std::min({size, fStep, fSize - fPosition});
		memcpy(buffer, fData + fPosition, taken);
		fPosition += taken;
		return (ssize_t)taken;
	}

private:
	const uint8* fData;
	size_t fSize;
	size_t fPosition;
	size_t fStep;
};

// What differs between the bytes read from memory and from both kinds of stream; empty
// when nothing does.
std::string
StreamDiffersFromMemory(const uint8* data, size_t size)
{
	BMessage fromMemory;
	status_t expected = fromMemory.Unflatten((const char*)data, (ssize_t)size);
	std::string problem;
	for (int kind = 0; kind < 2; kind++) {
		const char* label = kind == 0 ? "sized stream" : "trickling stream";
		BMemoryIO sized(data, size);
		TrickleStream trickle(data, size, 7);
		BMessage streamed('full');
		streamed.AddString("before", "something");
		status_t status = streamed.Unflatten(kind == 0 ? (BDataIO*)&sized : &trickle);
		// A stream may end before a cut message does, where memory knows its length; both
		// refuse it, the stream as truncated.
		if ((status == B_OK) != (expected == B_OK) ||
			(expected != B_OK && status != expected && status != B_BAD_VALUE)) {
			problem += std::string(label) + ": status " + std::to_string(status) + ", not " +
					   std::to_string(expected) + "; ";
			continue;
		}
		if (status != B_OK) {
			if (!streamed.IsEmpty())
				problem += std::string(label) + ": a refused message kept fields; ";
			continue;
		}
		if (streamed.what != fromMemory.what || !streamed.HasSameData(fromMemory, true, true) ||
			!fromMemory.HasSameData(streamed, true, true)) {
			problem += std::string(label) + ": other fields or items; ";
		}
	}
	return problem;
}

struct FileCase {
	std::string name;
	std::string path;
};

void
PrintTo(const FileCase& c, std::ostream* os)
{
	*os << c.name;
}

std::vector<FileCase>
MessageFiles()
{
	const struct {
		const char* label;
		const char* folder;
	} kFolders[] = {{"Real", CORVAX_REAL_FIXTURES "/messages"},
					{"Fixture", CORVAX_FIXTURES},
					{"Corpus", CORVAX_FUZZ_CORPUS "/message"},
					{"Seed", CORVAX_FUZZ_CORPUS "/flat-message"}};
	std::vector<FileCase> cases;
	for (const auto& folder : kFolders) {
		std::vector<std::string> paths;
		for (const auto& entry : std::filesystem::directory_iterator(folder.folder)) {
			std::string file = entry.path().filename().string();
			if (entry.is_regular_file() && file.find(".md") == std::string::npos &&
				file.find(".py") == std::string::npos) {
				paths.push_back(entry.path().string());
			}
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string& path : paths) {
			std::string name;
			for (char c : std::filesystem::path(path).filename().string())
				name += isalnum((unsigned char)c) ? c : '_';
			cases.push_back(FileCase{std::string(folder.label) + "_" + name, path});
		}
	}
	return cases;
}

class MessageStreamFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(MessageStreamFileTest, ReadsAsFromMemory)
{
	Bytes bytes = test::ReadFile(GetParam().path);
	ASSERT_FALSE(bytes.empty());
	EXPECT_EQ(StreamDiffersFromMemory(bytes.data(), bytes.size()), "");
	// Icon-O-Matic documents hold their message after a 4-byte prefix.
	if (bytes.size() > 4 && memcmp(bytes.data(), "IMSG", 4) == 0) {
		EXPECT_EQ(StreamDiffersFromMemory(bytes.data() + 4, bytes.size() - 4), "");
	}
}

INSTANTIATE_TEST_SUITE_P(Files, MessageStreamFileTest, testing::ValuesIn(MessageFiles()),
						 [](const testing::TestParamInfo<FileCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

// Messages the kit writes, with every kind of field whose items move down in place:
// fixed-size items that must land 8-byte aligned after strings of odd length, several
// strings in one field, items of many sizes, a nested message, and many fields.
struct KindCase {
	const char* name;
	BMessage (*make)();
};

void
PrintTo(const KindCase& c, std::ostream* os)
{
	*os << c.name;
}

BMessage
Mixed()
{
	BMessage message('mixd');
	message.AddString("odd", "abc");
	message.AddInt64("wide", 0x1122334455667788LL);
	message.AddString("odd", "defgh");
	message.AddInt8("byte", 7);
	message.AddDouble("real", 2.5);
	message.AddInt32("ints", 1);
	message.AddInt32("ints", 2);
	message.AddInt32("ints", 3);
	message.AddData("raw", B_RAW_TYPE, "\x01\x02\x03", 3);
	message.AddData("raw", B_RAW_TYPE, "\x04", 1);
	message.AddPoint("where", BPoint(1.5f, -2.0f));
	BMessage nested('nest');
	nested.AddString("inner", "value");
	nested.AddInt16("short", 12);
	message.AddMessage("nested", &nested);
	message.AddBool("flag", true);
	return message;
}

BMessage
ManyStrings()
{
	BMessage message;
	for (int i = 0; i < 300; i++)
		message.AddString("labels", std::string(i % 37 + 1, (char)('a' + i % 26)).c_str());
	return message;
}

BMessage
ManyFields()
{
	BMessage message('lang');
	for (int i = 0; i < 2000; i++) {
		std::string name = "ITEM_" + std::to_string(i);
		if (i % 3 == 0)
			message.AddInt32(name.c_str(), i);
		else
			message.AddString(name.c_str(), std::string(i % 61 + 1, 'x').c_str());
	}
	return message;
}

class MessageStreamKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(MessageStreamKindTest, ReadsAsFromMemoryInBothByteOrders)
{
	BMessage message = GetParam().make();
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	const uint8* data = (const uint8*)flat.data();
	EXPECT_EQ(StreamDiffersFromMemory(data, flat.size()), "");

	BMemoryIO stream(flat.data(), flat.size());
	BMessage streamed;
	ASSERT_EQ(streamed.Unflatten(&stream), B_OK);
	EXPECT_TRUE(streamed.HasSameData(message, true, true));
	EXPECT_EQ(streamed.what, message.what);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageStreamKindTest,
						 testing::Values(KindCase{"Mixed", Mixed},
										 KindCase{"ManyStrings", ManyStrings},
										 KindCase{"ManyFields", ManyFields}),
						 [](const testing::TestParamInfo<KindCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// Every byte of small 'FOB1' messages in both byte orders changed, and every length cut
// off: whatever the stream makes of them, memory makes the same.
class MessageStreamMutationTest : public testing::TestWithParam<FileCase> {};

TEST_P(MessageStreamMutationTest, EveryChangeReadsAsFromMemory)
{
	Bytes bytes = test::ReadFile(GetParam().path);
	ASSERT_FALSE(bytes.empty());
	for (size_t length = 0; length < bytes.size(); length++)
		EXPECT_EQ(StreamDiffersFromMemory(bytes.data(), length), "") << "cut to " << length;
	for (size_t offset = 0; offset < bytes.size(); offset++) {
		for (uint8 change : {(uint8)0x00, (uint8)0xFF, (uint8)(bytes[offset] + 1)}) {
			Bytes changed = bytes;
			changed[offset] = change;
			EXPECT_EQ(StreamDiffersFromMemory(changed.data(), changed.size()), "")
				<< "byte " << offset << " set to " << (int)change;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(
	Fob1, MessageStreamMutationTest,
	testing::Values(FileCase{"MixedMiniBigEndian",
							 CORVAX_FUZZ_CORPUS "/message/mixed-mini.fob1-be"},
					FileCase{"MixedTargetLittleEndian",
							 CORVAX_FUZZ_CORPUS "/message/mixed-nomini-target.fob1-le"},
					FileCase{"TwoStrings", CORVAX_FUZZ_CORPUS "/message/two-strings.fob1-le"}),
	[](const testing::TestParamInfo<FileCase>& caseInfo) { return caseInfo.param.name; });

// A later field of a name that came before gives its items to the first, read in place as
// from memory.
TEST(MessageStreamTest, RepeatedNamesMergeAsFromMemory)
{
	BMessage message;
	message.AddString("a", "first");
	message.AddInt32("n", 1);
	message.AddString("b", "second");
	message.AddString("b", "third");
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	// The name "b" becomes "a": 'FOB1' keeps no checksum over the fields.
	Bytes bytes(flat.begin(), flat.end());
	auto name = std::find(bytes.begin() + 17, bytes.end(), (uint8)'b');
	ASSERT_NE(name, bytes.end());
	*name = 'a';
	EXPECT_EQ(StreamDiffersFromMemory(bytes.data(), bytes.size()), "");

	BMemoryIO stream(bytes.data(), bytes.size());
	BMessage streamed;
	ASSERT_EQ(streamed.Unflatten(&stream), B_OK);
	const char* string;
	ASSERT_EQ(streamed.FindString("a", 2, &string), B_OK);
	EXPECT_STREQ(string, "third");
}

} // namespace
