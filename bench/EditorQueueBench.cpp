// The translator's queue with a table of 100,000 entries, in the editor window on the
// test display, driven by posted keys and commands as a user drives it:
//
// - one key typed into the find field, until the window has drawn the filtered list:
//   the first key into an empty field (every row asked), a key that narrows the text (only
//   the rows shown asked again), and Backspace, which widens it again (every row);
// - Next Unfinished from the first row to the last row, the only unfinished one, until
//   the window has drawn the row current with its editor open;
// - a synchronization that adds 50,000 entries to the table, until the window has drawn
//   the counts and marks; and the queue's own part of it alone: the counts, the item
//   tally and the marks of 50,000 rows added to a list of 100,000;
// - every one of 100,000 rows judged again against its reference label, as a new
//   reference language makes it.
//
// The figures that matter are the medians; the machine is shared.

#include <CorvaxEditorRow.h>
#include <EditorWindow.h>
#include <QueueStatus.h>
#include <ReferenceLanguage.h>
#include <app.h>

#include <Commands.h>
#include <LanguageDefs.h>

#include <ColumnListView.h>
#include <File.h>
#include <Message.h>
#include <Messenger.h>
#include <Resources.h>
#include <TextControl.h>
#include <TextView.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QGuiApplication>

#include "BenchEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

const int kEntries = 100000;
const bigtime_t kTimeout = 30000000;

// `entries` entries: items `first`, `first` + `step`, ...; labels marked unfinished from
// the entry `unfinishedFrom` on.
BMessage
Language(int entries, int first, int step, int unfinishedFrom)
{
	BMessage message;
	char item[32], label[80];
	for (int i = first, count = 0; count < entries; i += step, count++) {
		snprintf(item, sizeof(item), "ITEM_%06d", i);
		snprintf(label, sizeof(label), "%sThe label of entry number %06d",
				 count >= unfinishedFrom ? "TRANSLATE:" : "", i);
		message.AddString(item, label);
	}
	return message;
}

struct Editor {
	BPrivate::TestDisplay display;
	app* application = NULL;
	EditorWindow* window = NULL;
	int32 token = -1;
	std::string folder;

	Editor()
	{
		BPrivate::Display::SetCurrent(&display);
		application = new app();
		window = application->editorWindow;
		window->Show();
		token = display.WaitForWindow(EDITOR_WINDOW_TITLE, kTimeout);
		display.ActivateWindow(token);
		folder = BenchFolder();
	}

	std::string Write(const std::string& name, const BMessage& message)
	{
		return WriteBenchMessageFile(folder + "/" + name, message);
	}

	std::string WriteResourceFile(const std::string& name, const BMessage& message)
	{
		return WriteBenchResourceFile(folder + "/" + name, message, "English");
	}

	void Load(const std::string& path)
	{
		if (window->Lock()) {
			window->MakeEmpty();
			window->Unlock();
		}
		malloc_trim(0);
		BFile file(path.c_str(), B_READ_WRITE);
		application->LoadFrom(&file);
		Drawn();
	}

	// Until the window has handled everything posted to it and drawn what that changed.
	void Drawn()
	{
		BMessage ping('pING');
		BMessage reply;
		BMessenger(window).SendMessage(&ping, &reply, kTimeout, kTimeout);
		for (int i = 0; i < 1000000; i++) {
			if (!window->Lock())
				return;
			bool pending = window->NeedsUpdate();
			window->Unlock();
			if (!pending)
				return;
			usleep(20);
		}
	}

	void Key(char byte)
	{
		display.PressKey(token, byte);
		Drawn();
	}

	long Count()
	{
		long count = 0;
		if (window->Lock()) {
			count = window->CountItems();
			window->Unlock();
		}
		return count;
	}

	BColumnListView* List() const
	{
		return dynamic_cast<BColumnListView*>(window->FindView("stringsCLV"));
	}
};

Editor*
TheEditor()
{
	static Editor* editor = new Editor();
	return editor;
}

