// The application object's routing: every command remembers what the pick is for and
// shows its panel under its title; the one open panel is re-titled by a second command;
// open replies are handled by the remembered purpose, first reference only, and make the
// current file; broken and foreign replies and cancels change nothing.

#include "AppTestSupport.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Takes from the calling thread the capabilities that let it write any file, as a user
// without them is.
void
DropFileOverrides()
{
	// The zero is the thread id, which means the caller itself. Version 3 of the interface carries
	// 64 capability bits as two 32-bit halves, hence the array of two below.
	__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	__user_cap_data_struct data[2] = {};
	if (syscall(SYS_capget, &header, data) != 0)
		return;
	// The division picks the half and the remainder the bit in it: CAP_DAC_OVERRIDE is 1, so it
	// clears bit 1 of data[0], the mask being ~2.
	for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
		data[capability / 32].effective &= ~(1u << (capability % 32));
		// Both sets must lose the bit: the kernel refuses an effective capability that is not
		// permitted, and one left permitted could be raised again.
		data[capability / 32].permitted &= ~(1u << (capability % 32));
	}
	// A failure here or above goes unreported, so a caller has to find out for itself whether
	// writing is now refused.
	syscall(SYS_capset, &header, data);
}

// One File command and what it must lead to. The save flag picks both the panel that is looked at
// and which of the two remembered values, saveState or openType, has to change.
struct CommandCase {
	const char* name;
	uint32 command;
	bool save;
	const char* title;
	int8 remembered; // the save state or the open type it leaves
};

class AppCommandTable : public AppTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AppCommandTable, RemembersThePurposeAndShowsItsPanel)
{
	const CommandCase& command = GetParam();
	Start();
	// Start from the other values, so that each command visibly sets its own.
	WithAppLocked([&] {
		// The values run from 0 to 3, and 3 - n never equals n: 2 starts as 1, 0 starts as 3. The
		// same start value in both fields also shows when a command writes the wrong one.
		fApp->saveState = 3 - command.remembered;
		fApp->openType = 3 - command.remembered;
	});
	ASSERT_EQ(Post(command.command), B_OK);
	// The wait is also what orders the test: the panel shows its title only once the application
	// has taken the command, so the state can be read after it.
	int32 panel = fDisplay.WaitForFilePanel(command.title, kTimeout);
	ASSERT_GE(panel, 0) << command.title;
	BPrivate::TestDisplay::FilePanelInfo info;
	ASSERT_TRUE(fDisplay.GetFilePanel(panel, &info));
	EXPECT_EQ(info.request.save, command.save);
	EXPECT_FALSE(info.request.allowMultiple);
	EXPECT_EQ(PanelTitle(command.save ? fApp->savePanel : fApp->openPanel), command.title);
	if (command.save) {
		EXPECT_EQ(SaveState(), command.remembered);
		EXPECT_EQ(OpenType(), 3 - command.remembered) << "the other purpose stays";
	} else {
		EXPECT_EQ(OpenType(), command.remembered);
		EXPECT_EQ(SaveState(), 3 - command.remembered) << "the other purpose stays";
	}
}

// Codes and remembered values stand here as plain literals, so a changed number in the application
// makes a row fail. The four save rows and the four open rows each cover 0 to 3 once.
INSTANTIATE_TEST_SUITE_P(
	Commands, AppCommandTable,
	::testing::Values(CommandCase{"SaveFile", 'EW02', true, "Select File", 2},
					  CommandCase{"SaveMessageFile", 'EW03', true, "Select Message File", 0},
					  CommandCase{"OpenMessageFile", 'EW04', false, "Select Message File", 0},
					  CommandCase{"SaveAsResource", 'EW05', true, "Select Resource File", 1},
					  CommandCase{"OpenResource", 'EW06', false,
								  "Select Resource File or Application", 1},
					  CommandCase{"ImportHeader", 'EW07', false, "Select C Header File", 2},
					  CommandCase{"SaveIntoApp", 'EW08', true, "Select Application", 3},
					  CommandCase{"Synchronize", 'EW09', false, "Select Latest File", 3}),
	[](const ::testing::TestParamInfo<CommandCase>& caseInfo) { return caseInfo.param.name; });

class AppCommandsTest : public AppTest {};

