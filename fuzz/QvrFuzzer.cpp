// Feeds arbitrary bytes to the language manager as the application's own file. The first
// byte chooses how the file is made: the rest of the input as it stands (a resource file
// or an executable, mutated anywhere), or a resource file written by the kit that holds
// languages described by the input (slot, name, and either raw data or items and labels),
// so that most inputs reach the loading and the lookups rather than the container.
//
// A manager is made over that file through its one public way in, the application's
// information (the kit puts the file in place of the program's image). Everything it
// answers is checked against the resource set and the message of the kit read on their own:
// which IDs hold a language, the names recorded, the ID found by name, whether a language
// loads, and the label of every item of a loaded language and of items it lacks.

#include <Application.h>
#include <ApplicationImage.h>
#include <File.h>
#include <LanguageDefs.h>
#include <Message.h>
#include <QVR.h>
#include <Resources.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void
Check(bool condition)
{
	if (!condition)
		abort();
}


// Takes bytes from the front of the input; past its end everything is 0 or empty.
class InputReader {
public:
	InputReader(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

	bool AtEnd() const { return fSize == 0; }

	uint8_t Byte()
	{
		if (fSize == 0)
			return 0;
		fSize--;
		return *fData++;
	}

	std::string Text(size_t length)
	{
		length = length < fSize ? length : fSize;
		std::string text(reinterpret_cast<const char*>(fData), length);
		fData += length;
		fSize -= length;
		return text;
	}

private:
	const uint8_t* fData;
	size_t fSize;
};


// A private folder for the application file of this run, removed at exit. A manager
// finds the file through the application's information, which names it from the start.
class ApplicationFile {
public:
	ApplicationFile()
	{
		const char* base = getenv("TMPDIR");
		fFolder = std::string(base != NULL ? base : "/tmp") + "/corvax-fuzz-qvr-XXXXXX";
		if (mkdtemp(&fFolder[0]) == NULL)
			abort();
		fPath = fFolder + "/application";
		Write(NULL, 0);
		BPrivate::set_application_image(fPath.c_str());
		fApplication = new BApplication("application/x-vnd.corvax-fuzz-qvr");
	}

	~ApplicationFile()
	{
		delete fApplication;
		BPrivate::set_application_image(NULL);
		unlink(fPath.c_str());
		rmdir(fFolder.c_str());
	}

	const char* Path() const { return fPath.c_str(); }

	void Write(const uint8_t* data, size_t size)
	{
		FILE* out = fopen(fPath.c_str(), "wb");
		if (out == NULL)
			abort();
		if (size > 0 && fwrite(data, 1, size, out) != size)
			abort();
		fclose(out);
	}

private:
	std::string fFolder;
	std::string fPath;
	BApplication* fApplication;
};


// A language message with the items and labels the input gives, now and then with a
// field of another type under an item, or a second label under one.
std::string
BuiltLanguage(InputReader& input)
{
	BMessage language;
	int32 count = input.Byte() % 24;
	for (int32 i = 0; i < count; i++) {
		uint8_t kind = input.Byte();
		std::string item = input.Text(input.Byte() % 48);
		std::string label = input.Text(input.Byte());
		if (kind % 8 == 7)
			language.AddInt32(item.c_str(), kind);
		else
			language.AddString(item.c_str(), label.c_str());
	}
	std::string bytes(language.FlattenedSize(), '\0');
	Check(language.Flatten(&bytes[0], bytes.size()) == B_OK);
	// A few bytes changed inside, where the input asks for it.
	int32 changes = input.Byte() % 4;
	for (int32 i = 0; i < changes && !bytes.empty(); i++) {
		size_t at = (size_t(input.Byte()) << 8 | input.Byte()) % bytes.size();
		bytes[at] = char(input.Byte());
	}
	return bytes;
}


// Up to eight languages, written by the kit into a new resource file.
void
WriteBuiltFile(ApplicationFile& file, InputReader& input)
{
	file.Write(NULL, 0);
	BResources resources(file.Path(), true);
	Check(resources.InitCheck() == B_OK);
	int32 count = input.Byte() % 9;
	for (int32 i = 0; i < count && !input.AtEnd(); i++) {
		// Mostly the 50 slots, sometimes just outside them.
		int32 id = LANGUAGE_ID_BASE + int32(input.Byte() % 56) - 3;
		std::string name = input.Text(input.Byte() % 24);
		uint8_t kind = input.Byte();
		std::string data;
		if (kind % 4 == 0)
			data = input.Text(size_t(input.Byte()) << 2);
		else
			data = BuiltLanguage(input);
		type_code type = kind % 16 == 15 ? 'CSTR' : LANGUAGE_RESOURCE_TYPE;
		Check(resources.AddResource(type, id, data.data(), data.size(), name.c_str()) == B_OK);
	}
	Check(resources.Sync() == B_OK);
}


// What a label lookup must give: the first string of the item's field, or nothing.
void
CheckLabel(QVR& manager, const BMessage* language, const char* item)
{
	const char* label = manager.L(item);
	Check(label != NULL);
	const char* expected = NULL;
	if (language != NULL && item != NULL && language->FindString(item, &expected) != B_OK)
		expected = NULL;
	if (expected == NULL) {
		Check(label == QVR::NoString);
	} else {
		Check(label != QVR::NoString && strcmp(label, expected) == 0);
		// A copy of its own each time.
		const char* second = manager.L(item);
		Check(second != label && strcmp(second, label) == 0);
		QVR::Release(second);
	}
	QVR::Release(label);
}


// What the kit's own resource set holds under the language type, read once: by ID, the
// name and data of the first resource of that ID (lookups find the first of two).
struct HeldLanguage {
	std::string name;
	std::string data;
};

std::map<long, HeldLanguage>
HeldLanguages(const char* path)
{
	std::map<long, HeldLanguage> held;
	BResources resources(path, false);
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		if (type != LANGUAGE_RESOURCE_TYPE || held.count(id) != 0)
			continue;
		size_t loadedSize = 0;
		const void* data = resources.LoadResource(type, id, &loadedSize);
		held[id] = HeldLanguage{name, data != NULL ? std::string((const char*)data, loadedSize)
												   : std::string()};
	}
	return held;
}


