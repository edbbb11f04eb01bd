// The safe-write path: for each kind of file at the target (plain, a link, read-only, in
// a folder that takes no new file, with two names, missing, ...) what a save does to it,
// what it leaves in the folder, and that a failed save leaves the old bytes.

#include <File.h>
#include <FileReplacement.h>

#include <Privileges.h>
#include <SmallDisk.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include "FolderListing.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const std::string kOld = "the old bytes of the file";
const std::string kNew = "the new bytes, a few more of them than the old ones had";

std::string
Content(const std::string& path)
{
	std::vector<char> bytes = ReadWholeFile(path);
	return std::string(bytes.begin(), bytes.end());
}

void
Put(const std::string& path, const std::string& text)
{
	WriteWholeFile(path, std::vector<char>(text.begin(), text.end()));
}

ino_t
NodeOf(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

mode_t
ModeOf(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The folder a case works in: "dir" holding "file" (the old bytes, mode 0640), "other"
// beside it, and a state folder for the copies the in-place case makes when the file's
// own folder takes none.
struct Scene {
	std::string root;
	std::string dir;
	std::string file;
	std::string other;
	std::string state;
};

enum expected_node { NEW_NODE, SAME_NODE, NO_NODE };

struct ReplaceCase {
	const char* name;
	// Changes the scene and returns the path to save to ("" when the case cannot be set up
	// here).
	std::function<std::string(const Scene&)> prepare;
	// Whether the save runs as an ordinary user (permissions count).
	bool ordinaryUser;
	status_t status;
	// The file that must hold the new bytes after a save that succeeded, or still the old
	// ones after one that failed, relative to the scene's root.
	const char* holder;
	expected_node node;
	std::vector<std::string> dirListing;
	// Anything else the case must show.
	std::function<void(const Scene&)> check;
};

void
PrintTo(const ReplaceCase& c, std::ostream* os)
{
	*os << c.name;
}

class FileReplacementCaseTest : public ::testing::TestWithParam<ReplaceCase> {
protected:
	void SetUp() override
	{
		umask(022);
		fScene.root = fFolder.Path();
		fScene.dir = fFolder / "dir";
		fScene.other = fFolder / "other";
		fScene.state = fFolder / "state";
		fScene.file = fScene.dir + "/file";
		ASSERT_EQ(mkdir(fScene.dir.c_str(), 0755), 0);
		ASSERT_EQ(mkdir(fScene.other.c_str(), 0755), 0);
		Put(fScene.file, kOld);
		ASSERT_EQ(chmod(fScene.file.c_str(), 0640), 0);
		setenv("XDG_STATE_HOME", fScene.state.c_str(), 1);
	}

	void TearDown() override
	{
		// What a case made unwritable becomes writable again, so that it can go.
		chmod(fScene.dir.c_str(), 0755);
	}

	TemporaryFolder fFolder;
	Scene fScene;
};

TEST_P(FileReplacementCaseTest, SavesAsTheCaseSays)
{
	const ReplaceCase& c = GetParam();
	std::string target = c.prepare(fScene);
	if (target.empty())
		GTEST_SKIP() << "this case cannot be set up by this user";
	std::string holder = fScene.root + "/" + c.holder;
	ino_t before = NodeOf(holder);
	mode_t modeBefore = ModeOf(holder);

	status_t status = B_ERROR;
	auto save = [&] { status = WriteFileSafely(target.c_str(), kNew.data(), kNew.size()); };
	if (c.ordinaryUser) {
		if (!RunWithoutFileOverrides(save))
			GTEST_SKIP() << "this process cannot give up its file overrides";
	} else
		save();

	EXPECT_EQ(status, c.status);
	if (c.node != NO_NODE) {
		EXPECT_EQ(Content(holder), status == B_OK ? kNew : kOld);
		if (c.node == SAME_NODE) {
			EXPECT_EQ(NodeOf(holder), before) << "written in place";
		} else {
			EXPECT_NE(NodeOf(holder), before) << "a new file took the name";
		}
		if (before != 0) {
			EXPECT_EQ(ModeOf(holder), modeBefore);
		}
	}
	chmod(fScene.dir.c_str(), 0755);
	EXPECT_EQ(Listing(fScene.dir), c.dirListing) << "nothing left behind";
	EXPECT_TRUE(Listing(fScene.state + "/corvax-saved-copies").empty())
		<< "no copy of the old bytes left";
	if (c.check)
		c.check(fScene);
}

INSTANTIATE_TEST_SUITE_P(
	Cases, FileReplacementCaseTest,
	::testing::Values(
		ReplaceCase{"PlainFileGetsANewFileWithItsMode",
					[](const Scene& s) { return s.file; },
					false,
					B_OK,
					"dir/file",
					NEW_NODE,
					{"file"},
					{}},
		ReplaceCase{"LinkIsFollowedAndStaysALink",
					[](const Scene& s) {
						EXPECT_EQ(symlink("file", (s.dir + "/link").c_str()), 0);
						return s.dir + "/link";
					},
					false,
					B_OK,
					"dir/file",
					NEW_NODE,
					{"file", "link"},
					[](const Scene& s) {
						struct stat st;
						ASSERT_EQ(lstat((s.dir + "/link").c_str(), &st), 0);
						EXPECT_TRUE(S_ISLNK(st.st_mode));
					}},
		ReplaceCase{"LinkIntoAnotherFolderReplacesItsTargetThere",
					[](const Scene& s) {
						Put(s.other + "/target", kOld);
						EXPECT_EQ(symlink("../other/target", (s.dir + "/link").c_str()), 0);
						EXPECT_EQ(symlink("link", (s.dir + "/chain").c_str()), 0);
						return s.dir + "/chain";
					},
					false,
					B_OK,
					"other/target",
					NEW_NODE,
					{"chain", "file", "link"},
					[](const Scene& s) {
						EXPECT_EQ(Listing(s.other), std::vector<std::string>{"target"});
						EXPECT_EQ(Content(s.file), kOld);
					}},
		ReplaceCase{"ReadOnlyFileIsRefused",
					[](const Scene& s) {
						EXPECT_EQ(chmod(s.file.c_str(), 0444), 0);
						return s.file;
					},
					true,
					B_PERMISSION_DENIED,
					"dir/file",
					SAME_NODE,
					{"file"},
					{}},
		ReplaceCase{"FolderThatTakesNoNewFileIsWrittenInPlace",
					[](const Scene& s) {
						EXPECT_EQ(chmod(s.file.c_str(), 0644), 0);
						EXPECT_EQ(chmod(s.dir.c_str(), 0555), 0);
						return s.file;
					},
					true,
					B_OK,
					"dir/file",
					SAME_NODE,
					{"file"},
					{}},
		ReplaceCase{"SomeoneElsesFileKeepsItsOwnerInPlace",
					[](const Scene& s) {
						// Writable through the group, owned by another user (only root
						// can make such a file here).
						if (chown(s.file.c_str(), 65534, getegid()) != 0)
							return std::string();
						EXPECT_EQ(chmod(s.file.c_str(), 0664), 0);
						return s.file;
					},
					true,
					B_OK,
					"dir/file",
					SAME_NODE,
					{"file"},
					[](const Scene& s) {
						struct stat st;
						ASSERT_EQ(stat(s.file.c_str(), &st), 0);
						EXPECT_EQ(st.st_uid, 65534u);
					}},
		ReplaceCase{"TwoHardLinksKeepOneFile",
					[](const Scene& s) {
						EXPECT_EQ(link(s.file.c_str(), (s.dir + "/second").c_str()), 0);
						return s.file;
					},
					false,
					B_OK,
					"dir/file",
					SAME_NODE,
					{"file", "second"},
					[](const Scene& s) {
						EXPECT_EQ(Content(s.dir + "/second"), kNew);
						EXPECT_EQ(NodeOf(s.dir + "/second"), NodeOf(s.file));
					}},
		ReplaceCase{"MissingFileIsCreated",
					[](const Scene& s) { return s.dir + "/new"; },
					false,
					B_OK,
					"dir/new",
					NO_NODE,
					{"file", "new"},
					[](const Scene& s) {
						EXPECT_EQ(Content(s.dir + "/new"), kNew);
						EXPECT_EQ(ModeOf(s.dir + "/new"), 0644u) << "0666 less the umask";
					}},
		ReplaceCase{"MissingFileInAFolderThatTakesNoneIsRefused",
					[](const Scene& s) {
						EXPECT_EQ(chmod(s.dir.c_str(), 0555), 0);
						return s.dir + "/new";
					},
					true,
					B_PERMISSION_DENIED,
					"dir/file",
					SAME_NODE,
					{"file"},
					{}},
		ReplaceCase{
			"MissingFolderIsNotMade",
			[](const Scene& s) { return s.root + "/none/file"; },
			false,
			B_ENTRY_NOT_FOUND,
			"dir/file",
			SAME_NODE,
			{"file"},
			[](const Scene& s) { EXPECT_FALSE(std::filesystem::exists(s.root + "/none")); }},
		ReplaceCase{"FolderAtThePathIsRefused",
					[](const Scene& s) { return s.other; },
					false,
					B_IS_A_DIRECTORY,
					"dir/file",
					SAME_NODE,
					{"file"},
					{}}),
	[](const ::testing::TestParamInfo<ReplaceCase>& caseInfo) { return caseInfo.param.name; });


class FileReplacementTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fFile = fFolder / "file";
		Put(fFile, kOld);
	}

	TemporaryFolder fFolder;
	std::string fFile;
};

