// The language manager beside gettext and Qt's id-based translator, in one process, on
// the same catalogs of 10,000 and 100,000 entries (non-ASCII labels) and the same random
// sequence of 65,536 lookups, hits and misses apart; and the cost of opening a catalog:
// QVR's LoadLanguage (and its first load with the manager's construction), gettext's
// first lookup in a domain, QTranslator::load.
//
// Every lookup of both sequences is checked for every library before anything is timed,
// so that no row times a fallback: a hit gives its label, a miss gives the library's
// answer for a missing text. The sequences lie in memory in the order they are asked, so
// that walking them costs every library alike and little.
//
// BM_QvrFirstLoadInFreshProcess is what a client's start really costs: the other load rows
// run in one process, where after the first iteration malloc hands back blocks freed by
// the one before and no page is new. It starts this program again for every iteration,
// and the new process times its manager's construction and first load alone, page faults
// on fresh memory included, and reports them.
//
// QVR reads the languages of the running executable, which cannot be written while it
// runs; so the benchmark first copies itself, adds the languages to the copy (slot 0 the
// small catalog, slot 1 the large one) and runs the copy.

#include <Application.h>
#include <File.h>
#include <Message.h>
#include <QVR.h>
#include <Resources.h>

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "../FreshProcess.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <libintl.h>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const int kSizes[] = {10000, 100000};
const int kSequence = 65536;
// gettext keeps every catalog it opened: each timed opening takes a domain of its own,
// prepared ahead as a link to the catalog.
const int kOpenings = 200;
const char* kChildVariable = "CORVAX_QVR_BENCH_FOLDER";
// Set to a language ID: the process makes a manager, loads that language, writes the
// time taken (ns) and the page faults on its standard output, and ends.
const char* kFirstLoadVariable = "CORVAX_QVR_BENCH_FIRST_LOAD";
const int kFreshProcesses = 30;

std::string
Item(int i)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "MENU_ITEM_%010d", i);
	return buffer;
}

std::string
Label(int i)
{
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "Libell\xC3\xA9 du menu num\xC3\xA9ro %012d.", i);
	return buffer;
}

std::string
Domain(int entries)
{
	return "corvaxbench" + std::to_string(entries);
}

long
LanguageId(int entries)
{
	return LANGUAGE_ID_BASE + (entries == kSizes[0] ? 0 : 1);
}