TEST_F(AppCommandsTest, SecondOpenCommandRetitlesTheOnePanelAndDecides)
{
	std::string header = fFolder / "strings.h";
	// The bytes of one line, #define A "a", with its newline and no terminating null.
	WriteWholeFile(header, {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'A', ' ', '"', 'a', '"', '\n'});
	Start();
	// An entry that the import has to replace; if it were still there at the end, the header would
	// not have been taken.
	Fill({{"KEEP", "me"}});
	Post(MSG_OPEN_RESOURCE);
	int32 first = fDisplay.WaitForFilePanel("Select Resource File or Application", kTimeout);
	ASSERT_GE(first, 0);
	Post(MSG_IMPORT_HEADER);
	int32 second = fDisplay.WaitForFilePanel("Select C Header File", kTimeout);
	EXPECT_EQ(second, first) << "one open panel, shown again";
	EXPECT_EQ(PanelTitle(fApp->openPanel), "Select C Header File");
	EXPECT_EQ(OpenType(), OPEN_HEADER);

	// The reply travels through the panel to the application, so the panel is synchronized before
	// the result is read.
	ASSERT_EQ(fDisplay.ChooseFiles(second, {header.c_str()}), B_OK);
	ASSERT_TRUE(SyncPanel(fApp->openPanel));
	EXPECT_EQ(CurrentFileNode(), NodeOf(header)) << "the header is the current file";
	EXPECT_EQ(Current(), (Entries{{"A", "a"}}))
		<< "imported as a header, not read as a message file";
}

TEST_F(AppCommandsTest, FileCommandEndsTheEditFirst)
{
	Start();
	Fill({{"OPEN", "Open"}});
	WithEditorLocked([&] {
		BColumnListView* list = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
		// Column 1 holds the text of the entry, column 0 its name. Starting the edit moves the
		// focus to a text view, which the next line relies on.
		ASSERT_TRUE(list->StartEditing(list->RowAt(0), list->ColumnAt(1)));
		// This changes only the text view. The row keeps "Open" until the edit is ended, so
		// "Ouvrir" in the list below proves that the command ended it and kept what was typed.
		dynamic_cast<BTextView*>(fEditor->CurrentFocus())->SetText("Ouvrir");
	});
	Post(MSG_SYNCHRONIZE);
	ASSERT_GE(fDisplay.WaitForFilePanel("Select Latest File", kTimeout), 0);
	EXPECT_EQ(Current(), (Entries{{"OPEN", "Ouvrir"}}));
	WithEditorLocked([&] {
		BColumnListView* list = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
		EXPECT_FALSE(list->GetEditMode());
	});
}

TEST_F(AppCommandsTest, OpenReplyBeforeAnyCommandLoadsAMessageFile)
{
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"HELLO", "Bonjour"}, {"BYE", "Au revoir"}});
	Start();
	Fill({{"OLD", "entry"}});
	EXPECT_EQ(CurrentFileNode(), 0u) << "no current file at start";
	Post(Refs({language}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"HELLO", "Bonjour"}, {"BYE", "Au revoir"}}));
	// Starts as true so that the false expected below can only come from the call.
	bool held = true;
	EXPECT_EQ(CurrentFileNode(&held), NodeOf(language));
	EXPECT_FALSE(held) << "remembered by its path, not held open for writing";
}

TEST_F(AppCommandsTest, FilesPassedAtLaunchAreInTheWindowWhenItShows)
{
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"A", "1"}, {"B", "2"}});
	// No SyncApp follows, on purpose: the entries must be there as soon as Start returns.
	Start({Refs({language})});
	// The window has just been shown; the reply was handled before.
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "2"}}));
}

TEST_F(AppCommandsTest, OnlyTheFirstOfThreeReferencesIsHandled)
{
	std::vector<std::string> files;
	for (const char* name : {"one", "two", "three"}) {
		files.push_back(fFolder / name);
		// Each file holds one entry named after itself, so the list tells which file was read.
		WriteLanguage(files.back(), {{name, name}});
	}
	Start();
	Post(Refs(files));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"one", "one"}}));
	EXPECT_EQ(CurrentFileNode(), NodeOf(files[0]));
}

// The reply is made by a function because it may need paths in the temporary folder, which exists
// only once the test runs.
struct IgnoredReply {
	const char* name;
	std::function<BMessage(const TemporaryFolder&)> make;
};

class AppIgnoredOpenReply : public AppTest, public ::testing::WithParamInterface<IgnoredReply> {};

TEST_P(AppIgnoredOpenReply, ChangesNothing)
{
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"KEEP", "me"}});
	Start();
	// Gives the application both entries and a current file, so that losing either one would show.
	Post(Refs({language}));
	ASSERT_TRUE(SyncApp());

	Post(GetParam().make(fFolder));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"KEEP", "me"}}));
	EXPECT_EQ(CurrentFileNode(), NodeOf(language));
}

