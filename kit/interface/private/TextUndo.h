#ifndef _TEXT_UNDO_H
#define _TEXT_UNDO_H

// What a text view can undo: its last edit, as the text it removed and the text it put in
// at one offset. Typing goes into one record for as long as the user keeps typing (and
// backspacing) at its end; moving the insertion point or any other edit starts a new one.
// Undoing swaps the two texts, so that the same call redoes. Private to the kit.

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class TextUndo {
public:
	// What the record holds; the values are those of the view's undo_state.
	enum Kind { NONE = 0, TYPING = 1, CUT = 2, PASTE = 3, CLEAR = 4, DROP = 5 };

	TextUndo();

	void Clear();
	Kind State(bool* isRedo) const;

	// Typing `inserted` at `offset`, replacing `removed` (the selection).
	void Typed(int32 offset, const std::string& removed, const char* inserted, int32 length,
			   int32 selectionStart, int32 selectionEnd);
	// Backspace or Delete while typing: `removed` was taken from `offset`.
	void Erased(int32 offset, const std::string& removed, int32 selectionStart, int32 selectionEnd);
	// Any other edit: cut, paste, clear.
	void Edited(Kind kind, int32 offset, const std::string& removed, const char* inserted,
				int32 length, int32 selectionStart, int32 selectionEnd);
	// The user moved the insertion point: typing after this is a new record.
	void Close() { fOpen = false; }

	// The edit that undoes (or redoes) the record: replace `length` bytes at `offset` by
	// `text`; the record turns into its own reverse.
	bool Reverse(int32* offset, int32* length, std::string* text, int32* selectionStart,
				 int32* selectionEnd);

private:
	void _Start(Kind kind, int32 offset, const std::string& removed, const char* inserted,
				int32 length, int32 selectionStart, int32 selectionEnd);
	int32 _End() const { return fOffset + (int32)fInserted.size(); }

	Kind fKind;
	int32 fOffset;
	std::string fRemoved;
	std::string fInserted;
	int32 fSelectionStart;
	int32 fSelectionEnd;
	bool fRedo;
	bool fOpen;
};

} // namespace BPrivate

#endif // _TEXT_UNDO_H
