/*
 * Implements a byte string that owns its text; lengths and offsets count bytes, not characters.
 * Edits that change the length go through _Resize, which keeps the block, the length and the
 * closing NUL in step, or build a new string and take over its block by move assignment. The
 * SetTo, Append, Prepend, Insert and << variants narrow down to a few bounded calls, and these
 * copy the source first when it lies inside the string being changed. LockBuffer lends the block
 * out for direct writing, and the length is settled only by UnlockBuffer.
 */
#include <String.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

// The text lives in one heap block of Length() + 1 bytes, or nowhere for the empty
// string, so that an empty BString costs no allocation.

static int32
BoundedLength(const char* string, int32 maxLength)
{
	// The length up to the first NUL, but at most maxLength, so the source needs no NUL within
	// that range: "abc" gives 2 for a limit of 2 and 3 for a limit of 9. NULL counts as empty.
	if (string == NULL || maxLength <= 0)
		return 0;
	const void* end = memchr(string, 0, maxLength);
	return end != NULL ? (const char*)end - string : maxLength;
}

BString::BString() : fPrivateData(NULL), fLength(0)
{
}

BString::BString(const char* string) : fPrivateData(NULL), fLength(0)
{
	SetTo(string);
}

BString::BString(const char* string, int32 maxLength) : fPrivateData(NULL), fLength(0)
{
	SetTo(string, maxLength);
}

BString::BString(const BString& string) : fPrivateData(NULL), fLength(0)
{
	SetTo(string);
}

BString::BString(BString&& string) noexcept
	: fPrivateData(string.fPrivateData), fLength(string.fLength)
{
	// The source lets go of the block, or both destructors would free it.
	string.fPrivateData = NULL;
	string.fLength = 0;
}

BString::~BString()
{
	free(fPrivateData);
}

// Makes the text exactly length bytes long, keeping what fits of the old bytes. Bytes gained by
// growing are not initialized: the caller fills them. The block may move, so pointers into it are
// stale afterwards. When memory runs out it returns false and leaves text and length as they were.
bool
BString::_Resize(int32 length)
{
	if (length <= 0) {
		free(fPrivateData);
		fPrivateData = NULL;
		fLength = 0;
		return true;
	}
	char* data = (char*)realloc(fPrivateData, (size_t)length + 1);
	if (data == NULL)
		return false;
	fPrivateData = data;
	fLength = length;
	fPrivateData[length] = '\0';
	return true;
}

const char*
BString::String() const
{
	// Callers get a valid C string even when there is no block, so the comparing and searching
	// methods use this rather than the field.
	return fPrivateData != NULL ? fPrivateData : "";
}

int32
BString::Length() const
{
	return fLength;
}

int32
BString::CountChars() const
{
	// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a
	// character: the two bytes C3 A9 count as one.
	int32 count = 0;
	for (int32 i = 0; i < fLength; i++) {
		if ((fPrivateData[i] & 0xC0) != 0x80)
			count++;
	}
	return count;
}

BString&
BString::operator=(const BString& string)
{
	return SetTo(string);
}

BString&
BString::operator=(BString&& string) noexcept
{
	if (this != &string) {
		free(fPrivateData);
		fPrivateData = string.fPrivateData;
		fLength = string.fLength;
		string.fPrivateData = NULL;
		string.fLength = 0;
	}
	return *this;
}

BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}

BString&
BString::operator=(char c)
{
	return SetTo(c, 1);
}

BString&
BString::SetTo(const char* string)
{
	return SetTo(string, string != NULL ? (int32)strlen(string) : 0);
}

BString&
BString::SetTo(const char* string, int32 maxLength)
{
	int32 length = BoundedLength(string, maxLength);
	// _Resize may move, cut or free the block that string points into, so the part is copied out
	// first. Setting "hello" to its own String() + 2 gives "llo".
	if (string >= fPrivateData && fPrivateData != NULL && string < fPrivateData + fLength) {
		// Setting to a part of ourselves.
		BString copy(string, length);
		return *this = std::move(copy);
	}
	// For length 0 _Resize succeeds but leaves no block to copy into.
	if (_Resize(length) && length > 0)
		memcpy(fPrivateData, string, length);
	return *this;
}

BString&
BString::SetTo(const BString& string)
{
	if (&string != this)
		SetTo(string.String(), string.Length());
	return *this;
}

BString&
BString::SetTo(char c, int32 count)
{
	if (_Resize(count) && count > 0)
		memset(fPrivateData, c, count);
	return *this;
}

BString&
BString::operator+=(const BString& string)
{
	return Append(string);
}

BString&
BString::operator+=(const char* string)
{
	return Append(string);
}

BString&
BString::operator+=(char c)
{
	return Append(c, 1);
}

