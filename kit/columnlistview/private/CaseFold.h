#ifndef _CASE_FOLD_H
#define _CASE_FOLD_H

// Comparing UTF-8 texts without regard to case, as a list sorts its string columns: in the
// collation order of the user's language (ICU's collator for the locale that LC_ALL,
// LC_COLLATE or LANG names, the first that is set), with letters that differ only in case
// equal and accents counting after the letters themselves, so that "\xC3\x89dition" sorts
// beside "Edition". Bytes that are not valid UTF-8 compare as U+FFFD, after the letters.

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Less than, equal to or greater than 0, as `a` sorts before, with or after `b`.
int compare_without_case(const char* a, const char* b);

// The lower-case form of one character.
uint32 fold_case(uint32 character);

// Appends a key for the text whose bytes compare (as memcmp does, the shorter first when
// one is the start of the other) as compare_without_case compares the text: the
// collator's sort key. A list that sorts many rows makes each key once.
void append_sort_key(const char* text, std::string* key);

// The locale the texts are collated for, as ICU names it ("de_DE"; "" for the root
// order, which "C" and "POSIX" get).
std::string collation_locale();

// Collates for `locale` from now on, in every thread; NULL goes back to the environment's.
// For tests, which compare the orders of several languages in one process.
void set_collation_locale(const char* locale);

} // namespace BPrivate

#endif // _CASE_FOLD_H
