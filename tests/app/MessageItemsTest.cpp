// Items of every type a message carries: adding, finding, replacing, and the way back
// through the stored format (buffer and stream), written once and run for each type.

#include <DataIO.h>
#include <EntryRef.h>
#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One kind per item type: its code, two distinct values, and the calls that add, find
// and replace it.
#define FIXED_KIND(KindName, ValueType, TypeCode, Suffix, FirstValue, SecondValue)                 \
	struct KindName {                                                                              \
		using Value = ValueType;                                                                   \
		static constexpr type_code kType = TypeCode;                                               \
		static constexpr bool kFixed = true;                                                       \
		static Value First() { return FirstValue; }                                                \
		static Value Second() { return SecondValue; }                                              \
		static status_t Add(BMessage& m, const char* n, const Value& v)                            \
		{                                                                                          \
			return m.Add##Suffix(n, v);                                                            \
		}                                                                                          \
		static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)                  \
		{                                                                                          \
			return m.Find##Suffix(n, i, v);                                                        \
		}                                                                                          \
		static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)               \
		{                                                                                          \
			return m.Replace##Suffix(n, i, v);                                                     \
		}                                                                                          \
		static bool Same(const Value& a, const Value& b) { return a == b; }                        \
	};

// Test values have to differ within a kind, because the replace test swaps them and a stale item
// would otherwise go unnoticed. The first value of each unsigned integer kind lies above the
// signed maximum of its width: 200 read back as int8 would be -56. The floating point values come
// back bit for bit, so plain == is enough.
FIXED_KIND(Int8Kind, int8, B_INT8_TYPE, Int8, -8, 127)
FIXED_KIND(UInt8Kind, uint8, B_UINT8_TYPE, UInt8, 200, 1)
FIXED_KIND(Int16Kind, int16, B_INT16_TYPE, Int16, -300, 0x1234)
FIXED_KIND(UInt16Kind, uint16, B_UINT16_TYPE, UInt16, 65000, 2)
FIXED_KIND(Int32Kind, int32, B_INT32_TYPE, Int32, -70000, 0x12345678)
FIXED_KIND(UInt32Kind, uint32, B_UINT32_TYPE, UInt32, 0xDEADBEEF, 3)
FIXED_KIND(Int64Kind, int64, B_INT64_TYPE, Int64, -((int64)1 << 40), 0x0102030405060708LL)
FIXED_KIND(UInt64Kind, uint64, B_UINT64_TYPE, UInt64, ~(uint64)0, 4)
FIXED_KIND(BoolKind, bool, B_BOOL_TYPE, Bool, true, false)
FIXED_KIND(FloatKind, float, B_FLOAT_TYPE, Float, 1.5f, -0.25f)
FIXED_KIND(DoubleKind, double, B_DOUBLE_TYPE, Double, 3.141592653589793, -1e300)
FIXED_KIND(PointKind, BPoint, B_POINT_TYPE, Point, BPoint(1.5f, -2), BPoint(1e6f, 0))
FIXED_KIND(RectKind, BRect, B_RECT_TYPE, Rect, BRect(0, 0, 400, 300), BRect(-1, -2, -3, -4))

struct StringKind {
	using Value = std::string;
	static constexpr type_code kType = B_STRING_TYPE;
	static constexpr bool kFixed = false;
	static Value First() { return "label of an item"; }
	static Value Second() { return ""; }
	static status_t Add(BMessage& m, const char* n, const Value& v)
	{
		return m.AddString(n, v.c_str());
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)
	{
		// The message keeps ownership of the characters behind this pointer, so they are copied
		// into the std::string before the message can change. On failure the pointer may never
		// have been set, hence the status check before it is read.
		const char* found;
		status_t status = m.FindString(n, i, &found);
		if (status == B_OK)
			*v = found;
		return status;
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)
	{
		return m.ReplaceString(n, i, v.c_str());
	}
	static bool Same(const Value& a, const Value& b) { return a == b; }
};