// A replacement given up, or never committed, leaves the old file and nothing else.
TEST_F(FileReplacementTest, AbortLeavesTheOldFileAlone)
{
	ino_t node = NodeOf(fFile);
	{
		BFileReplacement replacement(fFile.c_str());
		ASSERT_EQ(replacement.InitCheck(), B_OK);
		EXPECT_EQ(replacement.Write(kNew.data(), kNew.size()), (ssize_t)kNew.size());
	}
	EXPECT_EQ(Content(fFile), kOld);
	EXPECT_EQ(NodeOf(fFile), node);
	EXPECT_EQ(Listing(fFolder.Path()), std::vector<std::string>{"file"});

	BFileReplacement replacement(fFile.c_str());
	EXPECT_EQ(replacement.Write(kNew.data(), kNew.size()), (ssize_t)kNew.size());
	replacement.Abort();
	EXPECT_EQ(replacement.Commit(), B_NO_INIT);
	EXPECT_EQ(Content(fFile), kOld);
	EXPECT_EQ(Listing(fFolder.Path()), std::vector<std::string>{"file"});
}

// The stream holds the new contents only, written in any order.
TEST_F(FileReplacementTest, StreamTakesTheNewContentsAtAnyPosition)
{
	BFileReplacement replacement(fFile.c_str());
	ASSERT_EQ(replacement.InitCheck(), B_OK);
	EXPECT_EQ(replacement.Path(), fFile);
	EXPECT_TRUE(replacement.Existed());
	off_t size = -1;
	EXPECT_EQ(replacement.GetSize(&size), B_OK);
	EXPECT_EQ(size, 0) << "none of the old bytes";
	EXPECT_EQ(replacement.WriteAt(6, "world", 5), 5);
	EXPECT_EQ(replacement.Write("hello", 5), 5);
	EXPECT_EQ(replacement.Seek(0, SEEK_END), 11);
	EXPECT_EQ(replacement.Write("!", 1), 1);
	EXPECT_EQ(replacement.WriteAt(5, " ", 1), 1);
	char back[5];
	EXPECT_EQ(replacement.ReadAt(0, back, 5), 5);
	EXPECT_EQ(std::string(back, 5), "hello");
	ASSERT_EQ(replacement.Commit(), B_OK);
	EXPECT_EQ(Content(fFile), "hello world!");

	BFile result;
	ASSERT_EQ(replacement.OpenResult(&result), B_OK);
	EXPECT_FALSE(result.IsWritable());
	char first[5];
	EXPECT_EQ(result.ReadAt(0, first, 5), 5);
	EXPECT_EQ(std::string(first, 5), "hello");
	EXPECT_EQ(replacement.Write("x", 1), B_NOT_ALLOWED) << "committed";
}

