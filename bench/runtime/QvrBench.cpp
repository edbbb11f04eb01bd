// The language manager's label lookup beside gettext and Qt's id-based translator, on the
// same random sequence of items over the same 10,000-entry catalog, and the loading of
// that language.
//
// QVR reads the languages of the running executable, which cannot be written while it
// runs; so the benchmark first copies itself, adds the language to the copy and runs the
// copy.

#include <Application.h>
#include <File.h>
#include <Message.h>
#include <QVR.h>
#include <Resources.h>

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <libintl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const int kEntries = 10000;
const int kSequence = 4096;
const char* kChildVariable = "CORVAX_QVR_BENCH_FOLDER";
const char* kDomain = "corvaxbench";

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
Missing(int i)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "MISSING_ITM_%08d", i);
	return buffer;
}

bool
Run(const std::vector<std::string>& command)
{
	std::vector<char*> argv;
	for (const std::string& arg : command)
		argv.push_back(const_cast<char*>(arg.c_str()));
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

// The catalog in every format, in folder: the copy of this program carrying the
// language, a gettext catalog and a Qt one.
bool
Prepare(const std::string& folder, const char* self)
{
	BMessage language;
	for (int i = 0; i < kEntries; i++)
		language.AddString(Item(i).c_str(), Label(i).c_str());
	std::vector<char> data(language.FlattenedSize());
	if (language.Flatten(data.data(), data.size()) != B_OK)
		return false;

	std::string copy = folder + "/QvrBench";
	std::error_code error;
	std::filesystem::copy_file(self, copy, error);
	if (error)
		return false;
	{
		BFile file(copy.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		if (resources.AddResource('MSGG', LANGUAGE_ID_BASE, data.data(), data.size(), "French") !=
				B_OK ||
			resources.Sync() != B_OK)
			return false;
	}

	std::filesystem::create_directories(folder + "/fr/LC_MESSAGES");
	{
		std::ofstream po(folder + "/catalog.po");
		po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
		for (int i = 0; i < kEntries; i++)
			po << "msgid \"" << Item(i) << "\"\nmsgstr \"" << Escaped(Label(i)) << "\"\n\n";
	}
	if (!Run({CORVAX_MSGFMT, folder + "/catalog.po", "-o",
			  folder + "/fr/LC_MESSAGES/" + kDomain + ".mo"}))
		return false;

	{
		std::ofstream ts(folder + "/catalog.ts");
		ts << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
			  "<TS version=\"2.1\" language=\"fr\">\n<context><name></name>\n";
		for (int i = 0; i < kEntries; i++) {
			ts << "<message id=\"" << Item(i) << "\"><source>" << Item(i)
			   << "</source><translation>" << Label(i) << "</translation></message>\n";
		}
		ts << "</context>\n</TS>\n";
	}
	return Run({CORVAX_LRELEASE, "-silent", "-idbased", folder + "/catalog.ts", "-qm",
				folder + "/catalog.qm"});
}

struct Catalogs {
	QVR* manager = NULL;
	QTranslator translator;
	std::vector<std::string> hits;
	std::vector<std::string> misses;
};

Catalogs* gCatalogs = NULL;

void
BM_QvrHit(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state) {
		const char* label = gCatalogs->manager->L(gCatalogs->hits[i++ % kSequence].c_str());
		benchmark::DoNotOptimize(label);
		QVR::Release(label);
	}
}

void
BM_QvrMiss(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state) {
		const char* label = gCatalogs->manager->L(gCatalogs->misses[i++ % kSequence].c_str());
		benchmark::DoNotOptimize(label);
		QVR::Release(label);
	}
}

void
BM_GettextHit(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(gettext(gCatalogs->hits[i++ % kSequence].c_str()));
}

void
BM_GettextMiss(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(gettext(gCatalogs->misses[i++ % kSequence].c_str()));
}

void
BM_QTranslatorHit(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state) {
		QString label =
			gCatalogs->translator.translate(NULL, gCatalogs->hits[i++ % kSequence].c_str());
		benchmark::DoNotOptimize(label);
	}
}

void
BM_QTranslatorMiss(benchmark::State& state)
{
	size_t i = 0;
	for (auto _ : state) {
		QString label =
			gCatalogs->translator.translate(NULL, gCatalogs->misses[i++ % kSequence].c_str());
		benchmark::DoNotOptimize(label);
	}
}

void
BM_QvrLoadLanguage(benchmark::State& state)
{
	for (auto _ : state) {
		if (gCatalogs->manager->LoadLanguage(LANGUAGE_ID_BASE) != B_OK)
			state.SkipWithError("the language does not load");
	}
}

BENCHMARK(BM_QvrHit);
BENCHMARK(BM_QvrMiss);
BENCHMARK(BM_GettextHit);
BENCHMARK(BM_GettextMiss);
BENCHMARK(BM_QTranslatorHit);
BENCHMARK(BM_QTranslatorMiss);
BENCHMARK(BM_QvrLoadLanguage)->Unit(benchmark::kMicrosecond);

// Every hit must really give its label, or a row would time a fallback.
bool
Verify(Catalogs& catalogs)
{
	for (int i = 0; i < kEntries; i++) {
		std::string item = Item(i), label = Label(i);
		QVRLabel qvr(catalogs.manager->L(item.c_str()));
		if (label != qvr.String() || label != gettext(item.c_str()) ||
			QString::fromStdString(label) != catalogs.translator.translate(NULL, item.c_str())) {
			fprintf(stderr, "QvrBench: entry %d does not translate alike\n", i);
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

	// The Qt application object resets the locale, so the locale comes after it.
	QCoreApplication qt(argc, argv);
	setenv("LANGUAGE", "fr", 1);
	setlocale(LC_ALL, "C.UTF-8");
	bindtextdomain(kDomain, folder);
	textdomain(kDomain);

	BApplication application("application/x-vnd.corvax-qvr-bench");
	Catalogs catalogs;
	catalogs.manager = new QVR;
	int status = 1;
	if (catalogs.manager->LoadLanguage(LANGUAGE_ID_BASE) == B_OK &&
		catalogs.translator.load(QString(folder) + "/catalog.qm") && Verify(catalogs)) {
		std::mt19937 random(1);
		for (int i = 0; i < kSequence; i++) {
			catalogs.hits.push_back(Item(random() % kEntries));
			catalogs.misses.push_back(Missing(random() % kEntries));
		}
		gCatalogs = &catalogs;
		benchmark::Initialize(&argc, argv);
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		status = 0;
	} else {
		fprintf(stderr, "QvrBench: the catalogs do not load\n");
	}
	delete catalogs.manager;
	// A profiler reads the copy's symbols after it has ended: CORVAX_QVR_BENCH_KEEP keeps it.
	std::error_code ignored;
	if (getenv("CORVAX_QVR_BENCH_KEEP") == NULL)
		std::filesystem::remove_all(folder, ignored);
	return status;
}
