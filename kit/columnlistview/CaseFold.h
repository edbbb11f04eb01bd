#ifndef _CASE_FOLD_H
#define _CASE_FOLD_H

// Comparing UTF-8 texts without regard to case, as a list sorts its string columns: each
// character is folded to lower case (the Latin, Greek and Cyrillic letters, which are the
// ones with case in the texts such lists hold), then the texts compare by character.
// Bytes that are not valid UTF-8 compare by their value.

#include <SupportDefs.h>

namespace BPrivate {

// Less than, equal to or greater than 0, as `a` sorts before, with or after `b`.
int compare_without_case(const char* a, const char* b);

// The lower-case form of one character.
uint32 fold_case(uint32 character);

} // namespace BPrivate

#endif // _CASE_FOLD_H
