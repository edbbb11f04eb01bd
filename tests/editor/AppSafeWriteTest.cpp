// Saves that never lose data, through the application object: a full disk and a read-only
// file are reported with their cause and leave the old bytes; "Save Into App..." works on
// a running application; an application opened with "Open Resource..." can be started
// while the editor runs; the current file is found by its path after another program
// replaced it.

#include "AppTestSupport.h"

#include <LanguageDefs.h>

#include <Resources.h>

#include <Privileges.h>
#include <SmallDisk.h>
#include <Subprocess.h>

#include "FolderListing.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>

namespace {

const int32 kBase = LANGUAGE_ID_BASE;
const char kResourceErrorText[] =
	"The resource cannot be added to the file. Probably, the file is read-only.";
const char kResourceWriteErrorText[] =
	"The resources could not be written to the file, which is as it was before.";

// Many entries with long labels: some tens of kilobytes once flattened.
Entries
LargeTable(const char* prefix, int count)
{
	Entries entries;
	for (int i = 0; i < count; i++) {
		entries.push_back({std::string(prefix) + "_" + std::to_string(i),
						   std::string(60, 'a' + i % 26) + std::to_string(i)});
	}
	return entries;
}

void
AddLanguage(const std::string& path, int32 slot, const char* name, const std::string& data)
{
	BResources resources(path.c_str());
	ASSERT_EQ(
		resources.AddResource(LANGUAGE_RESOURCE_TYPE, kBase + slot, data.data(), data.size(), name),
		B_OK);
	ASSERT_EQ(resources.Sync(), B_OK);
}

std::string
LanguageIn(const std::string& path, int32 slot)
{
	BResources resources(path.c_str());
	size_t size = 0;
	const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, kBase + slot, &size);
	return data != NULL ? std::string((const char*)data, size) : "<none>";
}

class AppSafeWriteTest : public AppTest {
protected:
	void SetLanguage(const char* name, long slot)
	{
		WithEditorLocked([&] {
			fEditor->SetLanguageName(name);
			fEditor->SetLanguageIndex(slot);
		});
	}

	// Posts a save command and its reply; what went to standard output is dropped.
	void Save(uint32 command, const std::string& folder, const char* name)
	{
		Post(command);
		testing::internal::CaptureStdout();
		Post(SaveReply(folder, name));
		EXPECT_TRUE(SyncApp());
		testing::internal::GetCapturedStdout();
	}

	// A small disk mounted in the folder, before the application's threads exist, so
	// that they see it.
	bool MountSmallDisk(std::string* disk)
	{
		*disk = fFolder / "disk";
		EXPECT_EQ(mkdir(disk->c_str(), 0755), 0);
		std::string why;
		if (fDisk.Mount(*disk, 256 * 1024, &why))
			return true;
		fSkipReason = why;
		return false;
	}

	SmallDisk fDisk;
	std::string fSkipReason;
};

// A message file saved onto a disk that has no room for it: the box says so under its
// text, and the old file is byte for byte what it was.
TEST_F(AppSafeWriteTest, FullDiskMessageFileSaveIsReportedAndKeepsTheOldBytes)
{
	std::string disk;
	if (!MountSmallDisk(&disk))
		GTEST_SKIP() << fSkipReason;
	std::string target = disk + "/French.msg";
	WriteLanguage(target, LargeTable("OLD", 1500));
	std::vector<char> old = ReadWholeFile(target);
	ASSERT_GT(old.size(), 100000u);

	Start();
	Fill(LargeTable("NEW", 1600));
	Post(MSG_SAVE_MESSAGE_FILE);
	testing::internal::CaptureStdout();
	Post(SaveReply(disk, "French.msg"));
	auto box = AnswerErrorBox(MESSAGE_FILE_WRITE_ERROR_TITLE);
	ASSERT_TRUE(SyncApp());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(box.second,
			  std::string(MESSAGE_FILE_WRITE_ERROR_TEXT) + "\nNo space is left on the disk.");
	EXPECT_EQ(ReadWholeFile(target), old);
	EXPECT_EQ(Listing(disk), std::vector<std::string>{"French.msg"});
}

