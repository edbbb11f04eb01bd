// The panel each file command shows lists the kind of file the command reads or writes
// first and all files second, and starts in the folder of the current file once there
// is one.

#include "AppTestSupport.h"

#include <fstream>

namespace {

// What one command's panel must show: its title and its first filter. `programs` is the expected
// `executables` flag of that filter, which lets in applications that the name patterns would not
// match.
struct PanelCase {
	const char* name;
	uint32 command;
	const char* title;
	const char* firstLabel;
	const char* firstPatterns;
	bool programs;
};

// Commands may share a filter and differ in title: SaveFile and SaveMessageFile both list "*.msg",
// and the four resource commands all list "*.rsrc" with programs.
const PanelCase kPanelCases[] = {
	{"OpenMessageFile", MSG_OPEN_MESSAGE_FILE, "Select Message File", "Message files", "*.msg",
	 false},
	{"SaveMessageFile", MSG_SAVE_MESSAGE_FILE, "Select Message File", "Message files", "*.msg",
	 false},
	{"SaveFile", MSG_SAVE_FILE, "Select File", "Message files", "*.msg", false},
	{"OpenResource", MSG_OPEN_RESOURCE, "Select Resource File or Application",
	 "Resource files and applications", "*.rsrc", true},
	{"SaveAsResource", MSG_SAVE_AS_RESOURCE, "Select Resource File",
	 "Resource files and applications", "*.rsrc", true},
	{"SaveIntoApp", MSG_SAVE_INTO_APP, "Select Application", "Resource files and applications",
	 "*.rsrc", true},
	{"Synchronize", MSG_SYNCHRONIZE, "Select Latest File", "Resource files and applications",
	 "*.rsrc", true},
	{"ImportHeader", MSG_IMPORT_HEADER, "Select C Header File", "C headers", "*.h *.hh *.hpp *.hxx",
	 false},
};

class AppPanelKinds : public AppTest, public ::testing::WithParamInterface<PanelCase> {
protected:
	// Finds the panel by its title and returns a copy of its request. The checks are EXPECTs
	// because the method returns a value, so after a failure the caller gets a request that was
	// never filled in.
	BPrivate::FilePanelRequest Shown(const char* title)
	{
		int32 panel = fDisplay.WaitForFilePanel(title, kTimeout);
		EXPECT_GE(panel, 0) << title;
		BPrivate::TestDisplay::FilePanelInfo info;
		EXPECT_TRUE(fDisplay.GetFilePanel(panel, &info));
		return info.request;
	}
};

TEST_P(AppPanelKinds, ListsTheCommandsKindThenAllFiles)
{
	const PanelCase& test = GetParam();
	Start();
	ASSERT_EQ(Post(test.command), B_OK);
	BPrivate::FilePanelRequest request = Shown(test.title);
	// Stops the test before the two filters are indexed below.
	ASSERT_EQ(request.nameFilters.size(), 2u);
	EXPECT_STREQ(request.nameFilters[0].label.String(), test.firstLabel);
	EXPECT_STREQ(request.nameFilters[0].patterns.String(), test.firstPatterns);
	EXPECT_EQ(request.nameFilters[0].executables, test.programs);
	EXPECT_STREQ(request.nameFilters[1].label.String(), "All files");
	EXPECT_STREQ(request.nameFilters[1].patterns.String(), "*");
	EXPECT_FALSE(request.nameFilters[1].executables);
}

INSTANTIATE_TEST_SUITE_P(Commands, AppPanelKinds, ::testing::ValuesIn(kPanelCases),
						 [](const ::testing::TestParamInfo<PanelCase>& testInfo) {
							 return std::string(testInfo.param.name);
						 });

class AppPanelFolder : public AppTest {};

TEST_F(AppPanelFolder, PanelsStartInTheFolderOfTheCurrentFile)
{
	TemporaryFolder folder;
	std::string language = folder / "French.msg";
	WriteLanguage(language, {{"MENU_FILE", "Fichier"}});
	Start();
	ASSERT_EQ(Post(MSG_IMPORT_HEADER), B_OK);
	int32 panel = fDisplay.WaitForFilePanel("Select C Header File", kTimeout);
	ASSERT_GE(panel, 0);
	BPrivate::TestDisplay::FilePanelInfo info;
	ASSERT_TRUE(fDisplay.GetFilePanel(panel, &info));
	// Checked before a file is opened, so the match expected later can only come from the opening.
	EXPECT_STRNE(info.request.startDirectory.String(), folder.Path().c_str())
		<< "no current file yet";
	// The panel is closed first, so that it cannot take part in what follows.
	ASSERT_EQ(fDisplay.CancelFilePanel(panel), B_OK);
	ASSERT_TRUE(fDisplay.WaitForFilePanelGone(panel, kTimeout));

	ASSERT_EQ(Post(MSG_OPEN_MESSAGE_FILE), B_OK);
	ASSERT_TRUE(SyncApp());
	ASSERT_EQ(Post(Refs({language})), B_OK);
	ASSERT_TRUE(SyncApp());
	// The folder checks mean something only once the file has really been read and become the
	// current one.
	ASSERT_EQ(Current(), (Entries{{"MENU_FILE", "Fichier"}}));

	// One command that opens and one that saves, so both kinds of panel are checked.
	for (uint32 command : {MSG_OPEN_RESOURCE, MSG_SAVE_INTO_APP}) {
		ASSERT_EQ(Post(command), B_OK);
		ASSERT_TRUE(SyncApp());
		std::vector<int32> panels;
		for (const char* title : {"Select Resource File or Application", "Select Application"}) {
			// A timeout of 0 only looks at what is up, which is enough after SyncApp. Nothing
			// closes the first panel, so the second round may find both, and each must start in
			// the folder.
			int32 shown = fDisplay.WaitForFilePanel(title, 0);
			if (shown >= 0)
				panels.push_back(shown);
		}
		// Without a panel the loop below would pass unchecked.
		ASSERT_FALSE(panels.empty());
		for (int32 shown : panels) {
			ASSERT_TRUE(fDisplay.GetFilePanel(shown, &info));
			EXPECT_EQ(std::string(info.request.startDirectory.String()), folder.Path());
		}
	}
}

} // namespace
