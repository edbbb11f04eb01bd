#include "UndoHistory.h"

#include <algorithm>
#include <unistd.h>

namespace {

// What a step costs beyond its changes, and each change beyond what it holds: the objects
// and the allocator's overhead of each block, roughly.
const size_t kBlockOverhead = 16;

size_t
TextCost(const std::string& text)
{
	// Short texts live inside the string.
	return text.capacity() > 15 ? text.capacity() + 1 + kBlockOverhead : 0;
}

} // namespace

UndoTable::~UndoTable()
{
}

void
UndoTable::HistoryChanged()
{
}

// #pragma mark - changes

// One change the table made. Undo makes it the other way round, Redo again.
class UndoChange {
public:
	virtual ~UndoChange() {}
	virtual void Undo(UndoTable* table) = 0;
	virtual void Redo(UndoTable* table) = 0;
	virtual size_t Cost() const = 0;
	// The rows a change kept out of the table go with it.
	virtual void Release() {}
};

namespace {

// Rows put into the table or taken out of it. Whether the change is applied says where the
// rows are, and with it whether the change owns them.
class RowsChange : public UndoChange {
public:
	// `added`: the rows went into the table (at its end); otherwise they came out of it,
	// from firstIndex on.
	RowsChange(bool added, int32 firstIndex)
		: fAdded(added), fApplied(true), fFirstIndex(firstIndex), fRowsCost(0)
	{
	}

	bool Added() const { return fAdded; }

	void Append(BRow* const* rows, int32 count, UndoTable* table)
	{
		fRows.insert(fRows.end(), rows, rows + count);
		for (int32 i = 0; i < count; i++)
			fRowsCost += table->RowCost(rows[i]);
	}

	void Undo(UndoTable* table) override
	{
		_Apply(table, !fAdded);
		fApplied = false;
	}

	void Redo(UndoTable* table) override
	{
		_Apply(table, fAdded);
		fApplied = true;
	}

	size_t Cost() const override
	{
		size_t cost = sizeof(*this) + kBlockOverhead + fRows.capacity() * sizeof(BRow*);
		if (_Holding())
			cost += fRowsCost;
		return cost;
	}

	void Release() override
	{
		if (_Holding()) {
			for (BRow* row : fRows)
				delete row;
		}
		fRows.clear();
	}

private:
	// Rows out of the table: taken out and not put back, or put in and taken out again.
	bool _Holding() const { return fApplied != fAdded; }

	void _Apply(UndoTable* table, bool intoTable)
	{
		if (!intoTable) {
			table->RemoveRows(fRows.data(), (int32)fRows.size());
			return;
		}
		for (size_t i = 0; i < fRows.size(); i++)
			table->InsertRow(fRows[i], fAdded ? -1 : fFirstIndex + (int32)i);
	}

	bool fAdded;
	bool fApplied;
	int32 fFirstIndex;
	size_t fRowsCost;
	std::vector<BRow*> fRows;
};

// A text, a header field or the current file: the change keeps the other value, and undo
// and redo alike swap it with the table's.
class TextChange : public UndoChange {
public:
	TextChange(BRow* row, int32 field, const char* text)
		: fRow(row), fField(field), fText(text != NULL ? text : "")
	{
	}

	bool Of(const BRow* row, int32 field) const { return row == fRow && field == fField; }
	const std::string& Text() const { return fText; }

	void Undo(UndoTable* table) override { _Swap(table); }
	void Redo(UndoTable* table) override { _Swap(table); }
	size_t Cost() const override { return sizeof(*this) + kBlockOverhead + TextCost(fText); }

private:
	void _Swap(UndoTable* table)
	{
		const char* now = table->Text(fRow, fField);
		std::string other(now != NULL ? now : "");
		table->SetText(fRow, fField, fText.c_str());
		fText.swap(other);
	}

	BRow* fRow;
	int32 fField;
	std::string fText;
};

class HeaderChange : public UndoChange {
public:
	HeaderChange(int32 which, const char* text) : fWhich(which), fText(text != NULL ? text : "") {}

	int32 Which() const { return fWhich; }
	const std::string& Text() const { return fText; }

	void Undo(UndoTable* table) override { _Swap(table); }
	void Redo(UndoTable* table) override { _Swap(table); }
	size_t Cost() const override { return sizeof(*this) + kBlockOverhead + TextCost(fText); }

private:
	void _Swap(UndoTable* table)
	{
		std::string other = table->Header(fWhich);
		table->SetHeader(fWhich, fText.c_str());
		fText.swap(other);
	}

	int32 fWhich;
	std::string fText;
};

class FileChange : public UndoChange {
public:
	explicit FileChange(const TableFile& file) : fFile(file) {}

