#include <File.h>
#include <LanguageDefs.h>
#include <Message.h>
#include <Resources.h>

#include <Subprocess.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> Entries;

// What a child program did: its exit status (-1 when it did not end in time or died of a
// signal) and what it printed.
struct ChildResult {
	int exitStatus = -1;
	std::string out;
	std::string err;
};

std::vector<std::string>
OurEnvironment()
{
	std::vector<std::string> environment;
	for (char** entry = environ; *entry != NULL; entry++)
		environment.push_back(*entry);
	return environment;
}

ChildResult
Finish(subprocess::Process& child)
{
	ChildResult result;
	if (child.Wait(30000) && child.Exited())
		result.exitStatus = child.ExitStatus();
	result.out = child.Stdout();
	result.err = child.Stderr();
	return result;
}

ChildResult
RunChild(const std::vector<std::string>& argv)
{
	subprocess::Process child;
	if (!child.Start(argv, OurEnvironment()))
		return ChildResult();
	return Finish(child);
}

std::vector<char>
FlattenLanguage(const BMessage& language)
{
	std::vector<char> bytes(language.FlattenedSize());
	EXPECT_EQ(language.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}

std::vector<char>
Language(const Entries& entries)
{
	BMessage language;
	for (const auto& entry : entries)
		language.AddString(entry.first.c_str(), entry.second.c_str());
	return FlattenLanguage(language);
}

void
Put32(std::vector<char>& bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes.push_back((char)(value >> (8 * i)));
}

// The same language in the successor platform's native format ('HMF1', little endian),
// as its programs write it: one string field per entry, and the name hash table.
std::vector<char>
HaikuLanguage(const Entries& entries)
{
	const uint32 kBuckets = 5;
	std::vector<int32> buckets(kBuckets, -1), next(entries.size(), -1);
	std::vector<char> fields, data;
	for (size_t i = 0; i < entries.size(); i++) {
		const std::string& name = entries[i].first;
		const std::string& label = entries[i].second;
		uint32 hash = 0;
		for (char c : name)
			hash = ((hash << 7) ^ (hash >> 24)) ^ (uint32)((int32)((int8)c));
		hash ^= hash << 12;
		uint32 bucket = hash % kBuckets;
		if (buckets[bucket] < 0) {
			buckets[bucket] = i;
		} else {
			int32 last = buckets[bucket];
			while (next[last] >= 0)
				last = next[last];
			next[last] = i;
		}
		uint32 offset = data.size();
		data.insert(data.end(), name.begin(), name.end());
		data.push_back('\0');
		Put32(data, label.size() + 1);
		data.insert(data.end(), label.begin(), label.end());
		data.push_back('\0');

		fields.push_back(1); // valid, variable size
		fields.push_back(0);
		fields.push_back((char)(name.size() + 1));
		fields.push_back((char)((name.size() + 1) >> 8));
		Put32(fields, B_STRING_TYPE);
		Put32(fields, 1);
		Put32(fields, 4 + label.size() + 1);
		Put32(fields, offset);
		Put32(fields, 0); // next in bucket, patched below
	}
	for (size_t i = 0; i < entries.size(); i++)
		memcpy(&fields[i * 24 + 20], &next[i], 4);

	std::vector<char> bytes = {'H', 'M', 'F', '1'};
	Put32(bytes, 0);            // what
	Put32(bytes, 1);            // flags: valid
	for (int i = 0; i < 6; i++) // target, specifier, area, reply port, target, team
		Put32(bytes, (uint32)(-1));
	Put32(bytes, data.size());
	Put32(bytes, entries.size());
	Put32(bytes, kBuckets);
	for (int32 bucket : buckets)
		Put32(bytes, bucket);
	bytes.insert(bytes.end(), fields.begin(), fields.end());
	bytes.insert(bytes.end(), data.begin(), data.end());
	return bytes;
}

void
AddLanguage(const std::string& path, int32 slot, const char* name, const std::vector<char>& data)
{
	BFile file(path.c_str(), B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BResources resources(&file, false);
	ASSERT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + slot, data.data(),
									data.size(), name),
			  B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
}

std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

std::string
Id(int32 slot)
{
	return std::to_string(LANGUAGE_ID_BASE + slot);
}

const Entries kFrench = {
	{"MENU_FILE", "Fichier"}, {"MENU_QUIT", "Quitter"}, {"DUP", "premier"}, {"DUP", "second"}};
const Entries kGerman = {{"MENU_FILE", "Datei"}, {"MENU_QUIT", "Beenden"}};

// A copy of the probe program carrying French in slot 0, German in slot 3, a language
// whose data is no message in slot 4, and one with a number field in slot 6.
class ProbeTest : public testing::Test {
protected:
	void SetUp() override
	{
		fProbe = fFolder / "probe";
		ASSERT_TRUE(CopyFile(CORVAX_QVR_PROBE, fProbe));
		AddLanguage(fProbe, 0, "French", Language(kFrench));
		AddLanguage(fProbe, 3, "Deutsch", Language(kGerman));
		AddLanguage(fProbe, 4, "Broken", std::vector<char>{'n', 'o', 't', ' ', 'a'});
		BMessage numbers;
		numbers.AddInt32("COUNT", 7);
		numbers.AddString("TEXT", "text");
		AddLanguage(fProbe, 6, "", FlattenLanguage(numbers));
	}

	TemporaryFolder fFolder;
	std::string fProbe;
};

} // namespace

