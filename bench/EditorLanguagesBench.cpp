// Several languages side by side, with large tables: opening a file whose lowest language
// (the table) and next one (which becomes the reference by itself) have 100,000 entries
// each, until the window has drawn both columns; and sorting the 100,000 rows by the
// reference column, until the list's sorting thread has put them in order.
//
// The application object is made as the program makes it, on the test display; the open
// reply is handled on the benchmark's thread, which takes the window's lock as the
// application's thread would.

#include <EditorWindow.h>
#include <app.h>

#include <Commands.h>
#include <LanguageDefs.h>

#include <ColumnListView.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QGuiApplication>

#include "BenchEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

const int kEntries = 100000;

struct Editor {
	BPrivate::TestDisplay display;
	app* application = NULL;
	std::string folder;
	std::string file;

	Editor()
	{
		BPrivate::Display::SetCurrent(&display);
		application = new app();
		application->editorWindow->Show();
		folder = BenchFolder();
		file = folder + "/TwoLanguages.rsrc";

		// Slot 0 the table, slot 1 the reference; the reference's labels run the other way,
		// so that sorting by them reverses the rows.
		BMessage table;
		BMessage reference;
		char item[32], label[80];
		for (int i = 0; i < kEntries; i++) {
			snprintf(item, sizeof(item), "ITEM_%06d", i);
			snprintf(label, sizeof(label),
					 "Le libell\xc3\xa9 de l'entr\xc3\xa9"
					 "e %06d",
					 i);
			table.AddString(item, label);
			snprintf(label, sizeof(label), "The label of entry number %06d", kEntries - 1 - i);
			reference.AddString(item, label);
		}
		BFile target(file.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&target, true);
		for (int slot = 0; slot < 2; slot++) {
			const BMessage& message = slot == 0 ? table : reference;
			std::string data((size_t)message.FlattenedSize(), '\0');
			message.Flatten(&data[0], (ssize_t)data.size());
			resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + slot, data.data(),
								  data.size(), slot == 0 ? "French" : "English");
		}
		resources.Sync();
		malloc_trim(0);
	}

	void Open()
	{
		application->openType = OPEN_RESOURCE;
		BMessage refs(B_REFS_RECEIVED);
		entry_ref ref;
		get_ref_for_path(file.c_str(), &ref);
		refs.AddRef("refs", &ref);
		application->RefsReceived(&refs);
	}

	void Empty()
	{
		if (application->editorWindow->Lock()) {
			application->editorWindow->SetReference(NULL);
			application->editorWindow->MakeEmpty();
			application->editorWindow->Unlock();
		}
		malloc_trim(0);
	}

	// Until the window has drawn what it holds.
	void Settle()
	{
		for (int i = 0; i < 100000; i++) {
			if (!application->editorWindow->Lock())
				return;
			bool pending = application->editorWindow->NeedsUpdate();
			application->editorWindow->Unlock();
			if (!pending)
				return;
			usleep(50);
		}
	}

	BColumnListView* List()
	{
		return dynamic_cast<BColumnListView*>(application->editorWindow->FindView("stringsCLV"));
	}
};


Editor*
TheEditor()
{
	static Editor* editor = new Editor();
	return editor;
}


void
BM_OpenLanguageWithReference(benchmark::State& state)
{
	Editor* editor = TheEditor();
	long count = 0;
	bool referenced = false;
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		editor->Open();
		editor->Settle();
		state.PauseTiming();
		if (editor->application->editorWindow->Lock()) {
			count = editor->application->editorWindow->CountItems();
			referenced = editor->application->editorWindow->GetReferenceAt(count - 1) != NULL;
			editor->application->editorWindow->Unlock();
		}
		state.ResumeTiming();
	}
	if (count != kEntries || !referenced)
		state.SkipWithError("the rows or their references did not all arrive");
	// What the reference costs: the resident memory with it and once it is taken away
	// again (the rows staying), each after the allocator handed back what was freed.
	malloc_trim(0);
	double with = ResidentMegabytes();
	if (editor->application->editorWindow->Lock()) {
		editor->application->editorWindow->SetReference(NULL);
		editor->application->editorWindow->Unlock();
	}
	malloc_trim(0);
	double without = ResidentMegabytes();
	state.counters["reference_bytes_per_row"] = (with - without) * 1024 * 1024 / kEntries;
}
BENCHMARK(BM_OpenLanguageWithReference)->Unit(benchmark::kMillisecond)->Iterations(10);

// Ascending and descending in turn, each from the other's order.
void
BM_SortByReference(benchmark::State& state)
{
	Editor* editor = TheEditor();
	EditorWindow* window = editor->application->editorWindow;
	editor->Empty();
	editor->Open();
	editor->Settle();
	BColumnListView* list = editor->List();
	bool ascending = true;
	for (auto _ : state) {
		// Ascending, the first row is the last item (its reference label is the lowest).
		const char* wanted =
			ascending ? "The label of entry number 000000" : "The label of entry number 099999";
		window->Lock();
		list->SetSortColumn(list->ColumnAt(1), false, ascending);
		window->Unlock();
		for (;;) {
			window->Lock();
			const char* first = window->GetReferenceAt(0);
			bool sorted = first != NULL && strcmp(first, wanted) == 0;
			window->Unlock();
			if (sorted)
				break;
		}
		ascending = !ascending;
	}
}
BENCHMARK(BM_SortByReference)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int
main(int argc, char** argv)
{
	qputenv("QT_QPA_PLATFORM", "offscreen");
	QGuiApplication qt(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
