// The recovery copy's file: every table comes back exactly as it was copied (empty items,
// items longer than a field name, repeated items, any text), and bytes that are not a copy
// of this version, or a copy whose fields disagree, are refused as bad data, never read
// half.

#include <RecoveryCopy.h>

#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Flattens recovery copies into bytes, reads them back and compares each part, then checks that
// damaged or foreign bytes give B_BAD_DATA. Make() fills a copy from a CopyCase, Flat() turns it
// into bytes, and EntriesOf() takes the entries out again as pairs that can be compared. Bad input
// comes from three sources: good bytes cut short, a valid message spoilt in one place, and data of
// another kind. In the refused cases the copy must also end up without entries wherever its count
// is checked.
typedef std::vector<std::pair<std::string, std::string>> Entries;

struct CopyCase {
	const char* name;
	Entries entries;
	const char* languageName;
	// Kept as text and not as a number, so unfinished input such as "3abc" comes back unchanged.
	const char* slot;
	const char* file;
	int8 kind;
};

// GoogleTest prints a failing case with this operator, which keeps 100000-character labels out of
// the output.
std::ostream&
operator<<(std::ostream& stream, const CopyCase& copyCase)
{
	return stream << copyCase.name;
}

// A BMessage field name holds at most 255 characters, so an item of 300 can survive only as data.
// Both strings must stay above kCases, which copies them at start-up: objects in one file are
// initialized in the order they are written.
const std::string kLongItem(300, 'i');
const std::string kLongLabel(100000, 'l');

// "Fran\xC3\xA7" and "ais" are separate literals because a hexadecimal escape takes in all hex
// digits that follow, and the "a" would become part of it.
const CopyCase kCases[] = {
	{"Empty", {}, "French", "0", "", -1},
	{"OneEntry", {{"IDENTIFIER", "Label"}}, "French", "0", "/home/u/French.rsrc", 1},
	{"EmptyItemsAndLabels", {{"", ""}, {"", "x"}, {"y", ""}}, "", "", "", -1},
	{"RepeatedItemsInTheirOrder",
	 {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"a", "4"}},
	 "Deutsch",
	 "7",
	 "/tmp/de.msg",
	 0},
	{"LongTexts", {{kLongItem, kLongLabel}, {"short", "s"}}, "Long", "49", "", -1},
	{"AnyText",
	 {{"line\nbreak", "tab\there"}, {"\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"}},
	 "Fran\xC3\xA7"
	 "ais",
	 "3abc",
	 "/tmp/with space/\xC3\xA9.rsrc",
	 2},
};

class RecoveryCopyRoundTripTest : public testing::TestWithParam<CopyCase> {};

RecoveryCopy
Make(const CopyCase& copyCase)
{
	RecoveryCopy copy;
	for (const auto& entry : copyCase.entries)
		copy.AddEntry(entry.first.c_str(), entry.second.c_str());
	copy.name = copyCase.languageName;
	copy.slot = copyCase.slot;
	copy.file = copyCase.file;
	copy.kind = copyCase.kind;
	// A fixed time rather than the clock, so that the test can compare it after reading.
	copy.time = 1766750580;
	return copy;
}

Entries
EntriesOf(const RecoveryCopy& copy)
{
	Entries entries;
	for (int32 i = 0; i < copy.CountEntries(); i++)
		entries.emplace_back(copy.ItemAt(i), copy.LabelAt(i));
	return entries;
}

std::string
Flat(const RecoveryCopy& copy)
{
	std::string bytes;
	// EXPECT_EQ is needed here, since ASSERT_EQ cannot be used in a function that returns a value.
	// After a failure the caller goes on with whatever bytes there are.
	EXPECT_EQ(FlattenRecoveryCopy(copy, &bytes), B_OK);
	return bytes;
}

} // namespace

TEST_P(RecoveryCopyRoundTripTest, ReadsBackWhatWasWritten)
{
	const CopyCase& copyCase = GetParam();
	std::string bytes = Flat(Make(copyCase));

	RecoveryCopy read;
	ASSERT_EQ(ReadRecoveryCopy(bytes.data(), bytes.size(), &read), B_OK);
	EXPECT_EQ(EntriesOf(read), copyCase.entries);
	EXPECT_EQ(read.name, copyCase.languageName);
	EXPECT_EQ(read.slot, copyCase.slot);
	EXPECT_EQ(read.file, copyCase.file);
	EXPECT_EQ(read.kind, copyCase.kind);
	EXPECT_EQ(read.time, 1766750580);
}

// Cut short anywhere, the bytes are no copy.
TEST_P(RecoveryCopyRoundTripTest, EveryShorterPrefixIsRefused)
{
	std::string bytes = Flat(Make(GetParam()));
	// Every cut near the start, where the header and the short fields lie; beyond, one
	// every few hundred bytes.
	for (size_t size = 0; size < bytes.size(); size += size < 4096 ? 1 : 397) {
		RecoveryCopy read;
		// An entry left in the copy shows that a refused read also clears what was there before.
		read.AddEntry("left", "over");
		ASSERT_EQ(ReadRecoveryCopy(bytes.data(), size, &read), B_BAD_DATA) << size;
		EXPECT_EQ(read.CountEntries(), 0);
	}
}

