// What Unflatten reads: 'FOB1' in both byte orders, 'HMF1' and 'FOB2', from hand-made
// fixtures and from files written by real programs.

#include "MessageTestData.h"

#include <DataIO.h>
#include <EntryRef.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using test::Bytes;

namespace {

// Uses the bounded form, which is told how many bytes there are. skip must not exceed the size of
// bytes, or the subtraction wraps around.
status_t
Load(BMessage& message, const Bytes& bytes, size_t skip = 0)
{
	return message.Unflatten((const char*)bytes.data() + skip, (ssize_t)(bytes.size() - skip));
}

using FieldInfo = std::tuple<std::string, type_code, int32>;

// Lists the top-level fields in the order GetInfo reports them, so comparing two lists checks
// order as well as names, types and counts. The first index that GetInfo refuses ends the list.
std::vector<FieldInfo>
Fields(const BMessage& message)
{
	std::vector<FieldInfo> fields;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		fields.emplace_back(name, type, count);
	return fields;
}

// Messages in the tree below message, itself included, and every type met on the way.
int32
CountMessages(const BMessage& message, std::set<type_code>* types)
{
	// The count starts at one for the message itself, so a message without nested ones gives 1 and
	// one with two plain children gives 3. The same set goes down through the recursion and
	// gathers the types of all levels.
	int32 messages = 1;
	for (const FieldInfo& field : Fields(message)) {
		types->insert(std::get<1>(field));
		if (std::get<1>(field) != B_MESSAGE_TYPE)
			continue;
		for (int32 i = 0; i < std::get<2>(field); i++) {
			BMessage nested;
			EXPECT_EQ(message.FindMessage(std::get<0>(field).c_str(), i, &nested), B_OK);
			messages += CountMessages(nested, types);
		}
	}
	return messages;
}

// Returns a value, so it can only use EXPECT: googletest's ASSERT macros need a void function.
// After a failed lookup the test is marked as failed but goes on with the message returned here.
BMessage
Nested(const BMessage& message, const char* name, int32 index = 0)
{
	BMessage nested;
	EXPECT_EQ(message.FindMessage(name, index, &nested), B_OK) << name;
	return nested;
}

bool
IsFixed(const BMessage& message, const char* name)
{
	type_code type;
	bool fixedSize = false;
	EXPECT_EQ(message.GetInfo(name, &type, &fixedSize), B_OK) << name;
	return fixedSize;
}

TEST(MessageUnflattenTest, ReadsTheTwoFieldExampleInBothFormats)
{
	for (const Bytes& bytes : {test::TwoFieldsR5(), test::TwoFieldsHaiku()}) {
		// Starts with a code and a field of its own, so that the checks below fail if reading adds
		// to the old content instead of replacing it.
		BMessage message('old');
		message.AddInt32("stale", 1);
		ASSERT_EQ(Load(message, bytes), B_OK);
		EXPECT_EQ(message.what, 0u);
		EXPECT_EQ(Fields(message),
				  (std::vector<FieldInfo>{{"A", B_STRING_TYPE, 1}, {"B", B_STRING_TYPE, 1}}));
		EXPECT_STREQ(message.GetString("A"), "1");
		EXPECT_STREQ(message.GetString("B"), "2");
		EXPECT_FALSE(IsFixed(message, "A"));
	}
}

// The same content in both byte orders, with and without short entries, with a target
// and reply block in the header, and a nested message in the other byte order each time.
void
ExpectMixed(const BMessage& message)
{
	EXPECT_EQ(message.what, (uint32)'mixd');
	// Compares the whole list at once, so a field too many, a missing one or a changed order fails
	// here before single values are looked at.
	EXPECT_EQ(Fields(message), (std::vector<FieldInfo>{{"int16", B_INT16_TYPE, 1},
													   {"int32", B_INT32_TYPE, 3},
													   {"int64", B_INT64_TYPE, 1},
													   {"float", B_FLOAT_TYPE, 1},
													   {"double", B_DOUBLE_TYPE, 1},
													   {"point", B_POINT_TYPE, 1},
													   {"rect", B_RECT_TYPE, 1},
													   {"bool", B_BOOL_TYPE, 1},
													   {"strings", B_STRING_TYPE, 2},
													   {"ref", B_REF_TYPE, 1},
													   {"nested", B_MESSAGE_TYPE, 1},
													   {"raw", B_RAW_TYPE, 1}}));
	int16 int16Value;
	int64 int64Value;
	float floatValue;
	double doubleValue;
	BPoint point;
	BRect rect;
	EXPECT_EQ(message.FindInt16("int16", &int16Value), B_OK);
	EXPECT_EQ(int16Value, -2);
	EXPECT_EQ(message.GetInt32("int32", 0, 0), 1);
	EXPECT_EQ(message.GetInt32("int32", 1, 0), -2);
	// No two bytes of this value are equal, so a wrong byte order shows: it would read as
	// 0x78563412. The int64 below works the same way.
	EXPECT_EQ(message.GetInt32("int32", 2, 0), 0x12345678);
	EXPECT_EQ(message.FindInt64("int64", &int64Value), B_OK);
	EXPECT_EQ(int64Value, 0x0102030405060708LL);
	EXPECT_EQ(message.FindFloat("float", &floatValue), B_OK);
	// 1.5 and -2.25 have exact binary forms, so they can be compared without a tolerance.
	EXPECT_EQ(floatValue, 1.5f);
	EXPECT_EQ(message.FindDouble("double", &doubleValue), B_OK);
	EXPECT_EQ(doubleValue, -2.25);
	EXPECT_EQ(message.FindPoint("point", &point), B_OK);
	EXPECT_EQ(point, BPoint(3.5f, -4));
	EXPECT_EQ(message.FindRect("rect", &rect), B_OK);
	EXPECT_EQ(rect, BRect(1, 2, 3, 4));
	EXPECT_TRUE(message.GetBool("bool"));
	EXPECT_STREQ(message.GetString("strings", 0, NULL), "one");
	EXPECT_STREQ(message.GetString("strings", 1, NULL), "two words");
	entry_ref ref;
	// A failed ASSERT in this helper leaves only the helper; the calling test would go on after
	// it.
	ASSERT_EQ(message.FindRef("ref", &ref), B_OK);
	EXPECT_EQ(ref, entry_ref(7, 0x1122334455LL, "file.txt"));
	// The nested message has its own header and with it its own byte order. Reading it in the
	// order of the outer message would spoil the code and the integer checked here.
	BMessage nested = Nested(message, "nested");
	EXPECT_EQ(nested.what, (uint32)'nest');
	EXPECT_STREQ(nested.GetString("inner"), "x");
	EXPECT_EQ(nested.GetInt32("n", 0), 5);
	const void* raw;
	ssize_t size;
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &raw, &size), B_OK);
	// The size has to be settled first, because the memcmp below reads three bytes from the
	// pointer.
	ASSERT_EQ(size, 3);
	EXPECT_EQ(memcmp(raw, "\x01\x02\x03", 3), 0);
	EXPECT_TRUE(IsFixed(message, "int32"));
	EXPECT_FALSE(IsFixed(message, "raw"));
}