INSTANTIATE_TEST_SUITE_P(
	Replies, AppIgnoredOpenReply,
	::testing::Values(
		IgnoredReply{"BrokenLink",
					 [](const TemporaryFolder& folder) {
						 std::string link = folder / "broken";
						 EXPECT_EQ(symlink((folder / "nothing here").c_str(), link.c_str()), 0);
						 BMessage refs(B_REFS_RECEIVED);
						 entry_ref ref;
						 // A reference names a folder and a leaf in it and does not follow the
						 // link, so making one works although the link leads nowhere. The failure
						 // is left for the application to meet.
						 EXPECT_EQ(get_ref_for_path(link.c_str(), &ref), B_OK);
						 refs.AddRef("refs", &ref);
						 return refs;
					 }},
		IgnoredReply{"RefsOfOtherData",
					 [](const TemporaryFolder& folder) {
						 BMessage refs(B_REFS_RECEIVED);
						 // The field has the right name but holds a string, so looking for a
						 // reference in it finds none.
						 refs.AddString("refs", (folder / "French").c_str());
						 return refs;
					 }},
		IgnoredReply{"NoRefs", [](const TemporaryFolder&) { return BMessage(B_REFS_RECEIVED); }},
		IgnoredReply{"Cancel", [](const TemporaryFolder&) { return BMessage(B_CANCEL); }}),
	[](const ::testing::TestParamInfo<IgnoredReply>& caseInfo) { return caseInfo.param.name; });

TEST_F(AppCommandsTest, LinkIsFollowedToItsFile)
{
	std::string language = fFolder / "French";
	std::string link = fFolder / "link";
	WriteLanguage(language, {{"VIA", "link"}});
	ASSERT_EQ(symlink(language.c_str(), link.c_str()), 0);
	Start();
	Post(Refs({link}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"VIA", "link"}}));
	EXPECT_EQ(CurrentFileNode(), NodeOf(language));
}

TEST_F(AppCommandsTest, CancelFromEitherPanelChangesNothing)
{
	Start();
	Fill({{"A", "1"}});
	// Saving and opening have a panel each, so both can be open at once and are cancelled
	// separately.
	Post(MSG_SAVE_INTO_APP);
	int32 save = fDisplay.WaitForFilePanel("Select Application", kTimeout);
	Post(MSG_SYNCHRONIZE);
	int32 open = fDisplay.WaitForFilePanel("Select Latest File", kTimeout);
	ASSERT_GE(save, 0);
	ASSERT_GE(open, 0);
	EXPECT_EQ(fDisplay.CancelFilePanel(save), B_OK);
	EXPECT_EQ(fDisplay.CancelFilePanel(open), B_OK);
	ASSERT_TRUE(SyncPanel(fApp->savePanel));
	ASSERT_TRUE(SyncPanel(fApp->openPanel));
	// A cancel does not undo the command: the purpose it remembered stays until another command of
	// the same kind replaces it.
	EXPECT_EQ(SaveState(), SAVE_INTO_APP);
	EXPECT_EQ(OpenType(), OPEN_SYNCHRONIZE);
	EXPECT_EQ(Current(), (Entries{{"A", "1"}}));
	EXPECT_EQ(CurrentFileNode(), 0u);
}

TEST_F(AppCommandsTest, SynchronizeAndSavesLeaveTheCurrentFile)
{
	std::string language = fFolder / "French";
	std::string other = fFolder / "Latest";
	WriteLanguage(language, {{"A", "1"}});
	WriteLanguage(other, {{"B", "2"}});
	Start();
	Post(Refs({language}));
	// The application takes its messages in the order posted, so this command decides how the next
	// reply is read: "Latest" is synchronized against, not opened, and French stays current.
	Post(MSG_SYNCHRONIZE);
	Post(Refs({other}));
	Post(MSG_SAVE_MESSAGE_FILE);
	Post(SaveReply(fFolder.Path(), "Saved"));
	// A message file holds no language resource to synchronize from.
	EXPECT_EQ(AnswerErrorBox("BMessage Error").first, "BMessage Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(CurrentFileNode(), NodeOf(language));
	EXPECT_EQ(OpenType(), OPEN_SYNCHRONIZE) << "no reply resets the purpose";
	EXPECT_EQ(SaveState(), SAVE_MESSAGE_FILE);
}

// With a current file, "Save As Resource..." writes into it at once: no panel, and the
// remembered save purpose stays.
TEST_F(AppCommandsTest, SaveAsResourceWithCurrentFileShowsNoPanel)
{
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"A", "1"}});
	Start();
	Post(MSG_OPEN_RESOURCE);
	int32 open = fDisplay.WaitForFilePanel("Select Resource File or Application", kTimeout);
	ASSERT_GE(open, 0);
	ASSERT_EQ(fDisplay.ChooseFiles(open, {language.c_str()}), B_OK);
	// A message file holds no language resource, and takes none.
	EXPECT_EQ(AnswerErrorBox("Resource not found").first, "Resource not found");
	ASSERT_TRUE(SyncPanel(fApp->openPanel));
	EXPECT_EQ(CurrentFileNode(), NodeOf(language));
	// A value this command would not leave itself: had it gone the way of the panel, the state
	// would now be SAVE_RESOURCE_FILE.
	WithAppLocked([&] { fApp->saveState = SAVE_INTO_APP; });
	// Counted after the open panel has come up, so the comparison below sees only a panel added by
	// the save.
	int32 panels = fDisplay.CountFilePanels();

	Post(MSG_SAVE_AS_RESOURCE);
	// The error box is the proof that the write into the current file was tried without asking for
	// a name.
	EXPECT_EQ(AnswerErrorBox("BResource Error").first, "BResource Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(fDisplay.CountFilePanels(), panels);
	EXPECT_EQ(SaveState(), SAVE_INTO_APP);
	EXPECT_EQ(CurrentFileNode(), NodeOf(language)) << "the current file stays open";
}

