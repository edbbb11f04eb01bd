// Nothing lost, with a large table (the benchmark's argument is its number of entries):
// - undoing (and redoing) a synchronization that added half as many entries again;
// - undoing an open that replaced the whole table;
// - the recovery copy taken off the window's thread: how long the window waits for its
//   lock while copies are taken without pause (what a key typed meanwhile waits), the
//   longest hold of the lock by a copy, and a whole copy and its write;
// - what the history of 1,000 committed cell edits costs.
//
// The application object is made as the program makes it, on the test display; the
// readers run on the benchmark's thread, which takes the window's lock as the
// application's thread would.

#include <EditorWindow.h>
#include <Recovery.h>
#include <UndoHistory.h>
#include <app.h>

#include <CorvaxEditorRow.h>
#include <LanguageDefs.h>

#include <ColumnListView.h>
#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QGuiApplication>

#include "BenchEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

BMessage
Language(int entries, int first, int step)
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

struct Editor {
	BPrivate::TestDisplay display;
	app* application = NULL;
	EditorWindow* window = NULL;
	std::string folder;

	Editor()
	{
		folder = BenchFolder();
		// The editor's copies go into a state folder of the benchmark's own.
		setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
		BPrivate::Display::SetCurrent(&display);
		application = new app();
		window = application->editorWindow;
		window->Show();
	}

	std::string MessageFile(const std::string& name, const BMessage& message)
	{
		return WriteBenchMessageFile(folder + "/" + name, message);
	}

	std::string ResourceFile(const std::string& name, const BMessage& message)
	{
		return WriteBenchResourceFile(folder + "/" + name, message, "French");
	}

	// The table of `entries`, read as an open reads it, with nothing to undo before it.
	void Load(int entries)
	{
		std::string path = MessageFile("table-" + std::to_string(entries), Language(entries, 0, 2));
		BFile file(path.c_str(), B_READ_ONLY);
		application->LoadFrom(&file);
		Locked([&] { window->ForgetHistory(); });
		malloc_trim(0);
	}

	template <typename Function>
	void Locked(Function function)
	{
		if (window->Lock()) {
			function();
			window->Unlock();
		}
	}

