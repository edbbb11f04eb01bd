#ifndef _QT_DISPLAY_H
#define _QT_DISPLAY_H

// The display on a real screen, through Qt: one Qt window per kit window, the clipboard,
// the screen's frame, a beep, and Qt's file dialog for the file panels. Qt's event loop
// runs on the main thread (RunEventLoop); the loopers of the kit run on threads of their
// own, so every request a looper makes is posted to the main thread, and the few that
// need an answer (the clipboard) wait for it there, never the other way round. Frames
// reach the screen through one latest-frame slot per window, blitted as soon as the main
// thread is told about them.
//
// Shutting down keeps Qt alive as long as any looper may still use it:
//   1. the event loop returns (QuitEventLoop, called once the application's loop has
//      ended; its windows quit on the application's thread while the main thread was
//      still handling events, so a looper inside a blocking call could finish it);
//   2. Close marks the display closed, so that blocking calls fail at once, quits and
//      joins any loopers it is given on a helper thread while the main thread keeps
//      handling events, and
//   3. deletes the Qt windows;
//   4. the destructor deletes the Qt application object, when this display made it.

#include <Display.h>

#include <QImage>
#include <qwindowdefs.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class QFileDialog;
class QObject;
class QWindow;

namespace BPrivate {

class FrameSlot;
class NativeWindowWatch;
class PendingCall;
class QtDisplayWindow;

class QtDisplay : public Display {
public:
	// Makes the Qt application object (a QApplication) unless one exists; call it on the
	// main thread before any thread touches a font. With no screen to put windows on it
	// says so in one line on standard error and ends the program.
	QtDisplay();
	~QtDisplay() override;

	// Whether the environment names a screen (DISPLAY, WAYLAND_DISPLAY) or asks for the
	// offscreen platform; if not, `why` says what is missing.
	static bool ScreenAvailable(BString* why);

	void CreateWindow(int32 token, const BMessenger& window,
					  const DisplayWindowAttributes& attributes) override;
	void DestroyWindow(int32 token) override;
	void ShowWindow(int32 token) override;
	void HideWindow(int32 token) override;
	void SetWindowTitle(int32 token, const char* title) override;
	void SetWindowFrame(int32 token, BRect frame) override;
	void SetWindowAttributes(int32 token, uint32 look, uint32 feel, uint32 flags) override;
	void ActivateWindow(int32 token) override;
	void ActivateLaunchedWindow(int32 token, const BString& startupId,
								const BString& activationToken) override;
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

	// Steps 2 and 3 of the shutdown, on the main thread: `stopLoopers` runs on a helper
	// thread while this one handles events; then the Qt windows are deleted. Calls made
	// after it do nothing (blocking ones fail).
	void Close(const std::function<void()>& stopLoopers);
	bool IsClosed() const;

	// For tests, on the main thread: the Qt window of a kit window, or NULL.
	QWindow* WindowFor(int32 token) const;
	uint64 CountBlits(int32 token) const;
	// For tests, on any thread: the blocking calls now waiting for the main thread.
	size_t CountPendingCalls() const;

	// Called by the Qt windows (main thread): posts to the kit window with that token if
	// it still exists, and frees the message.
	void PostToWindow(int32 token, BMessage* message);

	// On the main thread: the window on the screen of a kit window went away without the
	// kit asking (on X, another client destroyed it). What is left of it is dropped and
	// the kit window is asked as its close box would ask it (B_QUIT_REQUESTED with
	// kWindowGoneField); ShowWindow makes a new one. On X the display learns of it by
	// itself; tests call it to do what another client would.
	void NativeWindowGone(int32 token);

private:
	struct Record {
		BMessenger messenger;
		std::shared_ptr<FrameSlot> slot;
	};

	bool OnMainThread() const;
	// Runs `call` on the main thread, after every request posted before it; dropped when
	// the display is closed.
	void Post(std::function<void()> call);
	// Runs `call` on the main thread and waits for its answer; nothing once closed, and
	// a wait in progress ends with nothing when the display closes.
	template <typename Result>
	std::optional<Result> Call(std::function<Result()> call);

	void BlitPending(int32 token);
	QtDisplayWindow* Find(int32 token) const;
	void UpdateScreenFrame();
	friend class NativeWindowWatch;
	// The window on the screen with this native id went away: a kit window's, or a file
	// dialog's, which is then cancelled as its close box would cancel it.
	void NativeWindowDestroyed(WId id);

	std::unique_ptr<QObject> fContext; // lives on the main thread; posted calls run on it
	// On X only: hears of windows that other clients destroy.
	std::unique_ptr<NativeWindowWatch> fWatch;
	bool fOwnsApplication = false;
	std::atomic<bool> fClosed{false};
	std::atomic<bool> fQuitRequested{false};
	std::atomic<bool> fInEventLoop{false};

	// Guards the records, the screen frame and the posting of calls (so that none is
	// posted once the display is closed). A leaf lock: nothing is waited for under it.
	mutable std::mutex fLock;
	std::map<int32, Record> fRecords;
	BRect fScreenFrame;
	std::set<std::shared_ptr<PendingCall>> fPendingCalls; // failed by Close

	// Main thread only.
	std::map<int32, QtDisplayWindow*> fWindows;
	std::map<int32, QFileDialog*> fFileDialogs; // by panel, while up
};

} // namespace BPrivate

#endif // _QT_DISPLAY_H