// The same field through BString.
struct BStringKind {
	using Value = std::string;
	static constexpr type_code kType = B_STRING_TYPE;
	static constexpr bool kFixed = false;
	static Value First() { return "ümlaut and more"; }
	// At 300 characters this is far longer than the first value, so replacing item 0 with it makes
	// the field grow while item 1 and the field after it must still read correctly.
	static Value Second() { return std::string(300, 'x'); }
	static status_t Add(BMessage& m, const char* n, const Value& v)
	{
		return m.AddString(n, BString(v.c_str()));
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)
	{
		// Unlike the const char* form, this one fills a string that the caller owns, so both ways
		// of reading a string field are covered.
		BString found;
		status_t status = m.FindString(n, i, &found);
		if (status == B_OK)
			*v = found.String();
		return status;
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)
	{
		return m.ReplaceString(n, i, BString(v.c_str()));
	}
	static bool Same(const Value& a, const Value& b) { return a == b; }
};

struct RefKind {
	using Value = entry_ref;
	static constexpr type_code kType = B_REF_TYPE;
	static constexpr bool kFixed = false;
	// The directory number needs more than 32 bits: cut to 32 it would be 0x23456789 and the
	// comparison would fail. The two names are 11 and 30 characters long, which makes the items
	// differ in size.
	static Value First() { return entry_ref(3, 0x123456789LL, "French.lang"); }
	static Value Second() { return entry_ref(1, 2, "a name that is somewhat longer"); }
	static status_t Add(BMessage& m, const char* n, const Value& v) { return m.AddRef(n, &v); }
	static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)
	{
		return m.FindRef(n, i, v);
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)
	{
		return m.ReplaceRef(n, i, &v);
	}
	static bool Same(const Value& a, const Value& b) { return a == b; }
};

struct MessageKind {
	using Value = BMessage;
	static constexpr type_code kType = B_MESSAGE_TYPE;
	static constexpr bool kFixed = false;
	static Value First()
	{
		BMessage message('lang');
		message.AddString("item", "label");
		message.AddInt32("slot", 3);
		return message;
	}
	static Value Second()
	{
		BMessage inner('innr');
		inner.AddBool("deep", true);
		BMessage message('outr');
		// The inner message is a local that dies on return, so the outer one has to hold its own
		// copy. Added to the test message, this value gives three levels: 'test', 'outr', 'innr'.
		message.AddMessage("inner", &inner);
		return message;
	}
	static status_t Add(BMessage& m, const char* n, const Value& v) { return m.AddMessage(n, &v); }
	static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)
	{
		return m.FindMessage(n, i, v);
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)
	{
		return m.ReplaceMessage(n, i, &v);
	}
	static bool Same(const Value& a, const Value& b)
	{
		// The what code is compared apart from the fields. The false makes field order count, and
		// the true compares nested messages by their contents, which the second value needs for
		// its "inner" field.
		return a.what == b.what && a.HasSameData(b, false, true);
	}
};

struct RawKind {
	using Value = std::vector<uint8>;
	static constexpr type_code kType = B_RAW_TYPE;
	static constexpr bool kFixed = false;
	// The zero byte in front would end the item at once if it were handled as a string.
	static Value First() { return {0, 1, 2, 0xFF}; }
	static Value Second() { return Value(1000, 0xAB); }
	static status_t Add(BMessage& m, const char* n, const Value& v)
	{
		// The final false declares the items variable in size, as 4 and 1000 bytes under one name
		// require. It is also what GetInfo must report to match kFixed.
		return m.AddData(n, kType, v.data(), v.size(), false);
	}
	static status_t Find(const BMessage& m, const char* n, int32 i, Value* v)
	{
		const void* data;
		ssize_t size;
		status_t status = m.FindData(n, kType, i, &data, &size);
		if (status == B_OK) {
			const uint8* bytes = (const uint8*)data;
			// The bytes still belong to the message, so they are copied out; assign also drops
			// whatever an earlier lookup left in the vector.
			v->assign(bytes, bytes + size);
		}
		return status;
	}
	static status_t Replace(BMessage& m, const char* n, int32 i, const Value& v)
	{
		return m.ReplaceData(n, kType, i, v.data(), v.size());
	}
	static bool Same(const Value& a, const Value& b) { return a == b; }
};