TEST_F(AppCommandsTest, SaveAsResourceRightAfterStartShowsThePanel)
{
	Start();
	// The counterpart of the test above: with no current file there is nothing to write into, so
	// the command has to ask and remembers its purpose.
	Post(MSG_SAVE_AS_RESOURCE);
	EXPECT_GE(fDisplay.WaitForFilePanel("Select Resource File", kTimeout), 0);
	EXPECT_EQ(SaveState(), SAVE_RESOURCE_FILE);
}

// A file that cannot be opened for writing is read all the same and becomes the current
// file, which nothing holds open for writing.
TEST_F(AppCommandsTest, ReadOnlyPickIsStillRead)
{
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"READ", "only"}});
	// Mode 0444 refuses writing even to the file's owner, unless the thread holds a capability
	// that overrides it.
	ASSERT_EQ(chmod(language.c_str(), 0444), 0);
	// The loop thread gives up what lets it write anyway; a writable open shows whether it
	// did.
	bool refused = false;
	// Linux keeps capabilities per thread, so they must be dropped on the thread that will open
	// the file; the test's own thread keeps its own.
	Start({}, [&] {
		DropFileOverrides();
		int fd = open(language.c_str(), O_RDWR);
		refused = fd < 0;
		if (fd >= 0)
			close(fd);
	});
	if (!refused)
		GTEST_SKIP() << "this process may write read-only files";
	Post(Refs({language}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"READ", "only"}}));
	bool held = true;
	EXPECT_EQ(CurrentFileNode(&held), NodeOf(language));
	EXPECT_FALSE(held);
}

// The program's own running executable can be read; it is never opened for writing.
TEST_F(AppCommandsTest, RunningProgramIsOpenedReadOnly)
{
	char self[4096];
	// readlink adds no terminating null, so one byte is kept free for it and it is set by hand at
	// the returned length.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	Start();
	Fill({{"A", "1"}});
	Post(MSG_OPEN_RESOURCE);
	// Posted directly instead of chosen in the panel; the command before it has already set the
	// purpose to a resource.
	Post(Refs({self}));
	// The test program holds no language.
	EXPECT_EQ(AnswerErrorBox("Resource not found").first, "Resource not found");
	ASSERT_TRUE(SyncApp());
	bool held = true;
	EXPECT_EQ(CurrentFileNode(&held), NodeOf(self));
	EXPECT_FALSE(held);
}

TEST_F(AppCommandsTest, FileMenuSpeaksToTheApplication)
{
	Start();
	BMenu* file = NULL;
	WithEditorLocked([&] {
		BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
		file = bar->SubmenuAt(0);
		for (int32 i = 0; i < file->CountItems(); i++) {
			BMenuItem* item = file->ItemAt(i);
			// Items without a message, such as separators, send nothing and so have no target to
			// check.
			if (item->Message() == NULL)
				continue;
			BLooper* looper = NULL;
			item->Target(&looper);
			EXPECT_EQ(looper, fApp) << item->Label();
		}
	});
	// The Command-O shortcut, as the screen sends it.
	fDisplay.PressKey(fEditorToken, 'o', B_COMMAND_KEY | B_CONTROL_KEY);
	// The targets above show only where the items point; this shows that a command sent by its
	// shortcut really arrives and is carried out.
	EXPECT_GE(fDisplay.WaitForFilePanel("Select Resource File or Application", kTimeout), 0);
	EXPECT_EQ(OpenType(), OPEN_RESOURCE);
}

} // namespace
