// Reading and writing a resource file that holds all 50 languages of an application, each
// a flattened message of 2,000 entries: what opening a translation and saving it back
// into the application costs.

#include <Message.h>
#include <Resources.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const type_code kLanguageType = 0x4D534747; // 'MSGG'
const int32 kLanguageIdBase = 0x51565267;   // 'QVRg'
const int32 kLanguageCount = 50;
const int32 kEntryCount = 2000;

const char* const kNames[] = {"French",     "Deutsch", "English", "Espanol", "Italiano",
							  "Nederlands", "Svenska", "Norsk",   "Dansk",   "Suomi"};

// One language: items of about 20 bytes, labels of about 40.
std::string
FlattenedLanguage(int32 slot, int32 variant)
{
	BMessage message;
	char item[32];
	char label[64];
	for (int32 i = 0; i < kEntryCount; i++) {
		snprintf(item, sizeof(item), "ITEM_%02d_%05d_NAME", (int)slot, (int)i);
		snprintf(label, sizeof(label), "Label %05d of language %02d, version %03d", (int)i,
				 (int)slot, (int)variant);
		message.AddString(item, label);
	}
	std::string flat(message.FlattenedSize(), '\0');
	if (message.Flatten(&flat[0], flat.size()) != B_OK)
		abort();
	return flat;
}

std::string
LanguageName(int32 slot)
{
	return std::string(kNames[slot % 10]) + (slot >= 10 ? " " + std::to_string(slot / 10) : "");
}

// The file with every language, made once in a folder of its own.
class LanguageFile {
public:
	LanguageFile()
	{
		std::string pattern = (fs::temp_directory_path() / "corvax-bench-XXXXXX").string();
		if (mkdtemp(&pattern[0]) == NULL)
			abort();
		fFolder = pattern;
		fPath = fFolder + "/languages.rsrc";
		for (int32 slot = 0; slot < kLanguageCount; slot++)
			fLanguages.push_back(FlattenedLanguage(slot, 0));

		BFile file(fPath.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file, true);
		for (int32 slot = 0; slot < kLanguageCount; slot++) {
			if (resources.AddResource(kLanguageType, kLanguageIdBase + slot,
									  fLanguages[slot].data(), fLanguages[slot].size(),
									  LanguageName(slot).c_str()) != B_OK) {
				abort();
			}
		}
		if (resources.Sync() != B_OK)
			abort();
	}

	~LanguageFile() { fs::remove_all(fFolder); }

	const char* Path() const { return fPath.c_str(); }
	const std::string& Language(int32 slot) const { return fLanguages[slot]; }
	int64 Size() const { return (int64)fs::file_size(fPath); }

private:
	std::string fFolder;
	std::string fPath;
	std::vector<std::string> fLanguages;
};

LanguageFile&
TheFile()
{
	static LanguageFile sFile;
	return sFile;
}

// Bytes per second as the library prints them, and the file's size in megabytes.
void
ReportRate(benchmark::State& state, int64 bytesPerIteration)
{
	state.SetBytesProcessed(state.iterations() * bytesPerIteration);
	state.counters["file_MB"] = (double)TheFile().Size() / 1e6;
}

// Opening the file and loading every language.
void
BM_LoadAllLanguages(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	int64 bytes = 0;
	for (auto _ : state) {
		BFile file(languages.Path(), B_READ_ONLY);
		BResources resources(&file, false);
		bytes = 0;
		for (int32 slot = 0; slot < kLanguageCount; slot++) {
			size_t size = 0;
			const void* data = resources.LoadResource(kLanguageType, kLanguageIdBase + slot, &size);
			if (data == NULL)
				abort();
			benchmark::DoNotOptimize(data);
			bytes += size;
		}
	}
	ReportRate(state, bytes);
}
BENCHMARK(BM_LoadAllLanguages)->Unit(benchmark::kMillisecond);

