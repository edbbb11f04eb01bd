/*
 * Remembers one edit, as the text it removed and the text it put in its place, and turns it into
 * its own opposite each time it is reversed. Keystrokes that follow on from one another grow the
 * open record; any other edit replaces it. The owner must report an edit with the removed text and
 * the selection from before it, and must carry out what Reverse() returns, or the offsets no
 * longer match the text.
 */
#include "TextUndo.h"

#include <algorithm>

namespace BPrivate {

TextUndo::TextUndo()
{
	Clear();
}

void
TextUndo::Clear()
{
	fKind = NONE;
	fOffset = 0;
	fRemoved.clear();
	fInserted.clear();
	fSelectionStart = fSelectionEnd = 0;
	fRedo = false;
	fOpen = false;
}

// Reversing leaves the kind as it is; `isRedo` alone tells whether the next Reverse() brings the
// edit back.
TextUndo::Kind
TextUndo::State(bool* isRedo) const
{
	if (isRedo != NULL)
		*isRedo = fRedo;
	return fKind;
}

void
TextUndo::_Start(Kind kind, int32 offset, const std::string& removed, const char* inserted,
				 int32 length, int32 selectionStart, int32 selectionEnd)
{
	fKind = kind;
	fOffset = offset;
	fRemoved = removed;
	// Erasures pass no inserted text, so NULL stands for an empty one.
	fInserted.assign(inserted != NULL ? inserted : "", inserted != NULL ? (size_t)length : 0);
	fSelectionStart = selectionStart;
	fSelectionEnd = selectionEnd;
	fRedo = false;
	fOpen = kind == TYPING;
}

void
TextUndo::Typed(int32 offset, const std::string& removed, const char* inserted, int32 length,
				int32 selectionStart, int32 selectionEnd)
{
	// Joins only where the recorded typing ends and when nothing was selected. Typing over a
	// selection starts a new record, and so does typing after an undo.
	if (fOpen && fKind == TYPING && !fRedo && removed.empty() && offset == _End()) {
		fInserted.append(inserted, (size_t)length);
		return;
	}
	_Start(TYPING, offset, removed, inserted, length, selectionStart, selectionEnd);
}

// Backspace and Delete join an open record on whichever side of its end they work, so that one
// undo restores the whole stretch. The selection saved when the record began is kept.
void
TextUndo::Erased(int32 offset, const std::string& removed, int32 selectionStart, int32 selectionEnd)
{
	int32 end = offset + (int32)removed.size();
	if (fOpen && fKind == TYPING && !fRedo) {
		if (end == _End()) {
			// Backspace: first what was typed, then the text before it.
			size_t typed = std::min(fInserted.size(), removed.size());
			// If one typed byte is left at 10 and four bytes are erased backwards, the typed one
			// is simply forgotten. The other three are put in front of fRemoved, and fOffset goes
			// back to 7.
			fInserted.resize(fInserted.size() - typed);
			size_t before = removed.size() - typed;
			if (before > 0) {
				fRemoved.insert(0, removed, 0, before);
				fOffset -= (int32)before;
			}
			return;
		}
		if (offset == _End()) {
			// Delete: the text after the insertion point.
			fRemoved.append(removed);
			return;
		}
	}
	_Start(TYPING, offset, removed, NULL, 0, selectionStart, selectionEnd);
}

void
TextUndo::Edited(Kind kind, int32 offset, const std::string& removed, const char* inserted,
				 int32 length, int32 selectionStart, int32 selectionEnd)
{
	_Start(kind, offset, removed, inserted, length, selectionStart, selectionEnd);
	// Closed whatever the kind, so that later typing cannot join a cut or a paste.
	fOpen = false;
}

// Asks the caller to replace `length` bytes at `offset` with `text`. The record flips at once:
// after "dog" was replaced by "cat", the first call hands out "dog" to put back, the next one
// "cat".
bool
TextUndo::Reverse(int32* offset, int32* length, std::string* text, int32* selectionStart,
				  int32* selectionEnd)
{
	if (fKind == NONE)
		return false;
	*offset = fOffset;
	*length = (int32)fInserted.size();
	*text = fRemoved;
	if (!fRedo) {
		// Undone: the selection comes back as it was before the edit.
		*selectionStart = fSelectionStart;
		*selectionEnd = fSelectionEnd;
	} else {
		*selectionStart = *selectionEnd = fOffset + (int32)fRemoved.size();
	}
	// The texts swap only after the results have been copied out; what was just put back is what
	// the next call removes.
	std::swap(fRemoved, fInserted);
	fRedo = !fRedo;
	fOpen = false;
	return true;
}

} // namespace BPrivate