TEST(MessageUnflattenTest, ReadsBigEndianWithShortEntries)
{
	BMessage message;
	ASSERT_EQ(Load(message, test::ReadFile(CORVAX_FIXTURES "/mixed-mini.fob1-be")), B_OK);
	ExpectMixed(message);
}

// Goes through the same checks as the big-endian file, so the longer entries and the additional
// header block must leave no trace in the fields that are read.
TEST(MessageUnflattenTest, ReadsLittleEndianWithLongEntriesAndReplyBlock)
{
	BMessage message;
	ASSERT_EQ(Load(message, test::ReadFile(CORVAX_FIXTURES "/mixed-nomini-target.fob1-le")), B_OK);
	ExpectMixed(message);
}

TEST(MessageUnflattenTest, ReadsTheInterimFormatInBothByteOrders)
{
	for (const char* file : {CORVAX_FIXTURES "/small.fob2-le", CORVAX_FIXTURES "/small.fob2-be"}) {
		// Both files run through the same assertions; the trace adds the file name to a failure
		// message.
		SCOPED_TRACE(file);
		BMessage message;
		ASSERT_EQ(Load(message, test::ReadFile(file)), B_OK);
		EXPECT_EQ(message.what, (uint32)'dano');
		EXPECT_EQ(Fields(message), (std::vector<FieldInfo>{{"name", B_STRING_TYPE, 1},
														   {"point", B_POINT_TYPE, 2},
														   {"connected", B_BOOL_TYPE, 1},
														   {"list", B_STRING_TYPE, 2},
														   {"child", B_MESSAGE_TYPE, 1},
														   {"big", B_INT64_TYPE, 1}}));
		EXPECT_STREQ(message.GetString("name"), "<path>");
		BPoint point;
		// Asks for the second item, which is found only if the reader steps correctly from one
		// item to the next.
		ASSERT_EQ(message.FindPoint("point", 1, &point), B_OK);
		EXPECT_EQ(point, BPoint(3, 4));
		EXPECT_TRUE(message.GetBool("connected"));
		EXPECT_STREQ(message.GetString("list", 1, NULL), "longer item");
		int64 big;
		ASSERT_EQ(message.FindInt64("big", &big), B_OK);
		EXPECT_EQ(big, -3);
		BMessage child = Nested(message, "child");
		EXPECT_EQ(child.what, (uint32)'chld');
		EXPECT_EQ(child.GetInt32("v", 0), 9);
		// Single items of numeric types are fixed-size, strings and messages are not.
		EXPECT_TRUE(IsFixed(message, "connected"));
		EXPECT_TRUE(IsFixed(message, "big"));
		EXPECT_FALSE(IsFixed(message, "name"));
		EXPECT_FALSE(IsFixed(message, "child"));
	}
}

