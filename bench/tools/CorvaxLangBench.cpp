// corvax-lang as whole processes on a large application: list, dump, put and export-po
// of a 100,000-entry language in an application that holds 50 languages, beside msgcat
// reading the catalog that export-po wrote. Each figure is the wall time of one run of
// the program, from its start to its end; quote the medians of the repetitions.
//
// The application is a copy of the tool's own executable. Slot 0 holds the large
// language; the other 49 slots hold CORVAX_LANG_BENCH_OTHERS entries each (1,000 unless
// set), so that CORVAX_LANG_BENCH_OTHERS=100000 measures an application whose every
// language is that large.

#include <LanguageResource.h>
#include <MessageFile.h>

#include <File.h>
#include <Resources.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const size_t kEntries = 100000;

struct Setup {
	std::string folder;
	std::string application;
	std::string table;
	std::string catalog;

	Setup()
	{
		char pattern[] = "/tmp/corvax-lang-bench-XXXXXX";
		folder = mkdtemp(pattern);
		application = folder + "/app";
		table = folder + "/table.msg";
		catalog = folder + "/out.po";
		std::filesystem::copy_file(CORVAX_LANG, application);

		size_t others = 1000;
		if (const char* value = getenv("CORVAX_LANG_BENCH_OTHERS"))
			others = strtoul(value, NULL, 10);

		LanguageEntryList large = Entries(kEntries, "Label");
		BFile tableFile(table.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		WriteMessageFile(Entries(kEntries, "Libellé"), &tableFile);

		BResources resources(application.c_str());
		Add(&resources, 0, "English", large);
		LanguageEntryList small = Entries(others, "Other");
		for (int32 slot = 1; slot < 50; slot++)
			Add(&resources, slot, ("Language " + std::to_string(slot)).c_str(), small);
		if (resources.Sync() != B_OK)
			fprintf(stderr, "the application could not be written\n");
	}

	~Setup()
	{
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
	}

	static LanguageEntryList Entries(size_t count, const char* word)
	{
		LanguageEntryList entries;
		entries.reserve(count);
		for (size_t i = 0; i < count; i++) {
			// Every tenth one still marked, some long enough to be broken into lines.
			std::string label = (i % 10 == 0 ? "TRANSLATE:" : "") + std::string(word) + " " +
								std::to_string(i) + " of the application's table";
			if (i % 50 == 0)
				label += ", with a longer text that a catalog breaks into lines at its blanks";
			entries.push_back(LanguageEntry{"ITEM_" + std::to_string(i), label});
		}
		return entries;
	}

	static void Add(BResources* resources, int32 slot, const char* name,
					const LanguageEntryList& entries)
	{
		BMessage message;
		BuildLanguageMessage(entries, &message);
		AddLanguageResource(resources, slot, name, message);
	}
};

Setup&
TheSetup()
{
	static Setup setup;
	return setup;
}

// Runs the program with its output going nowhere; false when it did not exit with 0 or 1.
bool
Run(const std::vector<std::string>& arguments)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(NULL);
	pid_t pid;
	int error = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		return false;
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

void
Tool(benchmark::State& state, std::vector<std::string> arguments)
{
	Setup& setup = TheSetup();
	for (std::string& argument : arguments) {
		if (argument == "APP")
			argument = setup.application;
		else if (argument == "TABLE")
			argument = setup.table;
		else if (argument == "PO")
			argument = setup.catalog;
	}
	arguments.insert(arguments.begin(), CORVAX_LANG);
	for (auto _ : state) {
		if (!Run(arguments)) {
			state.SkipWithError("corvax-lang failed");
			return;
		}
	}
}

void
List(benchmark::State& state)
{
	Tool(state, {"list", "APP"});
}

void
Dump(benchmark::State& state)
{
	Tool(state, {"dump", "APP", "--slot", "0"});
}

void
Put(benchmark::State& state)
{
	Tool(state, {"put", "TABLE", "APP", "--slot", "0", "--name", "English"});
}

void
ExportPo(benchmark::State& state)
{
	Tool(state, {"export-po", "APP", "--slot", "0", "-o", "PO", "--reference", "TABLE"});
}

// msgcat reading the catalog export-po wrote (and writing it nowhere), side by side.
void
MsgcatReadsTheCatalog(benchmark::State& state)
{
	Setup& setup = TheSetup();
	if (!Run({CORVAX_LANG, "export-po", setup.application, "--slot", "0", "-o", setup.catalog,
			  "--reference", setup.table})) {
		state.SkipWithError("export-po failed");
		return;
	}
	for (auto _ : state) {
		if (!Run({CORVAX_MSGCAT, setup.catalog, "-o", "/dev/null"})) {
			state.SkipWithError("msgcat failed");
			return;
		}
	}
}

#define WHOLE_PROCESS(function)                                                                    \
	BENCHMARK(function)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(7)

WHOLE_PROCESS(List);
WHOLE_PROCESS(Dump);
WHOLE_PROCESS(Put);
WHOLE_PROCESS(ExportPo);
WHOLE_PROCESS(MsgcatReadsTheCatalog);

} // namespace

BENCHMARK_MAIN();