// Tests start from Filled(), act on the message, and most then hand the result to ExpectFilled(),
// so the two must change together.
template <typename Kind>
class MessageItemsTest : public testing::Test {
protected:
	using Value = typename Kind::Value;

	// A field of the kind with both values, between two fields of other types.
	static BMessage Filled()
	{
		BMessage message('test');
		message.AddInt32("before", 1);
		// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
		// function that returns a message.
		EXPECT_EQ(Kind::Add(message, "field", Kind::First()), B_OK);
		EXPECT_EQ(Kind::Add(message, "field", Kind::Second()), B_OK);
		message.AddString("after", "end");
		return message;
	}

	// A failed ASSERT leaves only this function; the calling test carries on with its next
	// statement.
	static void ExpectFilled(const BMessage& message)
	{
		type_code type;
		int32 count;
		ASSERT_EQ(message.GetInfo("field", &type, &count), B_OK);
		EXPECT_EQ(type, Kind::kType);
		EXPECT_EQ(count, 2);
		Value value;
		ASSERT_EQ(Kind::Find(message, "field", 0, &value), B_OK);
		EXPECT_TRUE(Kind::Same(value, Kind::First()));
		// The same variable is filled twice, so a lookup must replace the old contents. For
		// MessageKind, "item" and "slot" left over from the first value would make the comparison
		// fail.
		ASSERT_EQ(Kind::Find(message, "field", 1, &value), B_OK);
		EXPECT_TRUE(Kind::Same(value, Kind::Second()));
		// Names are counted, not items: the message holds four items under three names.
		EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
		// The fallback 0 differs from the stored 1, so a lost field cannot pass for a found one.
		EXPECT_EQ(message.GetInt32("before", 0), 1);
		EXPECT_STREQ(message.GetString("after"), "end");
	}
};

using Kinds = testing::Types<Int8Kind, UInt8Kind, Int16Kind, UInt16Kind, Int32Kind, UInt32Kind,
							 Int64Kind, UInt64Kind, BoolKind, FloatKind, DoubleKind, PointKind,
							 RectKind, StringKind, BStringKind, RefKind, MessageKind, RawKind>;
// The suite must be registered before the first TYPED_TEST. Each test below then runs once for
// each of the 18 kinds.
TYPED_TEST_SUITE(MessageItemsTest, Kinds);

TYPED_TEST(MessageItemsTest, FindGivesItemsInTheOrderAdded)
{
	this->ExpectFilled(this->Filled());
}

TYPED_TEST(MessageItemsTest, FixedSizeFollowsTheType)
{
	BMessage message = this->Filled();
	type_code type;
	bool fixedSize;
	ASSERT_EQ(message.GetInfo("field", &type, &fixedSize), B_OK);
	EXPECT_EQ(fixedSize, TypeParam::kFixed);
}

TYPED_TEST(MessageItemsTest, ReplaceChangesOnlyThatItem)
{
	BMessage message = this->Filled();
	ASSERT_EQ(TypeParam::Replace(message, "field", 0, TypeParam::Second()), B_OK);
	// Between the two calls both items equal Second(). For RawKind the sizes go from 4 and 1000 to
	// 1000 and 1000, then to 1000 and 4, so the field both grows and shrinks.
	ASSERT_EQ(TypeParam::Replace(message, "field", 1, TypeParam::First()), B_OK);
	typename TypeParam::Value value;
	ASSERT_EQ(TypeParam::Find(message, "field", 0, &value), B_OK);
	EXPECT_TRUE(TypeParam::Same(value, TypeParam::Second()));
	ASSERT_EQ(TypeParam::Find(message, "field", 1, &value), B_OK);
	EXPECT_TRUE(TypeParam::Same(value, TypeParam::First()));
	EXPECT_STREQ(message.GetString("after"), "end");
}