TEST(MessageUnflattenTest, BoundedFormReadsTheMessageAndIgnoresWhatFollows)
{
	Bytes bytes = test::TwoFieldsR5();
	// The message is 50 bytes long, so the bounded call below is offered 53. The three additional
	// bytes are no valid entry and would disturb a reader that went on past the end.
	bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF});
	BMessage message;
	ASSERT_EQ(Load(message, bytes), B_OK);
	EXPECT_STREQ(message.GetString("B"), "2");
	// The unbounded form takes the size from the header.
	BMessage unbounded;
	// No length is passed, so the 50 in the header has to stop the reader before the additional
	// bytes.
	ASSERT_EQ(unbounded.Unflatten((const char*)bytes.data()), B_OK);
	// Passing false makes the order of the fields count in the comparison too.
	EXPECT_TRUE(unbounded.HasSameData(message, false));
	// This header has no word for the total size. The end follows from its counts: 48 bytes of
	// header, 5 buckets of 4, 2 field headers of 24 and a data area of 16 make 132. The same
	// object is read into again, so the second format must replace what the first one left.
	Bytes haiku = test::TwoFieldsHaiku();
	ASSERT_EQ(unbounded.Unflatten((const char*)haiku.data()), B_OK);
	EXPECT_TRUE(unbounded.HasSameData(message, false));
}

TEST(MessageUnflattenTest, RepeatedNamesMergeInTheFirstFormatAndStayApartInTheSuccessors)
{
	// Two entries with the same name and type, in a message of the same 50 bytes as the two-field
	// example. They become one field with two items.
	Bytes twice = test::FromHex("31424f46 00000000 32000000 00000000 01"
								"0b 52545343 08 01 41 02000000 3100 0000"
								"0b 52545343 08 01 41 02000000 3200 0000"
								"00");
	BMessage message;
	ASSERT_EQ(Load(message, twice), B_OK);
	EXPECT_EQ(Fields(message), (std::vector<FieldInfo>{{"A", B_STRING_TYPE, 2}}));
	EXPECT_STREQ(message.GetString("A", 1, NULL), "2");

	// The length of 2 keeps the terminator in the item; built from the literal alone, the string
	// would end before it and the item would have one byte.
	Bytes haiku = test::HaikuMessage(0, {{"A", B_STRING_TYPE, false, {std::string("1\0", 2)}},
										 {"A", B_INT32_TYPE, true, {test::Le32(7)}}});
	ASSERT_EQ(Load(message, haiku), B_OK);
	EXPECT_EQ(Fields(message),
			  (std::vector<FieldInfo>{{"A", B_STRING_TYPE, 1}, {"A", B_INT32_TYPE, 1}}));
	EXPECT_STREQ(message.GetString("A"), "1");
	// A lookup by name meets the string first and finds no int32 there, so the default comes back
	// although a second field "A" holds 7.
	EXPECT_EQ(message.GetInt32("A", -1), -1);

	// Comparing and printing reach the second field too.
	BMessage same;
	ASSERT_EQ(Load(same, haiku), B_OK);
	// Compares once without and once with regard to the order of the fields. Matching by name
	// alone would meet the first "A" again, so both ways have to get past it.
	EXPECT_TRUE(message.HasSameData(same, true, true));
	EXPECT_TRUE(message.HasSameData(same, false, true));
	// Only the item of the second field differs, 8 instead of 7, so a comparison that stops at the
	// first "A" would still call the messages equal.
	Bytes other = test::HaikuMessage(0, {{"A", B_STRING_TYPE, false, {std::string("1\0", 2)}},
										 {"A", B_INT32_TYPE, true, {test::Le32(8)}}});
	ASSERT_EQ(Load(same, other), B_OK);
	EXPECT_FALSE(message.HasSameData(same, true, true));
	EXPECT_FALSE(message.HasSameData(same, false, true));
	// PrintToStream writes to standard output, so the text is captured and the capture ended
	// before anything is checked.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_NE(printed.find("A = int32(7)"), std::string::npos) << printed;
}

