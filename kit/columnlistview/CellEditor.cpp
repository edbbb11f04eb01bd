#include "CellEditor.h"

#include <ColumnListView.h>
#include <Looper.h>
#include <Message.h>
#include <Window.h>

namespace BPrivate {

CellEditor::CellEditor(BColumnListView* list)
	: BTextView(BRect(0, 0, 20, 15), "cellEditorTV", BRect(0, 0, 20, 15), B_FOLLOW_NONE,
				B_WILL_DRAW),
	  fList(list)
{
	SetWordWrap(false);
}

void
CellEditor::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1) {
		BTextView::KeyDown(bytes, numBytes);
		return;
	}
	int32 modifierKeys = 0;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("modifiers", &modifierKeys);
	else
		modifierKeys = (int32)modifiers();
	if ((modifierKeys & B_COMMAND_KEY) != 0) {
		// Command+Enter commits, and the list says where the user goes on.
		if (bytes[0] == B_ENTER)
			fList->_EditorKey(BColumnListView::kEditDone);
		else
			BTextView::KeyDown(bytes, numBytes);
		return;
	}
	switch (bytes[0]) {
	case B_ENTER:
		fList->_EditorKey(BColumnListView::kEditOneDown);
		return;
	case B_TAB:
		if ((modifierKeys & B_LEFT_OPTION_KEY) != 0) {
			BTextView::KeyDown(bytes, numBytes);
			return;
		}
		fList->_EditorKey((modifierKeys & B_SHIFT_KEY) != 0 ? BColumnListView::kEditPreviousInRow
															: BColumnListView::kEditNextInRow);
		return;
	case B_DOWN_ARROW:
		fList->_EditorKey(BColumnListView::kEditDown);
		return;
	case B_UP_ARROW:
		fList->_EditorKey(BColumnListView::kEditUp);
		return;
	case B_ESCAPE:
		return;
	default:
		BTextView::KeyDown(bytes, numBytes);
		return;
	}
}

void
CellEditor::MakeFocus(bool focus)
{
	BTextView::MakeFocus(focus);
	// Another view took the focus: the list ends the edit once the window has finished
	// moving the focus, not in the middle of it.
	if (!focus && fList->fEditRow != NULL && Looper() != NULL) {
		BMessage lost(kEditorLostFocus);
		lost.AddInt32("session", fList->fEditSession);
		Looper()->PostMessage(&lost, fList);
	}
}

} // namespace BPrivate
