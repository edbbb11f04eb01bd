// The undo history without a window: a plain table of rows that each case changes as the
// editor window does (the table first, then the record), undone and redone. Every case
// checks that undo brings back exactly the table before it, redo exactly the table after,
// as often as asked; then what the history keeps and frees, its saved state, its groups,
// the typing it joins and its memory bound.

#include <CorvaxEditorRow.h>
#include <UndoHistory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts the rows alive, so that a test sees which rows the history frees.
class CountedRow : public CorvaxEditorRow {
public:
	CountedRow(const char* item, const char* label) : CorvaxEditorRow(item, label) { sAlive++; }
	~CountedRow() override { sAlive--; }
	static int sAlive;
};

int CountedRow::sAlive = 0;

struct TableState {
	std::vector<std::pair<std::string, std::string>> entries;
	std::string name;
	std::string slot;
	TableFile file;

	bool operator==(const TableState& other) const
	{
		return entries == other.entries && name == other.name && slot == other.slot &&
			   file == other.file;
	}
	bool operator!=(const TableState& other) const { return !(*this == other); }
};

std::ostream&
operator<<(std::ostream& stream, const TableState& state)
{
	stream << "[" << state.name << "/" << state.slot << " " << state.file.path << ":"
		   << (int)state.file.kind << "]";
	for (const auto& entry : state.entries)
		stream << " " << entry.first << "=" << entry.second;
	return stream;
}

// The table: rows in a vector, the header in two strings. Its own operations change it and
// record, as the editor window's entry operations do.
class PlainTable : public UndoTable {
public:
	PlainTable() : history(this) {}

	~PlainTable() override
	{
		for (BRow* row : rows)
			delete row;
	}

	// UndoTable.
	void InsertRow(BRow* row, int32 index) override
	{
		if (index < 0 || index > (int32)rows.size())
			index = (int32)rows.size();
		rows.insert(rows.begin() + index, row);
	}

	void RemoveRows(BRow* const* taken, int32 count) override
	{
		for (int32 i = 0; i < count; i++)
			rows.erase(std::remove(rows.begin(), rows.end(), taken[i]), rows.end());
	}

	const char* Text(BRow* row, int32 field) override
	{
		CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
		return field == 0 ? entry->GetItem() : entry->GetLabel();
	}

	void SetText(BRow* row, int32 field, const char* text) override
	{
		CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
		if (field == 0)
			entry->SetItem(text);
		else
			entry->SetLabel(text);
	}

	std::string Header(int32 which) override { return which == TABLE_LANGUAGE_NAME ? name : slot; }

	void SetHeader(int32 which, const char* text) override
	{
		(which == TABLE_LANGUAGE_NAME ? name : slot) = text;
	}

	TableFile File() override { return file; }
	void SetFile(const TableFile& newFile) override { file = newFile; }

	size_t RowCost(const BRow* row) override
	{
		const CorvaxEditorRow* entry = (const CorvaxEditorRow*)row;
		return sizeof(CorvaxEditorRow) + strlen(entry->GetItem()) + strlen(entry->GetLabel()) + 2;
	}

	void HistoryChanged() override { told++; }

	// The editor's operations.
	void Add(const char* item, const char* label)
	{
		BRow* row = new CountedRow(item, label);
		rows.push_back(row);
		history.RowsAdded(&row, 1);
	}

	void Remove(int32 index)
	{
		BRow* row = rows[(size_t)index];
		rows.erase(rows.begin() + index);
		history.RowsRemoved(&row, 1, index);
	}

	void Empty()
	{
		std::vector<BRow*> taken;
		taken.swap(rows);
		history.RowsRemoved(taken.data(), (int32)taken.size(), 0);
	}

	void Edit(int32 index, int32 field, const char* text, bool join = false)
	{
		BRow* row = rows[(size_t)index];
		std::string previous = Text(row, field);
		SetText(row, field, text);
		history.TextChanged(row, field, previous.c_str(), join);
	}

	void Header(int32 which, const char* text, bool typing = false)
	{
		std::string previous = Header(which);
		SetHeader(which, text);
		history.HeaderChanged(which, previous.c_str(), typing);
	}

