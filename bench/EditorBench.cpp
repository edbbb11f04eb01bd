// The editor with a large table: loading a 100,000-entry message file into the window
// (until the rows are in the list) and saving the same table as a message file, with the
// editor's resident memory above its empty start.
//
// The application object is made as the program makes it, on the test display; the
// readers and writers run on the benchmark's thread, which takes the window's lock as
// the application's thread would.

#include <EditorWindow.h>
#include <app.h>

#include <File.h>
#include <Message.h>
#include <StorageDefs.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int kEntries = 100000;

double
ResidentMegabytes()
{
	long pages = 0, resident = 0;
	if (FILE* statm = fopen("/proc/self/statm", "r")) {
		if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
			resident = 0;
		fclose(statm);
	}
	return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

struct Editor {
	BPrivate::TestDisplay display;
	app* application = NULL;
	std::string folder;
	std::string table;
	double emptyResident = 0;

	Editor()
	{
		BPrivate::Display::SetCurrent(&display);
		application = new app();
		application->editorWindow->Show();

		char pattern[] = "/tmp/corvax-bench-XXXXXX";
		folder = mkdtemp(pattern);
		table = folder + "/table";
		BMessage message;
		char item[32], label[64];
		for (int i = 0; i < kEntries; i++) {
			snprintf(item, sizeof(item), "ITEM_%06d", i);
			snprintf(label, sizeof(label), "The label of entry number %06d", i);
			message.AddString(item, label);
		}
		BFile file(table.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		message.Flatten(&file);
		emptyResident = ResidentMegabytes();
	}

	void Empty()
	{
		if (application->editorWindow->Lock()) {
			application->editorWindow->MakeEmpty();
			application->editorWindow->Unlock();
		}
	}

	void Load()
	{
		BFile file(table.c_str(), B_READ_WRITE);
		application->LoadFrom(&file);
	}

	long Count()
	{
		long count = 0;
		if (application->editorWindow->Lock()) {
			count = application->editorWindow->CountItems();
			application->editorWindow->Unlock();
		}
		return count;
	}
};

Editor*
TheEditor()
{
	static Editor* editor = new Editor();
	return editor;
}

void
BM_LoadFromMessageFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		editor->Load();
	}
	if (editor->Count() != kEntries)
		state.SkipWithError("the rows did not all arrive");
	state.counters["entries"] = kEntries;
	state.counters["resident_MB_above_empty"] = ResidentMegabytes() - editor->emptyResident;
}
BENCHMARK(BM_LoadFromMessageFile)->Unit(benchmark::kMillisecond)->Iterations(10);

void
BM_SaveToMessageFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	if (editor->Count() != kEntries) {
		editor->Empty();
		editor->Load();
	}
	std::string target = editor->folder + "/saved";
	for (auto _ : state) {
		BFile file(target.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		editor->application->SaveTo(&file);
	}
	BFile saved(target.c_str(), B_READ_ONLY);
	off_t size = 0;
	saved.GetSize(&size);
	state.SetBytesProcessed(state.iterations() * size);
	state.counters["resident_MB_above_empty"] = ResidentMegabytes() - editor->emptyResident;
}
BENCHMARK(BM_SaveToMessageFile)->Unit(benchmark::kMillisecond)->Iterations(10);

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