TEST_F(ProbeTest, AnswersAsTheLanguagesInItsOwnFile)
{
	const std::vector<std::pair<std::string, std::string>> steps = {
		{"at:" + Id(0), "1"},
		{"at:" + Id(1), "0"},
		{"at:" + Id(3), "1"},
		{"at:" + Id(50), "0"},
		{"name:" + Id(0), "[French]"},
		{"name:" + Id(3), "[Deutsch]"},
		{"name:" + Id(1), "[]"},
		// Outside the 50 slots: the empty text, never a read past the names.
		{"name:" + Id(50), "[]"},
		{"name:" + Id(-1), "[]"},
		{"name:0", "[]"},
		{"lid:Deutsch", Id(3)},
		{"lid:French", Id(0)},
		{"lid:french", "-1"},
		{"lid:Klingon", "-1"},
		// The empty name is the name of the lowest slot without a language.
		{"lid:", Id(1)},
		{"L:MENU_FILE", "const:<no string>"},
		{"load:" + Id(0), "ok"},
		{"L:MENU_FILE", "copy:Fichier"},
		{"L:DUP", "copy:premier"},
		{"L:menu_file", "const:<no string>"},
		{"L:MISSING", "const:<no string>"},
		{"twice:MENU_QUIT", "distinct"},
		{"load:" + Id(3), "ok"},
		{"L:MENU_FILE", "copy:Datei"},
		{"L:DUP", "const:<no string>"},
		// A failed load drops the language loaded before.
		{"load:" + Id(1), "error"},
		{"L:MENU_FILE", "const:<no string>"},
		{"load:" + Id(0), "ok"},
		{"load:" + Id(4), "error"},
		{"L:MENU_FILE", "const:<no string>"},
		{"load:" + Id(6), "ok"},
		{"L:COUNT", "const:<no string>"},
		{"L:TEXT", "copy:text"},
	};
	std::vector<std::string> argv = {fProbe};
	for (const auto& step : steps)
		argv.push_back(step.first);
	ChildResult result = RunChild(argv);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	std::vector<std::string> lines = Lines(result.out);
	ASSERT_EQ(lines.size(), steps.size()) << result.out;
	for (size_t i = 0; i < steps.size(); i++)
		EXPECT_EQ(lines[i], steps[i].second) << "step " << steps[i].first;
}

// The names are those found at construction; whether a language exists, and the language
// itself, are what the file holds at the time of the call.
TEST_F(ProbeTest, RecordedNamesStayWhileLanguagesAddedLaterAreSeen)
{
	std::string loader = LoaderOf(fProbe);
	ASSERT_FALSE(loader.empty());
	std::string ready = fFolder / "ready", added = fFolder / "added";
	subprocess::Process probe;
	ASSERT_TRUE(probe.Start({loader, fProbe, "touch:" + ready, "wait:" + added, "at:" + Id(5),
							 "name:" + Id(5), "lid:Italiano", "load:" + Id(5), "L:MENU_FILE",
							 "name:" + Id(0)},
							OurEnvironment()));
	for (int i = 0; i < 1000 && access(ready.c_str(), F_OK) != 0; i++)
		usleep(10000);
	ASSERT_EQ(access(ready.c_str(), F_OK), 0) << "the probe did not start";
	AddLanguage(fProbe, 5, "Italiano", Language({{"MENU_FILE", "Archivio"}}));
	WriteWholeFile(added, {});

	ChildResult result = Finish(probe);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"touched", "waited", "1", "[]", "-1",
														   "ok", "copy:Archivio", "[French]"}));
}

