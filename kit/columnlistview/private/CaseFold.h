#ifndef _CASE_FOLD_H
#define _CASE_FOLD_H

// Comparing UTF-8 texts without regard to case, as a list sorts its string columns: each
// character is folded to lower case (the Latin, Greek and Cyrillic letters, which are the
// ones with case in the texts such lists hold), then the texts compare by character.
// Bytes that are not valid UTF-8 compare by their value.

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Less than, equal to or greater than 0, as `a` sorts before, with or after `b`.
int compare_without_case(const char* a, const char* b);

// The lower-case form of one character.
uint32 fold_case(uint32 character);

// Appends a key for the text whose bytes compare (as memcmp does, the shorter first when
// one is the start of the other) as compare_without_case compares the text: the folded
// characters in UTF-8, and each byte that is not valid UTF-8 as 0xf8 and the byte, which
// sorts after every character. A list that sorts many rows makes each key once.
void append_sort_key(const char* text, std::string* key);

} // namespace BPrivate

#endif // _CASE_FOLD_H
