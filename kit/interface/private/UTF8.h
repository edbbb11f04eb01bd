#ifndef _UTF8_H
#define _UTF8_H

// Stepping through UTF-8 text by characters, so that an offset never lands inside a
// multi-byte character, and telling words from spaces and punctuation. Bytes that are not
// valid UTF-8 count as characters of their own. Private to the kit.

#include <SupportDefs.h>

namespace BPrivate {

inline bool
IsUTF8Continuation(char byte)
{
	return ((uint8)byte & 0xc0) == 0x80;
}

// The offset of the character after the one at `offset`.
inline int32
NextCharOffset(const char* text, int32 length, int32 offset)
{
	if (offset >= length)
		return length;
	offset++;
	for (int32 i = 0; i < 3 && offset < length && IsUTF8Continuation(text[offset]); i++)
		offset++;
	return offset;
}

// The offset of the character before the one at `offset`.
inline int32
PreviousCharOffset(const char* text, int32 offset)
{
	if (offset <= 0)
		return 0;
	offset--;
	for (int32 i = 0; i < 3 && offset > 0 && IsUTF8Continuation(text[offset]); i++)
		offset--;
	return offset;
}

// `offset` moved back to the start of the character it falls in.
inline int32
CharStart(const char* text, int32 length, int32 offset)
{
	if (offset <= 0)
		return 0;
	if (offset >= length)
		return length;
	int32 start = offset;
	for (int32 i = 0; i < 3 && start > 0 && IsUTF8Continuation(text[start]); i++)
		start--;
	// A stray continuation byte is a character of its own.
	if (start != offset && NextCharOffset(text, length, start) <= offset)
		return offset;
	return start;
}

// The number of bytes a character takes by its first byte.
inline int32
SequenceLength(char lead)
{
	uint8 c = (uint8)lead;
	if (c >= 0xf0 && c < 0xf8)
		return 4;
	if (c >= 0xe0 && c < 0xf0)
		return 3;
	if (c >= 0xc0 && c < 0xe0)
		return 2;
	return 1;
}

// How many of the first `length` bytes make whole characters: a character cut at the end
// is left out.
inline int32
WholeCharsLength(const char* text, int32 length)
{
	if (length <= 0)
		return 0;
	int32 start = length - 1;
	for (int32 i = 0; i < 3 && start > 0 && IsUTF8Continuation(text[start]); i++)
		start--;
	if (IsUTF8Continuation(text[start]))
		return length;
	return start + SequenceLength(text[start]) > length ? start : length;
}

enum char_class { CHAR_SPACE, CHAR_WORD, CHAR_PUNCTUATION };

inline char_class
ClassOf(char byte)
{
	uint8 c = (uint8)byte;
	if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
		return CHAR_SPACE;
	if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
		(c >= 'A' && c <= 'Z'))
		return CHAR_WORD;
	return CHAR_PUNCTUATION;
}

} // namespace BPrivate

#endif // _UTF8_H
