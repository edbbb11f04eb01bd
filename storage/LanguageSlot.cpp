#include "LanguageSlot.h"

#include <LanguageDefs.h>

#include <cctype>
#include <cstdint>

int32
ParseLanguageSlot(const char* text)
{
	if (text == NULL)
		return 0;
	const unsigned char* p = (const unsigned char*)text;
	while (isspace(*p))
		p++;
	bool negative = false;
	if (*p == '+' || *p == '-') {
		negative = *p == '-';
		p++;
	}
	// Accumulate in 64 bits and stop growing once past the 32-bit range: further digits
	// cannot bring the value back.
	const int64 limit = negative ? -(int64)INT32_MIN : (int64)INT32_MAX;
	int64 value = 0;
	for (; isdigit(*p); p++) {
		if (value <= limit)
			value = value * 10 + (*p - '0');
	}
	if (value > limit)
		value = limit;
	return (int32)(negative ? -value : value);
}

int32
LanguageResourceID(int32 slot)
{
	return (int32)((uint32)LANGUAGE_ID_BASE + (uint32)slot);
}

bool
IsSearchedLanguageSlot(int32 slot)
{
	return slot >= 0 && slot < LANGUAGE_SLOT_COUNT;
}
