// The recovery copies without a window: where they are kept and who may read them, which
// copies a starting editor finds (only those of editors that are gone, a killed one
// included), what becomes of a copy restored, discarded or damaged; and the writer, which
// keeps the copy a short while after the last change, never far behind, and removes it
// once nothing is unsaved.

#include <Recovery.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include "FolderListing.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t
ModeOf(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool
Exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

RecoveryCopy
Table(const char* name, int entries)
{
	RecoveryCopy copy;
	for (int i = 0; i < entries; i++)
		copy.AddEntry(("item" + std::to_string(i)).c_str(), ("label" + std::to_string(i)).c_str());
	copy.name = name;
	copy.slot = "0";
	copy.file = "/tmp/French.rsrc";
	copy.kind = 1;
	copy.time = 1766750580;
	return copy;
}

class RecoveryStoreTest : public testing::Test {
protected:
	void SetUp() override
	{
		fState = fFolder / "state";
		setenv("XDG_STATE_HOME", fState.c_str(), 1);
		fCopies = fState + "/corvax-language-manager";
	}

	TemporaryFolder fFolder;
	std::string fState;
	std::string fCopies;
};

} // namespace

TEST_F(RecoveryStoreTest, FolderIsMadeForTheUserAlone)
{
	mode_t mask = umask(0);
	{
		RecoveryStore store;
		ASSERT_EQ(store.InitCheck(), B_OK);
		EXPECT_EQ(std::string(store.Folder()), fCopies);
		EXPECT_EQ(ModeOf(fState), 0700u) << "a missing state folder is made private";
		EXPECT_EQ(ModeOf(fCopies), 0700u);
	}
	ASSERT_EQ(chmod(fCopies.c_str(), 0755), 0);
	{
		RecoveryStore store;
		ASSERT_EQ(store.InitCheck(), B_OK);
		EXPECT_EQ(ModeOf(fCopies), 0700u) << "a folder others may enter is made private";
	}
	umask(mask);
}

TEST_F(RecoveryStoreTest, FolderFromTheEnvironment)
{
	setenv("HOME", fFolder.Path().c_str(), 1);
	setenv("XDG_STATE_HOME", "relative/state", 1);
	EXPECT_EQ(RecoveryStore::DefaultFolder(),
			  fFolder.Path() + "/.local/state/corvax-language-manager")
		<< "a relative XDG_STATE_HOME does not count";
	unsetenv("XDG_STATE_HOME");
	EXPECT_EQ(RecoveryStore::DefaultFolder(),
			  fFolder.Path() + "/.local/state/corvax-language-manager");
	setenv("XDG_STATE_HOME", fState.c_str(), 1);
	EXPECT_EQ(RecoveryStore::DefaultFolder(), fCopies);
}

// A link or a folder that is not the user's is not used: copies would be where others
// may read them.
TEST_F(RecoveryStoreTest, AFolderNotTheUsersOwnIsRefused)
{
	ASSERT_EQ(mkdir(fState.c_str(), 0700), 0);
	std::string elsewhere = fFolder / "elsewhere";
	ASSERT_EQ(mkdir(elsewhere.c_str(), 0777), 0);
	ASSERT_EQ(symlink(elsewhere.c_str(), fCopies.c_str()), 0);
	{
		RecoveryStore store;
		EXPECT_NE(store.InitCheck(), B_OK);
		EXPECT_NE(store.Write(Table("French", 1)), B_OK);
		EXPECT_TRUE(VisibleListing(elsewhere).empty());
	}
	ASSERT_EQ(unlink(fCopies.c_str()), 0);

	if (geteuid() == 0) {
		ASSERT_EQ(mkdir(fCopies.c_str(), 0700), 0);
		ASSERT_EQ(chown(fCopies.c_str(), 65534, 65534), 0);
		RecoveryStore store;
		EXPECT_EQ(store.InitCheck(), B_NOT_ALLOWED);
	}
}

TEST_F(RecoveryStoreTest, CopyIsWrittenForTheUserAloneAndRemoved)
{
	mode_t mask = umask(0);
	RecoveryStore store;
	ASSERT_EQ(store.InitCheck(), B_OK);
	EXPECT_FALSE(store.HasOwnCopy());
	ASSERT_EQ(store.Write(Table("French", 3)), B_OK);
	EXPECT_TRUE(store.HasOwnCopy());
	EXPECT_EQ(ModeOf(store.OwnPath()), 0600u);
	ASSERT_EQ(store.Write(Table("French", 5)), B_OK);
	EXPECT_EQ(ModeOf(store.OwnPath()), 0600u) << "rewritten, still private";
	umask(mask);

	std::vector<char> bytes = ReadWholeFile(store.OwnPath());
	RecoveryCopy read;
	ASSERT_EQ(ReadRecoveryCopy(bytes.data(), bytes.size(), &read), B_OK);
	EXPECT_EQ(read.CountEntries(), 5);
	EXPECT_EQ(read.file, "/tmp/French.rsrc");

	ASSERT_EQ(store.Remove(), B_OK);
	EXPECT_FALSE(store.HasOwnCopy());
	EXPECT_EQ(store.Remove(), B_OK) << "removing no copy is no error";
}

