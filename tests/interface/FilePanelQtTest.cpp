// File panels through the Qt display on the offscreen platform: Show puts up Qt's own
// file dialog, titled as the panel's window, without a loop of its own; what the user
// types into it and confirms with Enter comes back as the panel's reply.

#include <FilePanel.h>
#include <Message.h>
#include <Path.h>
#include <Window.h>

#include <QtDisplay.h>

#include "MessageRecorder.h"
#include "QtEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <unistd.h>

namespace {

// Each test drives one BFilePanel against a real QFileDialog. The fixture makes a QtDisplay
// current and a recorder the panel's target; the test then sets a window title and shows the
// panel, and that title is the key by which the dialog is found among Qt's top-level widgets. Key
// events or reject() play the user, and the answers come back as messages in the recorder. The
// test's own thread has to handle Qt's events, so waits for a dialog or a reply poll inside
// ProcessUntil instead of blocking.
std::vector<QFileDialog*>
VisibleDialogs()
{
	std::vector<QFileDialog*> dialogs;
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
		if (dialog != NULL && dialog->isVisible())
			dialogs.push_back(dialog);
	}
	return dialogs;
}

// NULL means "not yet" to the callers, which poll this. The title has to match exactly, and a
// hidden dialog is not found even if it bears it.
QFileDialog*
DialogTitled(const char* title)
{
	for (QFileDialog* dialog : VisibleDialogs()) {
		if (dialog->windowTitle() == QString::fromUtf8(title))
			return dialog;
	}
	return NULL;
}

// Types the text into the dialog's file name field, one key at a time, then Enter.
void
TypeAndEnter(QFileDialog* dialog, const std::string& text)
{
	// The object name belongs to the dialog Qt builds from widgets; a native dialog would have no
	// such child to type into.
	QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(edit, nullptr);
	edit->setFocus();
	// With everything selected, the first key replaces whatever name the field already holds
	// instead of adding to it.
	edit->selectAll();
	for (char c : text) {
		// One byte becomes one character, so the text has to be ASCII; a multi-byte UTF-8
		// character would fail the comparison below.
		QString character = QString(QChar(c));
		// The key code can stay 0 because a line edit inserts the event's text, not its code.
		QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
		QCoreApplication::sendEvent(edit, &press);
		QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
		QCoreApplication::sendEvent(edit, &release);
	}
	EXPECT_EQ(edit->text().toStdString(), text);
	QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
	QCoreApplication::sendEvent(edit, &enter);
}

// An unresolvable ref gives "", since a std::string must not be built from NULL; the caller's
// comparison then fails with a readable message.
std::string
PathOf(const entry_ref& ref)
{
	BPath path(&ref);
	return path.Path() != NULL ? path.Path() : "";
}

class FilePanelQtTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The display has to be current before the recorder and the panel come into being.
		fDisplay = new BPrivate::QtDisplay;
		BPrivate::Display::SetCurrent(fDisplay);
		fRecorder = new MessageRecorder;
		fRecorder->Run();
		fTarget = BMessenger(fRecorder);

		// mkdtemp writes the final name over the X's, so this must be a writable array.
		char directory[] = "/tmp/file-panel-qt-test-XXXXXX";
		ASSERT_NE(mkdtemp(directory), nullptr);
		fDirectory = directory;
		fFile = fDirectory + "/strings.h";
		// An empty file is enough: the open dialog accepts only an existing one, and the replacing
		// test needs a name that is taken.
		FILE* file = fopen(fFile.c_str(), "w");
		ASSERT_NE(file, nullptr);
		fclose(file);
	}

	void TearDown() override
	{
		// The panel goes first, while its target and its display still exist. Qt then handles what
		// is left in its queue before the display is withdrawn and deleted.
		delete fPanel;
		fRecorder->Stop();
		QCoreApplication::processEvents();
		BPrivate::Display::SetCurrent(NULL);
		delete fDisplay;
		// This unlink simply fails if no such file was made. Both must come before rmdir, which
		// removes only an empty directory.
		unlink((fDirectory + "/saved.lang").c_str());
		unlink(fFile.c_str());
		rmdir(fDirectory.c_str());
	}

	// Call it once per test: a second call would overwrite fPanel, and TearDown deletes just the
	// last one.
	BFilePanel* MakePanel(file_panel_mode mode)
	{
		fPanel = new BFilePanel(mode, &fTarget, NULL, 0, false);
		fPanel->SetPanelDirectory(fDirectory.c_str());
		return fPanel;
	}

	void ShowTitled(const char* title)
	{
		// The window belongs to a looper, so its title is changed under its lock, and before Show,
		// so that the dialog comes up under the name the test looks for.
		BWindow* window = fPanel->Window();
		ASSERT_TRUE(window->Lock());
		window->SetTitle(title);
		window->Unlock();
		fPanel->Show();
	}

	// Waits until `target` has handled everything sent to it before, while this thread
	// goes on handling Qt's events: the panel's window may need the main thread meanwhile.
	static bool Sync(const BMessenger& target)
	{
		// The blocking send runs on a thread of its own, with five seconds each for delivery and
		// reply. Any reply will do, as messages are handled in order.
		std::future<bool> handled = std::async(std::launch::async, [target] {
			BMessage ping('pING');
			BMessage reply;
			return target.SendMessage(&ping, &reply, 5000000, 5000000) == B_OK;
		});
		// get() is reached only once the future is ready. If ProcessUntil returns false it is
		// skipped, but the future's destructor still waits for the thread, which the two timeouts
		// bound.
		return ProcessUntil([&] {
				   return handled.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
			   }) &&
			   handled.get();
	}

	bool WaitForMessage(uint32 what, BMessage* message)
	{
		// Index 0 and no waiting: the recorder is merely asked, so Qt's events get their turn
		// between attempts.
		return ProcessUntil([&] { return fRecorder->WaitFor(what, message, 0, 0); });
	}

	BPrivate::QtDisplay* fDisplay = NULL;
	MessageRecorder* fRecorder = NULL;
	BMessenger fTarget;
	BFilePanel* fPanel = NULL;
	std::string fDirectory;
	std::string fFile;
};

} // namespace

TEST_F(FilePanelQtTest, OpenDialogShowsThePanelsTitleAndPostsWhatWasTyped)
{
	MakePanel(B_OPEN_PANEL);
	ShowTitled("Select C Header File");
	QFileDialog* dialog = NULL;
	// The condition also assigns, so dialog holds the match when the wait ends.
	ASSERT_TRUE(
		ProcessUntil([&] { return (dialog = DialogTitled("Select C Header File")) != NULL; }));
	EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
	EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
	EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
	EXPECT_EQ(dialog->windowModality(), Qt::NonModal);

	TypeAndEnter(dialog, fFile);
	BMessage reply;
	ASSERT_TRUE(WaitForMessage(B_REFS_RECEIVED, &reply));
	entry_ref ref;
	ASSERT_EQ(reply.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(PathOf(ref), fFile);
	EXPECT_TRUE(ProcessUntil([] { return VisibleDialogs().empty(); }));
	EXPECT_TRUE(ProcessUntil([&] { return !fPanel->IsShowing(); }));
}

TEST_F(FilePanelQtTest, SaveDialogPostsTheDirectoryAndTheName)
{
	MakePanel(B_SAVE_PANEL);
	ShowTitled("Select Resource File");
	QFileDialog* dialog = NULL;
	ASSERT_TRUE(
		ProcessUntil([&] { return (dialog = DialogTitled("Select Resource File")) != NULL; }));
	EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);

	// No such file exists, so no question about replacing interrupts. The full path comes back
	// split into the directory and "saved.lang".
	TypeAndEnter(dialog, fDirectory + "/saved.lang");
	BMessage reply;
	ASSERT_TRUE(WaitForMessage(B_SAVE_REQUESTED, &reply));
	entry_ref directory;
	ASSERT_EQ(reply.FindRef("directory", &directory), B_OK);
	EXPECT_EQ(PathOf(directory), fDirectory);
	EXPECT_STREQ(reply.GetString("name", ""), "saved.lang");
}