	void File(const char* path, int8 kind)
	{
		TableFile previous = file;
		file.path = path;
		file.kind = kind;
		history.FileChanged(previous);
	}

	TableState State()
	{
		TableState state;
		for (BRow* row : rows)
			state.entries.emplace_back(Text(row, 0), Text(row, 1));
		state.name = name;
		state.slot = slot;
		state.file = file;
		return state;
	}

	std::vector<BRow*> rows;
	std::string name = "French";
	std::string slot = "0";
	TableFile file;
	int told = 0;
	UndoHistory history;
};

struct HistoryCase {
	const char* name;
	std::function<void(PlainTable&)> before; // not recorded as a step of the case
	std::function<void(PlainTable&)> change; // one step
};

std::ostream&
operator<<(std::ostream& stream, const HistoryCase& historyCase)
{
	return stream << historyCase.name;
}

void
Three(PlainTable& table)
{
	table.Add("a", "1");
	table.Add("b", "2");
	table.Add("c", "3");
}

// What an open does: the file, the table emptied and filled, the header set, as one step.
void
Open(PlainTable& table, int entries)
{
	table.history.BeginGroup();
	table.File("/tmp/German.rsrc", 1);
	table.Empty();
	table.Header(TABLE_LANGUAGE_SLOT, "3");
	table.Header(TABLE_LANGUAGE_NAME, "German");
	for (int i = 0; i < entries; i++)
		table.Add(("item" + std::to_string(i)).c_str(), ("label" + std::to_string(i)).c_str());
	table.history.EndGroup();
}

const HistoryCase kCases[] = {
	{"NewEntry", Three, [](PlainTable& t) { t.Add("IDENTIFIER", "Label"); }},
	{"NewEntryOnEmpty", NULL, [](PlainTable& t) { t.Add("IDENTIFIER", "Label"); }},
	{"DeleteFirst", Three, [](PlainTable& t) { t.Remove(0); }},
	{"DeleteMiddle", Three, [](PlainTable& t) { t.Remove(1); }},
	{"DeleteLast", Three, [](PlainTable& t) { t.Remove(2); }},
	{"EditLabel", Three, [](PlainTable& t) { t.Edit(1, 1, "two"); }},
	{"EditItem", Three, [](PlainTable& t) { t.Edit(2, 0, ""); }},
	{"LanguageName", Three, [](PlainTable& t) { t.Header(TABLE_LANGUAGE_NAME, "Deutsch"); }},
	{"LanguageSlot", Three, [](PlainTable& t) { t.Header(TABLE_LANGUAGE_SLOT, "12x"); }},
	{"Synchronize", Three,
	 [](PlainTable& t) {
		 t.history.BeginGroup();
		 for (int i = 0; i < 50; i++)
			 t.Add(("new" + std::to_string(i)).c_str(), "TRANSLATE:x");
		 t.history.EndGroup();
	 }},
	{"ImportHeader", Three,
	 [](PlainTable& t) {
		 t.history.BeginGroup();
		 t.File("/tmp/strings.h", 2);
		 t.Empty();
		 t.Add("A", "\"a\"");
		 t.Add("B", "\"b\"");
		 t.history.EndGroup();
	 }},
	{"OpenReplacingTheTable", Three, [](PlainTable& t) { Open(t, 20); }},
	{"OpenAfterAnOpen", [](PlainTable& t) { Open(t, 5); }, [](PlainTable& t) { Open(t, 7); }},
	{"DoneAndNext", [](PlainTable& t) { t.Add("x", "TRANSLATE:Bonjour"); },
	 [](PlainTable& t) {
		 t.history.BeginGroup();
		 t.Edit(0, 1, "TRANSLATE:Salut");
		 t.Edit(0, 1, "Salut");
		 t.history.EndGroup();
	 }},
	{"EditThenDeleteInOneGroup", Three,
	 [](PlainTable& t) {
		 t.history.BeginGroup();
		 t.Edit(0, 1, "one");
		 t.Remove(0);
		 t.Add("d", "4");
		 t.Remove(1);
		 t.history.EndGroup();
	 }},
};

