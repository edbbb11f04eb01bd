// Fields of a message as a whole: creation order, repeated names, lookups by name and by
// type, removing, renaming, copying, comparing and printing.

#include <EntryRef.h>
#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds names that share their first 18 characters and their ending and differ just in the number
// between them. A lookup that compared a prefix or a suffix would confuse them.
std::string
Name(int32 i)
{
	return "label item number " + std::to_string(i) + " of the language table";
}

// Walks the index up from 0 until GetInfo gives something other than B_OK, so a type without
// fields yields an empty list rather than an error. The names are copied into strings, which keeps
// the result usable after the message changes.
std::vector<std::string>
FieldNames(const BMessage& message, type_code type)
{
	std::vector<std::string> names;
	const char* name;
	type_code found;
	int32 count;
	for (int32 i = 0; message.GetInfo(type, i, &name, &found, &count) == B_OK; i++)
		names.push_back(name);
	return names;
}

TEST(MessageFieldsTest, NewMessageIsEmpty)
{
	BMessage message;
	EXPECT_EQ(message.what, 0u);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
	const char* name;
	type_code type;
	// An index out of range and a type without fields are told apart: asking for any type on an
	// empty message is a bad index, asking for one particular type is a bad type, even at index 0.
	EXPECT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_EQ(message.GetInfo("x", &type), B_NAME_NOT_FOUND);
	const char* string;
	EXPECT_EQ(message.FindString("x", &string), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.RemoveName("x"), B_NAME_NOT_FOUND);
	// A multi-character constant is an int, hence the cast to the unsigned type of `what`.
	EXPECT_EQ(BMessage('abcd').what, (uint32)'abcd');
}

TEST(MessageFieldsTest, FieldsKeepTheOrderOfCreation)
{
	BMessage message;
	message.AddString("zeta", "1");
	message.AddInt32("alpha", 1);
	message.AddString("mid", "2");
	message.AddString("zeta", "3"); // to the existing field, which keeps its place
	message.AddBool("beta", true);
	message.AddString("first", "4");

	EXPECT_EQ(FieldNames(message, B_ANY_TYPE),
			  (std::vector<std::string>{"zeta", "alpha", "mid", "beta", "first"}));
	// With a type given, the order of creation still holds but other fields are skipped: "mid" is
	// the third field overall and the second string.
	EXPECT_EQ(FieldNames(message, B_STRING_TYPE),
			  (std::vector<std::string>{"zeta", "mid", "first"}));
	EXPECT_EQ(FieldNames(message, B_INT32_TYPE), (std::vector<std::string>{"alpha"}));
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_BOOL_TYPE), 1);
	EXPECT_EQ(message.CountNames(B_RECT_TYPE), 0);

	const char* name;
	type_code type;
	int32 count;
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_EQ(type, B_STRING_TYPE);
	// "zeta" is string field 0 and holds both "1" and "3"; the second add raised its item count,
	// not the number of names.
	EXPECT_EQ(count, 2);
	// Three string fields take the indices 0 to 2, so 3 is the first one beyond them. The five
	// fields of any type likewise end at 4.
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 3, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_EQ(message.GetInfo(B_ANY_TYPE, 5, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_ANY_TYPE, -1, &name, &type), B_BAD_INDEX);
}

TEST(MessageFieldsTest, RepeatedNameAddsToItsField)
{
	BMessage message;
	ASSERT_EQ(message.AddString("item", "first"), B_OK);
	ASSERT_EQ(message.AddString("item", "second"), B_OK);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
	BString label;
	ASSERT_EQ(message.FindString("item", &label), B_OK);
	EXPECT_EQ(label, "first");
	EXPECT_STREQ(message.GetString("item", 1, NULL), "second");
	// The first item settles the type of a field; an item of another type is refused instead of
	// starting a second field of the same name.
	EXPECT_EQ(message.AddInt32("item", 3), B_BAD_TYPE);
}

