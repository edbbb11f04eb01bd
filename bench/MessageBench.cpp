// A language message of 100,000 entries, each a string field named by its item (about
// 20 bytes) holding its label (about 40 bytes): how fast it is built, flattened,
// unflattened, and looked up by item.
//
// The InFreshProcess rows read the message as a program's first one is read: into memory
// new to the process, page faults and all. In the other rows glibc hands each iteration
// the large blocks that the one before freed, and once an earlier row has freed a large
// block it keeps even new ones in its heap (its mmap threshold rises to the largest block
// freed), so what they time depends on what ran before. These rows start this program
// again for every iteration; the new process reads the flattened message from a file
// into memory, times one Unflatten of it (the message's destruction included, as in the
// other rows) and reports the time and its page faults. Each process is one repetition,
// so that the median over them leaves out the rare one that waits for the kernel to
// compact memory.

#include <DataIO.h>
#include <Message.h>

#include "FreshProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

const int32 kEntries = 100000;
// Set to "stream:<file>" or "bytes:<file>" in a process that an InFreshProcess row starts.
const char* kFreshVariable = "CORVAX_MESSAGE_BENCH_FRESH";
const int kFreshProcesses = 31;

std::vector<std::string>
Items()
{
	std::vector<std::string> items;
	char item[32];
	for (int32 i = 0; i < kEntries; i++) {
		snprintf(item, sizeof(item), "MSG_ITEM_LABEL_%06d", (int)i);
		items.push_back(item);
	}
	return items;
}

std::string
Label(int32 i)
{
	char label[64];
	snprintf(label, sizeof(label), "The label shown for entry number %06d", (int)i);
	return label;
}

const std::vector<std::string>&
SharedItems()
{
	static const std::vector<std::string> items = Items();
	return items;
}

const BMessage&
LanguageMessage()
{
	static const BMessage message = [] {
		BMessage language;
		const std::vector<std::string>& items = SharedItems();
		for (int32 i = 0; i < kEntries; i++)
			language.AddString(items[i].c_str(), Label(i).c_str());
		return language;
	}();
	return message;
}

const std::vector<char>&
FlatLanguageMessage()
{
	static const std::vector<char> flat = [] {
		const BMessage& message = LanguageMessage();
		std::vector<char> bytes(message.FlattenedSize());
		message.Flatten(bytes.data(), bytes.size());
		return bytes;
	}();
	return flat;
}