// A message read again keeps its storage: nothing of what it held before may survive,
// and bytes that lie in that very storage still read correctly.
TEST(MessageUnflattenTest, ReadingAgainReplacesEverythingEvenFromItsOwnBytes)
{
	BMessage inner('INNR');
	inner.AddString("label", "Fichier");
	BMessage outer('OUTR');
	outer.AddString("old", "gone");
	outer.AddMessage("inner", &inner);

	BMessage other;
	other.AddInt32("number", 7);
	std::vector<char> otherBytes(other.FlattenedSize());
	ASSERT_EQ(other.Flatten(otherBytes.data(), otherBytes.size()), B_OK);

	// Works on a copy, because outer must keep its nested message for the second half of the test.
	BMessage reused(outer);
	ASSERT_EQ(reused.Unflatten(otherBytes.data(), otherBytes.size()), B_OK);
	// other was made without a code, so the 'OUTR' of the copy has to give way to zero.
	EXPECT_EQ(reused.what, 0u);
	EXPECT_EQ(reused.CountNames(B_ANY_TYPE), 1);
	EXPECT_FALSE(reused.HasString("old"));
	EXPECT_EQ(reused.GetInt32("number", 0), 7);

	const void* data;
	ssize_t size;
	// FindData gives a pointer into the storage of outer, and the next call reads from it into
	// outer itself. A reader that cleared or overwrote its storage before it was done with the
	// source would lose the bytes it still needs.
	ASSERT_EQ(outer.FindData("inner", B_MESSAGE_TYPE, &data, &size), B_OK);
	ASSERT_EQ(outer.Unflatten((const char*)data, size), B_OK);
	EXPECT_EQ(outer.what, (uint32)'INNR');
	EXPECT_EQ(outer.CountNames(B_ANY_TYPE), 1);
	EXPECT_STREQ(outer.GetString("label"), "Fichier");
}

