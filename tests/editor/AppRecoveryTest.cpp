// The recovery copy through the running application: kept, private, while the table has
// unsaved changes and removed by a save or an undo back to the saved state; left by a quit
// and offered at the next start before anything else, where Restore brings the table back
// unsaved with its file, Discard removes the copy, and a damaged copy is set aside and
// reported; a copy of an editor still running is not offered.

#include "AppTestSupport.h"

#include <Recovery.h>
#include <WindowTitle.h>

#include "FolderListing.h"

#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace {

int
CountEnding(const std::set<std::string>& names, const char* suffix)
{
	int count = 0;
	for (const std::string& name : names) {
		if (name.size() >= strlen(suffix) &&
			name.compare(name.size() - strlen(suffix), strlen(suffix), suffix) == 0)
			count++;
	}
	return count;
}

mode_t
ModeOf(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const int32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;
const std::string kPlain = EDITOR_WINDOW_TITLE;

class AppRecoveryTest : public AppTest {
protected:
	std::string Copies() const { return fState + "/corvax-language-manager"; }

	// As Start, but the window shows with `title`, and the box that comes before it (if
	// `box` is given) is answered with `key`; its text is kept in fBoxText.
	void StartAnswering(const char* box, char key, const std::string& title)
	{
		fBoxText.clear();
		std::thread answer;
		if (box != NULL) {
			answer = std::thread([this, box, key] {
				int32 token = fDisplay.WaitForWindow(box, kTimeout);
				if (token < 0)
					return;
				BPrivate::TestDisplay::WindowInfo info;
				if (fDisplay.GetWindow(token, &info)) {
					BLooper* looper = NULL;
					info.messenger.Target(&looper);
					BWindow* window = dynamic_cast<BWindow*>(looper);
					if (window != NULL && window->Lock()) {
						if (BTextView* text = dynamic_cast<BTextView*>(window->FindView("textTV")))
							fBoxText = text->Text();
						window->Unlock();
					}
				}
				fDisplay.PressKey(token, key);
				fDisplay.WaitForWindowGone(token, kTimeout);
			});
		}
		fApp = new app();
		std::promise<void> ended;
		fRunEnded = ended.get_future();
		fThread = std::thread([this, promise = std::move(ended)]() mutable {
			fApp->Run();
			promise.set_value();
		});
		fEditorToken = fDisplay.WaitForWindow(title.c_str(), kTimeout);
		if (answer.joinable())
			answer.join();
		ASSERT_GE(fEditorToken, 0) << "the window is shown, titled " << title;
		fEditor = fApp->editorWindow;
	}

	// Quits as the user quits, and lets the application go.
	void QuitAndForget()
	{
		Quit();
		ASSERT_TRUE(fEnded);
		delete fApp;
		fApp = NULL;
		fEditor = NULL;
		fEnded = false;
	}

	bool SyncEditor()
	{
		BMessage ping('pING');
		BMessage reply;
		return BMessenger(fEditor).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK;
	}

	// A menu's shortcut posts the item's message to the window while the key is handled:
	// the second sync comes after it.
	void Key(char byte, int32 modifiers = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(fEditorToken, byte, modifiers), B_OK);
		EXPECT_TRUE(SyncEditor());
		EXPECT_TRUE(SyncEditor());
	}

	bool Flush() { return fApp->recoveryWriter != NULL && fApp->recoveryWriter->Flush(); }

	bool Modified()
	{
		bool modified = false;
		WithEditorLocked([&] { modified = fEditor->IsModified(); });
		return modified;
	}

	std::string Title()
	{
		BPrivate::TestDisplay::WindowInfo info;
		fDisplay.GetWindow(fEditorToken, &info);
		return info.attributes.title.String();
	}

	std::string fBoxText;
};

} // namespace

TEST_F(AppRecoveryTest, UnsavedChangesAreKeptPrivatelyUntilSaved)
{
	Start();
	ASSERT_NE(fApp->recoveryStore, nullptr);
	ASSERT_TRUE(Flush());
	EXPECT_EQ(CountEnding(VisibleListing(Copies()), ".table"), 0) << "nothing unsaved, no copy";

	Fill({{"A", "1"}, {"B", "2"}});
	ASSERT_TRUE(SyncEditor());
	ASSERT_TRUE(Flush());
	std::string own = fApp->recoveryStore->OwnPath();
	EXPECT_EQ(ModeOf(Copies()), 0700u);
	EXPECT_EQ(ModeOf(own), 0600u);
	std::vector<char> bytes = ReadWholeFile(own);
	RecoveryCopy copy;
	ASSERT_EQ(ReadRecoveryCopy(bytes.data(), bytes.size(), &copy), B_OK);
	EXPECT_EQ(copy.CountEntries(), 2);
	EXPECT_EQ(copy.name, "French");

	Post(MSG_SAVE_AS_RESOURCE);
	Post(SaveReply(fFolder.Path(), "French.rsrc"));
	ASSERT_TRUE(SyncApp());
	ASSERT_TRUE(Flush());
	EXPECT_FALSE(fApp->recoveryStore->HasOwnCopy()) << "saved: the copy goes";

	Key('n', kCtrl);
	ASSERT_TRUE(Flush());
	EXPECT_TRUE(fApp->recoveryStore->HasOwnCopy());
	Key('z', kCtrl);
	ASSERT_TRUE(Flush());
	EXPECT_FALSE(fApp->recoveryStore->HasOwnCopy()) << "undone back to the saved state";
}

