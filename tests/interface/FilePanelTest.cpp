// File panels on the test display: what a panel asks the display for, and the replies it
// sends when the test answers its dialog as a user would, to its target or, without one,
// to the application.

#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>
#include <Path.h>
#include <Window.h>

#include <TestDisplay.h>

#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Here the test plays the user through a display that keeps a record of each dialog. ShowTitled
// yields a dialog's number, and ChooseFiles, ChooseSaveTarget or CancelFilePanel answer under that
// number. Replies arrive on other threads: at the recorder when the panel was given a target,
// otherwise at the application, whose loop runs in fRunner. Expected messages are therefore waited
// for, up to kTimeout (five seconds in microseconds), while claims that a message was not sent are
// counted after Settle.
const bigtime_t kTimeout = 5000000;

// Falls back to "" when the ref yields no path, which makes the comparison fail instead of
// crashing on NULL.
std::string
PathOf(const entry_ref& ref)
{
	BPath path(&ref);
	return path.Path() != NULL ? path.Path() : "";
}

class FilePanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Set before the application and its windows are created, so that they find this display.
		BPrivate::Display::SetCurrent(&fDisplay);
		fApplication = new RecordingApplication("application/x-vnd.corvax-file-panel-test");
		// Run() blocks until the application quits, hence the thread. The flag and the condition
		// let TearDown wait for its end with a time limit, which join() cannot do.
		fRunner = std::thread([this] {
			fApplication->Run();
			std::lock_guard<std::mutex> guard(fRunLock);
			fRunEnded = true;
			fRunChanged.notify_all();
		});
		fRecorder = new MessageRecorder;
		fRecorder->Run();

		char directory[] = "/tmp/file-panel-test-XXXXXX";
		ASSERT_NE(mkdtemp(directory), nullptr);
		fDirectory = directory;
		fFile = fDirectory + "/language.msg";
		FILE* file = fopen(fFile.c_str(), "w");
		ASSERT_NE(file, nullptr);
		fclose(file);
	}

	void TearDown() override
	{
		fRecorder->Stop();
		fApplication->PostMessage(B_QUIT_REQUESTED);
		std::unique_lock<std::mutex> lock(fRunLock);
		// The predicate covers a loop that ended before the wait began as well as spurious
		// wakeups.
		if (fRunChanged.wait_for(lock, std::chrono::microseconds(kTimeout),
								 [this] { return fRunEnded; })) {
			lock.unlock();
			// The flag is set as the thread's last act, so this join is brief. The application is
			// deleted only afterwards, because the thread uses it until then.
			fRunner.join();
			delete fApplication;
		} else {
			ADD_FAILURE() << "the application did not quit";
			// An std::thread that is still joinable when destroyed ends the whole process. The
			// application is left alive here, since its loop may still be running.
			fRunner.detach();
		}
		unlink(fFile.c_str());
		rmdir(fDirectory.c_str());
		// Comes last, and fDisplay itself is a member, so it outlives everything that TearDown
		// stops.
		BPrivate::Display::SetCurrent(NULL);
	}

	// Titles the panel, shows it and returns the number of its dialog.
	int32 ShowTitled(BFilePanel* panel, const char* title)
	{
		BWindow* window = panel->Window();
		EXPECT_TRUE(window->Lock());
		window->SetTitle(title);
		window->Unlock();
		panel->Show();
		// The result is -1 if no dialog with this title appears in time. Number 0 is valid, so
		// callers test for at least 0.
		return fDisplay.WaitForFilePanel(title, kTimeout);
	}

	// Waits until the panel's window has handled everything posted to it, and the recorder
	// and the application what the panel sent them: what neither has counted by then was
	// never sent.
	bool Settle(BFilePanel* panel)
	{
		// The window must answer first, since it may still be sending to the other two. The chain
		// stops at the first failure, and a panel whose window has quit gives false.
		BMessage ping('pING');
		BMessage reply;
		BWindow* window = panel->Window();
		return window != NULL &&
			   BMessenger(window).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK &&
			   fRecorder->Sync() && fApplication->Sync();
	}

	// A panel that hides after an answer does so on its own time, possibly after the reply has
	// arrived, so this looks once a millisecond for up to kTimeout.
	bool WaitUntilHidden(BFilePanel* panel)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (panel->IsShowing()) {
			if (system_time() > deadline)
				return false;
			snooze(1000);
		}
		return true;
	}

	BPrivate::TestDisplay fDisplay;
	RecordingApplication* fApplication = NULL;
	std::thread fRunner;
	std::mutex fRunLock;
	std::condition_variable fRunChanged;
	// Guarded by fRunLock.
	bool fRunEnded = false;
	MessageRecorder* fRecorder = NULL;
	std::string fDirectory;
	std::string fFile;
};

} // namespace