// The table of 100,000 entries, the last one unfinished, with the find field focused
// and empty.
void
FindReady(Editor* editor)
{
	static std::string table;
	if (table.empty())
		table = editor->Write("table", Language(kEntries, 0, 1, kEntries - 1));
	if (editor->Count() != kEntries)
		editor->Load(table);
	if (editor->window->Lock()) {
		BTextControl* find = dynamic_cast<BTextControl*>(editor->window->FindView("findTC"));
		find->SetText("");
		find->TextView()->MakeFocus(true);
		editor->window->Unlock();
	}
	editor->Drawn();
}

void
Shown(benchmark::State& state, Editor* editor)
{
	long shown = 0;
	if (editor->window->Lock()) {
		BColumnListView* list = editor->List();
		shown = list->CountRows() - list->CountHiddenRows();
		editor->window->Unlock();
	}
	state.counters["rows_shown"] = shown;
}

// "5" into the empty field: about half the rows hold a 5.
void
BM_FindFirstKey(benchmark::State& state)
{
	Editor* editor = TheEditor();
	FindReady(editor);
	for (auto _ : state) {
		editor->Key('5');
		state.PauseTiming();
		Shown(state, editor);
		editor->Key(B_BACKSPACE);
		state.ResumeTiming();
	}
}
BENCHMARK(BM_FindFirstKey)->Unit(benchmark::kMillisecond)->Iterations(30);

// "55" after "5": only the rows shown are asked again.
void
BM_FindNarrowingKey(benchmark::State& state)
{
	Editor* editor = TheEditor();
	FindReady(editor);
	editor->Key('5');
	for (auto _ : state) {
		editor->Key('5');
		state.PauseTiming();
		Shown(state, editor);
		editor->Key(B_BACKSPACE);
		state.ResumeTiming();
	}
	editor->Key(B_BACKSPACE);
}
BENCHMARK(BM_FindNarrowingKey)->Unit(benchmark::kMillisecond)->Iterations(30);

// From "55" back to "5": every row is asked again.
void
BM_FindBackspace(benchmark::State& state)
{
	Editor* editor = TheEditor();
	FindReady(editor);
	editor->Key('5');
	for (auto _ : state) {
		state.PauseTiming();
		editor->Key('5');
		state.ResumeTiming();
		editor->Key(B_BACKSPACE);
	}
	Shown(state, editor);
	editor->Key(B_BACKSPACE);
}
BENCHMARK(BM_FindBackspace)->Unit(benchmark::kMillisecond)->Iterations(30);

// From the first row, the only unfinished row being the last one.
void
BM_NextUnfinished(benchmark::State& state)
{
	Editor* editor = TheEditor();
	FindReady(editor);
	for (auto _ : state) {
		state.PauseTiming();
		if (editor->window->Lock()) {
			editor->window->EndEditMode();
			BColumnListView* list = editor->List();
			list->SetCurrentRow(list->RowAt(0));
			editor->window->Unlock();
		}
		editor->Drawn();
		state.ResumeTiming();
		editor->window->PostMessage(MSG_ITEM_NEXT_UNFINISHED);
		editor->Drawn();
	}
	if (editor->window->Lock()) {
		BColumnListView* list = editor->List();
		if (list->IndexOf(list->CurrentRow()) != kEntries - 1 || !list->GetEditMode())
			state.SkipWithError("the last row is not the one edited");
		editor->window->EndEditMode();
		editor->window->Unlock();
	}
}
BENCHMARK(BM_NextUnfinished)->Unit(benchmark::kMillisecond)->Iterations(30);

