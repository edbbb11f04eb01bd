#ifndef _EDITOR_WINDOW_H
#define _EDITOR_WINDOW_H

// The program's document window: the File and Item menus, the language's name and slot
// in two text controls on the left, and its entries in a two-column list on the right
// whose cells the user edits in place. The language lives here and nowhere else: readers
// and writers reach it only through the entry and header operations below, holding the
// window's lock when they run on another thread. The Item menu's commands are handled
// here; the File menu's go to the application.
//
// Below the name and slot, the translator's queue: a find field that filters the list,
// and a status block with what is left to do. The pieces that do the work (the queue's
// status, filter and navigation) live apart; the window wires them to its views, its
// menus and its entry operations.

#include <Window.h>

#include <string>

class BMenu;
class BMenuBar;
class BMenuItem;
class BStringColumn;
class BTextControl;
class BTextView;
class BView;
class CorvaxEditorRow;
class EditorList;
class FindBar;
class QueueFilter;
class QueueNavigator;
class QueueStatus;
class QueueStatusView;
class ReferenceLanguage;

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

	// Several languages side by side. The reference language is shown in a third,
	// read-only column "Reference" beside the item; the window takes the reference and
	// keeps it until another replaces it, NULL takes the column away. It is never part of
	// the entries.
	void SetReference(ReferenceLanguage* reference);
	const ReferenceLanguage* Reference() const;
	// The reference label of the entry at the index, or NULL when it has none.
	const char* GetReferenceAt(long index);
	// The file that a panel-less save writes, named in the title; NULL or "" for none.
	void SetCurrentFile(const char* path);
	// One line for the user in the left area below the language's name and slot (what an
	// import left out, for instance); NULL or "" clears it.
	void SetStatusNote(const char* text);

private:
	CorvaxEditorRow* _AddRow(const char* item, const char* label);
	void _NewEntry();
	void _FindEntered();
	bool _ListHasFocus() const;
	void _ShowStatus();

	BView* fMainView;
	EditorList* fList;
	BStringColumn* fItemColumn;
	BStringColumn* fLabelColumn;
	BMenuBar* fMenuBar;
	BMenu* fFileMenu;
	BMenu* fItemMenu;
	BTextControl* fLanguageName;
	BTextControl* fLanguageIndex;

	FindBar* fFindBar;
	QueueStatusView* fStatusView;
	BMenuItem* fUnfinishedOnlyItem;
	QueueStatus* fStatus;
	QueueFilter* fFilter;
	QueueNavigator* fNavigator;

	// Several languages side by side.
	void _UpdateTitle();
	BStringColumn* fReferenceColumn; // NULL while there is no reference
	ReferenceLanguage* fReference;
	std::string fCurrentFile;
	BTextView* fStatusNote; // made when first needed
};

#endif // _EDITOR_WINDOW_H