// A message read again into storage sized for a smaller one grows as it reads: it ends
// with exactly what a new message reading the same bytes holds, indexed by name and type.
TEST(MessageUnflattenTest, ReadingAgainIntoASmallerMessageHoldsWhatANewOneWould)
{
	BMessage nested('NEST');
	nested.AddString("inside", "yes");
	BMessage big('BIG_');
	// The remainder of i by 4 picks the kind of field, which gives 750 of each: one string, three
	// strings, two integers and a nested message. The three strings are one, two and three
	// characters long, so their items cannot share one size.
	for (int32 i = 0; i < 3000; i++) {
		std::string name = "field " + std::to_string(i);
		switch (i % 4) {
		case 0:
			big.AddString(name.c_str(), ("label " + std::to_string(i)).c_str());
			break;
		case 1:
			for (int32 item = 0; item < 3; item++)
				big.AddString(name.c_str(), std::string((size_t)(item + 1), 'x').c_str());
			break;
		case 2:
			big.AddInt32(name.c_str(), i);
			big.AddInt32(name.c_str(), -i);
			break;
		default:
			big.AddMessage(name.c_str(), &nested);
			break;
		}
	}
	Bytes bytes(big.FlattenedSize());
	ASSERT_EQ(big.Flatten((char*)bytes.data(), bytes.size()), B_OK);

	BMessage fresh;
	ASSERT_EQ(Load(fresh, bytes), B_OK);
	BMessage reused;
	// Reading the two small fields first leaves reused with storage for a small message, which the
	// next read has to outgrow. fresh reads the same bytes without such a past.
	ASSERT_EQ(Load(reused, test::TwoFieldsR5()), B_OK);
	ASSERT_EQ(Load(reused, bytes), B_OK);
	for (const BMessage* message : {&fresh, &reused}) {
		EXPECT_EQ(message->what, (uint32)'BIG_');
		// Compared with big itself, which was built field by field and never read from bytes, so
		// fresh and reused cannot merely agree on the same mistake.
		EXPECT_TRUE(message->HasSameData(big, false, true));
		EXPECT_EQ(message->CountNames(B_INT32_TYPE), 750);
		const char* name;
		type_code type;
		// The index counts fields of this type only. The int32 fields are numbers 2, 6, 10 and so
		// on, so index 749 is 4 * 749 + 2 = 2998.
		ASSERT_EQ(message->GetInfo(B_INT32_TYPE, 749, &name, &type), B_OK);
		EXPECT_STREQ(name, "field 2998");
		EXPECT_STREQ(message->GetString("field 2997", 2, NULL), "xxx");
		EXPECT_EQ(message->GetInt32("field 1002", 1, 0), -1002);
	}
	// "A" came from the small message and must not be found through an index left over from it.
	EXPECT_FALSE(reused.HasString("A"));
	// Adding under a name that was read must find the existing field and append to it. A stale
	// name index would start a second field, and item 1 would be missing.
	ASSERT_EQ(reused.AddString("field 0", "second"), B_OK);
	EXPECT_STREQ(reused.GetString("field 0", 1, NULL), "second");

	// Repeated names still merge when the storage is reused.
	Bytes twice = test::FromHex("31424f46 00000000 32000000 00000000 01"
								"0b 52545343 08 01 41 02000000 3100 0000"
								"0b 52545343 08 01 41 02000000 3200 0000"
								"00");
	// Now the storage is far larger than the message, the reverse of the case above.
	ASSERT_EQ(Load(reused, twice), B_OK);
	EXPECT_EQ(Fields(reused), (std::vector<FieldInfo>{{"A", B_STRING_TYPE, 2}}));
	EXPECT_STREQ(reused.GetString("A", 1, NULL), "2");
}

TEST(MessageUnflattenTest, WrongChecksumAndHashTableAreNoReasonToRefuse)
{
	Bytes r5 = test::TwoFieldsR5();
	// Replaces the second word, 0x32000001 when read little-endian, and leaves the size behind it
	// as it is.
	test::Set32(r5, 4, 0xBADBAD00);
	Bytes haiku = test::TwoFieldsHaiku();
	// The table starts after twelve words of header, at 0x30 = 48. With -1 in all five buckets it
	// claims that there are no fields, so the names below are found only if the reader does not
	// rely on it.
	for (size_t bucket = 0; bucket < 5; bucket++)
		test::Set32(haiku, 0x30 + 4 * bucket, 0xFFFFFFFF);
	for (const Bytes& bytes : {r5, haiku}) {
		BMessage message;
		ASSERT_EQ(Load(message, bytes), B_OK);
		EXPECT_STREQ(message.GetString("A"), "1");
		EXPECT_STREQ(message.GetString("B"), "2");
	}
}

// Every file written by a real program loads and holds what its provenance says.
struct RealFile {
	// The part before the first dot becomes the name of the test case and must be unique among the
	// cases.
	const char* file;
	size_t skip; // the "IMSG" prefix of Icon-O-Matic documents
	// Top-level fields only, in the order they are stored.
	std::vector<FieldInfo> fields;
	// Counts the whole tree with the top-level message, so a file without nested messages has 1.
	int32 messages;
	// A lower bound: other types may occur as well, and an empty set checks nothing.
	std::set<type_code> types; // met somewhere in the tree
	// Further checks on the content, or NULL for none.
	std::function<void(const BMessage&)> check;
};

class MessageRealFileTest : public testing::TestWithParam<RealFile> {};

