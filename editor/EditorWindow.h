#ifndef _EDITOR_WINDOW_H
#define _EDITOR_WINDOW_H

// The program's document window: the File and Item menus, the language's name and slot
// in two text controls on the left, and its entries in a two-column list on the right
// whose cells the user edits in place. The language lives here and nowhere else: readers
// and writers reach it only through the entry and header operations below, holding the
// window's lock when they run on another thread. The Item menu's commands are handled
// here; the File menu's go to the application.

#include <Window.h>

class BColumnListView;
class BMenu;
class BMenuBar;
class BStringColumn;
class BTextControl;
class BView;

class EditorWindow : public BWindow {
public:
	EditorWindow(); // hidden until the application shows it
	virtual ~EditorWindow();

	virtual void MessageReceived(BMessage* message);
	// Closing the window asks the application to quit, which then closes every window.
	virtual bool QuitRequested();

	// Commits an in-place edit, if one is open, so that its text becomes the entry's.
	void EndEditMode();

	// Entries, by index in the list's current order (0 to CountItems() - 1).
	void AddToList(const char* item, const char* label);
	void RemoveFromList(long index);
	long CountItems();
	// Fresh copies on the heap; the caller frees them.
	char* GetItemAt(long index);
	char* GetLabelAt(long index);
	// The entry's texts where the row keeps them, for a caller that holds the lock and
	// is done with them before the list changes: no copies are made.
	void GetEntryAt(long index, const char** item, const char** label);
	void MakeEmpty();

	// The language's name and slot, as the text controls hold them.
	void SetLanguageName(const char* name);
	char* GetLanguageName(); // a fresh copy; the caller frees it
	void SetLanguageIndex(long index);
	long GetLanguageIndex();

private:
	BView* fMainView;
	BColumnListView* fList;
	BStringColumn* fItemColumn;
	BStringColumn* fLabelColumn;
	BMenuBar* fMenuBar;
	BMenu* fFileMenu;
	BMenu* fItemMenu;
	BTextControl* fLanguageName;
	BTextControl* fLanguageIndex;
};

#endif // _EDITOR_WINDOW_H