TEST(MessageFieldsTest, RemovingKeepsTheOthersInOrderAndFindable)
{
	BMessage message;
	for (int32 i = 0; i < 6; i++)
		message.AddInt32(Name(i).c_str(), i);
	// Gives this field the items 2 and 22, so that removing its first item leaves a field behind,
	// unlike the removal of item 0 from field 4.
	message.AddInt32(Name(2).c_str(), 22);
	ASSERT_EQ(message.RemoveName(Name(1).c_str()), B_OK);
	ASSERT_EQ(message.RemoveData(Name(2).c_str(), 0), B_OK);
	ASSERT_EQ(message.RemoveData(Name(4).c_str(), 0), B_OK); // its only item
	// After the removal above, 22 has moved from index 1 to index 0, and index 1 no longer exists.
	EXPECT_EQ(message.RemoveData(Name(2).c_str(), 1), B_BAD_INDEX);
	EXPECT_EQ(message.RemoveName(Name(1).c_str()), B_NAME_NOT_FOUND);

	// Of six fields, 1 went by name and 4 went with its last item; field 2 stays in its place
	// because it still has an item.
	EXPECT_EQ(FieldNames(message, B_ANY_TYPE),
			  (std::vector<std::string>{Name(0), Name(2), Name(3), Name(5)}));
	EXPECT_EQ(message.GetInt32(Name(2).c_str(), -1), 22);
	EXPECT_EQ(message.GetInt32(Name(5).c_str(), -1), 5);
	EXPECT_EQ(message.GetInt32(Name(4).c_str(), -1), -1);
	EXPECT_EQ(FieldNames(message, B_INT32_TYPE).size(), 4u);
}

TEST(MessageFieldsTest, MakeEmptyDropsTheFieldsAndKeepsWhat)
{
	BMessage message('keep');
	message.AddString("a", "b");
	ASSERT_EQ(message.MakeEmpty(), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, (uint32)'keep');
	EXPECT_FALSE(message.HasString("a"));
	// An emptied message must take the same name again and find the new item under it, not a trace
	// of the old one.
	ASSERT_EQ(message.AddString("a", "c"), B_OK);
	EXPECT_STREQ(message.GetString("a"), "c");
}

TEST(MessageFieldsTest, RenameKeepsPlaceAndItems)
{
	BMessage message;
	message.AddInt32("one", 1);
	message.AddInt32("two", 2);
	message.AddInt32("two", 3);
	message.AddInt32("three", 4);
	ASSERT_EQ(message.Rename("two", "deux"), B_OK);
	EXPECT_EQ(FieldNames(message, B_ANY_TYPE), (std::vector<std::string>{"one", "deux", "three"}));
	// Both items moved along with the name: index 1 is the 3 that was added second to "two".
	EXPECT_EQ(message.GetInt32("deux", 1, 0), 3);
	EXPECT_FALSE(message.HasInt32("two"));
	// Renaming onto an existing field is refused; the two are not merged, although both hold int32
	// items.
	EXPECT_EQ(message.Rename("deux", "one"), B_NAME_IN_USE);
	EXPECT_EQ(message.Rename("missing", "four"), B_NAME_NOT_FOUND);
	// "one" exists, so it is the length of the new name that is refused here.
	EXPECT_EQ(message.Rename("one", std::string(256, 'n').c_str()), B_BAD_VALUE);
}

TEST(MessageFieldsTest, NamesLongerThanTheFormatHoldsAreRefused)
{
	BMessage message;
	// The limit counts characters without the NUL: a name of exactly B_FIELD_NAME_LENGTH is
	// accepted, one more is not.
	std::string longest(B_FIELD_NAME_LENGTH, 'n');
	std::string tooLong(B_FIELD_NAME_LENGTH + 1, 'n');
	EXPECT_EQ(message.AddString(tooLong.c_str(), "x"), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32(tooLong.c_str(), 1), B_BAD_VALUE);
	// A refused add must not leave an empty field behind.
	EXPECT_TRUE(message.IsEmpty());
	ASSERT_EQ(message.AddString(longest.c_str(), "x"), B_OK);
	ASSERT_EQ(message.AddString("", "empty name"), B_OK);

	// Both extremes, the longest name and the empty one, must survive being written and read back.
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.data(), flat.size()), B_OK);
	EXPECT_STREQ(copy.GetString(longest.c_str()), "x");
	EXPECT_STREQ(copy.GetString(""), "empty name");
}