TEST_F(FilePanelTest, OpenReplyGoesToTheApplicationWithRefs)
{
	// As a local it is destroyed before TearDown stops the application and withdraws the display.
	BFilePanel panel(B_OPEN_PANEL, NULL, NULL, 0, false);
	int32 number = ShowTitled(&panel, "Select Resource File or Application");
	ASSERT_GE(number, 0);
	EXPECT_TRUE(panel.IsShowing());
	ASSERT_EQ(fDisplay.ChooseFiles(number, {BString(fFile.c_str())}), B_OK);

	BMessage reply;
	ASSERT_TRUE(fApplication->WaitFor(B_REFS_RECEIVED, &reply));
	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(reply.GetInfo("refs", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_REF_TYPE);
	EXPECT_EQ(count, 1);
	entry_ref ref;
	ASSERT_EQ(reply.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(PathOf(ref), fFile);

	// The panel hides itself when done, which is announced as well.
	EXPECT_TRUE(fApplication->WaitFor(B_CANCEL, NULL));
	EXPECT_TRUE(WaitUntilHidden(&panel));
	BPrivate::TestDisplay::FilePanelInfo info;
	// The display keeps the record under the same number after the dialog has closed.
	ASSERT_TRUE(fDisplay.GetFilePanel(number, &info));
	EXPECT_FALSE(info.shown);
	ASSERT_TRUE(Settle(&panel));
	EXPECT_EQ(fRecorder->Count(B_REFS_RECEIVED), 0);

	// The selection outlives the dialog. One file was chosen, so the first call gives it and the
	// second reports the end.
	ASSERT_EQ(panel.GetNextSelectedRef(&ref), B_OK);
	EXPECT_EQ(PathOf(ref), fFile);
	EXPECT_EQ(panel.GetNextSelectedRef(&ref), B_ENTRY_NOT_FOUND);
}

// The directory of a save reply is the directory itself, the root included; the
// application builds the target path from it and the name.
TEST_F(FilePanelTest, SaveReplyGoesToTheTargetWithDirectoryAndName)
{
	BMessenger target(fRecorder);
	BFilePanel panel(B_SAVE_PANEL, &target, NULL, 0, false);
	// The recorder keeps all messages, and index picks the nth of a kind. Each round brings one
	// save reply and one cancel, so round 0 reads the first of both and round 1, for "/", the
	// second.
	int index = 0;
	for (const std::string& directory : {fDirectory, std::string("/")}) {
		int32 number = ShowTitled(&panel, "Select Resource File");
		ASSERT_GE(number, 0);
		ASSERT_EQ(fDisplay.ChooseSaveTarget(number, directory.c_str(), "out.lang"), B_OK);

		BMessage reply;
		ASSERT_TRUE(fRecorder->WaitFor(B_SAVE_REQUESTED, &reply, index));
		entry_ref ref;
		ASSERT_EQ(reply.FindRef("directory", &ref), B_OK);
		EXPECT_EQ(PathOf(ref), directory);
		const char* name = NULL;
		ASSERT_EQ(reply.FindString("name", &name), B_OK);
		EXPECT_STREQ(name, "out.lang");
		EXPECT_TRUE(fRecorder->WaitFor(B_CANCEL, NULL, index));
		index++;
	}
	ASSERT_TRUE(Settle(&panel));
	EXPECT_EQ(fApplication->Count(B_SAVE_REQUESTED), 0);
}

TEST_F(FilePanelTest, CancellingOrHidingSendsCancel)
{
	BMessenger target(fRecorder);
	BFilePanel panel(B_OPEN_PANEL, &target);
	int32 number = ShowTitled(&panel, "Select Latest File");
	ASSERT_GE(number, 0);
	ASSERT_EQ(fDisplay.CancelFilePanel(number), B_OK);
	BMessage cancel;
	ASSERT_TRUE(fRecorder->WaitFor(B_CANCEL, &cancel));
	EXPECT_TRUE(WaitUntilHidden(&panel));
	// The cancel names the message it stands in for, here an open panel's default reply.
	EXPECT_EQ(cancel.GetInt32("old_what", 0), (int32)B_REFS_RECEIVED);

	number = ShowTitled(&panel, "Select Latest File");
	ASSERT_GE(number, 0);
	panel.Hide();
	// Hide takes effect for the caller at once, so no wait is needed, unlike after the user's
	// cancel above.
	EXPECT_FALSE(panel.IsShowing());
	EXPECT_TRUE(fRecorder->WaitFor(B_CANCEL, NULL, 1));
	EXPECT_TRUE(fDisplay.WaitForFilePanelGone(number, kTimeout));
	// The dialog is gone: nothing can be picked in it any more.
	EXPECT_EQ(fDisplay.ChooseFiles(number, {BString(fFile.c_str())}), B_BAD_VALUE);
	panel.Hide();
	ASSERT_TRUE(Settle(&panel));
	EXPECT_EQ(fRecorder->Count(B_CANCEL), 2) << "hiding a hidden panel sends nothing";
	EXPECT_EQ(fRecorder->Count(B_REFS_RECEIVED), 0);
}

TEST_F(FilePanelTest, PanelShownAgainIsRetitled)
{
	BFilePanel panel(B_OPEN_PANEL, NULL, NULL, 0, false);
	int32 first = ShowTitled(&panel, "Select Resource File or Application");
	ASSERT_GE(first, 0);
	int32 second = ShowTitled(&panel, "Select C Header File");
	EXPECT_EQ(second, first);
	// A timeout of 0 is enough: the new title has already been seen, so the old one cannot still
	// be on its way.
	EXPECT_EQ(fDisplay.WaitForFilePanel("Select Resource File or Application", 0), -1);
	BPrivate::TestDisplay::FilePanelInfo info;
	ASSERT_TRUE(fDisplay.GetFilePanel(first, &info));
	EXPECT_TRUE(info.shown);
	// Both calls count on the one dialog, 1 + 1, and the check for cancels below shows that
	// showing again is not taken as hiding first.
	EXPECT_EQ(info.showings, 2);
	EXPECT_TRUE(panel.IsShowing());
	ASSERT_TRUE(Settle(&panel));
	EXPECT_EQ(fApplication->Count(B_CANCEL), 0);
}

TEST_F(FilePanelTest, RequestCarriesThePanelsSettings)
{
	BMessenger target(fRecorder);
	entry_ref directory;
	ASSERT_EQ(get_ref_for_path(fDirectory.c_str(), &directory), B_OK);
	BFilePanel save(B_SAVE_PANEL, &target, &directory, 0, false, NULL, NULL, true);
	// Text and label are set before Show, because the test reads them from the request the display
	// received.
	save.SetSaveText("untitled.lang");
	save.SetButtonLabel(B_DEFAULT_BUTTON, "Write");
	int32 number = ShowTitled(&save, "Select Application");
	ASSERT_GE(number, 0);
	BPrivate::TestDisplay::FilePanelInfo info;
	ASSERT_TRUE(fDisplay.GetFilePanel(number, &info));
	EXPECT_TRUE(info.request.save);
	EXPECT_TRUE(info.request.modal);
	EXPECT_EQ(info.request.startDirectory, fDirectory.c_str());
	EXPECT_EQ(info.request.saveName, "untitled.lang");
	EXPECT_EQ(info.request.buttonLabel, "Write");

	// The save panel is still up, so this also shows that each panel has a dialog and settings of
	// its own. The node flavor becomes directoriesOnly and the last argument allowMultiple.
	BFilePanel open(B_OPEN_PANEL, &target, NULL, B_DIRECTORY_NODE, true);
	number = ShowTitled(&open, "Pick Folders");
	ASSERT_GE(number, 0);
	ASSERT_TRUE(fDisplay.GetFilePanel(number, &info));
	EXPECT_FALSE(info.request.save);
	EXPECT_FALSE(info.request.modal);
	EXPECT_TRUE(info.request.allowMultiple);
	EXPECT_TRUE(info.request.directoriesOnly);
	EXPECT_EQ(save.PanelMode(), B_SAVE_PANEL);
	EXPECT_EQ(open.PanelMode(), B_OPEN_PANEL);
}

TEST_F(FilePanelTest, OwnMessageIsTheReplyAndAPanelThatStaysShowsAgain)
{
	BMessenger target(fRecorder);
	// This serves as the template of the reply: its code replaces B_REFS_RECEIVED, its own field
	// is kept, and the refs are added. The final false in the constructor keeps the panel from
	// hiding when done.
	BMessage message('PICK');
	message.AddString("purpose", "header");
	BFilePanel panel(B_OPEN_PANEL, &target, NULL, 0, false, &message, NULL, false, false);
	int32 number = ShowTitled(&panel, "Select C Header File");
	ASSERT_GE(number, 0);
	ASSERT_EQ(fDisplay.ChooseFiles(number, {BString(fFile.c_str())}), B_OK);

	BMessage reply;
	ASSERT_TRUE(fRecorder->WaitFor('PICK', &reply));
	EXPECT_STREQ(reply.GetString("purpose", ""), "header");
	entry_ref ref;
	ASSERT_EQ(reply.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(PathOf(ref), fFile);
	// It does not hide when done: its dialog comes up again.
	EXPECT_EQ(fDisplay.WaitForFilePanel("Select C Header File", kTimeout), number);
	EXPECT_TRUE(panel.IsShowing());
	ASSERT_TRUE(Settle(&panel));
	EXPECT_EQ(fRecorder->Count(B_CANCEL), 0);
	EXPECT_FALSE(panel.HidesWhenDone());
}

TEST_F(FilePanelTest, WindowIsOneOfTheApplicationsWindows)
{
	// Counted beforehand so that the checks do not depend on other windows the application may
	// have. The panel's window is among them even before it is shown.
	int32 before = fApplication->CountWindows();
	BFilePanel* panel = new BFilePanel(B_OPEN_PANEL);
	BWindow* window = panel->Window();
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(fApplication->CountWindows(), before + 1);
	int32 number = ShowTitled(panel, "Select Message File");
	ASSERT_GE(number, 0);

	// Quitting every window, as the application does when it quits, takes the panel's
	// window and its dialog; the panel itself is then inert.
	ASSERT_TRUE(window->Lock());
	// Quit is called with the lock held and destroys the window, so there is no Unlock and the
	// pointer must not be used again.
	window->Quit();
	EXPECT_EQ(fApplication->CountWindows(), before);
	EXPECT_EQ(panel->Window(), nullptr);
	EXPECT_TRUE(fDisplay.WaitForFilePanelGone(number, kTimeout));
	// Taken after the window is gone: an equal count later proves that Show asked the display for
	// nothing.
	int32 requests = fDisplay.CountFilePanels();
	panel->Show();
	EXPECT_FALSE(panel->IsShowing());
	EXPECT_EQ(fDisplay.CountFilePanels(), requests);
	delete panel;
}