TYPED_TEST(MessageItemsTest, LookupErrorsNameTheirCause)
{
	BMessage message = this->Filled();
	typename TypeParam::Value value;
	EXPECT_EQ(TypeParam::Find(message, "missing", 0, &value), B_NAME_NOT_FOUND);
	// With two items the valid indexes are 0 and 1, so 2 is the first one past the end.
	EXPECT_EQ(TypeParam::Find(message, "field", 2, &value), B_BAD_INDEX);
	EXPECT_EQ(TypeParam::Find(message, "field", -1, &value), B_BAD_INDEX);
	EXPECT_EQ(TypeParam::Replace(message, "field", 2, TypeParam::First()), B_BAD_INDEX);
	EXPECT_EQ(TypeParam::Replace(message, "missing", 0, TypeParam::First()), B_NAME_NOT_FOUND);
	// A name holds one type; "before" holds int32 and "after" a string.
	const char* other = TypeParam::kType == B_INT32_TYPE ? "after" : "before";
	// Int32Kind has to use "after", since "before" holds its own type and the lookup would succeed
	// with 1. The string kinds can use "before" like the rest.
	EXPECT_EQ(TypeParam::Find(message, other, 0, &value), B_BAD_TYPE);
	EXPECT_EQ(TypeParam::Add(message, other, TypeParam::First()), B_BAD_TYPE);
	EXPECT_EQ(TypeParam::Replace(message, other, 0, TypeParam::First()), B_BAD_TYPE);
}

TYPED_TEST(MessageItemsTest, FlattenAndUnflattenKeepEveryItem)
{
	BMessage message = this->Filled();
	ssize_t size = message.FlattenedSize();
	// The size is signed; a negative error code passed to the vector would turn into a huge
	// length.
	ASSERT_GT(size, 0);
	std::vector<char> flat(size);
	ASSERT_EQ(message.Flatten(flat.data(), size), B_OK);

	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.data(), size), B_OK);
	EXPECT_EQ(copy.what, (uint32)'test');
	this->ExpectFilled(copy);
	type_code type;
	bool fixedSize;
	ASSERT_EQ(copy.GetInfo("field", &type, &fixedSize), B_OK);
	// The fixed-size flag has to survive the stored format too, which ExpectFilled() does not
	// check.
	EXPECT_EQ(fixedSize, TypeParam::kFixed);
}

TYPED_TEST(MessageItemsTest, StreamFormsMatchTheBufferForms)
{
	BMessage message = this->Filled();
	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(message.Flatten(&stream, &written), B_OK);
	EXPECT_EQ(written, message.FlattenedSize());
	std::vector<char> flat(written);
	ASSERT_EQ(message.Flatten(flat.data(), written), B_OK);
	// The lengths must agree before memcmp, which reads that many bytes from both buffers.
	ASSERT_EQ(stream.BufferLength(), (size_t)written);
	EXPECT_EQ(memcmp(stream.Buffer(), flat.data(), written), 0);

	// Something after the message stays in the stream for the next reader.
	stream.Write("tail", 4);
	// Writing left the position behind the tail, so reading has to start again from the front.
	stream.Seek(0, SEEK_SET);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(&stream), B_OK);
	this->ExpectFilled(copy);
	// Reading must stop exactly at the message's end, with the four bytes of "tail" still unread.
	EXPECT_EQ(stream.Position(), written);
}

TYPED_TEST(MessageItemsTest, CopiesAreIndependent)
{
	BMessage message = this->Filled();
	BMessage copy(message);
	BMessage assigned;
	// This field exists only to be lost: assignment must replace the old contents, not merge into
	// them.
	assigned.AddInt8("gone", 1);
	assigned = message;
	// The original changes only after both copies are made. Storage shared without separation on
	// write would show the new item 0, or the missing "before", in the copies.
	ASSERT_EQ(TypeParam::Replace(message, "field", 0, TypeParam::Second()), B_OK);
	message.RemoveName("before");
	this->ExpectFilled(copy);
	this->ExpectFilled(assigned);
	EXPECT_EQ(assigned.what, (uint32)'test');
	EXPECT_FALSE(assigned.HasData("gone", B_ANY_TYPE));
}

} // namespace