TEST(MessageFieldsTest, InvalidItemsAreRefused)
{
	BMessage message;
	EXPECT_EQ(message.AddString(NULL, "x"), B_BAD_VALUE);
	EXPECT_EQ(message.AddString("s", (const char*)NULL), B_BAD_VALUE);
	EXPECT_EQ(message.AddData("d", B_RAW_TYPE, NULL, 4), B_BAD_VALUE);
	EXPECT_EQ(message.AddData("d", B_RAW_TYPE, "abcd", 0), B_BAD_VALUE);
	// A string item carries its NUL; without it, no reader could take it back.
	EXPECT_EQ(message.AddData("d", B_STRING_TYPE, "abc", 3), B_BAD_VALUE);
	EXPECT_EQ(message.AddRef("r", NULL), B_BAD_VALUE);
	EXPECT_EQ(message.AddMessage("m", NULL), B_BAD_VALUE);
	// Had one of the refused calls created its field before checking the item, the name would show
	// up here.
	EXPECT_TRUE(message.IsEmpty());

	// The first fixed-size item binds the field to 4 bytes an item: adding 8 bytes and replacing
	// with 2 are both refused.
	ASSERT_EQ(message.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
	EXPECT_EQ(message.AddData("fixed", B_RAW_TYPE, "abcdefgh", 8, true), B_BAD_VALUE);
	EXPECT_EQ(message.ReplaceData("fixed", B_RAW_TYPE, 0, "ab", 2), B_BAD_VALUE);
	ASSERT_EQ(message.AddString("s", "x"), B_OK);
	EXPECT_EQ(message.ReplaceString("s", (const char*)NULL), B_BAD_VALUE);
	// The size of 2 leaves out the literal's NUL, so replacing follows the same rule for strings
	// as adding.
	EXPECT_EQ(message.ReplaceData("s", B_STRING_TYPE, 0, "ab", 2), B_BAD_VALUE);
	// The two failed replacements must leave the old item untouched.
	EXPECT_STREQ(message.GetString("s"), "x");
}

// An item may hold several values of its type (an affine transformation of six doubles);
// typed lookups want exactly one and say so, the raw lookup gives all of it.
TEST(MessageFieldsTest, TypedFindsWantItemsOfTheirSize)
{
	const double matrix[6] = {1, 0, 0, 1, 10, 20};
	BMessage message;
	// One item of six doubles, not six items. FindDouble wants the size of a single double and
	// reports bad data, while FindData hands out the whole item.
	ASSERT_EQ(message.AddData("transformation", B_DOUBLE_TYPE, matrix, sizeof(matrix)), B_OK);
	ASSERT_EQ(message.AddData("ref", B_REF_TYPE, "short", 5, false), B_OK);
	ASSERT_EQ(message.AddData("flag", B_BOOL_TYPE, "\x01\x00", 2), B_OK);
	double value;
	EXPECT_EQ(message.FindDouble("transformation", &value), B_BAD_DATA);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("transformation", B_DOUBLE_TYPE, &data, &size), B_OK);
	ASSERT_EQ(size, (ssize_t)sizeof(matrix));
	EXPECT_EQ(memcmp(data, matrix, size), 0);
	entry_ref ref;
	EXPECT_EQ(message.FindRef("ref", &ref), B_BAD_DATA);
	bool flag;
	EXPECT_EQ(message.FindBool("flag", &flag), B_BAD_DATA);
	EXPECT_TRUE(message.GetBool("flag", true));
}

TEST(MessageFieldsTest, ItemsTakenFromTheMessageCanBeAddedBack)
{
	BMessage message;
	message.AddString("source", "a label long enough to matter");
	// Before turn i the field holds i + 1 items, so index i is the newest one. After 200 turns the
	// last index is 200.
	for (int32 i = 0; i < 200; i++) {
		const char* label;
		ASSERT_EQ(message.FindString("source", i, &label), B_OK);
		// Both name and item point into the message, which grows meanwhile.
		const char* name;
		// The name is fetched anew in each turn, as is the label, because an add may move the
		// storage that earlier pointers refer to.
		type_code type;
		ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type), B_OK);
		ASSERT_EQ(message.AddString(name, label), B_OK);
	}
	const char* label;
	ASSERT_EQ(message.FindString("source", 200, &label), B_OK);
	EXPECT_STREQ(label, "a label long enough to matter");
	// Replacing has the same hazard as adding: the source is an item of the very field being
	// changed.
	ASSERT_EQ(message.ReplaceString("source", 3, message.GetString("source", 0, NULL)), B_OK);
	EXPECT_STREQ(message.GetString("source", 3, NULL), "a label long enough to matter");
}

