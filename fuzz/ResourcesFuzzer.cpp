// Feeds arbitrary bytes to the resource reader as a file. Whatever opens must list and
// load every resource; a resource added and synced must read back after reopening,
// beside everything that was there before.

#include <Resources.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Item {
	type_code type;
	int32 id;
	std::string name;
	std::string data;
	bool loaded;
};

std::vector<Item>
Walk(BResources& resources)
{
	std::vector<Item> items;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		size_t loadedSize = 0;
		const void* data = resources.LoadResource(type, id, &loadedSize);
		Item item = {type, id, name, std::string(), data != NULL};
		if (data != NULL)
			item.data.assign((const char*)data, loadedSize);
		// A file may hold a type and ID twice; lookups then find the first of them.
		bool earlier = false;
		for (const Item& other : items)
			earlier = earlier || (other.type == type && other.id == id);
		if (data != NULL && !earlier && loadedSize != size)
			abort();
		items.push_back(item);
	}
	return items;
}

// A private folder for the files of this run, removed at exit.
class TempFolder {
public:
	TempFolder()
	{
		const char* base = getenv("TMPDIR");
		fPath = std::string(base != NULL ? base : "/tmp") + "/corvax-fuzz-XXXXXX";
		if (mkdtemp(&fPath[0]) == NULL)
			abort();
		fFile = fPath + "/input";
	}

	~TempFolder()
	{
		unlink(fFile.c_str());
		rmdir(fPath.c_str());
	}

	const char* File() const { return fFile.c_str(); }

private:
	std::string fPath;
	std::string fFile;
};

const type_code kAddedType = 0x46555A5A; // 'FUZZ'
const int32 kAddedID = 0x51565267;

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static TempFolder folder;
	FILE* out = fopen(folder.File(), "wb");
	if (out == NULL)
		abort();
	if (size > 0 && fwrite(data, 1, size, out) != size)
		abort();
	fclose(out);

	std::vector<Item> before;
	bool synced = false;
	{
		BFile file(folder.File(), B_READ_WRITE);
		BResources resources(&file, false);
		before = Walk(resources);
		if (resources.InitCheck() != B_OK) {
			if (!before.empty() || resources.AddResource(kAddedType, 1, "x", 1) != B_FILE_ERROR)
				abort();
			return 0;
		}
		for (const Item& item : before) {
			if (!item.loaded)
				abort(); // the reader vouched for this resource's place
		}
		static const char kData[] = "added by the fuzzer";
		if (resources.AddResource(kAddedType, kAddedID, kData, sizeof(kData), "fuzz") != B_OK)
			return 0; // a file the set does not write (odd magic)
		if (resources.Sync() != B_OK)
			abort();
		synced = true;
	}
	if (!synced)
		return 0;

	std::vector<Item> expected;
	for (const Item& item : before) {
		if (item.type != kAddedType || item.id != kAddedID)
			expected.push_back(item);
	}
	expected.push_back(
		{kAddedType, kAddedID, "fuzz", std::string("added by the fuzzer", 20), true});

	BResources again(folder.File(), false);
	if (again.InitCheck() != B_OK)
		abort();
	std::vector<Item> after = Walk(again);
	if (after.size() != expected.size())
		abort();
	for (size_t i = 0; i < after.size(); i++) {
		if (after[i].type != expected[i].type || after[i].id != expected[i].id ||
			after[i].name != expected[i].name || after[i].data != expected[i].data) {
			abort();
		}
	}
	return 0;
}