void
CheckLoading(QVR& manager, const std::map<long, HeldLanguage>& held, long id,
			 const std::vector<std::string>& items)
{
	status_t status = manager.LoadLanguage(id);
	BMessage language;
	auto found = held.find(id);
	bool loads = found != held.end() &&
				 language.Unflatten(found->second.data.data(), found->second.data.size()) == B_OK;
	Check((status == B_OK) == loads);
	const BMessage* current = loads ? &language : NULL;

	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; loads && language.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		CheckLabel(manager, current, name);
	for (const std::string& item : items)
		CheckLabel(manager, current, item.c_str());
	CheckLabel(manager, current, "");
	CheckLabel(manager, current, NULL);
}

} // namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static ApplicationFile file;
	if (size == 0)
		return 0;
	InputReader input(data + 1, size - 1);
	if ((data[0] & 1) == 0)
		file.Write(data + 1, size - 1);
	else
		WriteBuiltFile(file, input);
	// Items to look up besides those of the languages: what is left of the input.
	std::vector<std::string> items;
	while (!input.AtEnd() && items.size() < 8)
		items.push_back(input.Text(input.Byte() % 32 + 1));

	QVR manager;
	const std::map<long, HeldLanguage> held = HeldLanguages(file.Path());

	// Before any language is loaded, no item has a label.
	for (const std::string& item : items)
		CheckLabel(manager, NULL, item.c_str());

	// Which IDs hold a language: the 50 slots, just outside them, and IDs no resource
	// can have.
	std::vector<long> asked = {0, -1, long(INT32_MAX) + LANGUAGE_ID_BASE, LONG_MIN};
	for (long id = LANGUAGE_ID_BASE - 1; id <= LANGUAGE_ID_BASE + LANGUAGE_SLOT_COUNT; id++)
		asked.push_back(id);
	for (const auto& language : held)
		asked.push_back(language.first);
	for (long id : asked)
		Check(manager.LanguageAt(id) == (held.count(id) != 0));

	// The names recorded, and the lowest slot of each.
	std::string names[LANGUAGE_SLOT_COUNT];
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		auto found = held.find(LANGUAGE_ID_BASE + slot);
		if (found != held.end())
			names[slot] = found->second.name;
		const char* recorded = manager.LanguageName(LANGUAGE_ID_BASE + slot);
		Check(recorded != NULL && names[slot] == recorded);
	}
	std::vector<std::string> named(items);
	for (const std::string& name : names)
		named.push_back(name);
	named.push_back("");
	for (const std::string& name : named) {
		long expected = -1;
		for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT && expected < 0; slot++) {
			if (names[slot] == name.c_str()) // up to a NUL, as the manager compares
				expected = LANGUAGE_ID_BASE + slot;
		}
		Check(manager.GetLIDByName(name.c_str()) == expected);
	}
	Check(manager.GetLIDByName(NULL) == -1);

	// Every language in turn, each load replacing the one before, with a failed load of an
	// ID that no resource can have between them, and the first one once more at the end.
	const long kNoResource = long(INT32_MAX) + LANGUAGE_ID_BASE;
	std::vector<long> loaded = {0, -1, kNoResource, LONG_MIN};
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		if (held.count(LANGUAGE_ID_BASE + slot) == 0) {
			loaded.push_back(LANGUAGE_ID_BASE + slot);
			break;
		}
	}
	for (const auto& language : held) {
		loaded.push_back(language.first);
		loaded.push_back(kNoResource);
	}
	if (!held.empty())
		loaded.push_back(held.begin()->first);
	for (long id : loaded)
		CheckLoading(manager, held, id, items);
	return 0;
}