// Whoever holds the old file open keeps reading the old bytes; the name has the new ones.
TEST_F(FileReplacementTest, OpenHandlesKeepTheOldBytes)
{
	BFile old(fFile.c_str(), B_READ_ONLY);
	ASSERT_EQ(WriteFileSafely(fFile.c_str(), kNew.data(), kNew.size()), B_OK);
	char bytes[64] = {};
	EXPECT_EQ(old.ReadAt(0, bytes, sizeof(bytes)), (ssize_t)kOld.size());
	EXPECT_EQ(std::string(bytes), kOld);
	EXPECT_EQ(Content(fFile), kNew);
}

// Owner, group and extended attributes go over to the new file where this process may set
// them.
TEST_F(FileReplacementTest, OwnerGroupAndAttributesAreCarriedOver)
{
	bool attributes = setxattr(fFile.c_str(), "user.corvax.test", "kept", 4, 0) == 0;
	bool owners = geteuid() == 0 && chown(fFile.c_str(), 65534, 65534) == 0;
	ASSERT_EQ(chmod(fFile.c_str(), 0751), 0);
	if (!attributes && !owners)
		GTEST_SKIP() << "neither attributes nor owners can be set here";

	ASSERT_EQ(WriteFileSafely(fFile.c_str(), kNew.data(), kNew.size()), B_OK);
	EXPECT_EQ(Content(fFile), kNew);
	EXPECT_EQ(ModeOf(fFile), 0751u);
	struct stat st;
	ASSERT_EQ(stat(fFile.c_str(), &st), 0);
	if (owners) {
		EXPECT_EQ(st.st_uid, 65534u);
		EXPECT_EQ(st.st_gid, 65534u);
	}
	if (attributes) {
		char value[16] = {};
		EXPECT_EQ(getxattr(fFile.c_str(), "user.corvax.test", value, sizeof(value)), 4);
		EXPECT_STREQ(value, "kept");
	}
}