// A copy is found by another editor only once the editor that wrote it is gone; while one
// editor holds a copy it found, no other finds it too.
TEST_F(RecoveryStoreTest, OnlyCopiesOfEditorsThatAreGoneAreFound)
{
	std::string path;
	RecoveryStore* running = new RecoveryStore;
	ASSERT_EQ(running->Write(Table("French", 2)), B_OK);
	path = running->OwnPath();
	RecoveryStore starting;
	EXPECT_TRUE(starting.FindAbandoned().empty()) << "its editor still runs";

	delete running; // quits; the copy stays
	EXPECT_TRUE(Exists(path));
	std::vector<AbandonedCopy> found = starting.FindAbandoned();
	ASSERT_EQ(found.size(), 1u);
	EXPECT_EQ(found[0].path, path);

	RecoveryStore third;
	EXPECT_TRUE(third.FindAbandoned().empty()) << "held by the editor that found it";
	starting.LetGo(&found[0]);
	EXPECT_EQ(third.FindAbandoned().size(), 1u);
}

// An editor killed outright leaves its copy and its lock, which is free then.
TEST_F(RecoveryStoreTest, CopyOfAKilledEditorIsFound)
{
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		RecoveryStore store;
		if (store.Write(Table("Killed", 4)) == B_OK)
			raise(SIGKILL);
		_exit(1);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

	RecoveryStore starting;
	std::vector<AbandonedCopy> found = starting.FindAbandoned();
	ASSERT_EQ(found.size(), 1u);
	RecoveryCopy copy;
	ASSERT_EQ(starting.Read(found[0], &copy), B_OK);
	EXPECT_EQ(copy.name, "Killed");
	EXPECT_EQ(copy.CountEntries(), 4);
	starting.LetGo(&found[0]);
}

TEST_F(RecoveryStoreTest, NewestCopyComesFirst)
{
	std::vector<std::string> paths;
	for (int i = 0; i < 3; i++) {
		RecoveryStore gone;
		ASSERT_EQ(gone.Write(Table(("T" + std::to_string(i)).c_str(), 1)), B_OK);
		paths.push_back(gone.OwnPath());
		struct timespec times[2] = {{0, UTIME_OMIT}, {1000000 + i * 100, 0}};
		ASSERT_EQ(utimensat(AT_FDCWD, paths.back().c_str(), times, 0), 0);
	}
	RecoveryStore starting;
	std::vector<AbandonedCopy> found = starting.FindAbandoned();
	ASSERT_EQ(found.size(), 3u);
	EXPECT_EQ(found[0].path, paths[2]);
	EXPECT_EQ(found[2].path, paths[0]);
	for (AbandonedCopy& copy : found)
		starting.LetGo(&copy);
}

// Restored, the copy becomes the editor's own; discarded, it goes with its lock; damaged,
// it is renamed and never offered again; nothing of a copy dealt with is left behind.
TEST_F(RecoveryStoreTest, WhatBecomesOfACopy)
{
	auto leave = [](const char* name) {
		RecoveryStore gone;
		EXPECT_EQ(gone.Write(Table(name, 1)), B_OK);
		return std::string(gone.OwnPath());
	};
	std::string restored = leave("Restored");
	std::string discarded = leave("Discarded");
	std::string damaged = leave("Damaged");
	WriteWholeFile(damaged, {'n', 'o', 't', ' ', 'a', ' ', 'c', 'o', 'p', 'y'});

	RecoveryStore starting;
	std::string aside;
	for (AbandonedCopy& copy : starting.FindAbandoned()) {
		RecoveryCopy read;
		status_t status = starting.Read(copy, &read);
		if (copy.path == damaged) {
			EXPECT_EQ(status, B_BAD_DATA);
			EXPECT_EQ(starting.SetAside(&copy, &aside), B_OK);
			EXPECT_EQ(ReadWholeFile(aside).size(), 10u) << "set aside, not deleted";
		} else if (copy.path == discarded) {
			EXPECT_EQ(starting.Discard(&copy), B_OK);
		} else {
			EXPECT_EQ(read.name, "Restored");
			EXPECT_EQ(starting.Adopt(&copy), B_OK);
		}
	}
	EXPECT_TRUE(starting.HasOwnCopy()) << "the restored copy is the editor's own now";
	// Left: the editor's own copy and lock, and the damaged copy set aside.
	auto leaf = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
	std::string own = leaf(starting.OwnPath());
	std::string ownLock = own.substr(0, own.size() - strlen(".table")) + ".lock";
	EXPECT_EQ(VisibleListing(fCopies), (std::set<std::string>{own, ownLock, leaf(aside)}));
	EXPECT_TRUE(RecoveryStore().FindAbandoned().empty()) << "a damaged copy is not offered again";
}

