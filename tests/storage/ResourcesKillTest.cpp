// A save that is killed: a child process saves a large translation (50 languages of 2,000
// entries) into a resource file or into a copy of a program, and dies with SIGKILL at each
// step of its write in turn, then at spread-out moments. After every run the file reads
// whole, with the languages it had before or with the new ones, never anything else, and
// the program still runs.

#include <FileReplacementHook.h>
#include <Message.h>
#include <Resources.h>

#include <Subprocess.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include "FolderListing.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const type_code kLanguageType = 'MSGG';
const int32 kLanguageIdBase = 'QVRg';
const int32 kLanguageCount = 50;
const int32 kEntryCount = 2000;
const int32 kOneSlot = 17;

typedef std::vector<std::string> Languages; // the data of each slot

std::string
FlattenedLanguage(int32 slot, int32 version)
{
	BMessage message;
	char item[32];
	char label[64];
	for (int32 i = 0; i < kEntryCount; i++) {
		snprintf(item, sizeof(item), "ITEM_%02d_%05d", (int)slot, (int)i);
		snprintf(label, sizeof(label), "Label %05d of language %02d, version %d", (int)i, (int)slot,
				 (int)version);
		message.AddString(item, label);
	}
	std::string flat((size_t)message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(&flat[0], (ssize_t)flat.size()), B_OK);
	return flat;
}

// Two versions of every language, made once per test program.
const Languages&
Version(int32 version)
{
	static Languages sVersions[2];
	if (sVersions[version].empty()) {
		for (int32 slot = 0; slot < kLanguageCount; slot++)
			sVersions[version].push_back(FlattenedLanguage(slot, version));
	}
	return sVersions[version];
}

int sStepsTaken = 0;
int sKillAtStep = -1;

void
CountOrDie(BPrivate::file_replacement_step)
{
	if (sStepsTaken++ == sKillAtStep)
		raise(SIGKILL);
}

enum file_kind { RESOURCE_FILE, PROGRAM };

struct KillCase {
	const char* name;
	file_kind kind;
	bool oneLanguage; // one language saved into the 50; otherwise all 50 anew
	bool secondName;  // the file has a second hard link: it is written in place
	bool atEveryStep; // killed before each step in turn; otherwise at spread-out moments
	int runs;         // at spread-out moments: how many
};

void
PrintTo(const KillCase& c, std::ostream* os)
{
	*os << c.name;
}

class ResourcesKillTest : public ::testing::TestWithParam<KillCase> {
protected:
	void SetUp() override
	{
		const KillCase& c = GetParam();
		fPath = fFolder / "file";
		if (c.kind == PROGRAM) {
			ASSERT_TRUE(CopyFile(CORVAX_TINY_PROGRAM, fPath));
		} else {
			WriteWholeFile(fPath, {});
		}
		fOld = Version(0);
		{
			BResources resources(fPath.c_str());
			ASSERT_EQ(resources.InitCheck(), B_OK);
			for (int32 slot = 0; slot < kLanguageCount; slot++) {
				ASSERT_EQ(resources.AddResource(kLanguageType, kLanguageIdBase + slot,
												fOld[slot].data(), fOld[slot].size(), "Language"),
						  B_OK);
			}
			ASSERT_EQ(resources.Sync(), B_OK);
		}
		if (c.secondName) {
			ASSERT_EQ(link(fPath.c_str(), (fFolder / "second").c_str()), 0);
		}
		fNames = Listing(fFolder.Path());
		ASSERT_EQ(Holds(), fOld);
	}

	// The languages the file holds, or nothing when it does not read whole.
	Languages Holds()
	{
		Languages languages;
		BResources resources(fPath.c_str());
		if (resources.InitCheck() != B_OK)
			return {};
		for (int32 slot = 0; slot < kLanguageCount; slot++) {
			size_t size = 0;
			const void* data = resources.LoadResource(kLanguageType, kLanguageIdBase + slot, &size);
			if (data == NULL)
				return {};
			languages.push_back(std::string(static_cast<const char*>(data), size));
		}
		type_code type;
		int32 id;
		if (resources.GetResourceInfo(kLanguageCount, &type, &id, NULL, NULL))
			return {}; // more than the languages
		return languages;
	}

	// The save the next run makes: the other version of one language, or of all of them.
	Languages Next(const Languages& now)
	{
		Languages next = now;
		for (int32 slot = 0; slot < kLanguageCount; slot++) {
			if (GetParam().oneLanguage && slot != kOneSlot)
				continue;
			next[slot] = now[slot] == Version(0)[slot] ? Version(1)[slot] : Version(0)[slot];
		}
		return next;
	}

