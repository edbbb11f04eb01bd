/*
 * Declares a string that owns its bytes and keeps their count beside them, so callers can join,
 * cut, search and format text without managing memory. Editing calls return a BString reference,
 * which lets them be chained, while queries are const. Direct writing goes through a pair of
 * calls: LockBuffer hands out the bytes, then UnlockBuffer records how many of them count.
 */
#ifndef _B_STRING_H
#define _B_STRING_H

// An owned, NUL-terminated byte string. Lengths and offsets are in bytes; the text is
// UTF-8 but BString does not interpret it, except where a method says so.

#include <SupportDefs.h>

class BString {
public:
	BString();
	// Not explicit, so a plain C string converts wherever a const BString& is expected, at the
	// price of a temporary.
	BString(const char* string);
	BString(const char* string, int32 maxLength);
	BString(const BString& string);
	// Being noexcept lets std::vector move its strings when it grows instead of copying them.
	BString(BString&& string) noexcept;
	~BString();

	// An empty string must still give readable text here, although its fPrivateData is NULL:
	// QVR::GetLIDByName hands the result for unnamed slots straight to strcmp.
	const char* String() const;
	int32 Length() const;
	// Differs from Length() beyond ASCII: "é" is one character but two bytes.
	int32 CountChars() const; // UTF-8 characters

	BString& operator=(const BString& string);
	BString& operator=(BString&& string) noexcept;
	BString& operator=(const char* string);
	BString& operator=(char c);

	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);
	BString& SetTo(const BString& string);
	BString& SetTo(char c, int32 count);

	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);

	BString& Append(const BString& string);
	BString& Append(const char* string);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);
	BString& Prepend(const char* string);
	BString& Prepend(const BString& string);
	BString& Insert(const char* string, int32 position);
	BString& Insert(const char* string, int32 length, int32 position);

	// Counts bytes, so a cut can split a character: "é" truncated to 1 keeps only its first byte.
	BString& Truncate(int32 newLength, bool lazy = true);
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const char* string);
	BString& RemoveAll(const char* string);
	BString& MakeEmpty();

	BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;
	// No capacity is passed, so the caller must provide room for length bytes.
	void CopyInto(char* into, int32 fromOffset, int32 length) const;

	int Compare(const BString& string) const;
	int Compare(const char* string) const;
	int Compare(const char* string, int32 length) const;
	int ICompare(const BString& string) const;
	int ICompare(const char* string) const;

	bool operator==(const BString& string) const;
	bool operator!=(const BString& string) const;
	bool operator<(const BString& string) const;
	bool operator<=(const BString& string) const;
	bool operator>(const BString& string) const;
	bool operator>=(const BString& string) const;
	bool operator==(const char* string) const;
	bool operator!=(const char* string) const;

	// -1 (B_ERROR) when not found.
	int32 FindFirst(const char* string, int32 fromOffset = 0) const;
	// A match at the start gives 0, so compare the result with 0 instead of testing its truth.
	int32 FindFirst(char c, int32 fromOffset = 0) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(char c) const;
	int32 IFindFirst(const char* string, int32 fromOffset = 0) const;

	bool StartsWith(const char* string) const;
	bool EndsWith(const char* string) const;

	BString& ReplaceFirst(const char* pattern, const char* replacement);
	BString& ReplaceAll(const char* pattern, const char* replacement, int32 fromOffset = 0);
	BString& ReplaceAll(char c, char with);

	BString& ToLower();
	BString& ToUpper();
	BString& Trim();

	// Returns a copy of the byte, so nothing can be assigned through it.
	char operator[](int32 index) const;
	char ByteAt(int32 index) const;

	// Direct access: LockBuffer(maxLength) returns a writable buffer of at least
	// maxLength + 1 bytes; UnlockBuffer(length) sets the length (-1: up to the first NUL).
	char* LockBuffer(int32 maxLength);
	// With -1 the buffer must contain a NUL: "abc" and its NUL give length 3. Pass the length when
	// the bytes may include an earlier NUL.
	BString& UnlockBuffer(int32 length = -1);

	BString& operator<<(const char* string);
	BString& operator<<(const BString& string);
	BString& operator<<(char c);
	// int8 and uint8 values promote to int and land here, not in the char overload.
	BString& operator<<(int value);
	BString& operator<<(unsigned int value);
	BString& operator<<(long value);
	BString& operator<<(unsigned long value);
	BString& operator<<(long long value);
	BString& operator<<(unsigned long long value);
	BString& operator<<(float value);
	BString& operator<<(double value);

	// The format is argument 2 because the hidden this is argument 1. For %s pass String(), not
	// the BString.
	BString& SetToFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
	bool _Resize(int32 length);

	char* fPrivateData; // NULL for the empty string
	// Leaves out the closing NUL, so the bytes take fLength + 1.
	int32 fLength;
};

// Lets the C string stand on the left, where a member operator would need a BString.
bool operator==(const char* a, const BString& b);
bool operator!=(const char* a, const BString& b);

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);

#endif // _B_STRING_H