BString&
BString::Append(const BString& string)
{
	if (&string == this) {
		BString copy(string);
		return Append(copy.String(), copy.Length());
	}
	return Append(string.String(), string.Length());
}

BString&
BString::Append(const char* string)
{
	return Append(string, string != NULL ? (int32)strlen(string) : 0);
}

BString&
BString::Append(const char* string, int32 length)
{
	// Going through Insert brings its NUL bound and its handling of text from this same string.
	return Insert(string, length, fLength);
}

BString&
BString::Append(char c, int32 count)
{
	if (count <= 0)
		return *this;
	// _Resize changes fLength, so the old end, where the filling starts, is noted beforehand.
	int32 oldLength = fLength;
	if (_Resize(fLength + count))
		memset(fPrivateData + oldLength, c, count);
	return *this;
}

BString&
BString::Prepend(const char* string)
{
	return Insert(string, 0);
}

BString&
BString::Prepend(const BString& string)
{
	BString copy(string);
	return Insert(copy.String(), copy.Length(), 0);
}

BString&
BString::Insert(const char* string, int32 position)
{
	return Insert(string, string != NULL ? (int32)strlen(string) : 0, position);
}

// Position is a byte offset from 0 to Length(); outside that range nothing changes. Inserting "bc"
// into "ad" at 1 grows the block to four bytes, moves "d" to offset 3 and writes "bc" at 1.
BString&
BString::Insert(const char* string, int32 length, int32 position)
{
	length = BoundedLength(string, length);
	if (length == 0 || position < 0 || position > fLength)
		return *this;
	// Growing could move the block away from under string, and shifting the tail could overwrite
	// it.
	if (fPrivateData != NULL && string >= fPrivateData && string < fPrivateData + fLength) {
		BString copy(string, length);
		return Insert(copy.String(), copy.Length(), position);
	}
	int32 oldLength = fLength;
	if (!_Resize(fLength + length))
		return *this;
	// The tail must move before the gap is filled. Its old and new places can overlap, hence
	// memmove; _Resize has already put the NUL at the new end.
	memmove(fPrivateData + position + length, fPrivateData + position, oldLength - position);
	memcpy(fPrivateData + position, string, length);
	return *this;
}

// Only ever shortens: a newLength beyond the present length changes nothing, and a negative one
// empties the string. The unnamed argument has no effect.
BString&
BString::Truncate(int32 newLength, bool)
{
	if (newLength < 0)
		newLength = 0;
	if (newLength < fLength)
		_Resize(newLength);
	return *this;
}

BString&
BString::Remove(int32 from, int32 length)
{
	if (from < 0 || length <= 0 || from >= fLength)
		return *this;
	// Comparing with what is left after from avoids the sum from + length, which could overflow.
	// For "hello", from 3 with length 100 removes 2 bytes.
	length = min_c(length, fLength - from);
	// The tail closes the gap first, because _Resize then cuts bytes off the end.
	memmove(fPrivateData + from, fPrivateData + from + length, fLength - from - length);
	_Resize(fLength - length);
	return *this;
}

BString&
BString::RemoveFirst(const char* string)
{
	int32 at = FindFirst(string);
	if (at >= 0)
		Remove(at, strlen(string));
	return *this;
}

BString&
BString::RemoveAll(const char* string)
{
	// ReplaceAll ignores a NULL or empty pattern, so such a string removes nothing.
	return ReplaceAll(string, "");
}

BString&
BString::MakeEmpty()
{
	_Resize(0);
	return *this;
}

BString&
BString::CopyInto(BString& into, int32 fromOffset, int32 length) const
{
	// into is overwritten, so when it is this string the text is read from a copy.
	if (&into == this) {
		BString copy(*this);
		return copy.CopyInto(into, fromOffset, length);
	}
	if (fromOffset < 0 || fromOffset > fLength || length < 0) {
		into.MakeEmpty();
		return into;
	}
	into.SetTo(String() + fromOffset, min_c(length, fLength - fromOffset));
	return into;
}

void
BString::CopyInto(char* into, int32 fromOffset, int32 length) const
{
	if (into == NULL || fromOffset < 0 || fromOffset > fLength || length < 0)
		return;
	// Copies at most length bytes and adds no NUL; the caller provides the room and terminates the
	// text.
	memcpy(into, String() + fromOffset, min_c(length, fLength - fromOffset));
}

int
BString::Compare(const BString& string) const
{
	// Order is by byte value and ends at the first NUL, unlike operator== between two BStrings,
	// which compares the whole length.
	return strcmp(String(), string.String());
}

int
BString::Compare(const char* string) const
{
	return strcmp(String(), string != NULL ? string : "");
}

int
BString::Compare(const char* string, int32 length) const
{
	return strncmp(String(), string != NULL ? string : "", length);
}