INSTANTIATE_TEST_SUITE_P(Tables, RecoveryCopyRoundTripTest, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<CopyCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST(RecoveryCopyTest, ManyEntriesKeepTheirOrder)
{
	RecoveryCopy copy;
	for (int i = 0; i < 100000; i++)
		copy.AddEntry(("item" + std::to_string(i)).c_str(), std::to_string(i * 7).c_str());
	const char* first = copy.ItemAt(0);
	std::string bytes = Flat(copy);
	// Compares the two addresses, not the texts: pointers from ItemAt must stay valid while the
	// copy is flattened.
	EXPECT_EQ(copy.ItemAt(0), first) << "texts stay where they were put";
	RecoveryCopy read;
	ASSERT_EQ(ReadRecoveryCopy(bytes.data(), bytes.size(), &read), B_OK);
	ASSERT_EQ(read.CountEntries(), 100000);
	EXPECT_STREQ(read.ItemAt(99999), "item99999");
	// 12345 * 7 = 86415, so the label still belongs to the item at the same index.
	EXPECT_STREQ(read.LabelAt(12345), "86415");
}

namespace {

// A message shaped as a copy, with one thing wrong.
struct BadCase {
	const char* name;
	// Changes the message from Good() in place, before it is flattened.
	std::function<void(BMessage*)> spoil;
};

std::ostream&
operator<<(std::ostream& stream, const BadCase& badCase)
{
	return stream << badCase.name;
}

// A small message that reads as a valid copy. It leaves out the file, kind and time, so their
// absence is no error, while "count" must agree with the number of items and of labels.
BMessage
Good()
{
	BMessage message(RECOVERY_COPY_WHAT);
	message.AddInt32("version", RECOVERY_COPY_VERSION);
	message.AddInt32("count", 2);
	message.AddString("item", "a");
	message.AddString("item", "b");
	message.AddString("label", "1");
	message.AddString("label", "2");
	message.AddString("name", "French");
	message.AddString("slot", "0");
	return message;
}

// NothingWrong is the control: if Good() itself were refused, the other cases would pass without
// testing anything. CountTooLarge claims 3 entries where 2 exist, and FewerLabels leaves 1 label
// for 2 items.
const BadCase kBadCases[] = {
	{"NothingWrong", [](BMessage*) {}},
	{"AnotherWhat", [](BMessage* m) { m->what = 'CLMs'; }},
	{"NoVersion", [](BMessage* m) { m->RemoveName("version"); }},
	{"LaterVersion", [](BMessage* m) { m->ReplaceInt32("version", 2); }},
	{"NoCount", [](BMessage* m) { m->RemoveName("count"); }},
	{"CountTooLarge", [](BMessage* m) { m->ReplaceInt32("count", 3); }},
	{"NegativeCount", [](BMessage* m) { m->ReplaceInt32("count", -1); }},
	{"FewerLabels", [](BMessage* m) { m->RemoveData("label", 1); }},
	{"ItemsOfAnotherType",
	 [](BMessage* m) {
		 // A message field has a single type, so the strings must be removed before integers can
		 // be added under the same name. Two are added to match the count, which leaves the type
		 // as the only fault.
		 m->RemoveName("item");
		 m->AddInt32("item", 1);
		 m->AddInt32("item", 2);
	 }},
	{"NoName", [](BMessage* m) { m->RemoveName("name"); }},
	{"NameOfAnotherType",
	 [](BMessage* m) {
		 m->RemoveName("name");
		 m->AddInt32("name", 5);
	 }},
	{"NoSlot", [](BMessage* m) { m->RemoveName("slot"); }},
};

class RecoveryCopyBadDataTest : public testing::TestWithParam<BadCase> {};

} // namespace

TEST_P(RecoveryCopyBadDataTest, AnythingWrongIsBadData)
{
	BMessage message = Good();
	GetParam().spoil(&message);
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	ASSERT_EQ(message.Flatten(&bytes[0], (ssize_t)bytes.size()), B_OK);
	RecoveryCopy read;
	status_t status = ReadRecoveryCopy(bytes.data(), bytes.size(), &read);
	// The control case is told apart by its name, so renaming it in the table means changing it
	// here too.
	if (std::string(GetParam().name) == "NothingWrong") {
		EXPECT_EQ(status, B_OK);
		EXPECT_EQ(read.CountEntries(), 2);
	} else {
		EXPECT_EQ(status, B_BAD_DATA);
		EXPECT_EQ(read.CountEntries(), 0);
	}
}

INSTANTIATE_TEST_SUITE_P(Spoilt, RecoveryCopyBadDataTest, testing::ValuesIn(kBadCases),
						 [](const testing::TestParamInfo<BadCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST(RecoveryCopyTest, BytesOfAnotherKindAreBadData)
{
	const char text[] = "not a copy at all, just some text in a file";
	RecoveryCopy read;
	EXPECT_EQ(ReadRecoveryCopy(text, sizeof(text), &read), B_BAD_DATA);
	// No bytes at all are bad data as well, even with a null pointer.
	EXPECT_EQ(ReadRecoveryCopy(NULL, 0, &read), B_BAD_DATA);

	// A flattened message of another kind.
	BMessage language;
	// This flattens and unflattens without trouble, but its `what` and its fields are not those of
	// a copy, so being a valid message is not enough.
	language.AddString("IDENTIFIER", "Label");
	std::string bytes((size_t)language.FlattenedSize(), '\0');
	ASSERT_EQ(language.Flatten(&bytes[0], (ssize_t)bytes.size()), B_OK);
	EXPECT_EQ(ReadRecoveryCopy(bytes.data(), bytes.size(), &read), B_BAD_DATA);
}
