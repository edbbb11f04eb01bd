#ifndef _CELL_EDITOR_H
#define _CELL_EDITOR_H

// The one-line text view that a column list opens over a cell it edits in place. It
// edits like every other text view; Enter, Command+Enter, Tab, Shift-Tab, Up and Down go
// to the list, which commits the text and closes the editor or moves it to another cell
// (for Command+Enter, wherever the list's EditDone hook takes the user). Tab with the
// left Option key types a tab, and Escape does nothing: no key drops an edit. When the
// editor loses the keyboard focus to another view, the list commits the edit.

#include <TextView.h>

class BColumnListView;

namespace BPrivate {

// Sent by the editor to its list when it lost the focus; "session" (int32) tells which
// edit it was.
const uint32 kEditorLostFocus = 'clvF';
// Sent by the list to itself to set its scroll bars once the window is idle.
const uint32 kFixScrollBars = 'clvS';

class CellEditor : public BTextView {
public:
	explicit CellEditor(BColumnListView* list);

	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;

private:
	BColumnListView* fList;
};

} // namespace BPrivate

#endif // _CELL_EDITOR_H