// Many fields growing in turn move about in the message's storage; none may lose or mix
// up an item. A plain model of the fields says what each must hold.
TEST(MessageFieldsTest, FieldsGrowingInTurnKeepTheirItems)
{
	const int32 kFields = 40;
	std::vector<std::vector<std::string>> model(kFields);
	BMessage message;
	for (int32 round = 0; round < 120; round++) {
		for (int32 field = 0; field < kFields; field++) {
			// The value names its field and round, so a mixed-up item shows: field 9 in round 12
			// gives "9012++". The number of plus signs varies the item sizes between fields.
			std::string value = std::to_string(field * 1000 + round) + std::string(field % 7, '+');
			ASSERT_EQ(message.AddString(Name(field).c_str(), value.c_str()), B_OK);
			model[field].push_back(value);
		}
		// Runs in rounds 9, 19 and so on to 119. The removals hit fields 9, 19, 29 and 39 in turn,
		// three times each, and at least ten items are there by the first one, so index 1 exists.
		if (round % 10 == 9) {
			int32 field = round % kFields;
			ASSERT_EQ(message.RemoveData(Name(field).c_str(), 1), B_OK);
			model[field].erase(model[field].begin() + 1);
			// Grows from 509 to 619 characters, each longer than the item it replaces, so an item
			// at the front of a field has to expand while others follow it.
			std::string longer(500 + round, 'r');
			ASSERT_EQ(message.ReplaceString(Name(3).c_str(), 0, longer.c_str()), B_OK);
			model[3][0] = longer;
		}
	}
	// Fields 9, 19, 29 and 39 end with 117 items, the others with 120. The count is checked first,
	// so that the loop over the items stays within the model.
	for (int32 field = 0; field < kFields; field++) {
		type_code type;
		int32 count;
		ASSERT_EQ(message.GetInfo(Name(field).c_str(), &type, &count), B_OK);
		ASSERT_EQ((size_t)count, model[field].size());
		for (int32 item = 0; item < count; item++)
			ASSERT_EQ(message.GetString(Name(field).c_str(), item, ""), model[field][item]);
	}
}

TEST(MessageFieldsTest, EveryOneOfManyFieldsIsFoundByName)
{
	const int32 kFields = 20000;
	const int32 kEvery = 50;
	BMessage message;
	for (int32 i = 0; i < kFields; i++)
		ASSERT_EQ(message.AddString(Name(i).c_str(), std::to_string(i).c_str()), B_OK);
	// Takes out fields 0, 50, 100 and so on, 400 in all, which leaves 19600.
	for (int32 i = 0; i < kFields; i += kEvery)
		ASSERT_EQ(message.RemoveName(Name(i).c_str()), B_OK);
	ASSERT_EQ(message.CountNames(B_STRING_TYPE), kFields - kFields / kEvery);
	for (int32 i = 0; i < kFields; i++) {
		const char* value;
		status_t status = message.FindString(Name(i).c_str(), &value);
		// Removed names must be reported as missing, and the neighbours must still give their own
		// number.
		if (i % kEvery == 0) {
			ASSERT_EQ(status, B_NAME_NOT_FOUND) << i;
		} else {
			ASSERT_EQ(status, B_OK) << i;
			ASSERT_EQ(std::string(value), std::to_string(i));
		}
	}
	const char* name;
	type_code type;
	// Field 0 was removed, so index 0 now belongs to field 1. The last index, 19599, belongs to
	// field 19999, which is not a multiple of 50 and was kept.
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type), B_OK);
	EXPECT_EQ(std::string(name), Name(1));
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, kFields - kFields / kEvery - 1, &name, &type), B_OK);
	EXPECT_EQ(std::string(name), Name(kFields - 1));
}

// Adding, removing and renaming in a random order, checked after every step against a
// plain list of the fields: names collide in the index, and removal must leave every
// other name findable.
TEST(MessageFieldsTest, IndexFollowsEveryChange)
{
	// Keeps the fields in creation order: new names go to the end and erasing closes the gap,
	// which is the order GetInfo must show.
	std::vector<std::pair<std::string, int32>> model;
	BMessage message;
	uint32 random = 12345;
	// A fixed seed makes each run take the same steps, so a failure can be repeated. The low 8
	// bits are dropped because they have short periods in a generator of this kind, and the
	// unsigned arithmetic wraps by design.
	auto next = [&random](uint32 range) {
		random = random * 1103515245 + 12345;
		return (random >> 8) % range;
	};
	for (int32 step = 0; step < 3000; step++) {
		// Just 300 names over 3000 steps, so names come back often and are removed and added
		// again.
		std::string name = "n" + std::to_string(next(300));
		auto found = std::find_if(
			model.begin(), model.end(),
			[&](const std::pair<std::string, int32>& field) { return field.first == name; });
		// Two of the three outcomes add or replace, so the message fills up instead of hovering
		// near empty.
		switch (next(3)) {
		case 0:
		case 1:
			if (found == model.end()) {
				ASSERT_EQ(message.AddInt32(name.c_str(), step), B_OK);
				model.emplace_back(name, step);
			} else {
				// Adding to an existing name would give it a second item, while the model has one
				// value for each name.
				ASSERT_EQ(message.ReplaceInt32(name.c_str(), step), B_OK);
				found->second = step;
			}
			break;
		default:
			if (found == model.end())
				ASSERT_EQ(message.RemoveName(name.c_str()), B_NAME_NOT_FOUND);
			else {
				ASSERT_EQ(message.RemoveName(name.c_str()), B_OK);
				model.erase(found);
			}
			break;
		}
		ASSERT_EQ((size_t)message.CountNames(B_INT32_TYPE), model.size());
		// Checks each field both ways, by name and by position. The stored steps are never
		// negative, so a lost field shows up as the default of -1.
		for (size_t i = 0; i < model.size(); i++) {
			ASSERT_EQ(message.GetInt32(model[i].first.c_str(), -1), model[i].second) << step;
			const char* fieldName;
			type_code type;
			ASSERT_EQ(message.GetInfo(B_INT32_TYPE, (int32)i, &fieldName, &type), B_OK);
			ASSERT_EQ(model[i].first, fieldName);
		}
	}
}

