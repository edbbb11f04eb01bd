#ifndef APP_TEST_SUPPORT_H
#define APP_TEST_SUPPORT_H

// The application object running on a thread of its own with the test display as its
// screen, as the program runs it, and the means to drive it as any sender may: commands
// and panel replies posted to it, file dialogs answered as a user answers them, error
// boxes answered from the test thread, the entries read under the window's lock and the
// application's own state read under its lock.

#include <Commands.h>
#include <EditorWindow.h>
#include <app.h>

#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Window.h>

#include <TestDisplay.h>
#include <WindowPrivate.h>

#include "EditorTestSupport.h"
#include "TestFiles.h"
#include "WindowsGone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// A message's flattened bytes, and those of a language of these entries, as a resource
// holds them.
inline std::string
Flattened(const BMessage& message)
{
	std::string data((size_t)message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(&data[0], (ssize_t)data.size()), B_OK);
	return data;
}

inline std::string
LanguageData(const Entries& entries)
{
	BMessage message;
	for (const auto& entry : entries)
		message.AddString(entry.first.c_str(), entry.second.c_str());
	return Flattened(message);
}

class AppTest : public ::testing::Test {
protected:
	static constexpr bigtime_t kTimeout = 5000000;

	// Each test has a state folder of its own, where the editor keeps its copies of
	// unsaved tables.
	void SetUp() override
	{
		BPrivate::Display::SetCurrent(&fDisplay);
		fState = fStateFolder.Path();
		setenv("XDG_STATE_HOME", fState.c_str(), 1);
	}

	void TearDown() override
	{
		if (fApp != NULL && !fEnded)
			Quit();
		if (fEnded)
			delete fApp;
		fApp = NULL;
		EXPECT_TRUE(QuitEveryWindow()) << "a window did not end";
		BPrivate::Display::SetCurrent(NULL);
	}

	// Makes the application, posts `early` to it (as files passed at launch are posted
	// before the loop runs), runs it on a thread that first calls `onLoopThread`, and waits
	// until the editor window is shown.
	void Start(const std::vector<BMessage>& early = {}, std::function<void()> onLoopThread = NULL)
	{
		fApp = new app();
		for (const BMessage& message : early) {
			BMessage copy(message);
			fApp->PostMessage(&copy);
		}
		std::promise<void> ended;
		fRunEnded = ended.get_future();
		fThread = std::thread([this, onLoopThread, promise = std::move(ended)]() mutable {
			if (onLoopThread)
				onLoopThread();
			fApp->Run();
			promise.set_value();
		});
		// Files passed at launch put their name into the title after the program's.
		fEditorToken = fDisplay.WaitForWindowTitleStarting(EDITOR_WINDOW_TITLE, kTimeout);
		ASSERT_GE(fEditorToken, 0) << "the window is shown when the application is ready";
		fEditor = fApp->editorWindow;
	}

	// Waits, with a bound, until Run has returned.
	bool WaitForEnd()
	{
		if (fRunEnded.wait_for(std::chrono::microseconds(kTimeout)) != std::future_status::ready)
			return false;
		fThread.join();
		fEnded = true;
		return true;
	}

	void Quit()
	{
		BMessenger(fApp).SendMessage(B_QUIT_REQUESTED);
		if (!WaitForEnd()) {
			// The loop hangs: leave it rather than hang the test run too.
			ADD_FAILURE() << "the application did not quit";
			fThread.detach();
			fApp = NULL;
		}
	}

	// Waits until the application has handled everything posted to it before.
	bool SyncApp()
	{
		BMessage ping('pING');
		BMessage reply;
		return BMessenger(fApp).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK;
	}

	// Waits until a panel has passed its answers on, and the application has handled them.
	bool SyncPanel(BFilePanel* panel)
	{
		BMessage ping('pING');
		BMessage reply;
		BWindow* window = panel->Window();
		if (window == NULL ||
			BMessenger(window).SendMessage(&ping, &reply, kTimeout, kTimeout) != B_OK)
			return false;
		return SyncApp();
	}

	status_t Post(const BMessage& message)
	{
		BMessage copy(message);
		return BMessenger(fApp).SendMessage(&copy);
	}

	status_t Post(uint32 command) { return Post(BMessage(command)); }

	// Reads the application's own state under its lock.
	template <typename Function>
	void WithAppLocked(Function function)
	{
		ASSERT_TRUE(fApp->Lock());
		function();
		fApp->Unlock();
	}