int
BString::ICompare(const BString& string) const
{
	return strcasecmp(String(), string.String());
}

int
BString::ICompare(const char* string) const
{
	return strcasecmp(String(), string != NULL ? string : "");
}

bool
BString::operator==(const BString& string) const
{
	// Equal lengths are checked first, so memcmp cannot read past the shorter text.
	return fLength == string.fLength && memcmp(String(), string.String(), fLength) == 0;
}

bool
BString::operator!=(const BString& string) const
{
	return !(*this == string);
}

bool
BString::operator<(const BString& string) const
{
	return Compare(string) < 0;
}

bool
BString::operator<=(const BString& string) const
{
	return Compare(string) <= 0;
}

bool
BString::operator>(const BString& string) const
{
	return Compare(string) > 0;
}

bool
BString::operator>=(const BString& string) const
{
	return Compare(string) >= 0;
}

bool
BString::operator==(const char* string) const
{
	// NULL compares equal to the empty string, as Compare treats it as "".
	return Compare(string) == 0;
}

bool
BString::operator!=(const char* string) const
{
	return Compare(string) != 0;
}

int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	// An offset equal to the length is allowed: an empty pattern is found there. The result counts
	// from the start of the text, not from fromOffset.
	if (string == NULL || fromOffset < 0 || fromOffset > fLength)
		return B_ERROR;
	const char* found = strstr(String() + fromOffset, string);
	return found != NULL ? (int32)(found - String()) : (int32)B_ERROR;
}

int32
BString::FindFirst(char c, int32 fromOffset) const
{
	// This also turns away the empty string, whose fPrivateData is NULL.
	if (fromOffset < 0 || fromOffset >= fLength)
		return B_ERROR;
	const void* found = memchr(fPrivateData + fromOffset, c, fLength - fromOffset);
	return found != NULL ? (int32)((const char*)found - fPrivateData) : (int32)B_ERROR;
}

int32
BString::FindLast(const char* string) const
{
	if (string == NULL)
		return B_ERROR;
	int32 length = strlen(string);
	// Starts at the last place where the pattern fits: "ab" in "abcab" is first tried at 3 and
	// found. A pattern longer than the text makes the start negative, so the loop does not run.
	for (int32 i = fLength - length; i >= 0; i--) {
		if (memcmp(String() + i, string, length) == 0)
			return i;
	}
	return B_ERROR;
}

int32
BString::FindLast(char c) const
{
	for (int32 i = fLength - 1; i >= 0; i--) {
		if (fPrivateData[i] == c)
			return i;
	}
	return B_ERROR;
}

int32
BString::IFindFirst(const char* string, int32 fromOffset) const
{
	if (string == NULL || fromOffset < 0 || fromOffset > fLength)
		return B_ERROR;
	int32 length = strlen(string);
	// The bound keeps the whole pattern within the text, so a match never runs past the end.
	for (int32 i = fromOffset; i + length <= fLength; i++) {
		if (strncasecmp(String() + i, string, length) == 0)
			return i;
	}
	return B_ERROR;
}

bool
BString::StartsWith(const char* string) const
{
	if (string == NULL)
		return false;
	size_t length = strlen(string);
	// The length test comes first so that memcmp stays inside the text; an empty string is a
	// prefix of any text.
	return length <= (size_t)fLength && memcmp(String(), string, length) == 0;
}

bool
BString::EndsWith(const char* string) const
{
	if (string == NULL)
		return false;
	size_t length = strlen(string);
	return length <= (size_t)fLength && memcmp(String() + fLength - length, string, length) == 0;
}

BString&
BString::ReplaceFirst(const char* pattern, const char* replacement)
{
	if (pattern == NULL || *pattern == '\0' || replacement == NULL)
		return *this;
	int32 at = FindFirst(pattern);
	if (at >= 0) {
		Remove(at, strlen(pattern));
		Insert(replacement, at);
	}
	return *this;
}

BString&
BString::ReplaceAll(const char* pattern, const char* replacement, int32 fromOffset)
{
	// An empty pattern would be found at the same place again and again, and the loop below would
	// not advance.
	if (pattern == NULL || *pattern == '\0' || replacement == NULL || fromOffset < 0 ||
		fromOffset > fLength)
		return *this;
	int32 patternLength = strlen(pattern);
	// The bytes before fromOffset are taken over unchanged.
	BString result(String(), fromOffset);
	int32 at = fromOffset;
	while (true) {
		// The search runs over the old text, not the result, so replacements are not searched
		// again: replacing "a" by "aa" in "aa" gives "aaaa" and ends.
		int32 found = FindFirst(pattern, at);
		if (found < 0)
			break;
		result.Append(String() + at, found - at);
		result.Append(replacement);
		// Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
		at = found + patternLength;
	}
	result.Append(String() + at, fLength - at);
	// This string is untouched until here, so pattern and replacement may point into it.
	return *this = std::move(result);
}

