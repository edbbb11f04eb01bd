#ifndef _TEXT_BOUNDARIES_H
#define _TEXT_BOUNDARIES_H

// Where the insertion point may stand in UTF-8 text, and where its words begin and end,
// for every script: grapheme clusters (a letter with its combining marks, an emoji with
// its modifiers and joiners, a Thai or Devanagari syllable stay whole) and the script's
// word boundaries (Thai, Chinese and Japanese words by ICU's dictionaries), both by ICU's
// boundary analysis. Offsets are in bytes; bytes that are not valid UTF-8 count as
// characters of their own. Private to the kit.

#include <SupportDefs.h>

namespace BPrivate {

// The start of the grapheme cluster after the one at `offset`; `length` at the end.
int32 NextGraphemeOffset(const char* text, int32 length, int32 offset);
// The start of the grapheme cluster before `offset`; 0 at the start.
int32 PreviousGraphemeOffset(const char* text, int32 length, int32 offset);
// `offset` moved back to the start of the grapheme cluster it falls in.
int32 GraphemeStart(const char* text, int32 length, int32 offset);

// The word, run of blanks or punctuation sign that holds `offset` (the last one at the
// end of the text), as a double click selects it. A line feed is a piece of its own.
void WordAround(const char* text, int32 length, int32 offset, int32* start, int32* end);
// Where a move by one word forwards ends: after the piece at `offset` and the blanks
// that follow it.
int32 NextWordOffset(const char* text, int32 length, int32 offset);
// Where a move by one word backwards ends: the start of the piece before the blanks that
// stand before `offset`.
int32 PreviousWordOffset(const char* text, int32 length, int32 offset);

} // namespace BPrivate

#endif // _TEXT_BOUNDARIES_H