// A client started from its own file, as users start it: the language saved into it while
// it runs is found by its manager, and the client runs on unharmed.
TEST_F(ProbeTest, ALanguageSavedIntoARunningClientIsFound)
{
	std::string ready = fFolder / "ready", added = fFolder / "added";
	subprocess::Process probe;
	ASSERT_TRUE(probe.Start({fProbe, "touch:" + ready, "wait:" + added, "at:" + Id(5),
							 "load:" + Id(5), "L:MENU_FILE", "load:" + Id(0), "L:MENU_FILE"},
							OurEnvironment()));
	for (int i = 0; i < 1000 && access(ready.c_str(), F_OK) != 0; i++)
		usleep(10000);
	ASSERT_EQ(access(ready.c_str(), F_OK), 0) << "the probe did not start";
	{
		BResources resources(fProbe.c_str());
		std::vector<char> data = Language({{"MENU_FILE", "Archivio"}});
		ASSERT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 5, data.data(),
										data.size(), "Italiano"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	WriteWholeFile(added, {});

	ChildResult result = Finish(probe);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"touched", "waited", "1", "ok",
														   "copy:Archivio", "ok", "copy:Fichier"}));
}

// The language loaded stays as it was loaded while another program rewrites it in the
// client's file, twice, and the manager reads the file again each time it is asked
// whether a language is there; loading it again brings the new one.
TEST_F(ProbeTest, ALoadedLanguageStaysAsLoadedWhileTheFileChangesUnderIt)
{
	std::string ready[2] = {fFolder / "ready1", fFolder / "ready2"};
	std::string changed[2] = {fFolder / "changed1", fFolder / "changed2"};
	subprocess::Process probe;
	ASSERT_TRUE(probe.Start({fProbe, "load:" + Id(0), "L:MENU_FILE", "touch:" + ready[0],
							 "wait:" + changed[0], "at:" + Id(0), "L:MENU_FILE",
							 "touch:" + ready[1], "wait:" + changed[1], "at:" + Id(0),
							 "L:MENU_FILE", "L:MENU_QUIT", "load:" + Id(0), "L:MENU_FILE"},
							OurEnvironment()));
	const char* labels[2] = {"Premier", "Second"};
	for (int change = 0; change < 2; change++) {
		for (int i = 0; i < 1000 && access(ready[change].c_str(), F_OK) != 0; i++)
			usleep(10000);
		ASSERT_EQ(access(ready[change].c_str(), F_OK), 0) << "the probe did not go on";
		BResources resources(fProbe.c_str());
		std::vector<char> data = Language({{"MENU_FILE", labels[change]}});
		ASSERT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, data.data(),
										data.size(), "French"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
		WriteWholeFile(changed[change], {});
	}

	ChildResult result = Finish(probe);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_EQ(Lines(result.out),
			  (std::vector<std::string>{"ok", "copy:Fichier", "touched", "waited", "1",
										"copy:Fichier", "touched", "waited", "1", "copy:Fichier",
										"copy:Quitter", "ok", "copy:Second"}));
}

TEST(QVRTest, AnExecutableWithoutResourcesHasNoLanguages)
{
	TemporaryFolder folder;
	std::string probe = folder / "probe";
	ASSERT_TRUE(CopyFile(CORVAX_QVR_PROBE, probe));
	ChildResult result = RunChild({probe, "at:" + Id(0), "lid:", "load:" + Id(0), "L:A"});
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_EQ(Lines(result.out),
			  (std::vector<std::string>{"0", Id(0), "error", "const:<no string>"}));
}

TEST(QvrHelloTest, ListsAndLooksUpLanguagesOfBothFormats)
{
	TemporaryFolder folder;
	std::string hello = folder / "qvr-hello";
	ASSERT_TRUE(CopyFile(CORVAX_QVR_HELLO, hello));
	AddLanguage(hello, 0, "French", Language(kFrench));
	AddLanguage(hello, 3, "Deutsch", HaikuLanguage(kGerman));

	ChildResult list = RunChild({hello});
	ASSERT_EQ(list.exitStatus, 0) << list.err;
	EXPECT_EQ(list.out, "1364611687 French\n1364611690 Deutsch\n");

	ChildResult german = RunChild({hello, "Deutsch", "MENU_QUIT", "MISSING", "MENU_FILE"});
	ASSERT_EQ(german.exitStatus, 0) << german.err;
	EXPECT_EQ(german.out, "MENU_QUIT=Beenden\nMISSING=<no string>\nMENU_FILE=Datei\n");

	ChildResult french = RunChild({hello, "French", "DUP"});
	EXPECT_EQ(french.out, "DUP=premier\n");

	ChildResult unknown = RunChild({hello, "Klingon", "MENU_FILE"});
	EXPECT_EQ(unknown.exitStatus, 1);
	EXPECT_EQ(unknown.out, "");
	EXPECT_EQ(Lines(unknown.err).size(), 1u) << unknown.err;
}