// A name that replaces a file: Qt's dialog asks first, unless the panel says there is nothing
// to ask (its answer adds to the file), also when the one dialog is shown again for that.
TEST_F(FilePanelQtTest, SaveOntoAFileAsksOnlyWhenThePanelConfirmsReplacing)
{
	MakePanel(B_SAVE_PANEL);
	EXPECT_TRUE(fPanel->ConfirmsReplace());
	ShowTitled("Select Resource File");
	QFileDialog* dialog = NULL;
	ASSERT_TRUE(
		ProcessUntil([&] { return (dialog = DialogTitled("Select Resource File")) != NULL; }));
	EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

	fPanel->SetConfirmsReplace(false);
	EXPECT_FALSE(fPanel->ConfirmsReplace());
	ShowTitled("Select Application");
	// The new title shows that the second Show has arrived, and the equal pointer that it reused
	// the dialog.
	ASSERT_TRUE(ProcessUntil([&] { return DialogTitled("Select Application") == dialog; }));
	EXPECT_TRUE(
		ProcessUntil([&] { return dialog->testOption(QFileDialog::DontConfirmOverwrite); }));

	// strings.h exists, so a dialog that still confirmed would ask now and hold back the reply.
	TypeAndEnter(dialog, fFile);
	BMessage reply;
	ASSERT_TRUE(WaitForMessage(B_SAVE_REQUESTED, &reply)) << "no question came between";
	EXPECT_STREQ(reply.GetString("name", ""), "strings.h");
}

TEST_F(FilePanelQtTest, ShowingAgainRetitlesTheOneDialog)
{
	MakePanel(B_OPEN_PANEL);
	ShowTitled("Select Resource File or Application");
	ASSERT_TRUE(ProcessUntil([] { return DialogTitled("Select Resource File or Application"); }));
	ShowTitled("Select Latest File");
	ASSERT_TRUE(ProcessUntil([] { return DialogTitled("Select Latest File"); }));
	EXPECT_EQ(VisibleDialogs().size(), 1u);
}

TEST_F(FilePanelQtTest, HidingOrCancellingClosesTheDialogWithCancel)
{
	MakePanel(B_OPEN_PANEL);
	ShowTitled("Select Message File");
	QFileDialog* dialog = NULL;
	ASSERT_TRUE(
		ProcessUntil([&] { return (dialog = DialogTitled("Select Message File")) != NULL; }));
	fPanel->Hide();
	EXPECT_TRUE(ProcessUntil([] { return VisibleDialogs().empty(); }));
	BMessage cancel;
	EXPECT_TRUE(WaitForMessage(B_CANCEL, &cancel));

	ShowTitled("Select Message File");
	ASSERT_TRUE(
		ProcessUntil([&] { return (dialog = DialogTitled("Select Message File")) != NULL; }));
	dialog->reject();
	// One cancel comes from Hide above, the second from reject().
	EXPECT_TRUE(ProcessUntil([&] { return fRecorder->Count(B_CANCEL) == 2; }));
	EXPECT_TRUE(ProcessUntil([&] { return !fPanel->IsShowing(); }));
	// The panel's window has passed on all the dialog said, and the recorder has it.
	ASSERT_TRUE(Sync(BMessenger(fPanel->Window())));
	// Counting again after both queues are drained catches a late third cancel, which the wait for
	// exactly 2 could have missed.
	ASSERT_TRUE(fRecorder->Sync());
	EXPECT_EQ(fRecorder->Count(B_CANCEL), 2);
	EXPECT_EQ(fRecorder->Count(B_REFS_RECEIVED), 0);
}