// "Save As Resource..." into the current file on a full disk: the Sync that fails is no
// longer passed over in silence.
TEST_F(AppSafeWriteTest, FullDiskResourceSaveIsReportedAndKeepsTheOldBytes)
{
	std::string disk;
	if (!MountSmallDisk(&disk))
		GTEST_SKIP() << fSkipReason;
	std::string target = disk + "/app.rsrc";
	WriteWholeFile(target, {});
	AddLanguage(target, 0, "French", LanguageData(LargeTable("OLD", 1500)));
	std::vector<char> old = ReadWholeFile(target);

	Start();
	Post(MSG_OPEN_RESOURCE);
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	Fill(LargeTable("NEW", 1600));
	Post(MSG_SAVE_AS_RESOURCE);
	auto box = AnswerErrorBox("BResource Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.second, std::string(kResourceWriteErrorText) + "\nNo space is left on the disk.");
	EXPECT_EQ(ReadWholeFile(target), old);
	EXPECT_EQ(Listing(disk), std::vector<std::string>{"app.rsrc"});
}

// A read-only current file: the box of its case, with the cause.
TEST_F(AppSafeWriteTest, ReadOnlyFileIsReportedWithItsCause)
{
	std::string target = fFolder / "app.rsrc";
	WriteWholeFile(target, {});
	AddLanguage(target, 0, "French", LanguageData({{"OPEN", "Ouvrir"}}));
	ASSERT_EQ(chmod(target.c_str(), 0444), 0);
	std::vector<char> old = ReadWholeFile(target);
	bool refused = false;
	Start({}, [&] {
		DropFileOverridesOfThisThread();
		refused = access(target.c_str(), W_OK) != 0;
	});
	if (!refused)
		GTEST_SKIP() << "this process may write read-only files";
	Post(MSG_OPEN_RESOURCE);
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	Post(MSG_SAVE_AS_RESOURCE);
	auto box = AnswerErrorBox("BResource Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.second, std::string(kResourceErrorText) + "\nPermission denied.");
	EXPECT_EQ(ReadWholeFile(target), old);
}

// Translators run the application, translate, save into it and start it again: the save
// succeeds while it runs, the running process is unharmed, and the next start has the
// language.
TEST_F(AppSafeWriteTest, SaveIntoARunningApplication)
{
	std::string program = fFolder / "tiny";
	ASSERT_TRUE(CopyFile(CORVAX_TINY_PROGRAM, program));
	std::string go = fFolder / "go";
	subprocess::Process running;
	ASSERT_TRUE(running.Start({program, "wait:" + go}, {}));
	ASSERT_TRUE(running.WaitForOutput("waiting\n", 10000));

	Start();
	Fill({{"OPEN", "Ouvrir"}});
	SetLanguage("French", 2);
	Save(MSG_SAVE_INTO_APP, fFolder.Path(), "tiny");
	EXPECT_EQ(fDisplay.WaitForWindow("BResource Error", 100000), -1) << "no box";
	EXPECT_EQ(LanguageIn(program, 2), LanguageData({{"OPEN", "Ouvrir"}}));

	std::ofstream(go).put('\n');
	ASSERT_TRUE(running.Wait(10000));
	EXPECT_EQ(running.ExitStatus(), 0);
	EXPECT_EQ(running.Stdout(), "waiting\ntiny program ran\n");
	std::string errors;
	EXPECT_TRUE(subprocess::Run({program}, {}, 10000, &errors)) << errors;
}

// An application opened with "Open Resource..." can be started while the editor runs, and
// again after "Save As Resource..." wrote into it.
TEST_F(AppSafeWriteTest, OpenedApplicationCanBeStarted)
{
	std::string program = fFolder / "tiny";
	ASSERT_TRUE(CopyFile(CORVAX_TINY_PROGRAM, program));
	AddLanguage(program, 0, "French", LanguageData({{"OPEN", "Ouvrir"}}));

	Start();
	Post(MSG_OPEN_RESOURCE);
	Post(Refs({program}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"OPEN", "Ouvrir"}}));
	bool held = true;
	EXPECT_EQ(CurrentFileNode(&held), NodeOf(program));
	EXPECT_FALSE(held);
	subprocess::Process first;
	ASSERT_TRUE(first.Start({program}, {})) << "the file is not busy";
	ASSERT_TRUE(first.Wait(10000));
	EXPECT_EQ(first.Stdout(), "tiny program ran\n");

	Fill({{"OPEN", "Ouvrir le fichier"}});
	Post(MSG_SAVE_AS_RESOURCE);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(LanguageIn(program, 0), LanguageData({{"OPEN", "Ouvrir le fichier"}}));
	EXPECT_FALSE(HeldForWriting(NodeOf(program)));
	std::string errors;
	EXPECT_TRUE(subprocess::Run({program}, {}, 10000, &errors)) << errors;
}

