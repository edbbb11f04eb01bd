#include "CaseFold.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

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

// #pragma mark - collation

namespace {

// The process's collator, made once for the locale in force; every thread compares with
// a clone of its own, since a collator keeps state while it works.
std::mutex sCollatorLock;
UCollator* sCollator = NULL;
std::string sLocale;
bool sLocaleSet = false;
std::atomic<uint32> sGeneration{1};

std::string
EnvironmentLocale()
{
	for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
		const char* value = getenv(name);
		if (value != NULL && value[0] != '\0')
			return value;
	}
	return "";
}

// "de_DE.UTF-8@euro" is "de_DE@euro" to ICU; "C" and "POSIX" are the root order.
std::string
IcuLocale(const std::string& posix)
{
	if (posix.empty() || posix == "C" || posix == "POSIX" || posix.compare(0, 2, "C.") == 0)
		return "";
	char canonical[ULOC_FULLNAME_CAPACITY];
	UErrorCode error = U_ZERO_ERROR;
	uloc_canonicalize(posix.c_str(), canonical, sizeof(canonical), &error);
	if (U_FAILURE(error))
		return "";
	return canonical;
}

// With sCollatorLock held.
UCollator*
ProcessCollator()
{
	if (sCollator != NULL)
		return sCollator;
	if (!sLocaleSet)
		sLocale = IcuLocale(EnvironmentLocale());
	UErrorCode error = U_ZERO_ERROR;
	sCollator = ucol_open(sLocale.c_str(), &error);
	if (U_FAILURE(error) || sCollator == NULL) {
		error = U_ZERO_ERROR;
		sCollator = ucol_open("", &error);
	}
	// Secondary strength: case does not count, accents do, after the letters.
	if (sCollator != NULL)
		ucol_setStrength(sCollator, UCOL_SECONDARY);
	return sCollator;
}

struct ThreadCollator {
	UCollator* collator = NULL;
	uint32 generation = 0;
	std::vector<UChar> buffer;
	std::vector<uint8_t> key;

	~ThreadCollator()
	{
		if (collator != NULL)
			ucol_close(collator);
	}
};

thread_local ThreadCollator tCollator;

UCollator*
CurrentCollator()
{
	uint32 generation = sGeneration.load();
	if (tCollator.collator != NULL && tCollator.generation == generation)
		return tCollator.collator;
	if (tCollator.collator != NULL)
		ucol_close(tCollator.collator);
	tCollator.collator = NULL;
	std::lock_guard<std::mutex> lock(sCollatorLock);
	UCollator* shared = ProcessCollator();
	if (shared != NULL) {
		UErrorCode error = U_ZERO_ERROR;
		tCollator.collator = ucol_clone(shared, &error);
		if (U_FAILURE(error))
			tCollator.collator = NULL;
	}
	tCollator.generation = sGeneration.load();
	return tCollator.collator;
}

// The text in UTF-16, each byte that is not valid UTF-8 as U+FFFD.
const UChar*
ToUTF16(const char* text, int32_t* length)
{
	int32_t bytes = (int32_t)strlen(text);
	std::vector<UChar>& buffer = tCollator.buffer;
	if (buffer.size() < (size_t)bytes + 1)
		buffer.resize((size_t)bytes + 1);
	UErrorCode error = U_ZERO_ERROR;
	u_strFromUTF8WithSub(buffer.data(), (int32_t)buffer.size(), length, text, bytes, 0xfffd, NULL,
						 &error);
	if (U_FAILURE(error))
		*length = 0;
	return buffer.data();
}

// Without a collator (ICU without its data) the texts compare as folded characters.
int
CompareFolded(const uint8* left, const uint8* right)
{
	while (true) {
		if (*left == 0 || *right == 0)
			return (int)(*left != 0) - (int)(*right != 0);
		uint32 foldedLeft = fold_case(NextCharacter(left));
		uint32 foldedRight = fold_case(NextCharacter(right));
		if (foldedLeft != foldedRight)
			return foldedLeft < foldedRight ? -1 : 1;
	}
}

} // namespace

int
compare_without_case(const char* a, const char* b)
{
	const char* left = a != NULL ? a : "";
	const char* right = b != NULL ? b : "";
	UCollator* collator = CurrentCollator();
	if (collator == NULL)
		return CompareFolded((const uint8*)left, (const uint8*)right);
	UErrorCode error = U_ZERO_ERROR;
	UCollationResult result = ucol_strcollUTF8(collator, left, -1, right, -1, &error);
	if (U_FAILURE(error))
		return CompareFolded((const uint8*)left, (const uint8*)right);
	return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

void
append_sort_key(const char* text, std::string* key)
{
	const char* source = text != NULL ? text : "";
	UCollator* collator = CurrentCollator();
	if (collator == NULL) {
		// Folded characters, which compare as CompareFolded compares.
		for (const uint8* next = (const uint8*)source; *next != 0;) {
			uint32 c = fold_case(NextCharacter(next));
			for (int shift = 24; shift >= 0; shift -= 8)
				key->push_back((char)((c >> shift) & 0xff));
		}
		return;
	}
	int32_t length = 0;
	const UChar* utf16 = ToUTF16(source, &length);
	std::vector<uint8_t>& buffer = tCollator.key;
	if (buffer.size() < 64)
		buffer.resize(64);
	int32_t size = ucol_getSortKey(collator, utf16, length, buffer.data(), (int32_t)buffer.size());
	if ((size_t)size > buffer.size()) {
		buffer.resize((size_t)size);
		size = ucol_getSortKey(collator, utf16, length, buffer.data(), (int32_t)buffer.size());
	}
	// Without the key's closing zero byte, so that a key that is the start of another sorts
	// first, as its text does.
	if (size > 0)
		key->append((const char*)buffer.data(), (size_t)size - 1);
}

std::string
collation_locale()
{
	std::lock_guard<std::mutex> lock(sCollatorLock);
	return sLocaleSet ? sLocale : IcuLocale(EnvironmentLocale());
}

void
set_collation_locale(const char* locale)
{
	std::lock_guard<std::mutex> lock(sCollatorLock);
	if (sCollator != NULL)
		ucol_close(sCollator);
	sCollator = NULL;
	sLocaleSet = locale != NULL;
	sLocale = locale != NULL ? IcuLocale(locale) : "";
	sGeneration.fetch_add(1);
}

} // namespace BPrivate