bool
Run(const std::vector<std::string>& command)
{
	std::vector<char*> argv;
	for (const std::string& arg : command)
		argv.push_back((char*)arg.c_str());
	argv.push_back(NULL);
	pid_t pid;
	if (posix_spawn(&pid, argv[0], NULL, NULL, argv.data(), environ) != 0)
		return false;
	int status;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string
Escaped(const std::string& text)
{
	std::string escaped;
	for (char c : text) {
		if (c == '"' || c == '\\')
			escaped += '\\';
		escaped += c;
	}
	return escaped;
}

bool
PrepareCatalogs(const std::string& folder, int entries, BResources& resources)
{
	BMessage language;
	for (int i = 0; i < entries; i++)
		language.AddString(Item(i).c_str(), Label(i).c_str());
	std::vector<char> data(language.FlattenedSize());
	if (language.Flatten(data.data(), data.size()) != B_OK ||
		resources.AddResource('MSGG', LanguageId(entries), data.data(), data.size(), "French") !=
			B_OK) {
		return false;
	}

	std::string messages = folder + "/fr/LC_MESSAGES/";
	std::string po = folder + "/" + Domain(entries) + ".po";
	{
		std::ofstream out(po);
		out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
		for (int i = 0; i < entries; i++)
			out << "msgid \"" << Item(i) << "\"\nmsgstr \"" << Escaped(Label(i)) << "\"\n\n";
	}
	if (!Run({CORVAX_MSGFMT, po, "-o", messages + Domain(entries) + ".mo"}))
		return false;
	for (int i = 0; i < kOpenings; i++) {
		std::error_code error;
		std::filesystem::create_symlink(
			Domain(entries) + ".mo",
			messages + Domain(entries) + "open" + std::to_string(i) + ".mo", error);
		if (error)
			return false;
	}

	std::string ts = folder + "/" + Domain(entries) + ".ts";
	{
		std::ofstream out(ts);
		out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
			   "<TS version=\"2.1\" language=\"fr\">\n<context><name></name>\n";
		for (int i = 0; i < entries; i++) {
			out << "<message id=\"" << Item(i) << "\"><source>" << Item(i)
				<< "</source><translation>" << Label(i) << "</translation></message>\n";
		}
		out << "</context>\n</TS>\n";
	}
	return Run({CORVAX_LRELEASE, "-silent", "-idbased", ts, "-qm",
				folder + "/" + Domain(entries) + ".qm"});
}

// The catalogs in every format, in folder: the copy of this program carrying both
// languages, gettext catalogs and Qt ones.
bool
Prepare(const std::string& folder, const char* self)
{
	std::string copy = folder + "/QvrBench";
	std::error_code error;
	std::filesystem::copy_file(self, copy, error);
	std::filesystem::create_directories(folder + "/fr/LC_MESSAGES", error);
	if (error)
		return false;
	BFile file(copy.c_str(), B_READ_WRITE);
	BResources resources(&file, false);
	for (int entries : kSizes) {
		if (!PrepareCatalogs(folder, entries, resources))
			return false;
	}
	return resources.Sync() == B_OK;
}

// A sequence of texts to look up, laid out one after another in the order they are asked.
struct Sequence {
	std::vector<char> text;
	std::vector<const char*> items;
	std::vector<int> numbers;

	void Fill(const std::vector<int>& chosen)
	{
		numbers = chosen;
		std::vector<size_t> offsets;
		for (int number : chosen) {
			std::string item = Item(number);
			offsets.push_back(text.size());
			text.insert(text.end(), item.begin(), item.end());
			text.push_back('\0');
		}
		for (size_t offset : offsets)
			items.push_back(text.data() + offset);
	}
};

struct Catalog {
	int entries = 0;
	std::string domain;
	std::string qmPath;
	QTranslator translator;
	Sequence hits;
	Sequence misses;
};

struct Catalogs {
	std::string folder;
	QVR* manager = NULL;
	long loaded = -1;
	std::unique_ptr<Catalog> bySize[2];

	Catalog& Of(const benchmark::State& state)
	{
		return *bySize[state.range(0) == kSizes[0] ? 0 : 1];
	}

	// The manager holds one language at a time: the one the row asks about.
	bool Load(int entries)
	{
		long id = LanguageId(entries);
		if (loaded != id && manager->LoadLanguage(id) != B_OK)
			return false;
		loaded = id;
		return true;
	}
};

Catalogs* gCatalogs = NULL;

void
BM_QvrHit(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	if (!gCatalogs->Load(catalog.entries)) {
		state.SkipWithError("the language does not load");
		return;
	}
	QVR* manager = gCatalogs->manager;
	const std::vector<const char*>& items = catalog.hits.items;
	size_t i = 0;
	for (auto _ : state) {
		const char* label = manager->L(items[i++ % kSequence]);
		benchmark::DoNotOptimize(label);
		QVR::Release(label);
	}
}

void
BM_QvrMiss(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	if (!gCatalogs->Load(catalog.entries)) {
		state.SkipWithError("the language does not load");
		return;
	}
	QVR* manager = gCatalogs->manager;
	const std::vector<const char*>& items = catalog.misses.items;
	size_t i = 0;
	for (auto _ : state) {
		const char* label = manager->L(items[i++ % kSequence]);
		benchmark::DoNotOptimize(label);
		QVR::Release(label);
	}
}

void
BM_GettextHit(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	const char* domain = catalog.domain.c_str();
	const std::vector<const char*>& items = catalog.hits.items;
	size_t i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(dgettext(domain, items[i++ % kSequence]));
}

void
BM_GettextMiss(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	const char* domain = catalog.domain.c_str();
	const std::vector<const char*>& items = catalog.misses.items;
	size_t i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(dgettext(domain, items[i++ % kSequence]));
}

void
BM_QTranslatorHit(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	const std::vector<const char*>& items = catalog.hits.items;
	size_t i = 0;
	for (auto _ : state) {
		QString label = catalog.translator.translate(NULL, items[i++ % kSequence]);
		benchmark::DoNotOptimize(label);
	}
}

void
BM_QTranslatorMiss(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	const std::vector<const char*>& items = catalog.misses.items;
	size_t i = 0;
	for (auto _ : state) {
		QString label = catalog.translator.translate(NULL, items[i++ % kSequence]);
		benchmark::DoNotOptimize(label);
	}
}

void
BM_QvrLoadLanguage(benchmark::State& state)
{
	long id = LanguageId((int)state.range(0));
	for (auto _ : state) {
		if (gCatalogs->manager->LoadLanguage(id) != B_OK)
			state.SkipWithError("the language does not load");
	}
	gCatalogs->loaded = id;
}

// What a client pays at start: the manager made, the first language loaded.
void
BM_QvrConstructAndLoad(benchmark::State& state)
{
	long id = LanguageId((int)state.range(0));
	for (auto _ : state) {
		QVR manager;
		if (manager.LoadLanguage(id) != B_OK)
			state.SkipWithError("the language does not load");
	}
}

// A process of its own for every iteration, started from this program's copy: the time
// is the one the process measured, not its start.
void
BM_QvrFirstLoadInFreshProcess(benchmark::State& state)
{
	long id = LanguageId((int)state.range(0));
	std::string setting = std::string(kFirstLoadVariable) + "=" + std::to_string(id);
	std::vector<char*> environment;
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	environment.push_back((char*)setting.c_str());
	environment.push_back(NULL);
	std::string self = std::string(gCatalogs->folder) + "/QvrBench";
	char* argv[] = {(char*)self.c_str(), NULL};
	double faults = 0;
	for (auto _ : state) {
		long long nanoseconds = 0, processFaults = 0;
		if (!TimeFreshProcess(argv, environment.data(), &nanoseconds, &processFaults)) {
			state.SkipWithError("the fresh process does not load the language");
			return;
		}
		state.SetIterationTime((double)nanoseconds / 1e9);
		faults += (double)processFaults;
	}
	state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

// The fresh process's side: nothing of the manager's has run before.
int
FirstLoad(long id)
{
	BApplication application("application/x-vnd.corvax-qvr-bench");
	struct rusage before, after;
	getrusage(RUSAGE_SELF, &before);
	struct timespec start, end;
	clock_gettime(CLOCK_MONOTONIC, &start);
	status_t status;
	{
		QVR manager;
		status = manager.LoadLanguage(id);
		clock_gettime(CLOCK_MONOTONIC, &end);
		getrusage(RUSAGE_SELF, &after);
	}
	if (status != B_OK)
		return 1;
	long long nanoseconds =
		(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
	printf("%lld %ld\n", nanoseconds, after.ru_minflt - before.ru_minflt);
	return 0;
}

// A domain not opened before, bound and asked once: gettext opens its catalog then.
void
BM_GettextOpen(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	std::string first = Item(0);
	int opening = 0;
	for (auto _ : state) {
		std::string domain = catalog.domain + "open" + std::to_string(opening++);
		bindtextdomain(domain.c_str(), gCatalogs->folder.c_str());
		if (strcmp(dgettext(domain.c_str(), first.c_str()), Label(0).c_str()) != 0)
			state.SkipWithError("gettext does not open the catalog");
	}
}

void
BM_QtLoad(benchmark::State& state)
{
	Catalog& catalog = gCatalogs->Of(state);
	QString path = QString::fromStdString(catalog.qmPath);
	for (auto _ : state) {
		QTranslator translator;
		if (!translator.load(path))
			state.SkipWithError("Qt does not load the catalog");
		benchmark::DoNotOptimize(translator.isEmpty());
	}
}

void
Sizes(benchmark::internal::Benchmark* benchmark)
{
	for (int entries : kSizes)
		benchmark->Arg(entries);
}

BENCHMARK(BM_QvrHit)->Apply(Sizes);
BENCHMARK(BM_QTranslatorHit)->Apply(Sizes);
BENCHMARK(BM_GettextHit)->Apply(Sizes);
BENCHMARK(BM_QvrMiss)->Apply(Sizes);
BENCHMARK(BM_QTranslatorMiss)->Apply(Sizes);
BENCHMARK(BM_GettextMiss)->Apply(Sizes);
BENCHMARK(BM_QvrLoadLanguage)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QvrConstructAndLoad)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QvrFirstLoadInFreshProcess)
	->Apply(Sizes)
	->Unit(benchmark::kMicrosecond)
	->UseManualTime()
	->Iterations(kFreshProcesses);
BENCHMARK(BM_QtLoad)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GettextOpen)
	->Apply(Sizes)
	->Unit(benchmark::kMicrosecond)
	->Iterations(kOpenings)
	->Repetitions(1);