// The table of 100,000 even items; the program's language the items 0 to 99,999, so the
// 50,000 odd ones are appended, each marked unfinished: until the window has drawn the
// counts and marks.
void
BM_SynchronizeAndCount(benchmark::State& state)
{
	Editor* editor = TheEditor();
	static std::string source, table;
	if (source.empty()) {
		source = editor->WriteResourceFile("latest", Language(kEntries, 0, 1, 0));
		table = editor->Write("even", Language(kEntries, 0, 2, kEntries));
	}
	fflush(stdout);
	int output = dup(STDOUT_FILENO);
	int nowhere = open("/dev/null", O_WRONLY);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Load(table);
		fflush(stdout);
		dup2(nowhere, STDOUT_FILENO);
		state.ResumeTiming();
		BFile file(source.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		editor->application->SynchronizeFrom(&resources);
		editor->Drawn();
		state.PauseTiming();
		fflush(stdout);
		dup2(output, STDOUT_FILENO);
		state.ResumeTiming();
	}
	close(nowhere);
	close(output);
	if (editor->Count() != kEntries + kEntries / 2)
		state.SkipWithError("the missing rows did not all arrive");
}
BENCHMARK(BM_SynchronizeAndCount)->Unit(benchmark::kMillisecond)->Iterations(10);

// The queue's part alone: 50,000 rows added to a list of 100,000, each counted, tallied
// and marked as the window does it for each row a reader adds.
void
BM_QueueStatusForAddedRows(benchmark::State& state)
{
	BColumnListView list(BRect(0, 0, 400, 300), "list", B_FOLLOW_ALL, 0);
	QueueStatus status(&list, NULL);
	char item[32], label[80];
	for (int i = 0; i < kEntries; i++) {
		snprintf(item, sizeof(item), "ITEM_%06d", 2 * i);
		snprintf(label, sizeof(label), "The label of entry number %06d", 2 * i);
		CorvaxEditorRow* row = CorvaxEditorRow::Create(item, label);
		list.AddRow(row);
		status.RowAdded(row);
	}
	std::vector<CorvaxEditorRow*> added;
	for (int i = 0; i < kEntries / 2; i++) {
		snprintf(item, sizeof(item), "ITEM_%06d", 2 * i + 1);
		snprintf(label, sizeof(label), "TRANSLATE:The label of entry number %06d", 2 * i + 1);
		added.push_back(CorvaxEditorRow::Create(item, label));
	}
	for (auto _ : state) {
		state.PauseTiming();
		for (CorvaxEditorRow* row : added)
			list.AddRow(row);
		state.ResumeTiming();
		for (CorvaxEditorRow* row : added)
			status.RowAdded(row);
		state.PauseTiming();
		state.counters["unfinished"] = status.CountUnfinished();
		// From the last, each taken from the end of the list.
		for (auto row = added.rbegin(); row != added.rend(); row++) {
			status.RowRemoving(*row);
			list.RemoveRow(*row);
		}
		state.ResumeTiming();
	}
	for (CorvaxEditorRow* row : added)
		delete row;
}
BENCHMARK(BM_QueueStatusForAddedRows)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every row judged again, as a new reference makes it: 100,000 rows, each with a reference
// label, one in ten of both with a conversion to compare.
void
BM_CheckAllAgainstReference(benchmark::State& state)
{
	BColumnListView list(BRect(0, 0, 400, 300), "list", B_FOLLOW_ALL, 0);
	QueueStatus status(&list, NULL);
	ReferenceLanguage reference("English");
	char item[32], label[80];
	for (int i = 0; i < kEntries; i++) {
		snprintf(item, sizeof(item), "ITEM_%06d", i);
		snprintf(label, sizeof(label),
				 i % 10 == 0 ? "Entry %%d of number %06d" : "The label of entry number %06d", i);
		reference.Add(item, label);
	}
	for (int i = 0; i < kEntries; i++) {
		snprintf(item, sizeof(item), "ITEM_%06d", i);
		snprintf(label, sizeof(label),
				 i % 10 == 0 ? "Le %%s de l'entree %06d" : "Le libelle de l'entree %06d", i);
		CorvaxEditorRow* row = CorvaxEditorRow::Create(item, label);
		row->SetReference(reference.LabelFor(row->GetItem()));
		list.AddRow(row);
		status.RowAdded(row);
	}
	for (auto _ : state)
		status.CheckAll();
	state.counters["problems"] = status.CountProblems();
}
BENCHMARK(BM_CheckAllAgainstReference)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int
main(int argc, char** argv)
{
	if (getenv("QT_QPA_PLATFORM") == NULL)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
	// Fonts need Qt's application object on the main thread before any window draws.
	QGuiApplication application(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
