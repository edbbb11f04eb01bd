#include "CaseFold.h"

namespace BPrivate {

namespace {

// Marks a byte that does not start a valid UTF-8 sequence; such bytes sort after every
// character, by their value.
const uint32 kInvalidByte = 0x80000000u;

// The next character of a UTF-8 text, advancing `text` past it.
uint32
NextCharacter(const uint8*& text)
{
	uint8 first = text[0];
	if (first < 0x80) {
		text++;
		return first;
	}
	int32 length;
	uint32 character;
	uint32 lowest;
	if ((first & 0xe0) == 0xc0) {
		length = 2;
		character = first & 0x1f;
		lowest = 0x80;
	} else if ((first & 0xf0) == 0xe0) {
		length = 3;
		character = first & 0x0f;
		lowest = 0x800;
	} else if ((first & 0xf8) == 0xf0) {
		length = 4;
		character = first & 0x07;
		lowest = 0x10000;
	} else {
		text++;
		return kInvalidByte | first;
	}
	for (int32 i = 1; i < length; i++) {
		if ((text[i] & 0xc0) != 0x80) {
			text++;
			return kInvalidByte | first;
		}
		character = (character << 6) | (text[i] & 0x3f);
	}
	if (character < lowest || character > 0x10ffff ||
		(character >= 0xd800 && character <= 0xdfff)) {
		text++;
		return kInvalidByte | first;
	}
	text += length;
	return character;
}

bool
InRange(uint32 character, uint32 first, uint32 last)
{
	return character >= first && character <= last;
}

// In a range where upper and lower case alternate, the upper-case letters are the ones
// with the given parity.
uint32
FoldPair(uint32 character, uint32 upperParity)
{
	return (character & 1) == upperParity ? character + 1 : character;
}

} // namespace

uint32
fold_case(uint32 c)
{
	if (c < 0x80)
		return c >= 'A' && c <= 'Z' ? c + 32 : c;
	if (c < 0x100)
		return InRange(c, 0xc0, 0xde) && c != 0xd7 ? c + 32 : c;
	if (c < 0x180) {
		if (InRange(c, 0x100, 0x12f) || InRange(c, 0x132, 0x137) || InRange(c, 0x14a, 0x177))
			return FoldPair(c, 0);
		if (InRange(c, 0x139, 0x148) || InRange(c, 0x179, 0x17e))
			return FoldPair(c, 1);
		if (c == 0x130)
			return 'i';
		if (c == 0x178)
			return 0xff;
		return c;
	}
	if (c < 0x400) {
		if (InRange(c, 0x391, 0x3a9) && c != 0x3a2)
			return c + 32;
		if (c == 0x386)
			return 0x3ac;
		if (InRange(c, 0x388, 0x38a))
			return c + 37;
		if (c == 0x38c)
			return 0x3cc;
		if (InRange(c, 0x38e, 0x38f))
			return c + 63;
		return c;
	}
	if (c < 0x530) {
		if (InRange(c, 0x410, 0x42f))
			return c + 32;
		if (InRange(c, 0x400, 0x40f))
			return c + 80;
		if (InRange(c, 0x460, 0x481) || InRange(c, 0x48a, 0x4bf) || InRange(c, 0x4d0, 0x52f))
			return FoldPair(c, 0);
		if (InRange(c, 0x4c1, 0x4ce))
			return FoldPair(c, 1);
		if (c == 0x4c0)
			return 0x4cf;
		return c;
	}
	if (InRange(c, 0x531, 0x556))
		return c + 48;
	if (InRange(c, 0x1e00, 0x1e95) || InRange(c, 0x1ea0, 0x1eff))
		return FoldPair(c, 0);
	if (c == 0x1e9e)
		return 0xdf;
	if (InRange(c, 0xff21, 0xff3a))
		return c + 32;
	return c;
}

int
compare_without_case(const char* a, const char* b)
{
	const uint8* left = (const uint8*)(a != NULL ? a : "");
	const uint8* right = (const uint8*)(b != NULL ? b : "");
	while (true) {
		uint8 l = *left;
		uint8 r = *right;
		if (l < 0x80 && r < 0x80) {
			// The common case: two ASCII characters, or the end of either text.
			if (l == 0 || r == 0)
				return (int)l - (int)r;
			uint8 foldedLeft = l >= 'A' && l <= 'Z' ? l + 32 : l;
			uint8 foldedRight = r >= 'A' && r <= 'Z' ? r + 32 : r;
			if (foldedLeft != foldedRight)
				return (int)foldedLeft - (int)foldedRight;
			left++;
			right++;
			continue;
		}
		if (l == 0)
			return -1;
		if (r == 0)
			return 1;
		uint32 foldedLeft = fold_case(NextCharacter(left));
		uint32 foldedRight = fold_case(NextCharacter(right));
		if (foldedLeft != foldedRight)
			return foldedLeft < foldedRight ? -1 : 1;
	}
}

void
append_sort_key(const char* text, std::string* key)
{
	const uint8* next = (const uint8*)(text != NULL ? text : "");
	while (*next != 0) {
		if (*next < 0x80) {
			uint8 c = *next++;
			key->push_back((char)(c >= 'A' && c <= 'Z' ? c + 32 : c));
			continue;
		}
		uint32 c = NextCharacter(next);
		if ((c & kInvalidByte) != 0) {
			key->push_back((char)0xf8);
			key->push_back((char)(c & 0xff));
			continue;
		}
		c = fold_case(c);
		if (c < 0x80) {
			key->push_back((char)c);
		} else if (c < 0x800) {
			key->push_back((char)(0xc0 | (c >> 6)));
			key->push_back((char)(0x80 | (c & 0x3f)));
		} else if (c < 0x10000) {
			key->push_back((char)(0xe0 | (c >> 12)));
			key->push_back((char)(0x80 | ((c >> 6) & 0x3f)));
			key->push_back((char)(0x80 | (c & 0x3f)));
		} else {
			key->push_back((char)(0xf0 | (c >> 18)));
			key->push_back((char)(0x80 | ((c >> 12) & 0x3f)));
			key->push_back((char)(0x80 | ((c >> 6) & 0x3f)));
			key->push_back((char)(0x80 | (c & 0x3f)));
		}
	}
}

} // namespace BPrivate