	void Undo(UndoTable* table) override { _Swap(table); }
	void Redo(UndoTable* table) override { _Swap(table); }
	size_t Cost() const override { return sizeof(*this) + kBlockOverhead + TextCost(fFile.path); }

private:
	void _Swap(UndoTable* table)
	{
		TableFile other = table->File();
		table->SetFile(fFile);
		fFile = other;
	}

	TableFile fFile;
};

} // namespace

// #pragma mark - steps

class UndoHistory::Step {
public:
	Step() : serial(0), cost(0) {}

	~Step()
	{
		for (UndoChange* change : changes) {
			change->Release();
			delete change;
		}
	}

	void Undo(UndoTable* table)
	{
		for (size_t i = changes.size(); i > 0; i--)
			changes[i - 1]->Undo(table);
	}

	void Redo(UndoTable* table)
	{
		for (UndoChange* change : changes)
			change->Redo(table);
	}

	size_t Measure() const
	{
		size_t total = sizeof(*this) + kBlockOverhead + changes.capacity() * sizeof(UndoChange*);
		for (const UndoChange* change : changes)
			total += change->Cost();
		return total;
	}

	std::vector<UndoChange*> changes;
	uint64 serial; // names the state after the step
	size_t cost;   // as last measured
};

// #pragma mark - the history

UndoHistory::UndoHistory(UndoTable* table)
	: fTable(table), fPosition(0), fBaseState(0), fNextSerial(1), fSavedState(0), fGeneration(0),
	  fGroup(NULL), fGroupDepth(0), fTyping(-1), fMemory(0), fMemoryLimit(DefaultMemoryLimit())
{
}

UndoHistory::~UndoHistory()
{
	delete fGroup;
	for (Step* step : fSteps)
		delete step;
}

size_t
UndoHistory::DefaultMemoryLimit()
{
	const size_t kLeast = (size_t)128 << 20;
	const size_t kMost = (size_t)1 << 30;
	long pages = sysconf(_SC_PHYS_PAGES);
	long pageSize = sysconf(_SC_PAGESIZE);
	if (pages <= 0 || pageSize <= 0)
		return kLeast;
	size_t eighth = (size_t)pages / 8 * (size_t)pageSize;
	return std::min(kMost, std::max(kLeast, eighth));
}

void
UndoHistory::RowsAdded(BRow* const* rows, int32 count)
{
	if (rows == NULL || count <= 0)
		return;
	// Rows added one after the other in one group (a whole file read) are one change.
	if (fGroup != NULL && !fGroup->changes.empty()) {
		RowsChange* last = dynamic_cast<RowsChange*>(fGroup->changes.back());
		if (last != NULL && last->Added()) {
			last->Append(rows, count, fTable);
			fTyping = -1;
			fGeneration++;
			return;
		}
	}
	RowsChange* change = new RowsChange(true, -1);
	change->Append(rows, count, fTable);
	_Record(change);
}

void
UndoHistory::RowsRemoved(BRow* const* rows, int32 count, int32 firstIndex)
{
	if (rows == NULL || count <= 0)
		return;
	RowsChange* change = new RowsChange(false, firstIndex);
	change->Append(rows, count, fTable);
	_Record(change);
}

void
UndoHistory::TextChanged(BRow* row, int32 field, const char* previous, bool join)
{
	// Joined to the edit before: that step keeps the text from before the edit, and goes
	// when the text is that again.
	if (join && fGroup == NULL && fPosition == fSteps.size() && fPosition > 0 &&
		_State() != fSavedState) {
		Step* last = fSteps.back();
		TextChange* change =
			last->changes.size() == 1 ? dynamic_cast<TextChange*>(last->changes[0]) : NULL;
		if (change != NULL && change->Of(row, field)) {
			const char* now = fTable->Text(row, field);
			if (change->Text() == (now != NULL ? now : "")) {
				fMemory -= last->cost;
				delete last;
				fSteps.pop_back();
				fPosition--;
			}
			fTyping = -1;
			fGeneration++;
			_Changed();
			return;
		}
	}
	_Record(new TextChange(row, field, previous));
}

void
UndoHistory::HeaderChanged(int32 which, const char* previous, bool typing)
{
	// Typing on in the same field: the step before keeps the text from before the typing,
	// and goes once the text is that again.
	if (typing && fTyping == which && fGroup == NULL && fPosition == fSteps.size() &&
		fPosition > 0 && _State() != fSavedState) {
		Step* last = fSteps.back();
		HeaderChange* change =
			last->changes.size() == 1 ? dynamic_cast<HeaderChange*>(last->changes[0]) : NULL;
		if (change != NULL && change->Which() == which) {
			if (fTable->Header(which) == change->Text()) {
				fMemory -= last->cost;
				delete last;
				fSteps.pop_back();
				fPosition--;
			}
			fGeneration++;
			_Changed();
			return;
		}
	}
	_Record(new HeaderChange(which, previous));
	if (typing)
		fTyping = which;
}

void
UndoHistory::FileChanged(const TableFile& previous)
{
	_Record(new FileChange(previous));
}

