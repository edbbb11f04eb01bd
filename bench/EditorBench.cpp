// The editor with a large table, at 10,000, 100,000 and 1,000,000 entries (the benchmark's
// argument): loading a message file into the window (until the rows are in the list) and
// saving the same table as a message file; loading and saving it as a language resource;
// synchronizing it from a program whose language has half as many items again; and
// importing it from a C header of as many lines. Each reports the editor's resident
// memory above its empty start once it is done, in all and per entry.
//
// The application object is made as the program makes it, on the test display; the
// readers and writers run on the benchmark's thread, which takes the window's lock as
// the application's thread would.

#include <EditorWindow.h>
#include <app.h>

#include <LanguageDefs.h>

#include <File.h>
#include <Message.h>
#include <Resources.h>
#include <StorageDefs.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QGuiApplication>

#include "BenchEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

struct Editor {
	BPrivate::TestDisplay display;
	app* application = NULL;
	std::string folder;
	std::map<int, std::string> tables; // message files by their number of entries
	double emptyResident = 0;

	Editor()
	{
		BPrivate::Display::SetCurrent(&display);
		application = new app();
		application->editorWindow->Show();

		folder = BenchFolder();
		// The empty editor is one that has shown a few rows once, so that its frame and
		// the fonts' caches are made before the figures start.
		Load(Table(100));
		Settle();
		Empty();
		Settle();
		emptyResident = ResidentMegabytes();
	}

	// `entries` entries: items `first`, `first` + `step`, ...
	static BMessage Language(int entries, int first, int step)
	{
		BMessage message;
		char item[32], label[64];
		for (int i = first, count = 0; count < entries; i += step, count++) {
			snprintf(item, sizeof(item), "ITEM_%06d", i);
			snprintf(label, sizeof(label), "The label of entry number %06d", i);
			message.AddString(item, label);
		}
		return message;
	}

	// The message file of the table of that many entries, written once.
	const std::string& Table(int entries)
	{
		std::string& path = tables[entries];
		if (path.empty()) {
			path = folder + "/table-" + std::to_string(entries);
			BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
			Language(entries, 0, 1).Flatten(&file);
			malloc_trim(0);
		}
		return path;
	}

	// A resource file holding `message` as the language of slot 0.
	std::string WriteResourceFile(const std::string& name, const BMessage& message)
	{
		return WriteBenchResourceFile(folder + "/" + name, message, "French");
	}

	void Refill(int entries)
	{
		if (Count() != entries) {
			Empty();
			Load(Table(entries));
		}
	}

	// The allocator gathers the freed rows' memory at its next large request; that is
	// done here, so that the cost of emptying stays out of the figure that follows.
	// The rows taken out go into the window's undo history, which is cleared as well: the
	// figures are the table's.
	void Empty()
	{
		if (application->editorWindow->Lock()) {
			application->editorWindow->MakeEmpty();
			application->editorWindow->ForgetHistory();
			application->editorWindow->Unlock();
		}
		malloc_trim(0);
	}

	void Load(const std::string& path)
	{
		BFile file(path.c_str(), B_READ_WRITE);
		application->LoadFrom(&file);
	}

	// Until the window has drawn what it holds, so that no drawing goes on while the
	// memory is measured.
	void Settle()
	{
		for (int i = 0; i < 10000; i++) {
			if (!application->editorWindow->Lock())
				return;
			bool pending = application->editorWindow->NeedsUpdate();
			application->editorWindow->Unlock();
			if (!pending)
				return;
			usleep(100);
		}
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

	// What the editor holds above its empty start, with the rows that are in it now: as
	// it stands (resident), and once the allocator has handed back what was freed (held),
	// which is what the table itself costs.
	void Report(benchmark::State& state)
	{
		Settle();
		long entries = std::max(1L, Count());
		double resident = ResidentMegabytes() - emptyResident;
		malloc_trim(0);
		double held = ResidentMegabytes() - emptyResident;
		state.counters["entries"] = entries;
		state.counters["resident_MB_above_empty"] = resident;
		state.counters["held_MB_above_empty"] = held;
		state.counters["held_bytes_per_entry"] = held * 1024 * 1024 / entries;
	}
};

Editor*
TheEditor()
{
	static Editor* editor = new Editor();
	return editor;
}

void
EntryCounts(benchmark::internal::Benchmark* benchmark)
{
	benchmark->Arg(10000)->Arg(100000)->Arg(1000000);
	benchmark->Unit(benchmark::kMillisecond)->Iterations(10);
}

void
BM_LoadFromMessageFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	const std::string& table = editor->Table(entries);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		editor->Load(table);
	}
	if (editor->Count() != entries)
		state.SkipWithError("the rows did not all arrive");
	editor->Report(state);
}
BENCHMARK(BM_LoadFromMessageFile)->Apply(EntryCounts);