TEST_F(FileReplacementTest, CheckTellsWhatWouldBeRefused)
{
	EXPECT_EQ(CheckFileReplaceable(fFile.c_str()), B_OK);
	EXPECT_EQ(CheckFileReplaceable((fFolder / "missing").c_str()), B_OK);
	EXPECT_EQ(CheckFileReplaceable((fFolder / "none/missing").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(CheckFileReplaceable(fFolder.Path().c_str()), B_IS_A_DIRECTORY);
	EXPECT_EQ(CheckFileReplaceable("/dev/null"), B_NOT_ALLOWED);
	EXPECT_EQ(CheckFileReplaceable(""), B_BAD_VALUE);
	ASSERT_EQ(symlink("loop", (fFolder / "loop").c_str()), 0);
	EXPECT_EQ(CheckFileReplaceable((fFolder / "loop").c_str()), B_LINK_LIMIT);
	ASSERT_EQ(chmod(fFile.c_str(), 0444), 0);
	status_t readOnly = B_ERROR;
	if (!RunWithoutFileOverrides([&] { readOnly = CheckFileReplaceable(fFile.c_str()); }))
		GTEST_SKIP() << "this process cannot give up its file overrides";
	EXPECT_EQ(readOnly, B_PERMISSION_DENIED);
	EXPECT_EQ(Content(fFile), kOld);
}


struct FullDiskCase {
	const char* name;
	size_t oldSize;
	size_t newSize;
	bool fillTheRest; // nothing at all is left free before the save
	bool secondLink;  // the in-place case
};

void
PrintTo(const FullDiskCase& c, std::ostream* os)
{
	*os << c.name;
}

class FileReplacementFullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

// On a full disk the save says so and the old bytes stay, in every case.
TEST_P(FileReplacementFullDiskTest, SaveFailsAndTheOldBytesStay)
{
	const FullDiskCase& c = GetParam();
	TemporaryFolder folder;
	std::string mountPoint = folder / "disk";
	ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
	SmallDisk disk;
	std::string why;
	if (!disk.Mount(mountPoint, 512 * 1024, &why))
		GTEST_SKIP() << why;

	std::string file = mountPoint + "/file";
	std::string old(c.oldSize, 'o');
	Put(file, old);
	ASSERT_EQ(Content(file), old);
	if (c.secondLink) {
		ASSERT_EQ(link(file.c_str(), (mountPoint + "/second").c_str()), 0);
	}
	if (c.fillTheRest) {
		std::vector<char> block(4096, 'f');
		FILE* filler = fopen((mountPoint + "/filler").c_str(), "w");
		ASSERT_NE(filler, nullptr);
		while (fwrite(block.data(), 1, block.size(), filler) == block.size() &&
			   fflush(filler) == 0) {
		}
		fclose(filler);
	}
	std::vector<std::string> listing = Listing(mountPoint);

	std::string contents(c.newSize, 'n');
	EXPECT_EQ(WriteFileSafely(file.c_str(), contents.data(), contents.size()), B_DEVICE_FULL);
	EXPECT_EQ(Content(file), old);
	EXPECT_EQ(Listing(mountPoint), listing) << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(
	Disks, FileReplacementFullDiskTest,
	::testing::Values(FullDiskCase{"NewBytesDoNotFit", 200 * 1024, 400 * 1024, false, false},
					  FullDiskCase{"DiskAlreadyFull", 100 * 1024, 10 * 1024, true, false},
					  FullDiskCase{"NoRoomForTheCopyInPlace", 300 * 1024, 10 * 1024, false, true}),
	[](const ::testing::TestParamInfo<FullDiskCase>& caseInfo) { return caseInfo.param.name; });

} // namespace