void
BM_Build(benchmark::State& state)
{
	const std::vector<std::string>& items = SharedItems();
	std::vector<std::string> labels;
	for (int32 i = 0; i < kEntries; i++)
		labels.push_back(Label(i));
	for (auto _ : state) {
		BMessage message;
		for (int32 i = 0; i < kEntries; i++)
			message.AddString(items[i].c_str(), labels[i].c_str());
		benchmark::DoNotOptimize(message.CountNames(B_ANY_TYPE));
	}
	state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void
BM_Flatten(benchmark::State& state)
{
	const BMessage& message = LanguageMessage();
	std::vector<char> buffer(message.FlattenedSize());
	for (auto _ : state) {
		if (message.Flatten(buffer.data(), buffer.size()) != B_OK)
			state.SkipWithError("Flatten failed");
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * (int64)buffer.size());
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond);

// FlattenedSize and Flatten together, as a writer of message files calls them.
void
BM_FlattenedSizeAndFlatten(benchmark::State& state)
{
	const BMessage& message = LanguageMessage();
	std::vector<char> buffer(message.FlattenedSize());
	for (auto _ : state) {
		ssize_t size = message.FlattenedSize();
		if (message.Flatten(buffer.data(), size) != B_OK)
			state.SkipWithError("Flatten failed");
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * (int64)buffer.size());
}
BENCHMARK(BM_FlattenedSizeAndFlatten)->Unit(benchmark::kMillisecond);

void
BM_FlattenToStream(benchmark::State& state)
{
	const BMessage& message = LanguageMessage();
	for (auto _ : state) {
		BMallocIO stream;
		if (message.Flatten(&stream) != B_OK)
			state.SkipWithError("Flatten failed");
		benchmark::DoNotOptimize(stream.Buffer());
	}
	state.SetBytesProcessed(state.iterations() * (int64)FlatLanguageMessage().size());
}
BENCHMARK(BM_FlattenToStream)->Unit(benchmark::kMillisecond);

void
BM_Unflatten(benchmark::State& state)
{
	const std::vector<char>& flat = FlatLanguageMessage();
	for (auto _ : state) {
		BMessage message;
		if (message.Unflatten(flat.data(), flat.size()) != B_OK)
			state.SkipWithError("Unflatten failed");
		benchmark::DoNotOptimize(message.CountNames(B_ANY_TYPE));
	}
	state.SetBytesProcessed(state.iterations() * (int64)flat.size());
}
BENCHMARK(BM_Unflatten)->Unit(benchmark::kMillisecond);

// A language of 10,000 entries read again and again into one message, as the language
// manager loads one language after another: the message keeps its storage.
void
BM_UnflattenAgain(benchmark::State& state)
{
	static const std::vector<char> flat = [] {
		BMessage language;
		const std::vector<std::string>& items = SharedItems();
		for (int32 i = 0; i < 10000; i++)
			language.AddString(items[i].c_str(), Label(i).c_str());
		std::vector<char> bytes(language.FlattenedSize());
		language.Flatten(bytes.data(), bytes.size());
		return bytes;
	}();
	BMessage message;
	for (auto _ : state) {
		if (message.Unflatten(flat.data(), flat.size()) != B_OK)
			state.SkipWithError("Unflatten failed");
		benchmark::DoNotOptimize(message.what);
	}
	state.SetBytesProcessed(state.iterations() * (int64)flat.size());
}
BENCHMARK(BM_UnflattenAgain)->Unit(benchmark::kMicrosecond);

void
BM_UnflattenFromStream(benchmark::State& state)
{
	const std::vector<char>& flat = FlatLanguageMessage();
	for (auto _ : state) {
		BMemoryIO stream(flat.data(), flat.size());
		BMessage message;
		if (message.Unflatten(&stream) != B_OK)
			state.SkipWithError("Unflatten failed");
		benchmark::DoNotOptimize(message.CountNames(B_ANY_TYPE));
	}
	state.SetBytesProcessed(state.iterations() * (int64)flat.size());
}
BENCHMARK(BM_UnflattenFromStream)->Unit(benchmark::kMillisecond);

// Every item looked up once, in a shuffled order, as a client looks labels up.
void
BM_FindString(benchmark::State& state)
{
	BMessage message;
	const std::vector<char>& flat = FlatLanguageMessage();
	message.Unflatten(flat.data(), flat.size());
	std::vector<const char*> order;
	for (const std::string& item : SharedItems())
		order.push_back(item.c_str());
	std::shuffle(order.begin(), order.end(), std::mt19937(7));
	for (auto _ : state) {
		size_t total = 0;
		for (const char* item : order) {
			const char* label;
			if (message.FindString(item, &label) != B_OK) {
				state.SkipWithError("item not found");
				break;
			}
			total += label[0];
		}
		benchmark::DoNotOptimize(total);
	}
	state.SetItemsProcessed(state.iterations() * (int64)order.size());
}
BENCHMARK(BM_FindString)->Unit(benchmark::kMillisecond);

// Listing the string fields in order, as the editor does when it loads a language.
void
BM_ListStringFields(benchmark::State& state)
{
	const BMessage& message = LanguageMessage();
	for (auto _ : state) {
		const char* name;
		type_code type;
		int32 count;
		int32 fields = 0;
		while (message.GetInfo(B_STRING_TYPE, fields, &name, &type, &count) == B_OK)
			fields++;
		benchmark::DoNotOptimize(fields);
	}
	state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ListStringFields)->Unit(benchmark::kMillisecond);

long
MinorFaults()
{
	struct rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_minflt;
}

// In a process started by an InFreshProcess row: reads the file into memory, times one
// Unflatten of it, writes "<nanoseconds> <page faults>" and ends the process before the
// benchmarks would run.
int
RunFreshProcess()
{
	const char* setting = getenv(kFreshVariable);
	if (setting == NULL)
		return 0;
	bool fromStream = strncmp(setting, "stream:", 7) == 0;
	const char* path = strchr(setting, ':') + 1;
	FILE* file = fopen(path, "rb");
	if (file == NULL)
		_exit(1);
	fseek(file, 0, SEEK_END);
	long size = ftell(file);
	fseek(file, 0, SEEK_SET);
	std::vector<char> flat((size_t)size);
	if (fread(flat.data(), 1, flat.size(), file) != flat.size())
		_exit(1);
	fclose(file);

	long faults = MinorFaults();
	timespec start, end;
	clock_gettime(CLOCK_MONOTONIC, &start);
	status_t status;
	{
		BMessage message;
		if (fromStream) {
			BMemoryIO stream(flat.data(), flat.size());
			status = message.Unflatten(&stream);
		} else
			status = message.Unflatten(flat.data(), flat.size());
		benchmark::DoNotOptimize(message.CountNames(B_ANY_TYPE));
	}
	clock_gettime(CLOCK_MONOTONIC, &end);
	faults = MinorFaults() - faults;
	if (status != B_OK)
		_exit(1);
	long long nanoseconds =
		(long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
	printf("%lld %ld\n", nanoseconds, faults);
	fflush(stdout);
	_exit(0);
}

// Before main: a started process does its one measurement and nothing else.
const int gFreshProcess = RunFreshProcess();

void
UnflattenInFreshProcess(benchmark::State& state, const char* how)
{
	const std::vector<char>& flat = FlatLanguageMessage();
	std::string pattern = std::filesystem::temp_directory_path() / "MessageBench-XXXXXX";
	std::vector<char> folder(pattern.begin(), pattern.end());
	folder.push_back('\0');
	if (mkdtemp(folder.data()) == NULL) {
		state.SkipWithError("no scratch folder");
		return;
	}
	std::string path = std::string(folder.data()) + "/language";
	FILE* file = fopen(path.c_str(), "wb");
	bool written = file != NULL && fwrite(flat.data(), 1, flat.size(), file) == flat.size();
	if (file != NULL)
		fclose(file);

	std::string setting = std::string(kFreshVariable) + "=" + how + ":" + path;
	std::vector<char*> environment;
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	environment.push_back((char*)setting.c_str());
	environment.push_back(NULL);
	char self[] = "/proc/self/exe";
	char* argv[] = {self, NULL};
	double faults = 0;
	for (auto _ : state) {
		long long nanoseconds = 0;
		long long processFaults = 0;
		if (!written) {
			state.SkipWithError("cannot start the process");
			break;
		}
		if (!TimeFreshProcess(argv, environment.data(), &nanoseconds, &processFaults)) {
			state.SkipWithError("the process failed");
			break;
		}
		state.SetIterationTime((double)nanoseconds / 1e9);
		faults += (double)processFaults;
	}
	unlink(path.c_str());
	rmdir(folder.data());
	state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
	state.SetBytesProcessed(state.iterations() * (int64)flat.size());
}

void
BM_UnflattenInFreshProcess(benchmark::State& state)
{
	UnflattenInFreshProcess(state, "bytes");
}
BENCHMARK(BM_UnflattenInFreshProcess)
	->Unit(benchmark::kMillisecond)
	->UseManualTime()
	->Iterations(1)
	->Repetitions(kFreshProcesses)
	->ReportAggregatesOnly(true);

void
BM_UnflattenFromStreamInFreshProcess(benchmark::State& state)
{
	UnflattenInFreshProcess(state, "stream");
}
BENCHMARK(BM_UnflattenFromStreamInFreshProcess)
	->Unit(benchmark::kMillisecond)
	->UseManualTime()
	->Iterations(1)
	->Repetitions(kFreshProcesses)
	->ReportAggregatesOnly(true);

} // namespace
