// Files dropped on the editor window, as the display delivers a drop: B_SIMPLE_DATA with
// "refs" to the window, which hands it on to the application as an open reply. A C header
// is imported and a resource file or application has its language opened, as the File
// menu's commands for those kinds would; any other file goes as the last open command
// said. The remembered open type stays as it was. Files named on a command line (the
// kit marks their open reply) open by the same rule; any other open reply goes as the
// last open command said.

#include "AppTestSupport.h"

#include <Resources.h>

#include <fstream>

namespace {

class AppDropTest : public AppTest {
protected:
	// Drops the files on the editor window and waits until the window and then the
	// application have handled what the drop gave them.
	void Drop(const std::vector<std::string>& paths)
	{
		std::vector<BString> names;
		for (const std::string& path : paths)
			names.push_back(BString(path.c_str()));
		ASSERT_EQ(fDisplay.DropFiles(fEditorToken, names, BPoint(250, 150)), B_OK);
		BMessage ping('pING');
		BMessage reply;
		ASSERT_EQ(BMessenger(fEditor).SendMessage(&ping, &reply, kTimeout, kTimeout), B_OK);
		ASSERT_TRUE(SyncApp());
	}

	// A resource file holding one language in slot `slot`.
	static void WriteLanguageResource(const std::string& path, const char* name, int32 slot,
									  const Entries& entries)
	{
		BMessage message;
		for (const auto& entry : entries)
			message.AddString(entry.first.c_str(), entry.second.c_str());
		std::vector<char> data(message.FlattenedSize());
		ASSERT_EQ(message.Flatten(data.data(), data.size()), B_OK);
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		ASSERT_EQ(resources.AddResource('MSGG', 'QVRg' + slot, data.data(), data.size(), name),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	// An open reply as the kit makes one of the files named on a command line.
	static BMessage CommandLineRefs(const std::vector<std::string>& paths)
	{
		BMessage refs = Refs(paths);
		refs.AddBool(B_COMMAND_LINE_REFS_FIELD, true);
		return refs;
	}

	TemporaryFolder fFolder;
};

TEST_F(AppDropTest, DroppedHeaderIsImported)
{
	Start();
	Fill({{"OLD", "old"}});
	std::string header = fFolder / "strings.h";
	std::ofstream(header) << "#define TITLE \"Untitled\"\n#define QUIT \"Quit\"\n";
	Drop({header});
	EXPECT_EQ(Current(), (Entries{{"TITLE", "Untitled"}, {"QUIT", "Quit"}}));
	EXPECT_EQ(OpenType(), OPEN_MESSAGE_FILE) << "a drop is no command";
	EXPECT_EQ(CurrentFileNode(), NodeOf(header));
}

TEST_F(AppDropTest, DroppedResourceFileHasItsLanguageOpened)
{
	Start();
	std::string resources = fFolder / "App.rsrc";
	WriteLanguageResource(resources, "Deutsch", 3, {{"MENU_FILE", "Datei"}});
	Drop({resources});
	EXPECT_EQ(Current(), (Entries{{"MENU_FILE", "Datei"}}));
	WithEditorLocked([&] {
		char* name = fEditor->GetLanguageName();
		EXPECT_STREQ(name, "Deutsch");
		free(name);
	});
	EXPECT_EQ(CurrentFileNode(), NodeOf(resources));
	EXPECT_EQ(OpenType(), OPEN_MESSAGE_FILE);
}

TEST_F(AppDropTest, DroppedApplicationAfterSynchronizeIsSynchronizedAgainst)
{
	Start();
	std::string first = fFolder / "French.msg";
	WriteLanguage(first, {{"MENU_FILE", "Fichier"}});
	Post(Refs({first}));
	ASSERT_TRUE(SyncApp());
	Post(MSG_SYNCHRONIZE);
	ASSERT_TRUE(SyncApp());
	std::string latest = fFolder / "Latest.rsrc";
	WriteLanguageResource(latest, "English", 0, {{"MENU_FILE", "File"}, {"MENU_QUIT", "Quit"}});
	Drop({latest});
	Entries entries = Current();
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"MENU_FILE", "Fichier"}));
	EXPECT_EQ(entries[1].first, "MENU_QUIT");
	EXPECT_EQ(entries[1].second.rfind("TRANSLATE:", 0), 0u) << entries[1].second;
	EXPECT_EQ(CurrentFileNode(), NodeOf(first)) << "synchronizing keeps the current file";
}

TEST_F(AppDropTest, DroppedMessageFileOpensAsTheLastOpenCommandSaid)
{
	Start();
	std::string language = fFolder / "French";
	WriteLanguage(language, {{"MENU_FILE", "Fichier"}});
	Drop({language});
	EXPECT_EQ(Current(), (Entries{{"MENU_FILE", "Fichier"}}));
	EXPECT_EQ(CurrentFileNode(), NodeOf(language));
}

TEST_F(AppDropTest, OnlyTheFirstDroppedFileOpens)
{
	Start();
	std::string first = fFolder / "first.h";
	std::string second = fFolder / "second.h";
	std::ofstream(first) << "#define ONE \"1\"\n";
	std::ofstream(second) << "#define TWO \"2\"\n";
	Drop({first, second});
	EXPECT_EQ(Current(), (Entries{{"ONE", "1"}}));
}

TEST_F(AppDropTest, ResourceFileNamedAtLaunchHasItsLanguageOpened)
{
	std::string resources = fFolder / "App.rsrc";
	WriteLanguageResource(resources, "Deutsch", 0, {{"MENU_FILE", "Datei"}});
	Start({CommandLineRefs({resources})});
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"MENU_FILE", "Datei"}}));
	EXPECT_EQ(OpenType(), OPEN_MESSAGE_FILE);
}

TEST_F(AppDropTest, HeaderHandedOverByALaterStartIsImported)
{
	Start();
	std::string header = fFolder / "strings.h";
	std::ofstream(header) << "#define TITLE \"Untitled\"\n";
	ASSERT_EQ(Post(CommandLineRefs({header})), B_OK);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"TITLE", "Untitled"}}));
}

// An open reply of any other sender (a panel, corvax-send) goes as the last open command
// said, whatever the file is: here, as a message file, which a header is not.
TEST_F(AppDropTest, OtherOpenRepliesFollowTheLastOpenCommand)
{
	Start();
	Fill({{"OLD", "old"}});
	std::string header = fFolder / "strings.h";
	std::ofstream(header) << "#define TITLE \"Untitled\"\n";
	ASSERT_EQ(Post(Refs({header})), B_OK);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), Entries()) << "read as a message file, it holds no entries";
}

// A drop that names nothing (text, a link to another machine) gives the window nothing.
TEST_F(AppDropTest, DropOfNothingIsRefused)
{
	Start();
	EXPECT_EQ(
		fDisplay.DropFiles(fEditorToken, {BString("/nonexistent/folder/file")}, BPoint(10, 10)),
		B_BAD_VALUE);
}

} // namespace
