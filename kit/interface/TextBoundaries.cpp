/*
 * Finds character and word boundaries in UTF-8 text with ICU, taking and returning byte offsets.
 * Each call limits its offset to the text, points one of the thread's iterators at the bytes and
 * asks for the boundary on either side. Without a usable iterator the functions fall back on the
 * plain UTF-8 steps of UTF8.h. The word functions build on WordAround() and the grapheme ones.
 */
#include "TextBoundaries.h"

#include "UTF8.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace BPrivate {

namespace {

// Each thread keeps its own iterators: they hold the position of their last answer.
struct ThreadIterators {
	std::unique_ptr<icu::BreakIterator> characters;
	std::unique_ptr<icu::BreakIterator> words;
	bool made = false;
};

thread_local ThreadIterators tIterators;

// The iterator set to the text, or NULL when ICU has no boundary data.
icu::BreakIterator*
IteratorFor(bool words, const char* text, int32 length, UText* utext)
{
	// Creation is tried once per thread; an iterator that failed stays NULL and is not tried
	// again.
	if (!tIterators.made) {
		UErrorCode error = U_ZERO_ERROR;
		tIterators.characters.reset(
			icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
		if (U_FAILURE(error))
			tIterators.characters.reset();
		error = U_ZERO_ERROR;
		tIterators.words.reset(
			icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), error));
		if (U_FAILURE(error))
			tIterators.words.reset();
		tIterators.made = true;
	}
	icu::BreakIterator* iterator = words ? tIterators.words.get() : tIterators.characters.get();
	if (iterator == NULL)
		return NULL;
	UErrorCode error = U_ZERO_ERROR;
	utext_openUTF8(utext, text, length, &error);
	if (U_FAILURE(error))
		return NULL;
	// The iterator reads the caller's bytes through the UText, so text and handle must outlive the
	// questions put to it.
	iterator->setText(utext, error);
	return U_SUCCESS(error) ? iterator : NULL;
}

// The text for ICU: a UText over the bytes, closed when it goes.
class TextHandle {
public:
	TextHandle() : fText(UTEXT_INITIALIZER) {}
	~TextHandle() { utext_close(&fText); }
	UText* Get() { return &fText; }

private:
	UText fText;
};

int32
Clamp(int32 offset, int32 length)
{
	return offset < 0 ? 0 : (offset > length ? length : offset);
}

bool
IsBlank(char c)
{
	return c == ' ' || c == '\t';
}

} // namespace

int32
NextGraphemeOffset(const char* text, int32 length, int32 offset)
{
	offset = Clamp(offset, length);
	if (offset >= length)
		return length;
	TextHandle handle;
	icu::BreakIterator* iterator = IteratorFor(false, text, length, handle.Get());
	if (iterator == NULL)
		return NextCharOffset(text, length, offset);
	// Gives the first boundary strictly after the offset. For an "e" followed by a two byte
	// combining accent, 0 leads to 3.
	int32 next = iterator->following(offset);
	return next == icu::BreakIterator::DONE ? length : next;
}

int32
PreviousGraphemeOffset(const char* text, int32 length, int32 offset)
{
	offset = Clamp(offset, length);
	if (offset <= 0)
		return 0;
	TextHandle handle;
	icu::BreakIterator* iterator = IteratorFor(false, text, length, handle.Get());
	if (iterator == NULL)
		return PreviousCharOffset(text, offset);
	int32 previous = iterator->preceding(offset);
	return previous == icu::BreakIterator::DONE ? 0 : previous;
}

int32
GraphemeStart(const char* text, int32 length, int32 offset)
{
	// Both ends of the text count as boundaries and need no iterator.
	offset = Clamp(offset, length);
	if (offset <= 0 || offset >= length)
		return offset;
	// ICU takes an offset inside a character for the character's start.
	offset = CharStart(text, length, offset);
	TextHandle handle;
	icu::BreakIterator* iterator = IteratorFor(false, text, length, handle.Get());
	if (iterator == NULL)
		return offset;
	if (iterator->isBoundary(offset))
		return offset;
	int32 start = iterator->preceding(offset);
	return start == icu::BreakIterator::DONE ? 0 : start;
}

void
WordAround(const char* text, int32 length, int32 offset, int32* start, int32* end)
{
	offset = Clamp(offset, length);
	*start = *end = offset;
	if (length == 0)
		return;
	// At the end of the text the last character's word is meant.
	if (offset >= length)
		offset = PreviousGraphemeOffset(text, length, length);
	offset = CharStart(text, length, offset);
	TextHandle handle;
	icu::BreakIterator* iterator = IteratorFor(true, text, length, handle.Get());
	if (iterator == NULL) {
		*start = CharStart(text, length, offset);
		*end = NextCharOffset(text, length, offset);
		return;
	}
	// Looking forward first, then back from there, also works when the offset is itself a
	// boundary: in "one two", offset 4 gives 7, then 4.
	int32 after = iterator->following(offset);
	if (after == icu::BreakIterator::DONE)
		after = length;
	int32 before = iterator->preceding(after);
	if (before == icu::BreakIterator::DONE)
		before = 0;
	*start = before;
	*end = after;
}

int32
NextWordOffset(const char* text, int32 length, int32 offset)
{
	offset = Clamp(offset, length);
	if (offset >= length)
		return length;
	int32 start;
	int32 end;
	WordAround(text, length, offset, &start, &end);
	// Goes on to the next word's start: in "one  two", offset 1 finds the end at 3 and moves to 5.
	while (end < length && IsBlank(text[end]))
		end++;
	return end;
}

int32
PreviousWordOffset(const char* text, int32 length, int32 offset)
{
	offset = Clamp(offset, length);
	// Blanks before the offset are skipped first. In "one two  ", 9 goes back to 7, the character
	// before that starts at 6, and its word at 4.
	while (offset > 0 && IsBlank(text[offset - 1]))
		offset--;
	if (offset <= 0)
		return 0;
	int32 start;
	int32 end;
	WordAround(text, length, PreviousGraphemeOffset(text, length, offset), &start, &end);
	return start;
}

} // namespace BPrivate
