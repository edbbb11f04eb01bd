#ifndef EDITOR_TEST_SUPPORT_H
#define EDITOR_TEST_SUPPORT_H

// The editor window on the test display, and the means to drive it as a user would:
// clicks on cells and keys posted to the window, and the entries read back through the
// window's own entry operations under its lock.

#include <EditorWindow.h>

#include <ColumnListView.h>
#include <TextView.h>

#include "../interface/WindowTestSupport.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string, std::string>> Entries;

// The entries of an editor, read as a writer reads them: under the lock, as copies.
inline Entries
EntriesOf(EditorWindow* editor)
{
	Entries entries;
	if (!editor->Lock())
		return entries;
	for (long i = 0; i < editor->CountItems(); i++) {
		char* item = editor->GetItemAt(i);
		char* label = editor->GetLabelAt(i);
		entries.emplace_back(item, label);
		free(item);
		free(label);
	}
	editor->Unlock();
	return entries;
}

class EditorTest : public WindowTest {
protected:
	// An editor window holding `entries`, shown and active.
	EditorWindow* OpenEditor(const Entries& entries = Entries())
	{
		fEditor = MakeWindow<EditorWindow>();
		for (const auto& entry : entries)
			fEditor->AddToList(entry.first.c_str(), entry.second.c_str());
		fList = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
		Show(fEditor);
		fDisplay.ActivateWindow(Token(fEditor));
		EXPECT_TRUE(Sync(fEditor));
		return fEditor;
	}

	// The middle of a cell, in window coordinates.
	BPoint CellPoint(int32 row, int32 column)
	{
		BPoint point(-1, -1);
		WithLock(fEditor, [&] {
			BRect rect;
			if (fList->GetCellRect(fList->RowAt(row), fList->ColumnAt(column), &rect))
				point = fList->ConvertToScreen(rect.LeftTop() + BPoint(12, rect.Height() / 2));
		});
		return fEditor->ConvertFromScreen(point);
	}

	void ClickCell(int32 row, int32 column)
	{
		EXPECT_EQ(fDisplay.Click(Token(fEditor), CellPoint(row, column)), B_OK);
		EXPECT_TRUE(Sync(fEditor));
	}

	void Press(char byte, int32 modifiers = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(Token(fEditor), byte, modifiers), B_OK);
		EXPECT_TRUE(Sync(fEditor));
	}

	// A menu shortcut as the screen sends it: Ctrl gives Command and Control. The menu item
	// posts its command while the window handles the key, so the command may come after
	// the first answered ping: a second one comes after it.
	void Shortcut(char letter, int32 modifiers = 0)
	{
		Press(letter, B_COMMAND_KEY | B_CONTROL_KEY | modifiers);
		EXPECT_TRUE(Sync(fEditor));
	}

	void Type(const char* text)
	{
		EXPECT_EQ(fDisplay.TypeText(Token(fEditor), text), B_OK);
		EXPECT_TRUE(Sync(fEditor));
	}

	// Selects the whole text of the open editor, so that typing replaces it.
	void SelectAllInEditor()
	{
		WithLock(fEditor, [&] {
			if (BTextView* editor = dynamic_cast<BTextView*>(fEditor->CurrentFocus()))
				editor->SelectAll();
		});
	}

	bool Editing()
	{
		bool editing = false;
		WithLock(fEditor, [&] { editing = fList->GetEditMode(); });
		return editing;
	}

	Entries Current() { return EntriesOf(fEditor); }

	EditorWindow* fEditor = NULL;
	BColumnListView* fList = NULL;
};

#endif // EDITOR_TEST_SUPPORT_H
