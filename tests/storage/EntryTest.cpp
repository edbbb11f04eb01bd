// References, entries and paths: what a file panel, the command line and the running
// executable hand around, turned back into files.

#include <Entry.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns paths into references and entries and back inside a fresh temporary directory, checking
// the answers against stat and against strings built by At. A reference is a device, a directory
// inode and a leaf name, and get_ref_for_path makes one from a path. The way back, path_for_ref or
// a BPath, works only for a directory the process has already seen, so the tests that resolve a
// reference call get_ref_for_path first. The leaf itself need not exist, which is why many tests
// name files they never create. The link cases run from a table through a derived fixture.
class EntryTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "corvax-entry-XXXXXX").string();
		// mkdtemp writes the chosen name over the six X's in the string's own buffer, so pattern
		// names the real directory afterwards and cannot be const.
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		// The real path: /tmp may itself be a link, and entries resolve directories.
		fRoot = fs::canonical(pattern).string();
	}

	void TearDown() override { fs::remove_all(fRoot); }

	std::string At(const std::string& leaf) const { return fRoot + "/" + leaf; }

	void MakeFile(const std::string& leaf, const char* content = "x")
	{
		// The temporary stream is closed at the end of the statement, so the content is written
		// out when the helper returns. The leaf's directory must exist already, as ofstream
		// creates none.
		std::ofstream(At(leaf)) << content;
	}

	// Canonical and without a trailing slash, so that what At builds can be compared as text with
	// the paths that come back.
	std::string fRoot;
};

TEST_F(EntryTest, RefNamesDirectoryInodeAndLeaf)
{
	MakeFile("file");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("file").c_str(), &ref), B_OK);

	struct stat st;
	// The directory that holds the file is measured, not the file: a reference carries its
	// parent's inode.
	ASSERT_EQ(stat(fRoot.c_str(), &st), 0);
	EXPECT_EQ(ref.device, st.st_dev);
	EXPECT_EQ(ref.directory, st.st_ino);
	EXPECT_STREQ(ref.name, "file");
}

TEST_F(EntryTest, RefOfMissingLeafInExistingDirectory)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("not-yet").c_str(), &ref), B_OK);
	BPath path(&ref);
	ASSERT_EQ(path.InitCheck(), B_OK);
	EXPECT_EQ(std::string(path.Path()), At("not-yet"));
}

TEST_F(EntryTest, RefNeedsItsDirectory)
{
	entry_ref ref;
	EXPECT_EQ(get_ref_for_path(At("missing/leaf").c_str(), &ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path("", &ref), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path(nullptr, &ref), B_BAD_VALUE);
	// A plain file standing where a directory is needed gives a different error from a directory
	// that is missing.
	MakeFile("plain");
	EXPECT_EQ(get_ref_for_path(At("plain/leaf").c_str(), &ref), B_NOT_A_DIRECTORY);
}

// Relative paths, "." and "..", doubled and trailing slashes all name the same entry.
TEST_F(EntryTest, SpellingsOfOnePathGiveOneRef)
{
	fs::create_directory(At("dir"));
	MakeFile("dir/file");
	entry_ref expected;
	ASSERT_EQ(get_ref_for_path(At("dir/file").c_str(), &expected), B_OK);

	// With NULL, getcwd allocates the buffer, which is freed below. The working directory belongs
	// to the whole process, so it must be put back before the fixture removes the tree.
	char* previous = getcwd(NULL, 0);
	ASSERT_EQ(chdir(At("dir").c_str()), 0);
	// The first three are relative to dir, so "../dir/file" climbs to the root folder and comes
	// back. The last has a trailing slash although it names a plain file.
	std::vector<std::string> spellings = {"file",          "./file",         "../dir/file",
										  At("dir//file"), At("dir/./file"), At("dir/file/")};
	for (const std::string& spelling : spellings) {
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(spelling.c_str(), &ref), B_OK) << spelling;
		EXPECT_EQ(ref, expected) << spelling;
	}
	// A lone "." has no usable leaf of its own, so it has to be resolved to the directory it
	// stands for.
	entry_ref dot;
	EXPECT_EQ(get_ref_for_path(".", &dot), B_OK);
	BPath dotPath(&dot);
	EXPECT_EQ(std::string(dotPath.Path()), At("dir"));
	ASSERT_EQ(chdir(previous), 0);
	free(previous);
}

TEST_F(EntryTest, RootHasARef)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path("/", &ref), B_OK);
	BPath path(&ref);
	ASSERT_EQ(path.InitCheck(), B_OK);
	EXPECT_STREQ(path.Path(), "/");
}