void
UndoHistory::EndTyping()
{
	fTyping = -1;
}

void
UndoHistory::BeginGroup()
{
	if (fGroupDepth++ == 0)
		fGroup = new Step;
}

void
UndoHistory::EndGroup()
{
	if (fGroupDepth == 0 || --fGroupDepth > 0)
		return;
	Step* step = fGroup;
	fGroup = NULL;
	if (step->changes.empty()) {
		delete step;
		return;
	}
	_Push(step);
}

bool
UndoHistory::InGroup() const
{
	return fGroupDepth > 0;
}

bool
UndoHistory::CanUndo() const
{
	return fGroup == NULL && fPosition > 0;
}

bool
UndoHistory::CanRedo() const
{
	return fGroup == NULL && fPosition < fSteps.size();
}

bool
UndoHistory::Undo()
{
	if (!CanUndo())
		return false;
	fTyping = -1;
	Step* step = fSteps[--fPosition];
	step->Undo(fTable);
	_Applied(step);
	return true;
}

bool
UndoHistory::Redo()
{
	if (!CanRedo())
		return false;
	fTyping = -1;
	Step* step = fSteps[fPosition++];
	step->Redo(fTable);
	_Applied(step);
	return true;
}

// A step undone or redone holds other rows and texts than before: its cost is measured
// again, and the table has moved to another state.
void
UndoHistory::_Applied(Step* step)
{
	fMemory -= step->cost;
	step->cost = step->Measure();
	fMemory += step->cost;
	fGeneration++;
	_Changed();
}

uint64
UndoHistory::SavePoint()
{
	// Typing that goes on after the copy is a change of its own.
	fTyping = -1;
	return _State();
}

void
UndoHistory::MarkSaved(uint64 point)
{
	fTyping = -1;
	if (fSavedState == point)
		return;
	fSavedState = point;
	_Changed();
}

void
UndoHistory::MarkSaved()
{
	MarkSaved(SavePoint());
}

bool
UndoHistory::IsModified() const
{
	if (fGroup != NULL && !fGroup->changes.empty())
		return true;
	return _State() != fSavedState;
}

uint64
UndoHistory::Generation() const
{
	return fGeneration;
}

void
UndoHistory::Clear()
{
	if (fGroup != NULL)
		return;
	bool modified = IsModified();
	for (Step* step : fSteps)
		delete step;
	fSteps.clear();
	fPosition = 0;
	fMemory = 0;
	fTyping = -1;
	fBaseState = fNextSerial++;
	// The saved state is gone with the steps unless it is the table as it is.
	fSavedState = modified ? fNextSerial++ : fBaseState;
	fGeneration++;
	_Changed();
}

int32
UndoHistory::CountSteps() const
{
	return (int32)fSteps.size();
}

int32
UndoHistory::CountUndoable() const
{
	return (int32)fPosition;
}

size_t
UndoHistory::MemoryUsed() const
{
	return fMemory;
}

size_t
UndoHistory::MemoryLimit() const
{
	return fMemoryLimit;
}

void
UndoHistory::SetMemoryLimit(size_t bytes)
{
	fMemoryLimit = bytes;
	_Trim();
}

void
UndoHistory::_Record(UndoChange* change)
{
	fTyping = -1;
	fGeneration++;
	if (fGroup != NULL) {
		// The table has changed: what was undone can no longer be redone.
		if (fGroup->changes.empty())
			_DropRedo();
		fGroup->changes.push_back(change);
		return;
	}
	_DropRedo();
	Step* step = new Step;
	step->changes.push_back(change);
	_Push(step);
}

void
UndoHistory::_DropRedo()
{
	while (fSteps.size() > fPosition) {
		Step* step = fSteps.back();
		fSteps.pop_back();
		fMemory -= step->cost;
		delete step;
	}
}

void
UndoHistory::_Push(Step* step)
{
	_DropRedo();
	step->serial = fNextSerial++;
	step->cost = step->Measure();
	fMemory += step->cost;
	fSteps.push_back(step);
	fPosition = fSteps.size();
	fGeneration++;
	_Trim();
	_Changed();
}

// Over the bound, the oldest step done goes first; when every step is undone, the one
// farthest from being redone. The newest step always stays.
void
UndoHistory::_Trim()
{
	while (fMemory > fMemoryLimit && fSteps.size() > 1) {
		Step* step;
		if (fPosition > 0) {
			step = fSteps.front();
			fSteps.erase(fSteps.begin());
			fBaseState = step->serial;
			fPosition--;
		} else {
			step = fSteps.back();
			fSteps.pop_back();
		}
		fMemory -= step->cost;
		delete step;
	}
}

uint64
UndoHistory::_State() const
{
	return fPosition == 0 ? fBaseState : fSteps[fPosition - 1]->serial;
}

void
UndoHistory::_Changed()
{
	fTable->HistoryChanged();
}