TEST(QvrHelloTest, ALanguageThatDoesNotLoadFails)
{
	TemporaryFolder folder;
	std::string hello = folder / "qvr-hello";
	ASSERT_TRUE(CopyFile(CORVAX_QVR_HELLO, hello));
	std::vector<char> truncated = Language(kFrench);
	truncated.resize(truncated.size() / 2);
	AddLanguage(hello, 2, "Broken", truncated);

	ChildResult result = RunChild({hello, "Broken", "MENU_FILE"});
	EXPECT_EQ(result.exitStatus, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
}

// The manager's own table of labels answers as a lookup by name on the language would:
// the first field of a name decides, names that share a beginning or an ending stay
// apart, and names of every length up to past two words are told apart byte by byte.
TEST(QVRLabelTest, AnswersAsTheFirstFieldOfEachName)
{
	TemporaryFolder folder;
	std::string probe = folder / "probe";
	ASSERT_TRUE(CopyFile(CORVAX_QVR_PROBE, probe));
	Entries table = {{"DUP", "premier"},
					 {"MENU", "Menu"},
					 {"MENU_FILE", "Fichier"},
					 {"DUP", "second"},
					 {"MENU_FILE_OPEN", "Ouvrir"},
					 {"OPEN", "Ouvrir seul"},
					 {"EMPTY", ""}};
	std::string name;
	for (char c = 'a'; c <= 'q'; c++) {
		name += c;
		table.push_back({name, "length " + std::to_string(name.size())});
		// Differs only in the middle, where the last word overlaps the one before.
		if (name.size() > 8)
			table.push_back({name.substr(0, 6) + "X" + name.substr(7), "other " + name});
	}
	// Stored by the successor platform's programs: both fields of the repeated name stay.
	AddLanguage(probe, 0, "Table", HaikuLanguage(table));

	std::vector<std::pair<std::string, std::string>> steps = {
		{"load:" + Id(0), "ok"},
		{"L:DUP", "copy:premier"},
		{"L:MENU", "copy:Menu"},
		{"L:MENU_FILE", "copy:Fichier"},
		{"L:MENU_FILE_OPEN", "copy:Ouvrir"},
		{"L:OPEN", "copy:Ouvrir seul"},
		{"L:EMPTY", "copy:"},
		{"L:MENU_", "const:<no string>"},
		{"L:MENU_FILE_", "const:<no string>"},
		{"L:FILE_OPEN", "const:<no string>"},
		{"L:MEN", "const:<no string>"},
		{"L:r", "const:<no string>"},
		{"L:abcdefghijklmnopqr", "const:<no string>"}};
	for (size_t i = 7; i < table.size(); i++)
		steps.push_back({"L:" + table[i].first, "copy:" + table[i].second});
	std::vector<std::string> argv = {probe};
	for (const auto& step : steps)
		argv.push_back(step.first);
	ChildResult result = RunChild(argv);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	std::vector<std::string> lines = Lines(result.out);
	ASSERT_EQ(lines.size(), steps.size()) << result.out;
	for (size_t i = 0; i < steps.size(); i++)
		EXPECT_EQ(lines[i], steps[i].second) << "step " << steps[i].first;
}

// Every item of a large language is found, misses near its names are not, and a smaller
// language loaded after it leaves nothing of it behind.
TEST(QVRLabelTest, FindsEveryItemOfALargeLanguage)
{
	const int32 kItems = 3000;
	TemporaryFolder folder;
	std::string probe = folder / "probe";
	ASSERT_TRUE(CopyFile(CORVAX_QVR_PROBE, probe));
	Entries large;
	for (int32 i = 0; i < kItems; i++)
		large.push_back({"ITEM_" + std::to_string(i), "label " + std::to_string(i)});
	AddLanguage(probe, 0, "Large", Language(large));
	AddLanguage(probe, 1, "Small", Language({{"ITEM_7", "sept"}}));

	std::vector<std::string> argv = {probe, "load:" + Id(0)};
	std::string expected = "ok\n";
	for (int32 i = 0; i < kItems; i++) {
		argv.push_back("L:ITEM_" + std::to_string(i));
		expected += "copy:label " + std::to_string(i) + "\n";
	}
	for (const char* miss : {"ITEM_3000", "item_0", "ITEM_", "ITEM_00"}) {
		argv.push_back(std::string("L:") + miss);
		expected += "const:<no string>\n";
	}
	argv.insert(argv.end(), {"load:" + Id(1), "L:ITEM_7", "L:ITEM_8", "L:ITEM_2999"});
	expected += "ok\ncopy:sept\nconst:<no string>\nconst:<no string>\n";
	ChildResult result = RunChild(argv);
	ASSERT_EQ(result.exitStatus, 0) << result.err;
	EXPECT_EQ(result.out, expected);
}