BString&
BString::ReplaceAll(char c, char with)
{
	for (int32 i = 0; i < fLength; i++) {
		if (fPrivateData[i] == c)
			fPrivateData[i] = with;
	}
	return *this;
}

BString&
BString::ToLower()
{
	// The cast matters: tolower is defined only for unsigned char values and EOF, and a char may
	// be negative. Each byte is converted by itself.
	for (int32 i = 0; i < fLength; i++)
		fPrivateData[i] = tolower((unsigned char)fPrivateData[i]);
	return *this;
}

BString&
BString::ToUpper()
{
	for (int32 i = 0; i < fLength; i++)
		fPrivateData[i] = toupper((unsigned char)fPrivateData[i]);
	return *this;
}

BString&
BString::Trim()
{
	int32 start = 0;
	while (start < fLength && isspace((unsigned char)fPrivateData[start]))
		start++;
	int32 end = fLength;
	// Stopping at start makes a text of nothing but white space come out empty.
	while (end > start && isspace((unsigned char)fPrivateData[end - 1]))
		end--;
	BString trimmed(String() + start, end - start);
	return *this = std::move(trimmed);
}

char
BString::operator[](int32 index) const
{
	return ByteAt(index);
}

char
BString::ByteAt(int32 index) const
{
	// Any index outside the text, negative ones included, gives NUL, so a loop can look one past
	// the end.
	return index >= 0 && index < fLength ? fPrivateData[index] : '\0';
}

// Gives room for at least maxLength bytes and a NUL, with Length() still the old one. UnlockBuffer
// must follow before the string is used otherwise. Returns NULL when memory runs out, with the old
// text kept.
char*
BString::LockBuffer(int32 maxLength)
{
	// The buffer keeps the old text; bytes beyond it start out as NULs.
	int32 capacity = max_c(maxLength, fLength);
	char* data = (char*)realloc(fPrivateData, (size_t)capacity + 1);
	if (data == NULL)
		return NULL;
	fPrivateData = data;
	// The zeroed rest lets UnlockBuffer measure the text when the writer adds no NUL of its own.
	memset(data + fLength, 0, (size_t)(capacity - fLength) + 1);
	return data;
}

BString&
BString::UnlockBuffer(int32 length)
{
	// There is no block when LockBuffer failed on an empty string.
	if (fPrivateData == NULL)
		return *this;
	// A negative length means the text ends at its first NUL. A given length must lie within the
	// room asked for.
	if (length < 0)
		length = strlen(fPrivateData);
	_Resize(length);
	return *this;
}

BString&
BString::operator<<(const char* string)
{
	return Append(string);
}

BString&
BString::operator<<(const BString& string)
{
	return Append(string);
}

BString&
BString::operator<<(char c)
{
	return Append(c, 1);
}

BString&
BString::operator<<(int value)
{
	return *this << (long long)value;
}

BString&
BString::operator<<(unsigned int value)
{
	return *this << (unsigned long long)value;
}

BString&
BString::operator<<(long value)
{
	return *this << (long long)value;
}

BString&
BString::operator<<(unsigned long value)
{
	return *this << (unsigned long long)value;
}

BString&
BString::operator<<(long long value)
{
	// The longest value, -9223372036854775808, takes 20 characters and a NUL.
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%lld", value);
	return Append(buffer);
}

BString&
BString::operator<<(unsigned long long value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%llu", value);
	return Append(buffer);
}

BString&
BString::operator<<(float value)
{
	return *this << (double)value;
}

BString&
BString::operator<<(double value)
{
	char buffer[64];
	// Always two decimals: 2 becomes "2.00" and 3.14159 becomes "3.14".
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	return Append(buffer);
}

BString&
BString::SetToFormat(const char* format, ...)
{
	va_list args;
	// Formats twice: once without output to learn the length, then into the block. The first pass
	// uses up its argument list, so it works on a copy. Arguments must not point into this string,
	// as _Resize comes between the passes.
	va_start(args, format);
	va_list copy;
	va_copy(copy, args);
	int length = vsnprintf(NULL, 0, format, copy);
	va_end(copy);
	// A negative length reports a formatting error, and the old text stays.
	if (length >= 0 && _Resize(length) && length > 0)
		vsnprintf(fPrivateData, (size_t)length + 1, format, args);
	va_end(args);
	return *this;
}

bool
operator==(const char* a, const BString& b)
{
	return b == a;
}

bool
operator!=(const char* a, const BString& b)
{
	return b != a;
}

int
Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}

int
ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}