TEST(MessageFieldsTest, HasSameDataComparesNamesTypesAndItems)
{
	BMessage nested('nest');
	nested.AddString("x", "y");
	BMessage a;
	a.AddString("s", "1");
	a.AddInt32("i", 2);
	a.AddMessage("m", &nested);
	BMessage b;
	b.AddInt32("i", 2);
	b.AddString("s", "1");
	b.AddMessage("m", &nested);

	// The fields were added in another order. That does not count by default, but it does once the
	// second argument is false.
	EXPECT_TRUE(a.HasSameData(b));
	EXPECT_FALSE(a.HasSameData(b, false));
	EXPECT_TRUE(a.HasSameData(a, false, true));
	b.ReplaceInt32("i", 3);
	EXPECT_FALSE(a.HasSameData(b));
	// Puts the value back, so that the extra item in "s" is the one remaining difference.
	b.ReplaceInt32("i", 2);
	b.AddString("s", "more");
	EXPECT_FALSE(a.HasSameData(b));
	b.RemoveData("s", 1);
	// Changes the nested message's `what` alone. The message in `a` was stored when it was added
	// and keeps 'nest', so a deep comparison must notice.
	nested.what = 'diff';
	b.ReplaceMessage("m", &nested);
	EXPECT_FALSE(a.HasSameData(b, true, true));
}

TEST(MessageFieldsTest, ShortcutsGiveDefaultsForMissingFields)
{
	BMessage message;
	message.AddString("s", "text");
	message.AddInt32("i", 7);
	message.AddBool("b", true);
	EXPECT_STREQ(message.GetString("s"), "text");
	// A field of another type counts as missing and gives the default; the number is not converted
	// to text.
	EXPECT_STREQ(message.GetString("i", "default"), "default");
	EXPECT_EQ(message.GetString("missing"), nullptr);
	// With two arguments the second is the default; with three, as in the next line, the second is
	// the item index and the third the default.
	EXPECT_EQ(message.GetInt32("i", 0), 7);
	EXPECT_EQ(message.GetInt32("i", 1, -1), -1);
	EXPECT_EQ(message.GetInt32("s", -2), -2);
	EXPECT_TRUE(message.GetBool("b"));
	EXPECT_TRUE(message.GetBool("missing", true));
	EXPECT_TRUE(message.HasString("s"));
	EXPECT_FALSE(message.HasString("s", 1));
	EXPECT_FALSE(message.HasString("i"));
	EXPECT_TRUE(message.HasData("i", B_ANY_TYPE));
}

TEST(MessageFieldsTest, PrintToStreamShowsFieldsAndNestedMessages)
{
	BMessage nested('nest');
	nested.AddInt32("depth", 2);
	BMessage message('lang');
	message.AddString("item", "label");
	message.AddString("item", "second");
	message.AddMessage("child", &nested);
	message.AddFloat("zoom", 1.5f);

	// PrintToStream writes to standard output, so the capture has to surround the call.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(output.find("'lang'"), std::string::npos) << output;
	// An item of a repeated name is printed with its index, whereas the single item "depth" below
	// appears without one. The pattern stops after the closing quote and leaves open what follows
	// it.
	EXPECT_NE(output.find("item[1] = string(\"second\""), std::string::npos) << output;
	EXPECT_NE(output.find("'nest'"), std::string::npos) << output;
	EXPECT_NE(output.find("depth = int32(2)"), std::string::npos) << output;
	EXPECT_NE(output.find("zoom = float(1.5)"), std::string::npos) << output;
}

} // namespace