// A remembered directory that has moved is not believed: its inode is checked.
TEST_F(EntryTest, MovedDirectoryIsNotFound)
{
	fs::create_directory(At("before"));
	entry_ref ref;
	// This call makes the directory's inode and its path known. The rename keeps the inode, so ref
	// itself stays correct while the remembered path goes stale.
	ASSERT_EQ(get_ref_for_path(At("before/leaf").c_str(), &ref), B_OK);
	fs::rename(At("before"), At("after"));
	// Someone else now uses the old name.
	fs::create_directory(At("before"));

	char path[1024];
	EXPECT_EQ(BPrivate::path_for_ref(ref, path, sizeof(path)), B_ENTRY_NOT_FOUND);

	// Once a path inside the moved directory is seen, the reference works again.
	entry_ref seen;
	// The leaf "other" is never created; naming it is enough to tie the old inode to its new path.
	ASSERT_EQ(get_ref_for_path(At("after/other").c_str(), &seen), B_OK);
	ASSERT_EQ(BPrivate::path_for_ref(ref, path, sizeof(path)), B_OK);
	EXPECT_EQ(std::string(path), At("after/leaf"));
}

TEST_F(EntryTest, PathForRefReportsBadInput)
{
	char path[1024];
	entry_ref unset;
	EXPECT_EQ(BPrivate::path_for_ref(unset, path, sizeof(path)), B_BAD_VALUE);

	struct stat st;
	ASSERT_EQ(stat(fRoot.c_str(), &st), 0);
	// The directory is valid here, so the slash in the leaf is the only reason for the refusal.
	entry_ref slashed(st.st_dev, st.st_ino, "a/b");
	EXPECT_EQ(BPrivate::path_for_ref(slashed, path, sizeof(path)), B_BAD_VALUE);

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("leaf").c_str(), &ref), B_OK);
	// The root folder's name alone is longer than eight bytes, so the path cannot fit; the call
	// must report that instead of cutting it short.
	char tiny[8];
	EXPECT_EQ(BPrivate::path_for_ref(ref, tiny, sizeof(tiny)), B_NAME_TOO_LONG);

	// A directory this process never made a reference for.
	fs::create_directory(At("unseen"));
	// The numbers come straight from stat, without get_ref_for_path, so they are correct and yet
	// cannot be turned into a path.
	ASSERT_EQ(stat(At("unseen").c_str(), &st), 0);
	entry_ref unknown(st.st_dev, st.st_ino, "leaf");
	EXPECT_EQ(BPrivate::path_for_ref(unknown, path, sizeof(path)), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, RefCopiesCompareAndOrder)
{
	entry_ref a(1, 2, "alpha");
	entry_ref b(a);
	EXPECT_EQ(a, b);
	// Renaming the copy must leave the original's name alone, or the two would still be equal.
	b.set_name("beta");
	EXPECT_NE(a, b);
	EXPECT_TRUE(a < b);
	EXPECT_FALSE(b < a);
	// The directory is compared before the name: 1 is below 2, so this one sorts first although
	// "zeta" follows "alpha".
	entry_ref otherDirectory(1, 1, "zeta");
	EXPECT_TRUE(otherDirectory < a);
	entry_ref unset;
	entry_ref assigned;
	assigned = a;
	EXPECT_EQ(assigned, a);
	// Assigning an unset reference must drop the old name "alpha", not keep it.
	assigned = unset;
	EXPECT_EQ(assigned.name, nullptr);
	EXPECT_EQ(assigned, unset);
}

// Many threads make and resolve references at once; each gets its own answers.
TEST_F(EntryTest, RegistryServesThreadsAtOnce)
{
	const int kThreads = 8;
	for (int i = 0; i < kThreads; i++)
		fs::create_directory(At("dir" + std::to_string(i)));

	std::vector<std::future<bool>> results;
	for (int i = 0; i < kThreads; i++) {
		// The index is captured by value because the loop goes on changing its own variable while
		// the threads run.
		results.push_back(std::async(std::launch::async, [this, i]() {
			std::string leaf = At("dir" + std::to_string(i) + "/leaf");
			for (int round = 0; round < 200; round++) {
				entry_ref ref;
				char path[1024];
				// The order matters: path is filled only once both calls have succeeded, so it is
				// compared last. Each thread has its own directory, so an answer meant for another
				// thread shows up as a mismatch.
				if (get_ref_for_path(leaf.c_str(), &ref) != B_OK ||
					BPrivate::path_for_ref(ref, path, sizeof(path)) != B_OK || leaf != path) {
					return false;
				}
			}
			return true;
		}));
	}
	for (auto& result : results) {
		ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
		EXPECT_TRUE(result.get());
	}
}