void
BM_SaveToMessageFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Refill(entries);
	std::string target = editor->folder + "/saved";
	for (auto _ : state)
		editor->application->SaveTo(target.c_str());
	BFile saved(target.c_str(), B_READ_ONLY);
	off_t size = 0;
	saved.GetSize(&size);
	state.SetBytesProcessed(state.iterations() * size);
	editor->Report(state);
}
BENCHMARK(BM_SaveToMessageFile)->Apply(EntryCounts);

void
BM_SaveToResource(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Refill(entries);
	std::string target = editor->folder + "/saved.rsrc";
	for (auto _ : state) {
		BFile file(target.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		editor->application->SaveToResource(&resources);
		resources.Sync();
	}
	BFile saved(target.c_str(), B_READ_ONLY);
	off_t size = 0;
	saved.GetSize(&size);
	state.SetBytesProcessed(state.iterations() * size);
	editor->Report(state);
}
BENCHMARK(BM_SaveToResource)->Apply(EntryCounts);

void
BM_LoadFromResource(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	std::string path = editor->WriteResourceFile("language-" + std::to_string(entries) + ".rsrc",
												 Editor::Language(entries, 0, 1));
	malloc_trim(0);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		editor->application->LoadFromResource(&resources);
	}
	if (editor->Count() != entries)
		state.SkipWithError("the rows did not all arrive");
	editor->Report(state);
}
BENCHMARK(BM_LoadFromResource)->Apply(EntryCounts);

// The table holds `entries` even items; the program's language the first `entries` items,
// so the odd half of them are appended and printed as missing.
void
BM_SynchronizeFrom(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	std::string source = editor->WriteResourceFile("latest-" + std::to_string(entries),
												   Editor::Language(entries, 0, 1));
	std::string half = editor->folder + "/even-" + std::to_string(entries);
	{
		BFile file(half.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		Editor::Language(entries, 0, 2).Flatten(&file);
	}
	malloc_trim(0);
	// The lines of what is missing go nowhere, not into the benchmark's report.
	fflush(stdout);
	int output = dup(STDOUT_FILENO);
	int nowhere = open("/dev/null", O_WRONLY);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		editor->Load(half);
		fflush(stdout);
		dup2(nowhere, STDOUT_FILENO);
		state.ResumeTiming();
		BFile file(source.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		editor->application->SynchronizeFrom(&resources);
		fflush(stdout);
		state.PauseTiming();
		dup2(output, STDOUT_FILENO);
		state.ResumeTiming();
	}
	close(nowhere);
	close(output);
	if (editor->Count() != entries + entries / 2)
		state.SkipWithError("the missing rows did not all arrive");
	editor->Report(state);
}
BENCHMARK(BM_SynchronizeFrom)->Apply(EntryCounts);

void
BM_ImportHeaderFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	std::string path = editor->folder + "/strings-" + std::to_string(entries) + ".h";
	{
		std::string text;
		char line[96];
		for (int i = 0; i < entries; i++) {
			snprintf(line, sizeof(line), "#define ITEM_%06d \"The label of entry number %06d\"\n",
					 i, i);
			text += line;
		}
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		file.Write(text.data(), text.size());
	}
	malloc_trim(0);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		BFile file(path.c_str(), B_READ_WRITE);
		editor->application->ImportHeaderFile(&file);
	}
	if (editor->Count() != entries)
		state.SkipWithError("the rows did not all arrive");
	editor->Report(state);
}
BENCHMARK(BM_ImportHeaderFile)->Apply(EntryCounts);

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