// What a client application does at start: open its file, list the names, load one.
void
BM_OpenAndLoadOneLanguage(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	for (auto _ : state) {
		BFile file(languages.Path(), B_READ_ONLY);
		BResources resources(&file, false);
		for (int32 slot = 0; slot < kLanguageCount; slot++) {
			const char* name = NULL;
			if (!resources.GetResourceInfo(kLanguageType, kLanguageIdBase + slot, &name, NULL))
				abort();
		}
		size_t size = 0;
		benchmark::DoNotOptimize(resources.LoadResource(kLanguageType, kLanguageIdBase, &size));
	}
	ReportRate(state, languages.Language(0).size());
}
BENCHMARK(BM_OpenAndLoadOneLanguage)->Unit(benchmark::kMillisecond);

// One AddResource and Sync on an open set, a different language each time.
void
BM_ReplaceOneLanguageAndSync(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	std::string replacement = FlattenedLanguage(0, 1);
	BFile file(languages.Path(), B_READ_WRITE);
	BResources resources(&file, false);
	int32 slot = 0;
	for (auto _ : state) {
		if (resources.AddResource(kLanguageType, kLanguageIdBase + slot, replacement.data(),
								  replacement.size(), LanguageName(slot).c_str()) != B_OK ||
			resources.Sync() != B_OK) {
			abort();
		}
		slot = (slot + 17) % kLanguageCount;
	}
	ReportRate(state, languages.Size());
}
BENCHMARK(BM_ReplaceOneLanguageAndSync)->Unit(benchmark::kMillisecond);

// Saving a language into the file the way the editor does: a fresh set over the file,
// one AddResource, Sync, and the set released.
void
BM_OpenReplaceSyncClose(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	std::string replacement = FlattenedLanguage(0, 2);
	int32 slot = 0;
	for (auto _ : state) {
		BFile file(languages.Path(), B_READ_WRITE);
		BResources resources(&file, false);
		if (resources.AddResource(kLanguageType, kLanguageIdBase + slot, replacement.data(),
								  replacement.size(), LanguageName(slot).c_str()) != B_OK ||
			resources.Sync() != B_OK) {
			abort();
		}
		slot = (slot + 17) % kLanguageCount;
	}
	ReportRate(state, languages.Size());
}
BENCHMARK(BM_OpenReplaceSyncClose)->Unit(benchmark::kMillisecond);

// The editor's save as above, measured with the bytes on disk: the file that the name
// holds afterwards is flushed too. A save that flushes its own writes (a whole new file
// put in place by a rename) pays little for that; one that wrote in place without a flush
// pays for it here, so that both are measured alike. Run this same source against an
// older build to compare the two ways of writing, in alternating rounds.
void
BM_SaveOneLanguageFlushed(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	std::string replacement = FlattenedLanguage(0, 3);
	int32 slot = 0;
	for (auto _ : state) {
		{
			BFile file(languages.Path(), B_READ_WRITE);
			BResources resources(&file, false);
			if (resources.AddResource(kLanguageType, kLanguageIdBase + slot, replacement.data(),
									  replacement.size(), LanguageName(slot).c_str()) != B_OK ||
				resources.Sync() != B_OK) {
				abort();
			}
		}
		BFile written(languages.Path(), B_READ_ONLY);
		if (written.Sync() != B_OK)
			abort();
		slot = (slot + 17) % kLanguageCount;
	}
	ReportRate(state, languages.Size());
}
BENCHMARK(BM_SaveOneLanguageFlushed)->Unit(benchmark::kMillisecond);

// One AddResource and Sync on a set that stays open, with the bytes on disk afterwards.
void
BM_ReplaceOneLanguageSyncFlushed(benchmark::State& state)
{
	LanguageFile& languages = TheFile();
	std::string replacement = FlattenedLanguage(0, 4);
	BFile file(languages.Path(), B_READ_WRITE);
	BResources resources(&file, false);
	int32 slot = 0;
	for (auto _ : state) {
		if (resources.AddResource(kLanguageType, kLanguageIdBase + slot, replacement.data(),
								  replacement.size(), LanguageName(slot).c_str()) != B_OK ||
			resources.Sync() != B_OK) {
			abort();
		}
		BFile written(languages.Path(), B_READ_ONLY);
		if (written.Sync() != B_OK)
			abort();
		slot = (slot + 17) % kLanguageCount;
	}
	ReportRate(state, languages.Size());
}
BENCHMARK(BM_ReplaceOneLanguageSyncFlushed)->Unit(benchmark::kMillisecond);

} // namespace