TEST_P(MessageRealFileTest, LoadsAndHoldsWhatItsProvenanceSays)
{
	const RealFile& c = GetParam();
	Bytes bytes = test::ReadFile(std::string(CORVAX_REAL_FIXTURES "/messages/") + c.file);
	// Guards the subtraction in Load. A missing file reads as empty and stops here too, even when
	// skip is 0.
	ASSERT_GT(bytes.size(), c.skip);
	BMessage message;
	ASSERT_EQ(Load(message, bytes, c.skip), B_OK);
	EXPECT_EQ(message.what, 0u);
	EXPECT_EQ(Fields(message), c.fields);
	std::set<type_code> types;
	// Fills types on the way, so it has to run before the loop that looks into the set.
	EXPECT_EQ(CountMessages(message, &types), c.messages);
	for (type_code type : c.types)
		EXPECT_EQ(types.count(type), 1u) << std::hex << type;
	if (c.check)
		c.check(message);

	// The stream form reads the same.
	BMemoryIO stream(bytes.data() + c.skip, bytes.size() - c.skip);
	BMessage streamed;
	ASSERT_EQ(streamed.Unflatten(&stream), B_OK);
	// The last argument makes the comparison go into nested messages instead of staying at the top
	// level.
	EXPECT_TRUE(streamed.HasSameData(message, false, true));
}

// Both WonderBrush documents have the same top-level fields and differ only in the number of
// layers.
std::vector<FieldInfo>
WonderBrushFields(int32 layers)
{
	return {{"layer", B_MESSAGE_TYPE, layers}, {"bounds", B_RECT_TYPE, 1},
			{"color space", B_INT32_TYPE, 1},  {"current layer", B_INT32_TYPE, 1},
			{"zoom level", B_FLOAT_TYPE, 1},   {"zoom center", B_POINT_TYPE, 1},
			{"show guides", B_BOOL_TYPE, 1}};
}

const std::vector<FieldInfo> kIconFields = {
	{"paths", B_MESSAGE_TYPE, 1}, {"styles", B_MESSAGE_TYPE, 1}, {"shapes", B_MESSAGE_TYPE, 1}};

