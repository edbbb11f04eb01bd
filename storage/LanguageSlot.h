#ifndef _LANGUAGE_SLOT_H
#define _LANGUAGE_SLOT_H

// The language slot as the window's slot field holds it: decimal text that the user may
// have typed anything into, and the resource ID it selects. Slots 0 to 49 are the ones
// an application searches; nothing here restricts the value to them.

#include <SupportDefs.h>

// The text read as a decimal number: leading white space skipped, an optional sign, then
// the digits up to the first other character. Text that does not begin with a number
// reads as 0; a number beyond the 32-bit range reads as the nearest end of that range
// (2147483647 or -2147483648), however many digits it has.
int32 ParseLanguageSlot(const char* text);

// Whether an application looks for a language in the slot: 0 to LANGUAGE_SLOT_COUNT - 1.
// A language saved in any other slot is written all the same, and never found.
bool IsSearchedLanguageSlot(int32 slot);

// The ID of the language resource of a slot, LANGUAGE_ID_BASE + slot, computed in 32-bit
// two's complement: a slot so large that the sum leaves the range wraps around instead of
// overflowing.
int32 LanguageResourceID(int32 slot);

#endif // _LANGUAGE_SLOT_H
