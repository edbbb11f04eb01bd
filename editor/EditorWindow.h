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
//
// Every change to the table, the user's and the readers' alike, goes into the window's undo
// history (UndoHistory.h): the entry and header operations record what they change, a
// committed cell edit is recorded by the list, typing into the name or the slot field by
// the window as it happens (one step while the user types on in one field). What another
// thread changes while it holds the window's lock is one step; a reader brackets its
// changes with BeginChange and EndChange, so that a whole open, import or synchronization
// over several holds is one step. The title marks a table with changes no save has written.

#include <UndoHistory.h>

#include <Window.h>

#include <functional>
#include <string>
#include <vector>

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
class RecoveryCopy;
class ReferenceLanguage;

// Where a copy of the table taken in slices stands: how far it got, and what tells that
// the table stayed as it was (the history's generation, the list's count of sorts).
struct TableCopyCursor {
	int32 next = 0;
	int32 count = 0;
	uint64 generation = 0;
	uint32 sorts = 0;
};

enum table_copy_step {
	TABLE_COPY_DONE,       // the copy is whole
	TABLE_COPY_GOES_ON,    // more slices to come
	TABLE_COPY_CHANGED,    // the table changed since the copy began: begin again later
	TABLE_COPY_UNMODIFIED, // the table has nothing unsaved: there is nothing to keep
};

class EditorWindow : public BWindow, private UndoTable {
public:
	EditorWindow(); // hidden until the application shows it
	virtual ~EditorWindow();

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	// Closing the window asks the application to quit, which then closes every window.
	virtual bool QuitRequested();

	// Commits an in-place edit, if one is open, so that its text becomes the entry's.
	void EndEditMode();

	// Entries, by index in the list's current order (0 to CountItems() - 1).
	void AddToList(const char* item, const char* label);
	// The same for texts of the given lengths, which need not be followed by a NUL.
	void AddToList(const char* item, size_t itemLength, const char* label, size_t labelLength);
	// Many entries in one hold of the lock, as a reader adds them: between BeginAdding and
	// EndAdding, AddToList makes each row as it comes, the list, the filter and the queue's
	// counts and marks take them a few hundred at a time, and the history takes them all at
	// once at EndAdding. Nothing else looks at or changes the table in between. `expected` is
	// about how many come (0 when it is not known). Pairs do not nest; AddingEntries makes one for
	// a scope.
	void BeginAdding(size_t expected);
	void EndAdding();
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
	// The slot field's text as it is given (a recovered table keeps what was typed).
	void SetLanguageSlotText(const char* text);

	// Changes made from BeginChange to EndChange are one step of the history; an edit open
	// is committed first, as a step of its own. Nested pairs count as one.
	void BeginChange();
	void EndChange();
	// The state of the table a save copies (take it with the entries, under the same lock),
	// and the mark that a save of it succeeded.
	uint64 SavePoint();
	void MarkSaved(uint64 point);
	bool IsModified() const;
	UndoHistory* History();
	// Nothing can be undone or redone any more; the rows the history kept are freed.
	void ForgetHistory();
	// Told, with the window locked, whenever the table or its saved state changed.
	void SetChangeListener(const std::function<void()>& listener);

	// A copy of the table for another thread, taken in slices so that the window never
	// waits long for its lock: each call with the lock held. BeginTableCopy takes the
	// header and the file; each slice copies entries, in the list's order, until `until`.
	table_copy_step BeginTableCopy(TableCopyCursor* cursor, RecoveryCopy* copy);
	table_copy_step CopyTableSlice(TableCopyCursor* cursor, RecoveryCopy* copy, bigtime_t until);

	// Several languages side by side. The reference language is shown in a third,
	// read-only column "Reference" beside the item; the window takes the reference and
	// keeps it until another replaces it, NULL takes the column away. It is never part of
	// the entries.
	void SetReference(ReferenceLanguage* reference);
	const ReferenceLanguage* Reference() const;
	// The reference label of the entry at the index, or NULL when it has none.
	const char* GetReferenceAt(long index);
	// The file that a panel-less save writes, named in the title, and what it was read as
	// (an open_type); NULL or "" for none. It belongs to the table: a change of it is undone
	// with the rest of an open.
	void SetCurrentFile(const char* path, int8 kind);
	TableFile CurrentFile() const;
	// One line for the user in the left area below the language's name and slot (what an
	// import left out, for instance); NULL or "" clears it.
	void SetStatusNote(const char* text);

private:
	// UndoTable: what the history changes when it undoes and redoes.
	void InsertRow(BRow* row, int32 index) override;
	void RemoveRows(BRow* const* rows, int32 count) override;
	const char* Text(BRow* row, int32 field) override;
	void SetText(BRow* row, int32 field, const char* text) override;
	std::string Header(int32 which) override;
	void SetHeader(int32 which, const char* text) override;
	TableFile File() override;
	void SetFile(const TableFile& file) override;
	size_t RowCost(const BRow* row) override;
	void HistoryChanged() override;

	void _UndoOrRedo(bool undo);
	// Before an entry or header operation changes the table: another thread's changes made
	// while it holds the lock are one step, which ends when the window's thread next runs,
	// or when a command of the application begins.
	void _WillChange();
	void _EndOutsideChange();
	// Records what the user typed into the name or the slot field since the last look.
	void _TakeHeader(bool typing);
	// A row that comes into the list shows its reference label.
	void _ShowReference(BRow* row);

	CorvaxEditorRow* _AddRow(const char* item, size_t itemLength, const char* label,
							 size_t labelLength);
	CorvaxEditorRow* _MakeRow(const char* item, size_t itemLength, const char* label,
							  size_t labelLength);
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
	BTextView* fStatusNote; // made when first needed

	// Nothing lost.
	UndoHistory* fHistory;
	std::string fKnownName; // the fields' texts as the history knows them
	std::string fKnownSlot;
	TableFile fFile;
	std::string fShownTitle;
	bool fOutsideChange; // the step of another thread's changes is open
	BView* fTypingInto;  // the text view of the field being typed into, or NULL
	std::function<void()> fChangeListener;

	void _TakeAdded();

	bool fAdding;              // between BeginAdding and EndAdding
	std::vector<BRow*> fAdded; // the rows added since BeginAdding
	size_t fTaken;             // of which the list, the filter and the queue have taken
};

// BeginAdding and EndAdding for the scope of a reader's loop, with the window locked.
class AddingEntries {
public:
	AddingEntries(EditorWindow* window, size_t expected) : fWindow(window)
	{
		fWindow->BeginAdding(expected);
	}
	~AddingEntries() { fWindow->EndAdding(); }

private:
	AddingEntries(const AddingEntries&);
	AddingEntries& operator=(const AddingEntries&);

	EditorWindow* fWindow;
};

#endif // _EDITOR_WINDOW_H
