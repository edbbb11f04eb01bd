#ifndef _TEST_DISPLAY_H
#define _TEST_DISPLAY_H

// A display without a screen, for tests. It opens no Qt window: it records which windows
// exist and were shown with which titles, keeps each window's last frame, reports a fixed
// 1024 x 768 screen and holds the clipboard in memory. A test waits for a window to appear
// (by title, with a bound) and drives it by posting the same input messages a screen
// would, built by the same functions the Qt display uses. File dialogs are records too:
// a test waits for one by its title and answers it with the messages a Qt dialog sends.
//
// Like every display it never waits for a looper: waiting is done by the test's thread,
// on the display's own lock, which no looper holds while it waits for anything.

#include <Display.h>
#include <Message.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace BPrivate {

class TestDisplay : public Display {
public:
	TestDisplay();
	~TestDisplay() override;

	void CreateWindow(int32 token, const BMessenger& window,
					  const DisplayWindowAttributes& attributes) override;
	void DestroyWindow(int32 token) override;
	void ShowWindow(int32 token) override;
	void HideWindow(int32 token) override;
	void SetWindowTitle(int32 token, const char* title) override;
	void SetWindowFrame(int32 token, BRect frame) override;
	void SetWindowAttributes(int32 token, uint32 look, uint32 feel, uint32 flags) override;
	void ActivateWindow(int32 token) override;
	void Present(int32 token, const QImage& frame, BRect dirty) override;
	status_t SaveFrame(int32 token, const char* path) override;
	BRect ScreenFrame() override;
	status_t SetClipboardText(const char* text, size_t length) override;
	status_t GetClipboardText(BString* text) override;
	void Beep() override;
	void RunFilePanel(const FilePanelRequest& request) override;
	void CloseFilePanel(int32 panel) override;
	bool NeedsMainThread() const override;
	void RunEventLoop() override;
	void QuitEventLoop() override;

	// Waiting, at most `timeout` microseconds each. A window "appears" when it is shown
	// with that title; the token of the first such window, or -1.
	int32 WaitForWindow(const char* title, bigtime_t timeout);
	// The same for a window whose title begins with `prefix`.
	int32 WaitForWindowTitleStarting(const char* prefix, bigtime_t timeout);
	// Until the window has presented more than `count` frames in all; false on timeout.
	bool WaitForFrames(int32 token, uint64 count, bigtime_t timeout);
	// Until the window is gone (destroyed) or hidden.
	bool WaitForWindowGone(int32 token, bigtime_t timeout);

	// What was recorded.
	struct WindowInfo {
		int32 token = -1;
		BMessenger messenger;
		DisplayWindowAttributes attributes;
		bool shown = false;
		bool active = false;
		uint64 frames = 0;
		QImage frame;
	};
	bool GetWindow(int32 token, WindowInfo* info) const;
	std::vector<int32> Windows() const;       // existing windows, in the order made
	std::vector<BString> ShownTitles() const; // the title of every Show, in order
	QImage LastFrame(int32 token) const;
	int32 CountBeeps() const;
	int32 CountFilePanels() const; // how many times a file dialog was asked for

	// File dialogs. A panel's dialog stays up until the test answers it as a user would,
	// or the panel takes it away; a second request while it is up re-titles it.
	struct FilePanelInfo {
		FilePanelRequest request; // the latest, without its reply template
		bool shown = false;
		int32 showings = 0; // requests made for the panel
	};
	// The number of the first panel whose dialog is up with that title, or -1.
	int32 WaitForFilePanel(const char* title, bigtime_t timeout);
	// Until the panel's dialog is no longer up.
	bool WaitForFilePanelGone(int32 panel, bigtime_t timeout);
	bool GetFilePanel(int32 panel, FilePanelInfo* info) const;
	// The user picks files in an open dialog, a directory and a name in a save dialog,
	// or cancels; the dialog goes. B_BAD_VALUE if the dialog is not up or the pick names
	// nothing that exists.
	status_t ChooseFiles(int32 panel, const std::vector<BString>& paths);
	status_t ChooseSaveTarget(int32 panel, const char* directory, const char* name);
	status_t CancelFilePanel(int32 panel);

	// Input, posted to the window as a screen would post it.
	status_t Post(int32 token, BMessage* message);
	status_t Click(int32 token, BPoint where, int32 buttons = 1, int32 modifiers = 0,
				   int32 clicks = 1);
	status_t MoveMouse(int32 token, BPoint where, int32 buttons = 0, int32 modifiers = 0);
	// One B_KEY_DOWN and B_KEY_UP per character of the UTF-8 text.
	status_t TypeText(int32 token, const char* text, int32 modifiers = 0);
	// A key that types `byte` (B_ENTER, B_TAB, 's' with B_COMMAND_KEY, ...).
	status_t PressKey(int32 token, char byte, int32 modifiers = 0, int32 key = 0);
	// The close box: posts B_QUIT_REQUESTED; the window decides.
	status_t CloseBox(int32 token);
	// Another program destroyed the window on the screen: it is no longer shown, and the
	// window is told as a screen tells it (B_QUIT_REQUESTED with kWindowGoneField).
	status_t WindowGone(int32 token);
	// The user dropped files on the window at `where` (window coordinates): posts what a
	// screen posts, B_SIMPLE_DATA with "refs". B_BAD_VALUE when no path names an entry.
	status_t DropFiles(int32 token, const std::vector<BString>& paths, BPoint where);
	// The user resized the window: records the new size and posts B_WINDOW_RESIZED.
	status_t Resize(int32 token, float width, float height);

	static constexpr float kScreenWidth = 1024;
	static constexpr float kScreenHeight = 768;

private:
	bool WaitFor(std::unique_lock<std::mutex>& lock, bigtime_t timeout,
				 const std::function<bool()>& condition);
	status_t PostKey(int32 token, const char* bytes, int32 key, int32 modifiers);
	status_t AnswerFilePanel(int32 panel, BMessage* answer); // takes the answer

	mutable std::mutex fLock;
	std::condition_variable fChanged;
	std::map<int32, WindowInfo> fWindows;
	std::vector<int32> fOrder;
	std::vector<BString> fShownTitles;
	BString fClipboard;
	int32 fBeeps = 0;
	int32 fFilePanels = 0;
	std::map<int32, FilePanelInfo> fPanels;
	std::map<int32, std::unique_ptr<BMessage>> fReplyTemplates;
	std::vector<int32> fPanelOrder;
};

} // namespace BPrivate

#endif // _TEST_DISPLAY_H