class UndoHistoryCaseTest : public testing::TestWithParam<HistoryCase> {};

} // namespace

TEST_P(UndoHistoryCaseTest, UndoGivesBackTheTableBeforeAndRedoTheTableAfter)
{
	const HistoryCase& historyCase = GetParam();
	{
		PlainTable table;
		if (historyCase.before)
			historyCase.before(table);
		table.history.MarkSaved();
		int32 steps = table.history.CountSteps();
		TableState before = table.State();
		EXPECT_FALSE(table.history.IsModified());

		historyCase.change(table);
		TableState after = table.State();
		ASSERT_NE(before, after);
		EXPECT_EQ(table.history.CountSteps(), steps + 1) << "one step";
		EXPECT_TRUE(table.history.IsModified());

		for (int round = 0; round < 3; round++) {
			ASSERT_TRUE(table.history.Undo());
			EXPECT_EQ(table.State(), before) << "round " << round;
			EXPECT_FALSE(table.history.IsModified()) << "back at the saved table";
			ASSERT_TRUE(table.history.Redo());
			EXPECT_EQ(table.State(), after) << "round " << round;
			EXPECT_TRUE(table.history.IsModified());
		}
		EXPECT_FALSE(table.history.CanRedo());
	}
	EXPECT_EQ(CountedRow::sAlive, 0) << "every row kept or put back is freed";
}