// The copy follows the table without being asked: a short while after a change it is
// there.
TEST_F(AppRecoveryTest, CopyIsWrittenByItselfSoonAfterAChange)
{
	Start();
	Key('n', kCtrl);
	ASSERT_TRUE(fApp->recoveryWriter->WaitForPasses(1, kTimeout));
	EXPECT_TRUE(fApp->recoveryStore->HasOwnCopy());
	EXPECT_EQ(fApp->recoveryWriter->CountWrites(), 1);
}

// Quit ends at once and leaves the copy; the next start offers it before the window shows,
// and Restore brings back the table, its name, slot and file, unsaved, as one step.
TEST_F(AppRecoveryTest, QuitLeavesTheCopyAndRestoreBringsTheTableBack)
{
	std::string language = fFolder / "French.msg";
	WriteLanguage(language, {{"A", "1"}});
	Start();
	Post(Refs({language}));
	ASSERT_TRUE(SyncApp());
	Fill({{"A", "one"}, {"", "empty item"}, {"A", "again"}});
	WithEditorLocked([&] {
		fEditor->SetLanguageName("Fran\xC3\xA7"
								 "ais");
		fEditor->SetLanguageSlotText("7x");
	});
	QuitAndForget();
	std::set<std::string> left = VisibleListing(Copies());
	EXPECT_EQ(CountEnding(left, ".table"), 1) << "the quit left the copy";
	EXPECT_EQ(CountEnding(left, ".lock"), 0) << "and no lock";

	StartAnswering(RECOVERY_OFFER_TITLE, B_ENTER, EditorWindowTitle(language.c_str(), true));
	EXPECT_EQ(fBoxText.find("Restore the unsaved table Fran\xC3\xA7"
							"ais (3 entries, from "),
			  0u)
		<< fBoxText;
	EXPECT_EQ(Current(), (Entries{{"A", "one"}, {"", "empty item"}, {"A", "again"}}));
	WithEditorLocked([&] {
		char* name = fEditor->GetLanguageName();
		EXPECT_STREQ(name, "Fran\xC3\xA7"
						   "ais");
		free(name);
		EXPECT_EQ(fEditor->GetLanguageIndex(), 7);
		EXPECT_EQ(fEditor->CurrentFile().path, language);
		EXPECT_EQ(fEditor->CurrentFile().kind, OPEN_MESSAGE_FILE);
	});
	EXPECT_TRUE(Modified());
	EXPECT_EQ(CurrentFileNode(), NodeOf(language)) << "its file is the current file";
	EXPECT_EQ(CountEnding(VisibleListing(Copies()), ".table"), 1)
		<< "the copy is this editor's now";
	EXPECT_TRUE(fApp->recoveryStore->HasOwnCopy());

	Key('z', kCtrl);
	EXPECT_TRUE(Current().empty()) << "the restore is one step";
	EXPECT_FALSE(Modified());
}

TEST_F(AppRecoveryTest, DiscardRemovesTheCopy)
{
	Start();
	Fill({{"A", "1"}});
	QuitAndForget();
	StartAnswering(RECOVERY_OFFER_TITLE, 'd', kPlain);
	EXPECT_TRUE(Current().empty());
	EXPECT_FALSE(Modified());
	ASSERT_TRUE(Flush());
	EXPECT_EQ(CountEnding(VisibleListing(Copies()), ".table"), 0);
	EXPECT_EQ(CountEnding(VisibleListing(Copies()), ".lock"), 1) << "this editor's own";

	QuitAndForget();
	StartAnswering(NULL, 0, kPlain); // nothing offered any more
	EXPECT_TRUE(Current().empty());
}

// A damaged copy is reported in the error box and set aside, not deleted; the editor
// starts as usual, and the copy is not offered again.
TEST_F(AppRecoveryTest, DamagedCopyIsReportedAndSetAside)
{
	ASSERT_EQ(mkdir(Copies().c_str(), 0700), 0);
	std::string damaged = Copies() + "/unsaved-1-0000000000000000.table";
	WriteWholeFile(damaged, std::vector<char>(100, '\x7f'));

	StartAnswering(RECOVERY_DAMAGED_TITLE, B_ENTER, kPlain);
	EXPECT_NE(fBoxText.find(damaged), std::string::npos) << fBoxText;
	EXPECT_NE(fBoxText.find(".damaged"), std::string::npos) << fBoxText;
	std::set<std::string> left = VisibleListing(Copies());
	EXPECT_EQ(left.count("unsaved-1-0000000000000000.damaged"), 1u);
	EXPECT_EQ(CountEnding(left, ".table"), 0);
	EXPECT_EQ(ReadWholeFile(Copies() + "/unsaved-1-0000000000000000.damaged").size(), 100u);

	QuitAndForget();
	StartAnswering(NULL, 0, kPlain);
}

// Another editor's copy, while it runs, is its own: not offered.
TEST_F(AppRecoveryTest, CopyOfARunningEditorIsNotOffered)
{
	RecoveryStore running;
	RecoveryCopy copy;
	copy.AddEntry("X", "x");
	copy.name = "Running";
	ASSERT_EQ(running.Write(copy), B_OK);
	StartAnswering(NULL, 0, kPlain);
	EXPECT_TRUE(Current().empty());
	EXPECT_TRUE(running.HasOwnCopy());
}
