#ifndef _UNDO_HISTORY_H
#define _UNDO_HISTORY_H

// The record of every change to one window's table, so that each can be undone and redone:
// one history per window, one step per thing the user did. A step is a list of changes the
// table has already made (rows added, rows taken out, a text replaced, a header field or
// the current file changed); undoing a step makes them the other way round, last first.
//
// Nothing is copied that need not be. Rows taken out of the table are kept themselves, not
// copies of their texts, so that an open that replaced a table of a million entries costs
// the history the old rows and a pointer each; undoing it puts the same rows back. A text
// change keeps the other text only: undo and redo both swap it with the field's.
//
// A step that holds rows owns them while they are out of the table and destroys them when
// it goes. Steps go when a new change follows an undo (what could be redone is then gone)
// and, oldest first, when the history holds more memory than it may (SetMemoryLimit): the
// bound is memory, not a number of steps, and the newest step always stays.
//
// Changes recorded between BeginGroup and EndGroup are one step (a whole open, import or
// synchronization, over several holds of the window's lock); nested groups count as one.
// While a group is open nothing is undone or redone.
//
// The history knows which state of the table a save wrote (SavePoint, MarkSaved): the table
// is modified while it is in any other state, so undoing back to the saved state clears
// the mark, and a save is not a step. A history that has not been saved counts the table
// it started with as saved.
//
// Not thread-safe: the window's lock guards it as it guards the table.

#include <Row.h>
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

class UndoChange;

// The fields of the language header that the history changes.
enum table_header_field {
	TABLE_LANGUAGE_NAME = 0,
	TABLE_LANGUAGE_SLOT = 1,
};

// Where the table came from: the current file's path ("" for none) and what it was read
// as (an open_type of the application; -1 for none).
struct TableFile {
	std::string path;
	int8 kind = -1;

	bool operator==(const TableFile& other) const
	{
		return path == other.path && kind == other.kind;
	}
	bool operator!=(const TableFile& other) const { return !(*this == other); }
};

// The table a history changes: the editor window, or a plain list in tests. Each call
// changes only what it says and records nothing.
class UndoTable {
public:
	virtual ~UndoTable();

	// Puts a row into the table at the index (-1: at the end); the table takes it.
	virtual void InsertRow(BRow* row, int32 index) = 0;
	// Takes the rows out without destroying them.
	virtual void RemoveRows(BRow* const* rows, int32 count) = 0;
	virtual const char* Text(BRow* row, int32 field) = 0;
	virtual void SetText(BRow* row, int32 field, const char* text) = 0;
	virtual std::string Header(int32 which) = 0;
	virtual void SetHeader(int32 which, const char* text) = 0;
	virtual TableFile File() = 0;
	virtual void SetFile(const TableFile& file) = 0;
	// The memory a row out of the table costs while the history keeps it.
	virtual size_t RowCost(const BRow* row) = 0;

	// The history changed: a step recorded, undone or redone, or the saved state moved.
	virtual void HistoryChanged();
};

class UndoHistory {
public:
	explicit UndoHistory(UndoTable* table);
	~UndoHistory(); // destroys the rows the steps keep

	// Changes the table has just made. RowsAdded: rows appended at the end. RowsRemoved:
	// rows taken out, which lay at firstIndex, firstIndex + 1, ... in turn; the history
	// takes them. TextChanged: the field's text was `previous`; with `join`, a change made
	// right after a committed edit of the same field (Done and Next taking the mark off the
	// label it commits) is part of that edit's step. HeaderChanged: the header
	// field was `previous`; `typing` joins it to the step before while the user goes on
	// typing into the same field (EndTyping ends that). FileChanged: the current file was
	// `previous`.
	void RowsAdded(BRow* const* rows, int32 count);
	void RowsRemoved(BRow* const* rows, int32 count, int32 firstIndex);
	void TextChanged(BRow* row, int32 field, const char* previous, bool join = false);
	void HeaderChanged(int32 which, const char* previous, bool typing = false);
	void FileChanged(const TableFile& previous);
	void EndTyping();

	void BeginGroup();
	void EndGroup();
	bool InGroup() const;

	bool CanUndo() const;
	bool CanRedo() const;
	bool Undo(); // false when there was nothing to undo
	bool Redo();

	// The state of the table as it is now, for a save that copies it; MarkSaved(point),
	// once the save succeeded, makes that state the saved one. A state that is gone by then
	// is simply never reached again.
	uint64 SavePoint();
	void MarkSaved(uint64 point);
	void MarkSaved();
	bool IsModified() const;

	// Counts every change of the table, recorded, undone or redone: a copy of the table
	// taken over several holds of the lock is whole when it did not change meanwhile.
	uint64 Generation() const;

	// Forgets every step, and frees the rows they keep: nothing can be undone or redone
	// any more; whether the table is modified stays as it is.
	void Clear();

	int32 CountSteps() const;
	int32 CountUndoable() const; // steps before the current state
	size_t MemoryUsed() const;
	size_t MemoryLimit() const;
	void SetMemoryLimit(size_t bytes);
	// A bound that fits the machine: an eighth of its memory, within 128 MiB and 1 GiB.
	static size_t DefaultMemoryLimit();

private:
	class Step;

	UndoHistory(const UndoHistory&);
	UndoHistory& operator=(const UndoHistory&);

	void _Record(UndoChange* change);
	void _DropRedo();
	void _Push(Step* step);
	void _Trim();
	uint64 _State() const;
	void _Changed();
	void _Applied(Step* step);

	UndoTable* fTable;
	std::vector<Step*> fSteps;
	size_t fPosition;   // steps applied
	uint64 fBaseState;  // the state before the first step kept
	uint64 fNextSerial; // names the state after each new step
	uint64 fSavedState; // the state a save wrote
	uint64 fGeneration;
	Step* fGroup; // the step being gathered, or NULL
	int32 fGroupDepth;
	int32 fTyping; // the header field being typed into, or -1
	size_t fMemory;
	size_t fMemoryLimit;
};

#endif // _UNDO_HISTORY_H