TEST_F(EntryTest, EntryOfFileAndOfMissingLeaf)
{
	MakeFile("file");
	BEntry file(At("file").c_str());
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.Exists());

	// InitCheck and Exists answer different questions: a missing leaf still gives a valid entry,
	// while a missing directory gives none.
	BEntry missing(At("missing").c_str());
	ASSERT_EQ(missing.InitCheck(), B_OK);
	EXPECT_FALSE(missing.Exists());

	BEntry nowhere(At("no-dir/missing").c_str());
	EXPECT_EQ(nowhere.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(nowhere.Exists());

	BEntry unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_FALSE(unset.Exists());
}

struct LinkCase {
	// Also becomes the end of the test's name, so it may hold only letters, digits and
	// underscores.
	const char* name;
	bool brokenLink;
	bool traverse;
	// Expected from both SetTo and InitCheck.
	status_t status;
	const char* pathLeaf; // what the entry names when set
	// For a link that is not followed this is about the link itself, so it is true even when the
	// target is missing.
	bool exists;
};

// Found by GoogleTest through the argument's namespace, so that a failure shows the case's name
// instead of its raw bytes.
void
PrintTo(const LinkCase& c, std::ostream* os)
{
	*os << c.name;
}

// EntryTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EntryLinkTest : public EntryTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(EntryLinkTest, FollowsLinksOnlyWhenAsked)
{
	const LinkCase& c = GetParam();
	if (!c.brokenLink)
		MakeFile("target");
	fs::create_symlink(At("target"), At("link"));

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("link").c_str(), &ref), B_OK);
	// The path and the reference must give the same result, so each case runs once with each.
	for (int byRef = 0; byRef < 2; byRef++) {
		BEntry entry;
		status_t status =
			byRef ? entry.SetTo(&ref, c.traverse) : entry.SetTo(At("link").c_str(), c.traverse);
		EXPECT_EQ(status, c.status) << (byRef ? "by ref" : "by path");
		EXPECT_EQ(entry.InitCheck(), c.status);
		EXPECT_EQ(entry.Exists(), c.exists);
		// A failed entry has no path to compare, and pathLeaf is empty in that case.
		if (c.status != B_OK)
			continue;
		BPath path;
		ASSERT_EQ(entry.GetPath(&path), B_OK);
		EXPECT_EQ(std::string(path.Path()), At(c.pathLeaf));
	}
}