	// Saves `next` in a child process. With killAtStep >= 0 the child dies before that
	// step; with killAfter >= 0 this process kills it that many microseconds after it
	// started. Returns whether the child ended its save by itself, with the number of
	// steps it took.
	bool Save(const Languages& next, int killAtStep, long killAfter, int* steps)
	{
		int report[2];
		if (pipe(report) != 0)
			return false;
		long started = subprocess::NowMilliseconds();
		pid_t child = fork();
		if (child == 0) {
			close(report[0]);
			sStepsTaken = 0;
			sKillAtStep = killAtStep;
			BPrivate::set_file_replacement_hook(CountOrDie);
			BResources resources(fPath.c_str());
			for (int32 slot = 0; slot < kLanguageCount; slot++) {
				if (next[slot] == fOld[slot])
					continue;
				if (resources.AddResource(kLanguageType, kLanguageIdBase + slot, next[slot].data(),
										  next[slot].size(), "Language") != B_OK)
					_exit(2);
			}
			status_t status = resources.Sync();
			if (write(report[1], &sStepsTaken, sizeof(sStepsTaken)) != sizeof(sStepsTaken))
				_exit(3);
			_exit(status == B_OK ? 0 : 1);
		}
		close(report[1]);
		if (child < 0) {
			close(report[0]);
			return false;
		}
		if (killAfter >= 0) {
			usleep(killAfter);
			kill(child, SIGKILL);
		}
		int status = 0;
		waitpid(child, &status, 0);
		fLastRunMilliseconds = subprocess::NowMilliseconds() - started;
		int taken = 0;
		bool reported = read(report[0], &taken, sizeof(taken)) == sizeof(taken);
		close(report[0]);
		if (steps != NULL)
			*steps = taken;
		if (WIFEXITED(status)) {
			EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed by itself";
			return reported;
		}
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
		return false;
	}

	// After a run: the file is whole with one of the two sets of languages, the program
	// runs, and at most a named new file that never took the old one's place is left
	// (the moment between naming it and the rename); the in-place case may instead leave
	// the file half written beside a whole copy of its old bytes, which is how the user
	// gets it back.
	void ExpectWhole(const Languages& next, bool finished)
	{
		Languages now = Holds();
		std::vector<std::string> names = Listing(fFolder.Path());
		std::vector<std::string> leftovers;
		std::set_difference(names.begin(), names.end(), fNames.begin(), fNames.end(),
							std::back_inserter(leftovers));
		for (const std::string& name : leftovers) {
			EXPECT_EQ(name.compare(0, 6, ".file."), 0) << name;
			std::string path = fFolder / name;
			if (GetParam().secondName && name.compare(0, 10, ".file.old-") == 0 && now.empty()) {
				std::vector<char> copy = ReadWholeFile(path);
				BFile file(fPath.c_str(), B_READ_WRITE);
				ASSERT_EQ(file.WriteAt(0, copy.data(), copy.size()), (ssize_t)copy.size());
				ASSERT_EQ(file.SetSize(copy.size()), B_OK);
				now = Holds();
				EXPECT_EQ(now, fOld) << "the copy holds the old bytes";
			}
			unlink(path.c_str());
		}
		if (finished)
			EXPECT_EQ(now, next) << "a save that ended holds the new languages";
		else
			EXPECT_TRUE(now == fOld || now == next) << "neither the old nor the new languages";
		if (GetParam().kind == PROGRAM) {
			std::string errors;
			EXPECT_TRUE(subprocess::Run({fPath}, {}, 10000, &errors)) << errors;
		}
		if (!now.empty())
			fOld = now;
	}

	TemporaryFolder fFolder;
	std::string fPath;
	std::vector<std::string> fNames;
	Languages fOld;
	long fLastRunMilliseconds = 0;
};

TEST_P(ResourcesKillTest, FileReadsWholeWithTheOldOrTheNewLanguages)
{
	const KillCase& c = GetParam();
	// One save to the end first: how many steps it takes and how long.
	int steps = 0;
	Languages next = Next(fOld);
	ASSERT_TRUE(Save(next, -1, -1, &steps));
	ExpectWhole(next, true);
	ASSERT_GT(steps, 3);
	RecordProperty("steps", steps);
	long duration = std::max(1L, fLastRunMilliseconds);

	int killed = 0;
	if (c.atEveryStep) {
		// The layout, and with it the number of steps, changes from save to save: each run
		// dies one step later than the one before, until a run ends by itself.
		for (int step = 0;; step++) {
			ASSERT_LT(step, 1000) << "the save never ended";
			next = Next(fOld);
			bool finished = Save(next, step, -1, NULL);
			ExpectWhole(next, finished);
			if (HasFailure() || finished)
				break;
			killed++;
		}
		EXPECT_GT(killed, 3);
	} else {
		// Moments spread over the length of a save and a little past it.
		for (int run = 0; run < c.runs; run++) {
			next = Next(fOld);
			long moment = (long)((duration * 1200L * run) / c.runs);
			bool finished = Save(next, -1, moment, NULL);
			ExpectWhole(next, finished);
			killed += finished ? 0 : 1;
			if (HasFailure())
				break;
		}
	}
	RecordProperty("killed", killed);
}

INSTANTIATE_TEST_SUITE_P(
	Saves, ResourcesKillTest,
	::testing::Values(
		KillCase{"ResourceFileAllLanguagesEveryStep", RESOURCE_FILE, false, false, true, 0},
		KillCase{"ResourceFileOneLanguageEveryStep", RESOURCE_FILE, true, false, true, 0},
		KillCase{"ProgramAllLanguagesEveryStep", PROGRAM, false, false, true, 0},
		KillCase{"ProgramOneLanguageEveryStep", PROGRAM, true, false, true, 0},
		KillCase{"TwoNamesInPlaceEveryStep", RESOURCE_FILE, true, true, true, 0},
		KillCase{"ResourceFileAtSpreadMoments", RESOURCE_FILE, false, false, false, 75},
		KillCase{"ProgramAtSpreadMoments", PROGRAM, true, false, false, 75}),
	[](const ::testing::TestParamInfo<KillCase>& caseInfo) { return caseInfo.param.name; });

} // namespace