	long Count()
	{
		long count = 0;
		Locked([&] { count = window->CountItems(); });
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
Sizes(benchmark::internal::Benchmark* benchmark)
{
	benchmark->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
}

// The table holds the even items, the source the first `entries` items: the
// synchronization adds their odd half, half as many as the table holds.
void
BM_UndoSynchronization(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Load(entries);
	std::string newer = editor->ResourceFile("newer.rsrc", Language(entries, 0, 1));
	int added = 0;
	double redone = 0;
	for (auto _ : state) {
		state.PauseTiming();
		BResources source(newer.c_str());
		fflush(stdout);
		int stdoutCopy = dup(1);
		freopen("/dev/null", "w", stdout); // the "missing:" lines
		editor->application->SynchronizeFrom(&source);
		fflush(stdout);
		dup2(stdoutCopy, 1);
		close(stdoutCopy);
		added = (int)editor->Count() - entries;
		state.ResumeTiming();

		editor->Locked([&] { editor->window->History()->Undo(); });

		state.PauseTiming();
		if (editor->Count() != entries)
			state.SkipWithError("the undo did not take the entries out");
		bigtime_t start = system_time();
		editor->Locked([&] { editor->window->History()->Redo(); });
		redone += (system_time() - start) / 1000.0;
		editor->Locked([&] { editor->window->History()->Undo(); });
		editor->Locked([&] { editor->window->ForgetHistory(); });
		state.ResumeTiming();
	}
	state.counters["entries"] = entries;
	state.counters["added"] = added;
	state.counters["redo_ms"] = redone / (double)state.iterations();
}
BENCHMARK(BM_UndoSynchronization)->Apply(Sizes);

// An open that replaced the whole table, undone: the rows that were taken out go back.
void
BM_UndoOpen(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Load(entries);
	std::string other =
		editor->MessageFile("other-" + std::to_string(entries), Language(entries, 1, 2));
	for (auto _ : state) {
		state.PauseTiming();
		BFile file(other.c_str(), B_READ_ONLY);
		editor->application->LoadFrom(&file);
		state.ResumeTiming();
		editor->Locked([&] { editor->window->History()->Undo(); });
		state.PauseTiming();
		editor->Locked([&] { editor->window->ForgetHistory(); });
		state.ResumeTiming();
	}
	if (editor->Count() != entries)
		state.SkipWithError("the undo did not bring the table back");
	state.counters["entries"] = entries;
}
BENCHMARK(BM_UndoOpen)->Apply(Sizes);

// Copies of the modified table are taken one after the other, without pause, while this
// thread takes the window's lock as the window's thread does for each key: how long it
// waits for it (at most, at the 99th percentile, the median), beside the same without
// copies (the window's own drawing holds the lock too); and how long the copies hold it.
void
BM_RecoveryCopyWhileTyping(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Load(entries);
	editor->Locked([&] { editor->window->AddToList("MODIFIED", "so that there is a copy"); });

	auto measure = [&](std::vector<bigtime_t>* waits) {
		for (int i = 0; i < 3000; i++) {
			bigtime_t start = system_time();
			editor->window->Lock();
			bigtime_t waited = system_time() - start;
			editor->window->Unlock();
			waits->push_back(waited);
			usleep(200); // keys come apart
		}
		std::sort(waits->begin(), waits->end());
	};
	// By the thousandth.
	auto percentile = [](const std::vector<bigtime_t>& sorted, int permille) {
		return sorted.empty() ? 0.0 : (double)sorted[sorted.size() * (size_t)permille / 1000];
	};

	WindowRecoverySource source(editor->window);
	std::vector<std::pair<bigtime_t, bigtime_t>> holds;
	source.RecordHolds(&holds);
	std::vector<bigtime_t> alone;
	std::vector<bigtime_t> waits;
	std::atomic<int> copies(0);
	for (auto _ : state) {
		measure(&alone);
		std::atomic<bool> stop(false);
		std::thread copier([&] {
			RecoveryCopy copy;
			while (!stop) {
				if (source.TakeCopy(&copy) == RecoverySource::COPIED)
					copies++;
			}
		});
		measure(&waits);
		stop = true;
		copier.join();
	}
	std::vector<bigtime_t> held;
	std::vector<bigtime_t> ran;
	for (const auto& hold : holds) {
		held.push_back(hold.first);
		ran.push_back(hold.second);
	}
	std::sort(held.begin(), held.end());
	std::sort(ran.begin(), ran.end());
	state.counters["entries"] = entries;
	state.counters["copies"] = copies.load();
	state.counters["wait_max_us"] = (double)waits.back();
	state.counters["wait_p99_us"] = percentile(waits, 990);
	state.counters["wait_median_us"] = percentile(waits, 500);
	state.counters["alone_wait_max_us"] = (double)alone.back();
	state.counters["alone_wait_p99_us"] = percentile(alone, 990);
	state.counters["hold_max_us"] = held.empty() ? 0.0 : (double)held.back();
	state.counters["hold_p999_us"] = percentile(held, 999);
	state.counters["hold_p99_us"] = percentile(held, 990);
	state.counters["hold_median_us"] = percentile(held, 500);
	// The work done under the lock, without the time the copying thread was preempted.
	state.counters["hold_ran_max_us"] = ran.empty() ? 0.0 : (double)ran.back();
	state.counters["hold_ran_p999_us"] = percentile(ran, 999);
	editor->Locked([&] { editor->window->ForgetHistory(); });
}
BENCHMARK(BM_RecoveryCopyWhileTyping)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One whole copy off the window's thread, then its write through the safe-write path.
void
BM_RecoveryCopyAndWrite(benchmark::State& state)
{
	Editor* editor = TheEditor();
	int entries = (int)state.range(0);
	editor->Load(entries);
	editor->Locked([&] { editor->window->AddToList("MODIFIED", "so that there is a copy"); });
	WindowRecoverySource source(editor->window);
	RecoveryStore store((editor->folder + "/copies").c_str());
	double writing = 0;
	size_t bytes = 0;
	for (auto _ : state) {
		RecoveryCopy copy;
		if (source.TakeCopy(&copy) != RecoverySource::COPIED)
			state.SkipWithError("no copy");
		bigtime_t start = system_time();
		store.Write(copy);
		writing += (system_time() - start) / 1000.0;
		bytes = copy.TextBytes();
	}
	state.counters["entries"] = entries;
	state.counters["write_ms"] = writing / (double)state.iterations();
	state.counters["text_MB"] = bytes / (1024.0 * 1024.0);
	state.counters["copy_longest_hold_us"] = (double)source.LongestHold();
	store.Remove();
	editor->Locked([&] { editor->window->ForgetHistory(); });
}
BENCHMARK(BM_RecoveryCopyAndWrite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 committed edits of labels, as the list reports them: what the history holds then,
// by its own count and as the allocator sees it.
void
BM_HistoryOfCellEdits(benchmark::State& state)
{
	Editor* editor = TheEditor();
	editor->Load(100000);
	int edits = (int)state.range(0);
	size_t counted = 0;
	double allocated = 0;
	for (auto _ : state) {
		editor->Locked([&] {
			BColumnListView* list =
				dynamic_cast<BColumnListView*>(editor->window->FindView("stringsCLV"));
			UndoHistory* history = editor->window->History();
			history->Clear();
			std::vector<CorvaxEditorRow*> rows;
			std::vector<std::string> previous;
			for (int i = 0; i < edits; i++) {
				rows.push_back((CorvaxEditorRow*)list->RowAt(i * 37 % 100000));
				previous.push_back(rows.back()->GetLabel());
				rows.back()->SetLabel((previous.back() + " (edited)").c_str());
			}
			malloc_trim(0);
			// Only what recording the edits allocates: the rows' longer texts are the
			// table's.
			struct mallinfo2 before = mallinfo2();
			for (int i = 0; i < edits; i++)
				history->TextChanged(rows[(size_t)i], 1, previous[(size_t)i].c_str());
			struct mallinfo2 after = mallinfo2();
			counted = history->MemoryUsed();
			allocated = (double)after.uordblks - (double)before.uordblks;
			for (int i = 0; i < edits; i++)
				history->Undo();
			history->Clear();
		});
	}
	state.counters["edits"] = edits;
	state.counters["history_counted_KB"] = counted / 1024.0;
	state.counters["history_allocated_KB"] = allocated / 1024.0;
}
BENCHMARK(BM_HistoryOfCellEdits)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int
main(int argc, char** argv)
{
	if (getenv("QT_QPA_PLATFORM") == NULL)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
	QGuiApplication application(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