// Another program writes a new file under the current file's name (as this program's own
// saves do): the next panel-less save goes into the file that the name holds now, and
// the other program's language stays.
TEST_F(AppSafeWriteTest, ReplacedCurrentFileIsFoundByItsPath)
{
	std::string target = fFolder / "app.rsrc";
	WriteWholeFile(target, {});
	AddLanguage(target, 0, "French", LanguageData({{"OPEN", "Ouvrir"}}));
	Start();
	Post(MSG_OPEN_RESOURCE);
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	ino_t opened = CurrentFileNode();

	std::string other = fFolder / "other.rsrc";
	WriteWholeFile(other, {});
	AddLanguage(other, 0, "French", LanguageData({{"OPEN", "Ouvrir"}}));
	AddLanguage(other, 9, "Deutsch", LanguageData({{"OPEN", "Öffnen"}}));
	ASSERT_EQ(rename(other.c_str(), target.c_str()), 0);
	ASSERT_NE(NodeOf(target), opened);

	Fill({{"OPEN", "Ouvrir le fichier"}});
	Post(MSG_SAVE_AS_RESOURCE);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(LanguageIn(target, 0), LanguageData({{"OPEN", "Ouvrir le fichier"}}));
	EXPECT_EQ(LanguageIn(target, 9), LanguageData({{"OPEN", "Öffnen"}}));
}

// A current file deleted meanwhile is not made anew by a panel-less save: the box says it
// is gone.
TEST_F(AppSafeWriteTest, DeletedCurrentFileIsReportedGone)
{
	std::string target = fFolder / "app.rsrc";
	WriteWholeFile(target, {});
	AddLanguage(target, 0, "French", LanguageData({{"OPEN", "Ouvrir"}}));
	Start();
	Post(MSG_OPEN_RESOURCE);
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	ASSERT_EQ(unlink(target.c_str()), 0);
	Post(MSG_SAVE_AS_RESOURCE);
	auto box = AnswerErrorBox("BResource Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.second,
			  std::string(kResourceErrorText) + "\nThe file or its folder does not exist.");
	EXPECT_TRUE(Listing(fFolder.Path()).empty());
}

// "Save As Resource..." through the panel onto a link: the file it names becomes the new
// resource file and the link stays.
TEST_F(AppSafeWriteTest, SaveOntoALinkReplacesItsTarget)
{
	std::string real = fFolder / "real.rsrc";
	std::string link = fFolder / "link.rsrc";
	std::string text = "not resources yet\n";
	WriteWholeFile(real, std::vector<char>(text.begin(), text.end()));
	ASSERT_EQ(symlink("real.rsrc", link.c_str()), 0);
	Start();
	Fill({{"OPEN", "Ouvrir"}});
	SetLanguage("French", 1);
	Save(MSG_SAVE_AS_RESOURCE, fFolder.Path(), "link.rsrc");
	struct stat st;
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(LanguageIn(real, 1), LanguageData({{"OPEN", "Ouvrir"}}));
	EXPECT_EQ(Listing(fFolder.Path()), (std::vector<std::string>{"link.rsrc", "real.rsrc"}));
}

} // namespace