namespace {

// A table as the writer sees it: whether it is modified, and how many more times it will
// have changed while a copy is taken.
class CountedSource : public RecoverySource {
public:
	result TakeCopy(RecoveryCopy* copy) override
	{
		takes++;
		if (changing > 0) {
			changing--;
			return CHANGED;
		}
		if (!modified)
			return UNMODIFIED;
		*copy = Table("French", entries);
		return COPIED;
	}

	std::atomic<bool> modified{true};
	std::atomic<int> changing{0};
	std::atomic<int> takes{0};
	int entries = 3;
};

class RecoveryWriterTest : public RecoveryStoreTest {};

} // namespace

TEST_F(RecoveryWriterTest, NothingIsWrittenBeforeAChange)
{
	RecoveryStore store;
	CountedSource source;
	{
		RecoveryWriter writer(&store, &source, 1000, 2000);
		// Stopping is a synchronisation point: the writer has done all it was going to do.
	}
	EXPECT_EQ(source.takes, 0);
	EXPECT_FALSE(store.HasOwnCopy());
}

TEST_F(RecoveryWriterTest, ChangesAreWrittenOnceTheTableRests)
{
	RecoveryStore store;
	CountedSource source;
	RecoveryWriter writer(&store, &source, 20000, 10000000);
	for (int i = 0; i < 5; i++)
		writer.TableChanged();
	ASSERT_TRUE(writer.WaitForPasses(1, 10000000));
	EXPECT_EQ(writer.CountWrites(), 1) << "five changes in a row, one copy";
	EXPECT_TRUE(store.HasOwnCopy());
	EXPECT_EQ(writer.LastStatus(), B_OK);

	source.modified = false;
	writer.TableChanged();
	ASSERT_TRUE(writer.WaitForPasses(2, 10000000));
	EXPECT_EQ(writer.CountRemovals(), 1);
	EXPECT_FALSE(store.HasOwnCopy()) << "nothing unsaved: no copy";
}

// A table that keeps changing is still written, once the first change not written is old
// enough: the copy is never far behind.
TEST_F(RecoveryWriterTest, ChangesThatGoOnAreWrittenAllTheSame)
{
	RecoveryStore store;
	CountedSource source;
	RecoveryWriter writer(&store, &source, 10000000, 50000);
	bigtime_t deadline = system_time() + 10000000;
	while (writer.CountWrites() == 0 && system_time() < deadline) {
		writer.TableChanged(); // never resting for the quiet time
		snooze(2000);
	}
	EXPECT_GE(writer.CountWrites(), 1);
}

// A copy that changed while it was taken is taken again, whole.
TEST_F(RecoveryWriterTest, ACopyThatChangedMeanwhileIsTakenAgain)
{
	RecoveryStore store;
	CountedSource source;
	source.changing = 3;
	RecoveryWriter writer(&store, &source, 1000, 2000);
	writer.TableChanged();
	ASSERT_TRUE(writer.WaitForPasses(1, 10000000));
	EXPECT_EQ(source.takes, 4);
	EXPECT_TRUE(store.HasOwnCopy());
}

TEST_F(RecoveryWriterTest, FlushWritesAtOnce)
{
	RecoveryStore store;
	CountedSource source;
	RecoveryWriter writer(&store, &source, 3600000000LL, 3600000000LL);
	writer.TableChanged();
	ASSERT_TRUE(writer.Flush());
	EXPECT_TRUE(store.HasOwnCopy());
	writer.Stop();
	EXPECT_FALSE(writer.Flush()) << "a stopped writer writes nothing";
}

TEST(RecoveryTextTest, OfferNamesTheTableItsSizeAndWhen)
{
	RecoveryCopy copy = Table("French", 412);
	struct tm when = {};
	when.tm_year = 126;
	when.tm_mon = 11;
	when.tm_mday = 26;
	when.tm_hour = 14;
	when.tm_min = 3;
	when.tm_isdst = -1;
	copy.time = (int64)mktime(&when);
	EXPECT_EQ(RecoveryOfferText(copy, (time_t)copy.time + 3600),
			  "Restore the unsaved table French (412 entries, from 14:03)?");
	EXPECT_EQ(RecoveryOfferText(copy, (time_t)copy.time + 3 * 86400),
			  "Restore the unsaved table French (412 entries, from 2026-12-26 14:03)?");

	RecoveryCopy one = Table("", 1);
	one.time = copy.time;
	EXPECT_EQ(RecoveryOfferText(one, (time_t)copy.time),
			  "Restore the unsaved table (1 entry, from 14:03)?");

	RecoveryCopy longName = Table(std::string(39, 'x').append("\xC3\xA9\xC3\xA9").c_str(), 2);
	longName.time = copy.time;
	EXPECT_EQ(RecoveryOfferText(longName, (time_t)copy.time),
			  "Restore the unsaved table " + std::string(39, 'x') +
				  "\xE2\x80\xA6 (2 entries, from 14:03)?")
		<< "a long name is cut between characters";
}
