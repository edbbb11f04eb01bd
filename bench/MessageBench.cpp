// A language message of 100,000 entries, each a string field named by its item (about
// 20 bytes) holding its label (about 40 bytes): how fast it is built, flattened,
// unflattened, and looked up by item.

#include <DataIO.h>
#include <Message.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int32 kEntries = 100000;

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

} // namespace