INSTANTIATE_TEST_SUITE_P(Changes, UndoHistoryCaseTest, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<HistoryCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// All the way back and forth again over every case at once, one history.
TEST(UndoHistoryTest, EveryStepUndoneToTheStartAndRedoneToTheEnd)
{
	PlainTable table;
	// The table after each step, by the number of steps done.
	std::map<int32, TableState> states{{0, table.State()}};
	for (const HistoryCase& historyCase : kCases) {
		if (historyCase.before)
			historyCase.before(table);
		states[table.history.CountUndoable()] = table.State();
		historyCase.change(table);
		states[table.history.CountUndoable()] = table.State();
	}
	int32 done = table.history.CountUndoable();
	for (int32 step = done; step > 0; step--) {
		ASSERT_TRUE(table.history.Undo());
		if (states.count(step - 1) > 0) {
			EXPECT_EQ(table.State(), states[step - 1]) << "after undoing to step " << step - 1;
		}
	}
	EXPECT_FALSE(table.history.CanUndo());
	EXPECT_FALSE(table.history.IsModified());
	for (int32 step = 1; step <= done; step++) {
		ASSERT_TRUE(table.history.Redo());
		if (states.count(step) > 0) {
			EXPECT_EQ(table.State(), states[step]) << "after redoing step " << step;
		}
	}
}

// A change after an undo: what could be redone goes, with the rows it kept.
TEST(UndoHistoryTest, AChangeAfterUndoDropsWhatCouldBeRedoneAndFreesItsRows)
{
	PlainTable table;
	Three(table);
	table.history.BeginGroup();
	for (int i = 0; i < 10; i++)
		table.Add("s", "TRANSLATE:");
	table.history.EndGroup();
	EXPECT_EQ(CountedRow::sAlive, 13);
	table.history.Undo(); // the ten rows are out of the table, kept by the history
	EXPECT_EQ(table.rows.size(), 3u);
	EXPECT_EQ(CountedRow::sAlive, 13);
	table.Edit(0, 1, "one");
	EXPECT_FALSE(table.history.CanRedo());
	EXPECT_EQ(CountedRow::sAlive, 3);
}

TEST(UndoHistoryTest, RowsTakenOutAreTheSameRowsPutBack)
{
	PlainTable table;
	Three(table);
	std::vector<BRow*> rows = table.rows;
	Open(table, 1000);
	table.history.Undo();
	EXPECT_EQ(table.rows, rows) << "no copies: the rows themselves";
}

// A save copies the table and marks what it copied once written; changes made meanwhile
// stay unsaved, and a state that has gone is never taken for the saved one.
TEST(UndoHistoryTest, SavedStateIsTheOneTheSaveCopied)
{
	PlainTable table;
	Three(table);
	uint64 copied = table.history.SavePoint();
	table.Edit(0, 1, "meanwhile");
	table.history.MarkSaved(copied);
	EXPECT_TRUE(table.history.IsModified());
	table.history.Undo();
	EXPECT_FALSE(table.history.IsModified());

	// The state copied goes (undone, then replaced by another change) before the mark.
	uint64 gone = table.history.SavePoint();
	table.history.Undo();
	table.Edit(1, 1, "other");
	table.history.MarkSaved(gone);
	EXPECT_TRUE(table.history.IsModified());
	table.history.Undo();
	EXPECT_TRUE(table.history.IsModified()) << "this state was never saved";
}

TEST(UndoHistoryTest, ATableNeverSavedCountsItsStartAsSaved)
{
	PlainTable table;
	EXPECT_FALSE(table.history.IsModified());
	table.Add("a", "1");
	EXPECT_TRUE(table.history.IsModified());
	table.history.Undo();
	EXPECT_FALSE(table.history.IsModified());
}

// Typing into the name is one step until the user leaves the field; typing back to the text
// from before is no step at all; a save in between starts a new one.
TEST(UndoHistoryTest, TypingIntoAHeaderFieldIsOneStep)
{
	PlainTable table;
	table.Header(TABLE_LANGUAGE_NAME, "Frenchy", true);
	table.Header(TABLE_LANGUAGE_NAME, "Frenchyy", true);
	EXPECT_EQ(table.history.CountSteps(), 1);
	table.Header(TABLE_LANGUAGE_NAME, "Frenchy", true);
	table.Header(TABLE_LANGUAGE_NAME, "French", true);
	EXPECT_EQ(table.history.CountSteps(), 0);
	EXPECT_FALSE(table.history.IsModified());

	table.Header(TABLE_LANGUAGE_NAME, "Fr", true);
	table.history.EndTyping();
	table.Header(TABLE_LANGUAGE_NAME, "Fre", true);
	EXPECT_EQ(table.history.CountSteps(), 2);
	table.history.MarkSaved();
	table.Header(TABLE_LANGUAGE_NAME, "Fren", true);
	table.Header(TABLE_LANGUAGE_NAME, "Frenc", true);
	EXPECT_EQ(table.history.CountSteps(), 3);
	table.history.Undo();
	EXPECT_EQ(table.name, "Fre");
	EXPECT_FALSE(table.history.IsModified());

	// Another field, or any other change, ends the typing too (the step undone goes).
	table.Header(TABLE_LANGUAGE_SLOT, "4", true);
	table.Header(TABLE_LANGUAGE_NAME, "Frex", true);
	table.Header(TABLE_LANGUAGE_NAME, "Frexy", true);
	EXPECT_EQ(table.history.CountSteps(), 4);
	table.history.Undo();
	EXPECT_EQ(table.name, "Fre");
	EXPECT_EQ(table.slot, "4");
}

TEST(UndoHistoryTest, GroupsNestAndAnEmptyGroupIsNoStep)
{
	PlainTable table;
	table.history.BeginGroup();
	table.history.BeginGroup();
	table.Add("a", "1");
	table.history.EndGroup();
	EXPECT_TRUE(table.history.InGroup());
	EXPECT_FALSE(table.history.CanUndo()) << "nothing is undone while a group is open";
	EXPECT_FALSE(table.history.Undo());
	EXPECT_TRUE(table.history.IsModified());
	table.Add("b", "2");
	table.history.EndGroup();
	EXPECT_EQ(table.history.CountSteps(), 1);

	int told = table.told;
	table.history.BeginGroup();
	table.history.EndGroup();
	EXPECT_EQ(table.history.CountSteps(), 1);
	EXPECT_EQ(table.told, told);
	table.history.Undo();
	EXPECT_TRUE(table.rows.empty());
}

// The bound is memory: over it, the oldest steps go (and the rows they kept), the newest
// stays however large, and what is left still undoes exactly.
TEST(UndoHistoryTest, OverTheMemoryBoundTheOldestStepsGo)
{
	PlainTable table;
	Three(table);
	for (int i = 0; i < 5; i++)
		Open(table, 2000);
	int32 steps = table.history.CountSteps();
	size_t used = table.history.MemoryUsed();
	EXPECT_GT(used, (size_t)5 * 2000 * sizeof(CorvaxEditorRow));

	table.history.SetMemoryLimit(used / 2);
	EXPECT_LE(table.history.MemoryUsed(), used / 2);
	EXPECT_LT(table.history.CountSteps(), steps);
	// What is left are opens, each keeping the table it replaced; the rows of the others
	// are freed.
	ASSERT_LE(table.history.CountSteps(), 4);
	EXPECT_EQ(CountedRow::sAlive, 2000 * (1 + table.history.CountSteps()));

	TableState now = table.State();
	int32 undoable = table.history.CountUndoable();
	for (int32 i = 0; i < undoable; i++)
		ASSERT_TRUE(table.history.Undo());
	EXPECT_FALSE(table.history.CanUndo());
	EXPECT_EQ(table.State().entries.size(), 2000u);
	EXPECT_TRUE(table.history.IsModified()) << "the table it started with is gone";
	for (int32 i = 0; i < undoable; i++)
		ASSERT_TRUE(table.history.Redo());
	EXPECT_EQ(table.State(), now);

	table.history.SetMemoryLimit(1);
	EXPECT_EQ(table.history.CountSteps(), 1) << "the newest step stays";
}

// Destroying the history frees the rows its steps keep, and no row of the table.
TEST(UndoHistoryTest, GoingFreesTheRowsKept)
{
	{
		PlainTable table;
		Three(table);
		Open(table, 10);
		table.Remove(0);
		table.history.Undo();
		table.history.Undo(); // the first table back; the open's rows kept
		EXPECT_EQ(CountedRow::sAlive, 13);
	}
	EXPECT_EQ(CountedRow::sAlive, 0);
}

// Cleared, the history keeps nothing, frees the rows it kept and leaves the table and its
// mark as they are.
TEST(UndoHistoryTest, ClearedNothingCanBeUndoneAndTheKeptRowsAreFreed)
{
	PlainTable table;
	Three(table);
	table.history.MarkSaved();
	Open(table, 10);
	TableState now = table.State();
	table.history.Clear();
	EXPECT_EQ(CountedRow::sAlive, 10) << "the rows the open replaced are freed";
	EXPECT_FALSE(table.history.CanUndo());
	EXPECT_EQ(table.history.MemoryUsed(), 0u);
	EXPECT_TRUE(table.history.IsModified()) << "the saved table is gone, not this one";
	EXPECT_EQ(table.State(), now);
	table.history.MarkSaved();
	table.history.Clear();
	EXPECT_FALSE(table.history.IsModified());
	table.Add("x", "y");
	table.history.Undo();
	EXPECT_FALSE(table.history.IsModified());
}

// Done and Next: the edit committed, then the mark taken off the label it committed, one
// step; joined to anything else, or after a save, it is a step of its own.
TEST(UndoHistoryTest, ATextChangeJoinedToTheEditBeforeIsPartOfItsStep)
{
	PlainTable table;
	table.Add("x", "TRANSLATE:Bonjour");
	table.history.MarkSaved();
	table.Edit(0, 1, "TRANSLATE:Salut");
	table.Edit(0, 1, "Salut", true);
	EXPECT_EQ(table.history.CountSteps(), 2);
	table.history.Undo();
	EXPECT_EQ(table.State().entries[0].second, "TRANSLATE:Bonjour");
	EXPECT_FALSE(table.history.IsModified());
	table.history.Redo();
	EXPECT_EQ(table.State().entries[0].second, "Salut");

	// Taking the mark off a label that had none before the edit: back where it was, no step.
	table.Edit(0, 1, "TRANSLATE:Salut");
	table.Edit(0, 1, "Salut", true);
	EXPECT_EQ(table.history.CountSteps(), 2);

	table.Add("y", "TRANSLATE:z");
	table.Edit(1, 1, "z", true); // the step before is no edit of this field
	EXPECT_EQ(table.history.CountSteps(), 4);
}