INSTANTIATE_TEST_SUITE_P(
	Provenance, MessageRealFileTest,
	testing::Values(
		RealFile{"haiku-shortcuts_settings.hmf1",
				 0,
				 {{"spec", B_MESSAGE_TYPE, 3}},
				 22,
				 {B_STRING_TYPE, B_INT32_TYPE, B_MESSAGE_TYPE},
				 [](const BMessage& message) {
					 // Looks at the first of the three. Of the 22 messages in the tree, one is the
					 // top level and three are these, which leaves 18 nested further down.
					 BMessage shortcut = Nested(message, "spec");
					 EXPECT_STREQ(shortcut.GetString("class", 0, NULL), "ShortcutsSpec");
					 EXPECT_STREQ(shortcut.GetString("class", 1, NULL), "ShortcutsSpec");
					 EXPECT_STREQ(shortcut.GetString("command"), "/bin/setvolume -t");
					 type_code type;
					 int32 count;
					 ASSERT_EQ(shortcut.GetInfo("mcidx", &type, &count), B_OK);
					 EXPECT_EQ(type, B_INT32_TYPE);
					 EXPECT_EQ(count, 4);
					 EXPECT_TRUE(IsFixed(shortcut, "mcidx"));
					 EXPECT_TRUE(shortcut.HasInt32("key"));
					 EXPECT_TRUE(shortcut.HasMessage("modtester"));
					 EXPECT_TRUE(shortcut.HasMessage("act"));
				 }},
		RealFile{"haiku-cursors-Overlays_Tracker.hmf1",
				 0,
				 WonderBrushFields(8),
				 17,
				 {B_BOOL_TYPE, B_INT8_TYPE, B_DOUBLE_TYPE, B_FLOAT_TYPE, B_INT32_TYPE, B_RAW_TYPE,
				  B_RECT_TYPE, B_RGB_COLOR_TYPE, B_STRING_TYPE, B_MESSAGE_TYPE},
				 [](const BMessage& message) {
					 EXPECT_STREQ(Nested(message, "layer").GetString("name"), "link 1");
				 }},
		RealFile{"beos-Website_Login-wonderbrush.fob1-le",
				 0,
				 WonderBrushFields(2),
				 16,
				 {B_STRING_TYPE, B_RAW_TYPE, B_DOUBLE_TYPE, B_MESSAGE_TYPE},
				 [](const BMessage& message) {
					 EXPECT_STREQ(Nested(message, "layer").GetString("name"), "button_login.png");
				 }},
		RealFile{"haiku-old-App_GLDirectMode-iom.imsg-fob1-le",
				 4,
				 kIconFields,
				 23,
				 {B_POINT_TYPE, B_BOOL_TYPE, B_DOUBLE_TYPE},
				 [](const BMessage& message) {
					 BMessage path = Nested(Nested(message, "paths"), "path");
					 EXPECT_STREQ(path.GetString("name"), "outline");
					 BPoint point;
					 ASSERT_EQ(path.FindPoint("point", 1, &point), B_OK);
					 // Item 1 is the second point of the path.
					 EXPECT_EQ(point, BPoint(2, 46));
				 }},
		RealFile{
			"zeta-App_NetSurf_Original-iom.imsg-fob2-le",
			4,
			kIconFields,
			53,
			{B_STRING_TYPE, B_POINT_TYPE, B_BOOL_TYPE, B_INT32_TYPE, B_FLOAT_TYPE, B_DOUBLE_TYPE},
			[](const BMessage& message) {
				BMessage path = Nested(Nested(message, "paths"), "path");
				EXPECT_STREQ(path.GetString("name"), "<path>");
				EXPECT_FALSE(IsFixed(path, "name"));
				EXPECT_TRUE(IsFixed(path, "path closed"));
				BMessage gradient = Nested(Nested(Nested(message, "styles"), "style"), "gradient");
				// Six doubles in one item: the whole affine transformation.
				const void* data;
				ssize_t size;
				ASSERT_EQ(gradient.FindData("transformation", B_DOUBLE_TYPE, &data, &size), B_OK);
				// Six doubles of 8 bytes each. Any other size must stop here, because the memcpy
				// below copies 48 bytes without asking again.
				ASSERT_EQ(size, 48);
				// Copied out instead of read through a cast, since the pointer need not be aligned
				// for doubles.
				double values[6];
				memcpy(values, data, sizeof(values));
				// The expected value is a rounded decimal, hence the tolerance.
				EXPECT_NEAR(values[4], 150.386, 0.001);
				EXPECT_STREQ(gradient.GetString("class", 1, NULL), "Gradient");
			}},
		RealFile{"besample-scrollbarapp-FILE_TYPES.fob1-le",
				 0,
				 {{"types", B_STRING_TYPE, 2}},
				 1,
				 {},
				 [](const BMessage& message) {
					 EXPECT_STREQ(message.GetString("types", 0, NULL), "image");
					 EXPECT_STREQ(message.GetString("types", 1, NULL), "text");
				 }},
		RealFile{"besample-doodle-FILE_TYPES.fob1-be",
				 0,
				 {{"types", B_STRING_TYPE, 1}},
				 1,
				 {},
				 [](const BMessage& message) {
					 EXPECT_STREQ(message.GetString("types"),
								  "application/x-vnd.Be-DTS.DoodleDocument");
				 }},
		RealFile{"besample-MediaPlayer-FILE_TYPES.fob1-be",
				 0,
				 {{"types", B_STRING_TYPE, 3}},
				 1,
				 {},
				 [](const BMessage& message) {
					 EXPECT_STREQ(message.GetString("types", 0, NULL), "video");
					 EXPECT_STREQ(message.GetString("types", 1, NULL), "audio");
					 EXPECT_STREQ(message.GetString("types", 2, NULL), "video/quicktime");
				 }},
		RealFile{"besample-CDButton-FILE_TYPES-empty.fob1-le", 0, {}, 1, {}, NULL}),
	[](const testing::TestParamInfo<RealFile>& caseInfo) {
		// Test names may hold only letters, digits and underscores, so other characters become
		// underscores and the extension is cut off: "besample-CDButton-FILE_TYPES-empty.fob1-le"
		// gives besample_CDButton_FILE_TYPES_empty.
		std::string name;
		// isalnum is undefined for negative values, which a plain char can have, hence the cast.
		for (const char* c = caseInfo.param.file; *c != '\0' && *c != '.'; c++)
			name += isalnum((unsigned char)(*c)) ? *c : '_';
		return name;
	});

} // namespace