INSTANTIATE_TEST_SUITE_P(
	Links, EntryLinkTest,
	::testing::Values(LinkCase{"LinkFollowed", false, true, B_OK, "target", true},
					  LinkCase{"LinkItself", false, false, B_OK, "link", true},
					  LinkCase{"BrokenLinkFails", true, true, B_ENTRY_NOT_FOUND, "", false},
					  LinkCase{"BrokenLinkItself", true, false, B_OK, "link", true}),
	[](const ::testing::TestParamInfo<LinkCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(EntryTest, LinkLoopIsReported)
{
	fs::create_symlink(At("b"), At("a"));
	fs::create_symlink(At("a"), At("b"));
	// Each link names the other, so following never ends at a file; the error must differ from
	// that of a broken link.
	BEntry entry(At("a").c_str(), true);
	EXPECT_EQ(entry.InitCheck(), B_LINK_LIMIT);
}

TEST_F(EntryTest, EntryRefAndPathRoundTrip)
{
	MakeFile("file");
	BEntry entry(At("file").c_str());
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "file");

	BEntry again(&ref);
	ASSERT_EQ(again.InitCheck(), B_OK);
	EXPECT_EQ(again, entry);
	BPath path;
	ASSERT_EQ(again.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()), At("file"));

	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(entry.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");
}

TEST_F(EntryTest, ParentsUpToTheRoot)
{
	fs::create_directory(At("dir"));
	// The leaf does not exist; finding the parent needs only its directory.
	BEntry entry(At("dir/leaf").c_str());
	BEntry parent;
	ASSERT_EQ(entry.GetParent(&parent), B_OK);
	BPath path;
	ASSERT_EQ(parent.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()), At("dir"));

	BEntry root("/");
	ASSERT_EQ(root.InitCheck(), B_OK);
	BEntry none;
	EXPECT_EQ(root.GetParent(&none), B_ENTRY_NOT_FOUND);
	BEntry top("/tmp");
	ASSERT_EQ(top.GetParent(&parent), B_OK);
	ASSERT_EQ(parent.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/");
}

TEST_F(EntryTest, RemoveDeletesFileLinkAndEmptyDirectory)
{
	MakeFile("file");
	fs::create_directory(At("dir"));
	// The link is broken on purpose: it must count as existing, and removing it must not depend on
	// a target.
	fs::create_symlink(At("nowhere"), At("link"));
	for (const char* leaf : {"file", "dir", "link"}) {
		BEntry entry(At(leaf).c_str());
		ASSERT_TRUE(entry.Exists()) << leaf;
		EXPECT_EQ(entry.Remove(), B_OK) << leaf;
		EXPECT_FALSE(entry.Exists()) << leaf;
		// Removing the file leaves the entry set: it still names the place, where nothing exists
		// now.
		EXPECT_EQ(entry.InitCheck(), B_OK) << leaf;
		// symlink_status does not follow links. A plain exists would report the broken link as
		// absent even if it had not been removed.
		EXPECT_FALSE(fs::exists(fs::symlink_status(At(leaf)))) << leaf;
	}

	fs::create_directory(At("full"));
	MakeFile("full/file");
	BEntry full(At("full").c_str());
	EXPECT_EQ(full.Remove(), B_DIRECTORY_NOT_EMPTY);
	EXPECT_TRUE(full.Exists());

	BEntry gone(At("gone").c_str());
	EXPECT_EQ(gone.Remove(), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, PathJoinsLeafAndNormalizes)
{
	fs::create_directory(At("dir"));
	BPath joined(fRoot.c_str(), "dir");
	ASSERT_EQ(joined.InitCheck(), B_OK);
	EXPECT_EQ(std::string(joined.Path()), At("dir"));
	EXPECT_STREQ(joined.Leaf(), "dir");

	BPath dotted(At("dir/../dir/./x").c_str());
	ASSERT_EQ(dotted.InitCheck(), B_OK);
	EXPECT_EQ(std::string(dotted.Path()), At("dir/x"));

	BPath trailing((At("dir") + "//").c_str());
	ASSERT_EQ(trailing.InitCheck(), B_OK);
	EXPECT_EQ(std::string(trailing.Path()), At("dir"));

	// A clean absolute path is taken as it is, even where nothing exists.
	BPath clean("/no/such/place");
	ASSERT_EQ(clean.InitCheck(), B_OK);
	EXPECT_STREQ(clean.Path(), "/no/such/place");

	// Normalising needs the directory.
	BPath impossible("/no/such/../place");
	EXPECT_EQ(impossible.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(impossible.Path(), nullptr);

	BPath absoluteLeaf(fRoot.c_str(), "/abs");
	EXPECT_EQ(absoluteLeaf.InitCheck(), B_BAD_VALUE);
}

TEST_F(EntryTest, PathAppendLeafAndParent)
{
	BPath path(fRoot.c_str());
	ASSERT_EQ(path.Append("a"), B_OK);
	ASSERT_EQ(path.Append("b.txt"), B_OK);
	EXPECT_EQ(std::string(path.Path()), At("a/b.txt"));
	EXPECT_STREQ(path.Leaf(), "b.txt");
	// The refused append must leave the path as it was: the parent taken next is still that of
	// "a/b.txt".
	EXPECT_EQ(path.Append("/rooted"), B_BAD_VALUE);

	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_EQ(std::string(parent.Path()), At("a"));

	BPath root("/");
	// The root has an empty leaf, whereas an unset path below has a null one.
	EXPECT_STREQ(root.Leaf(), "");
	EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
	BPath top("/tmp");
	ASSERT_EQ(top.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/");

	BPath unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.Path(), nullptr);
	EXPECT_EQ(unset.Leaf(), nullptr);
	EXPECT_EQ(unset.Append("x"), B_NO_INIT);

	BPath copy(path);
	EXPECT_EQ(copy, path);
	copy = "/elsewhere";
	EXPECT_NE(copy, path);
	EXPECT_TRUE(copy == "/elsewhere");
}

TEST_F(EntryTest, PathFromRefAndEntry)
{
	MakeFile("file");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(At("file").c_str(), &ref), B_OK);
	BPath fromRef(&ref);
	ASSERT_EQ(fromRef.InitCheck(), B_OK);
	EXPECT_EQ(std::string(fromRef.Path()), At("file"));

	BEntry entry(&ref);
	BPath fromEntry(&entry);
	EXPECT_EQ(fromEntry, fromRef);

	// The path was given something to resolve and failed, so it reports B_BAD_VALUE, not the
	// B_NO_INIT of a path never set.
	entry_ref unset;
	BPath none(&unset);
	EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
}

} // namespace