	void WithEditorLocked(const std::function<void()>& function)
	{
		ASSERT_TRUE(fEditor->Lock());
		function();
		fEditor->Unlock();
	}

	int8 SaveState()
	{
		int8 state = -1;
		WithAppLocked([&] { state = fApp->saveState; });
		return state;
	}

	int8 OpenType()
	{
		int8 type = -1;
		WithAppLocked([&] { type = fApp->openType; });
		return type;
	}

	// The node the current file was remembered with, or 0 when none is; and whether this
	// process holds that file open for writing anywhere (it never should between
	// commands).
	ino_t CurrentFileNode(bool* heldForWriting = NULL)
	{
		ino_t node = 0;
		WithAppLocked([&] {
			if (fApp->currentFile.InitCheck() == B_OK)
				node = fApp->currentFile.Node();
		});
		if (heldForWriting != NULL)
			*heldForWriting = node != 0 && HeldForWriting(node);
		return node;
	}

	// Whether any descriptor of this process is open for writing on the node.
	static bool HeldForWriting(ino_t node)
	{
		bool held = false;
		if (DIR* fds = opendir("/proc/self/fd")) {
			while (dirent* entry = readdir(fds)) {
				if (entry->d_name[0] == '.')
					continue;
				int fd = atoi(entry->d_name);
				struct stat st;
				if (fstat(fd, &st) != 0 || st.st_ino != node)
					continue;
				int flags = fcntl(fd, F_GETFL);
				if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
					held = true;
			}
			closedir(fds);
		}
		return held;
	}

	static ino_t NodeOf(const std::string& path)
	{
		struct stat st;
		return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
	}

	// The title of a panel's window, read under its lock.
	static std::string PanelTitle(BFilePanel* panel)
	{
		std::string title;
		BWindow* window = panel->Window();
		if (window != NULL && window->Lock()) {
			title = window->Title();
			window->Unlock();
		}
		return title;
	}

	Entries Current() { return EntriesOf(fEditor); }

	void Fill(const Entries& entries)
	{
		ASSERT_TRUE(fEditor->Lock());
		fEditor->MakeEmpty();
		for (const auto& entry : entries)
			fEditor->AddToList(entry.first.c_str(), entry.second.c_str());
		fEditor->Unlock();
	}

	static BMessage Refs(const std::vector<std::string>& paths)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : paths) {
			entry_ref ref;
			EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
			refs.AddRef("refs", &ref);
		}
		return refs;
	}

	static BMessage SaveReply(const std::string& directory, const char* name)
	{
		BMessage reply(B_SAVE_REQUESTED);
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(directory.c_str(), &ref), B_OK) << directory;
		reply.AddRef("directory", &ref);
		if (name != NULL)
			reply.AddString("name", name);
		return reply;
	}

	// Writes a message file holding the entries, as the editor writes one.
	static void WriteLanguage(const std::string& path, const Entries& entries)
	{
		BMessage message;
		for (const auto& entry : entries)
			message.AddString(entry.first.c_str(), entry.second.c_str());
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(message.Flatten(&file), B_OK);
	}

	// The error box the application shows; answers it with its OK button (Enter) and
	// returns its title and text, or empty strings when none came.
	std::pair<std::string, std::string> AnswerErrorBox(const char* title)
	{
		int32 token = fDisplay.WaitForWindow(title, kTimeout);
		if (token < 0)
			return {};
		std::string text, shownTitle;
		BPrivate::TestDisplay::WindowInfo info;
		if (fDisplay.GetWindow(token, &info)) {
			BLooper* looper = NULL;
			info.messenger.Target(&looper);
			BWindow* box = dynamic_cast<BWindow*>(looper);
			if (box != NULL && box->Lock()) {
				shownTitle = box->Title();
				if (BTextView* view = dynamic_cast<BTextView*>(box->FindView("textTV")))
					text = view->Text();
				box->Unlock();
			}
		}
		fDisplay.PressKey(token, B_ENTER);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
		return {shownTitle, text};
	}

	BPrivate::TestDisplay fDisplay;
	app* fApp = NULL;
	EditorWindow* fEditor = NULL;
	int32 fEditorToken = -1;
	std::thread fThread;
	std::future<void> fRunEnded;
	bool fEnded = false;
	TemporaryFolder fFolder;
	TemporaryFolder fStateFolder;
	std::string fState;
};

#endif // APP_TEST_SUPPORT_H
