// The editor with a large table: loading a 100,000-entry message file into the window
// (until the rows are in the list) and saving the same table as a message file, with the
// editor's resident memory above its empty start; loading and saving the same table as a
// language resource, synchronizing it from a program whose language has 50,000 items more,
// and importing it from a 100,000-line C header.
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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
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
		BMessage message = Language(0, 1);
		BFile file(table.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		message.Flatten(&file);
		emptyResident = ResidentMegabytes();
	}

	// As many entries as the table has: items `first`, `first` + `step`, ...
	static BMessage Language(int first, int step)
	{
		BMessage message;
		char item[32], label[64];
		for (int i = first, count = 0; count < kEntries; i += step, count++) {
			snprintf(item, sizeof(item), "ITEM_%06d", i);
			snprintf(label, sizeof(label), "The label of entry number %06d", i);
			message.AddString(item, label);
		}
		return message;
	}

	// A resource file holding `message` as the language of slot 0.
	std::string WriteResourceFile(const char* name, const BMessage& message)
	{
		std::string path = folder + "/" + name;
		std::string data((size_t)message.FlattenedSize(), '\0');
		message.Flatten(&data[0], (ssize_t)data.size());
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, data.data(), data.size(),
							  "French");
		resources.Sync();
		return path;
	}

	void Refill()
	{
		if (Count() != kEntries) {
			Empty();
			Load();
		}
	}

	// The allocator gathers the freed rows' memory at its next large request; that is
	// done here, so that the cost of emptying stays out of the figure that follows.
	void Empty()
	{
		if (application->editorWindow->Lock()) {
			application->editorWindow->MakeEmpty();
			application->editorWindow->Unlock();
		}
		malloc_trim(0);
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
	editor->Refill();
	std::string target = editor->folder + "/saved";
	for (auto _ : state)
		editor->application->SaveTo(target.c_str());
	BFile saved(target.c_str(), B_READ_ONLY);
	off_t size = 0;
	saved.GetSize(&size);
	state.SetBytesProcessed(state.iterations() * size);
	state.counters["resident_MB_above_empty"] = ResidentMegabytes() - editor->emptyResident;
}
BENCHMARK(BM_SaveToMessageFile)->Unit(benchmark::kMillisecond)->Iterations(10);

void
BM_SaveToResource(benchmark::State& state)
{
	Editor* editor = TheEditor();
	editor->Refill();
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
}
BENCHMARK(BM_SaveToResource)->Unit(benchmark::kMillisecond)->Iterations(10);

void
BM_LoadFromResource(benchmark::State& state)
{
	Editor* editor = TheEditor();
	std::string path = editor->WriteResourceFile("language.rsrc", Editor::Language(0, 1));
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		editor->application->LoadFromResource(&resources);
	}
	if (editor->Count() != kEntries)
		state.SkipWithError("the rows did not all arrive");
}
BENCHMARK(BM_LoadFromResource)->Unit(benchmark::kMillisecond)->Iterations(10);

// The table holds the even items of the first 100,000; the program's language the first
// 100,000, so half of them are appended and printed as missing.
void
BM_SynchronizeFrom(benchmark::State& state)
{
	Editor* editor = TheEditor();
	std::string source = editor->WriteResourceFile("latest", Editor::Language(0, 1));
	std::string half = editor->folder + "/even";
	{
		BFile file(half.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		Editor::Language(0, 2).Flatten(&file);
	}
	// The lines of what is missing go nowhere, not into the benchmark's report.
	fflush(stdout);
	int output = dup(STDOUT_FILENO);
	int nowhere = open("/dev/null", O_WRONLY);
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		{
			BFile file(half.c_str(), B_READ_WRITE);
			editor->application->LoadFrom(&file);
		}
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
	if (editor->Count() != kEntries + kEntries / 2)
		state.SkipWithError("the missing rows did not all arrive");
}
BENCHMARK(BM_SynchronizeFrom)->Unit(benchmark::kMillisecond)->Iterations(10);

void
BM_ImportHeaderFile(benchmark::State& state)
{
	Editor* editor = TheEditor();
	std::string path = editor->folder + "/strings.h";
	{
		std::string text;
		char line[96];
		for (int i = 0; i < kEntries; i++) {
			snprintf(line, sizeof(line), "#define ITEM_%06d \"The label of entry number %06d\"\n",
					 i, i);
			text += line;
		}
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		file.Write(text.data(), text.size());
	}
	for (auto _ : state) {
		state.PauseTiming();
		editor->Empty();
		state.ResumeTiming();
		BFile file(path.c_str(), B_READ_WRITE);
		editor->application->ImportHeaderFile(&file);
	}
	if (editor->Count() != kEntries)
		state.SkipWithError("the rows did not all arrive");
}
BENCHMARK(BM_ImportHeaderFile)->Unit(benchmark::kMillisecond)->Iterations(10);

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
