#ifndef _DISPLAY_H
#define _DISPLAY_H

// The seam between the kit's windows and a screen. A window registers with a token and a
// messenger to itself; the display turns what happens on the screen (mouse, keys, resize,
// close box, activation) into messages posted to that messenger, and shows the frames the
// window hands it.
//
// The one rule that keeps the kit free of deadlocks: a display never takes a looper's
// lock and never waits for a looper. It only posts. A looper may therefore call into the
// display at any time, even with a blocking call (the clipboard, the screen's frame).
//
// Only the kit includes this header; programs never see it.

#include <MainThreadLoop.h>
#include <Messenger.h>
#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

#include <QImage>

#include <vector>

namespace BPrivate {

// What a display needs to know of a window; look, feel and flags take the values of
// window_look, window_feel and the window flags (Window.h).
struct DisplayWindowAttributes {
	BString title;
	BRect frame; // content area, in screen coordinates, both edges included
	uint32 look = 0;
	uint32 feel = 0;
	uint32 flags = 0;
};

// A kind of file a dialog offers to show: its label, its name patterns separated by
// spaces ("*.rsrc *.r"), and whether programs show too whatever their names.
struct FileNameFilter {
	BString label;
	BString patterns;
	bool executables = false;
};

// B_QUIT_REQUESTED with this field true: the screen's window of a kit window went away
// without the kit asking, as when another program destroys it. The kit window takes it as
// its close box; one that stays, and is shown, asks for a new one with ShowWindow.
const char* const kWindowGoneField = "be:window_gone";

// A request to run a file dialog for a panel; the answer is posted to `target` as
// B_REFS_RECEIVED ("refs") or B_SAVE_REQUESTED ("directory", "name"), or B_CANCEL when
// the user cancels or closes the dialog. A dialog gives one answer and goes. A request
// for a panel whose dialog is still up re-titles that dialog and brings it to the front.
struct FilePanelRequest {
	int32 panel = -1;   // the panel's number, unique while it exists; -1 for none
	bool modal = false; // the dialog blocks input to the application's other windows
	bool save = false;
	bool allowMultiple = false;
	bool directoriesOnly = false;
	bool confirmReplace = true; // a save dialog asks before a name picked replaces a file
	BString title;
	BString buttonLabel;
	BString startDirectory;
	BString saveName;
	std::vector<FileNameFilter> nameFilters; // the first is chosen; none: every file
	BMessenger target;
	BMessage* replyTemplate = NULL; // borrowed; copied before the call returns
};

// A display is also the loop that BApplication::Run hands the main thread to when the
// display needs it: installing a display installs its loop.
class Display : public MainThreadLoop {
public:
	virtual ~Display();

	// The display that windows use; NULL until one is installed.
	static Display* Current();
	static void SetCurrent(Display* display);

	// The display of a program with windows: installs a QtDisplay unless a display is
	// installed already (a test's), and returns the current one. Call it on the main
	// thread before anything touches a font; the QtDisplay makes Qt's application object
	// there, or ends the program with one line when there is no screen.
	static Display* InstallDefault();
	// Deletes the display InstallDefault made, and with it Qt's application object, once
	// every looper has ended. A display installed by someone else stays.
	static void RemoveDefault();

	// Windows. `token` is the window's own, unique while it exists; calls for an unknown
	// token are ignored.
	virtual void CreateWindow(int32 token, const BMessenger& window,
							  const DisplayWindowAttributes& attributes) = 0;
	virtual void DestroyWindow(int32 token) = 0;
	virtual void ShowWindow(int32 token) = 0;
	virtual void HideWindow(int32 token) = 0;
	virtual void SetWindowTitle(int32 token, const char* title) = 0;
	virtual void SetWindowFrame(int32 token, BRect frame) = 0;
	virtual void SetWindowAttributes(int32 token, uint32 look, uint32 feel, uint32 flags) = 0;
	virtual void ActivateWindow(int32 token) = 0;
	// Brings the window forward and activates it because a later start of the program
	// asked, with the token the desktop gave that start: a startup-notification ID on X11,
	// an activation token on Wayland (empty when it had none). By default as
	// ActivateWindow.
	virtual void ActivateLaunchedWindow(int32 token, const BString& startupId,
										const BString& activationToken);

	// Hands over the window's finished frame; `dirty` is the part that changed, in window
	// coordinates. The display keeps only the latest frame of each window.
	virtual void Present(int32 token, const QImage& frame, BRect dirty) = 0;

	// The last frame presented for a window, saved as a PNG file.
	virtual status_t SaveFrame(int32 token, const char* path) = 0;

	virtual BRect ScreenFrame() = 0;
	virtual status_t SetClipboardText(const char* text, size_t length) = 0;
	virtual status_t GetClipboardText(BString* text) = 0;
	virtual void Beep() = 0;

	virtual void RunFilePanel(const FilePanelRequest& request) = 0;
	// Takes a panel's dialog away without an answer.
	virtual void CloseFilePanel(int32 panel);

	// The event loop. A display that needs the main thread runs its loop there, and the
	// application's message loop moves to a thread of its own.
	bool NeedsMainThread() const override = 0;
	void RunEventLoop() override = 0;
	void QuitEventLoop() override = 0; // from any thread
};

} // namespace BPrivate

#endif // _DISPLAY_H
