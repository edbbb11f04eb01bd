/*
 * Checks BString through its visible results: text, length and return values. Edits run as one
 * chain on a single string, so each expected text depends on the steps before it. Other tests
 * cover null and empty input, searching, UTF-8 and direct buffer access.
 */
#include <String.h>

#include <gtest/gtest.h>

TEST(StringTest, EditsKeepLengthAndTerminator)
{
	BString s("Hello");
	s << ", " << 42 << '!';
	EXPECT_STREQ(s.String(), "Hello, 42!");
	s.Insert("big ", 7);
	EXPECT_STREQ(s.String(), "Hello, big 42!");
	s.Remove(0, 7).Prepend(">");
	EXPECT_STREQ(s.String(), ">big 42!");
	// The replacement gives ">big four2!", which is then cut to six bytes.
	s.ReplaceAll("4", "four").Truncate(6);
	EXPECT_STREQ(s.String(), ">big f");
	EXPECT_EQ(s.Length(), 6);
	// Source and target are the same string, so growing the buffer must not lose the text being
	// copied.
	s.Append(s);
	EXPECT_STREQ(s.String(), ">big f>big f");
	// The new text lies inside the string's own buffer.
	s.SetTo(s.String() + 1, 3);
	EXPECT_STREQ(s.String(), "big");
}

TEST(StringTest, EmptyStringsAreNeverNull)
{
	BString empty;
	EXPECT_STREQ(empty.String(), "");
	BString fromNull(NULL);
	EXPECT_EQ(fromNull.Length(), 0);
	EXPECT_TRUE(empty == fromNull);
	BString moved(std::move(empty));
	EXPECT_STREQ(empty.String(), "");
	EXPECT_EQ(BString("abc", 0).Length(), 0);
}

TEST(StringTest, BoundedLengthStopsAtNul)
{
	const char bytes[] = {'a', 'b', '\0', 'c'};
	EXPECT_EQ(BString(bytes, 4).Length(), 2);
	EXPECT_EQ(BString("abcdef", 3), BString("abc"));
}

TEST(StringTest, FindAndCompare)
{
	BString s("one two one");
	EXPECT_EQ(s.FindFirst("one"), 0);
	EXPECT_EQ(s.FindFirst("one", 1), 8);
	EXPECT_EQ(s.FindLast("one"), 8);
	EXPECT_EQ(s.FindFirst('x'), B_ERROR);
	EXPECT_EQ(s.IFindFirst("TWO"), 4);
	EXPECT_TRUE(s.StartsWith("one") && s.EndsWith(" one"));
	EXPECT_LT(BString("apple").Compare("banana"), 0);
	EXPECT_EQ(BString("ABC").ICompare("abc"), 0);
	EXPECT_EQ(BString("  padded\t").Trim(), BString("padded"));
}

TEST(StringTest, CountsUtf8Characters)
{
	// The literal is split because the "a" after \xA7 would otherwise be read as another hex
	// digit.
	BString s("Fran\xC3\xA7"
			  "ais");
	EXPECT_EQ(s.Length(), 9);
	EXPECT_EQ(s.CountChars(), 8);
}

TEST(StringTest, LockBufferWritesInPlace)
{
	BString s("ab");
	char* buffer = s.LockBuffer(10);
	ASSERT_NE(buffer, nullptr);
	EXPECT_STREQ(buffer, "ab");
	strcpy(buffer + 2, "cdef");
	// Without a length, the string is measured up to the NUL that strcpy wrote.
	s.UnlockBuffer();
	EXPECT_STREQ(s.String(), "abcdef");
	EXPECT_EQ(s.Length(), 6);
	s.LockBuffer(0);
	s.UnlockBuffer(3);
	EXPECT_STREQ(s.String(), "abc");
}

TEST(StringTest, FormatsLikePrintf)
{
	BString s;
	s.SetToFormat("%s=%d", "slot", 7);
	EXPECT_STREQ(s.String(), "slot=7");
}