// Every lookup of both sequences gives what it should from every library, or a row
// would time a fallback.
bool
Verify(Catalogs& catalogs, Catalog& catalog)
{
	if (!catalogs.Load(catalog.entries))
		return false;
	for (int i = 0; i < kSequence; i++) {
		const char* item = catalog.hits.items[i];
		std::string label = Label(catalog.hits.numbers[i]);
		QVRLabel qvr(catalogs.manager->L(item));
		if (label != qvr.String() || label != dgettext(catalog.domain.c_str(), item) ||
			QString::fromStdString(label) != catalog.translator.translate(NULL, item)) {
			fprintf(stderr, "QvrBench: hit %d (%s) does not translate alike\n", i, item);
			return false;
		}
		const char* missing = catalog.misses.items[i];
		QVRLabel none(catalogs.manager->L(missing));
		if (none.String() != QVR::NoString ||
			dgettext(catalog.domain.c_str(), missing) != missing ||
			!catalog.translator.translate(NULL, missing).isNull()) {
			fprintf(stderr, "QvrBench: miss %d (%s) is found\n", i, missing);
			return false;
		}
	}
	return true;
}

} // namespace

int
main(int argc, char** argv)
{
	const char* folder = getenv(kChildVariable);
	if (folder == NULL) {
		char pattern[] = "/tmp/corvax-qvr-bench-XXXXXX";
		if (mkdtemp(pattern) == NULL || !Prepare(pattern, "/proc/self/exe")) {
			fprintf(stderr, "QvrBench: cannot prepare the catalogs\n");
			return 1;
		}
		setenv(kChildVariable, pattern, 1);
		std::string copy = std::string(pattern) + "/QvrBench";
		execv(copy.c_str(), argv);
		return 1;
	}

	const char* firstLoad = getenv(kFirstLoadVariable);
	if (firstLoad != NULL)
		return FirstLoad(atol(firstLoad));

	// The Qt application object resets the locale, so the locale comes after it.
	QCoreApplication qt(argc, argv);
	setenv("LANGUAGE", "fr", 1);
	setlocale(LC_ALL, "C.UTF-8");

	BApplication application("application/x-vnd.corvax-qvr-bench");
	Catalogs catalogs;
	catalogs.folder = folder;
	catalogs.manager = new QVR;
	bool ready = true;
	std::mt19937 random(1);
	for (int size = 0; size < 2 && ready; size++) {
		catalogs.bySize[size].reset(new Catalog);
		Catalog& catalog = *catalogs.bySize[size];
		catalog.entries = kSizes[size];
		catalog.domain = Domain(catalog.entries);
		catalog.qmPath = std::string(folder) + "/" + catalog.domain + ".qm";
		bindtextdomain(catalog.domain.c_str(), folder);
		// Misses look like hits: the same form, numbers past the last entry.
		std::vector<int> hits, misses;
		for (int i = 0; i < kSequence; i++) {
			hits.push_back((int)(random() % catalog.entries));
			misses.push_back(catalog.entries + (int)(random() % catalog.entries));
		}
		catalog.hits.Fill(hits);
		catalog.misses.Fill(misses);
		ready = catalog.translator.load(QString::fromStdString(catalog.qmPath)) &&
				Verify(catalogs, catalog);
	}
	int status = 1;
	if (ready) {
		gCatalogs = &catalogs;
		benchmark::Initialize(&argc, argv);
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		status = 0;
	} else {
		fprintf(stderr, "QvrBench: the catalogs do not load alike\n");
	}
	delete catalogs.manager;
	// A profiler reads the copy's symbols after it has ended: CORVAX_QVR_BENCH_KEEP keeps it.
	std::error_code ignored;
	if (getenv("CORVAX_QVR_BENCH_KEEP") == NULL)
		std::filesystem::remove_all(folder, ignored);
	return status;
}
