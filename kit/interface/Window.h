#ifndef _WINDOW_H
#define _WINDOW_H

// A window: a looper whose thread handles the window's input and draws its views. The
// thread starts at the first Show; a window that is never shown stays hidden and has no
// thread. Quit ends the thread and deletes the window with all its views.
//
// Input arrives as messages (from the display, or posted by anyone): mouse messages go
// to the view under the point, and to the same view until the buttons are released;
// keys go first to the shortcuts (Command, which Ctrl gives, plus a key), Enter then to
// the default button, everything else to the focus view. While a window with the
// modal-app feel is shown, the application's other windows take no input.
//
// When its queue is idle, the window draws what was invalidated into its frame and hands
// the frame to the display.

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BButton;
class BMenuBar;
class BMessage;
class BView;

namespace BPrivate {
class DrawingContext;
class WindowPrivate;
} // namespace BPrivate

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
			uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
			uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// Hooks.
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);
	virtual void WindowActivated(bool active);
	virtual void Zoom(BPoint origin, float width, float height);
	virtual void Minimize(bool minimize);
	virtual void MenusBeginning();
	virtual void MenusEnded();

	// Showing nests: each Hide needs a Show to undo it.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	void Activate(bool active = true);
	bool IsActive() const;

	void SetTitle(const char* title);
	const char* Title() const;

	// The frame is the content area in screen coordinates; Bounds() is the same size
	// with its left top at (0, 0).
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh);
	BRect Frame() const;
	BRect Bounds() const;
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight);

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	// Views.
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const; // the deepest shown view at a window point
	BView* CurrentFocus() const;
	BView* LastMouseMovedView() const;

	// Enter invokes the default button; at most one button is the default.
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;

	// Command+key sends the message (a copy for each press) to the target, or to the
	// window without one. `modifiers` are the keys besides Command (B_SHIFT_KEY,
	// B_OPTION_KEY, B_CONTROL_KEY); letters match in either case. The window owns the
	// message.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);
	bool HasShortcut(uint32 key, uint32 modifiers);

	// The menu bar whose items' shortcuts the window looks at first.
	void SetKeyMenuBar(BMenuBar* bar);
	BMenuBar* KeyMenuBar() const;

	void SetWorkspaces(uint32 workspaces);
	uint32 Workspaces() const;

	status_t SetType(window_type type);
	window_type Type() const;
	status_t SetLook(window_look look);
	window_look Look() const;
	status_t SetFeel(window_feel feel);
	window_feel Feel() const;
	status_t SetFlags(uint32 flags);
	uint32 Flags() const;
	bool IsModal() const;
	bool IsFloating() const;

	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const;

	// Drawing. UpdateIfNeeded draws what is invalid now, from the window's thread.
	void UpdateIfNeeded();
	bool NeedsUpdate() const;
	void DisableUpdates();
	void EnableUpdates();
	void Flush() const;
	void Sync() const;

protected:
	virtual void MessageQueueIdle();

private:
	friend class BView;
	friend class BPrivate::DrawingContext;
	friend class BPrivate::WindowPrivate;

	BWindow(const BWindow&);
	BWindow& operator=(const BWindow&);

	void _Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
			   uint32 workspace);
	void _HandleMouse(BMessage* message);
	void _HandleKeyDown(BMessage* message);
	bool _HandleShortcut(BMessage* message);
	void _HandleResized(BMessage* message);
	void _HandleActivated(BMessage* message);
	void _DisplayWindowGone();
	void _HandlePulse();
	void _SetFocus(BView* view);
	void _KeyboardNavigation(bool backward);
	void _ForgetView(BView* view); // a view leaves: no pointer of the window keeps it
	void _Invalidate(BRect windowRect);
	void _DrawDirty();
	void _DrawView(BView* view);
	void _Shown();
	bool _InputBlocked(BMessage* message);
	void _SetFrame(BRect frame, bool fromDisplay);
	void _StartPulse();

	BRect fFrame;
	char* fTitle;
	window_look fLook;
	window_feel fFeel;
	uint32 fFlags;
	uint32 fWorkspaces;
	int32 fShowLevel;
	bool fActive;
	BView* fTopView;
	BView* fFocus;
	BButton* fDefaultButton;
	BMenuBar* fKeyMenuBar;
	bigtime_t fPulseRate;
	float fMinWidth;
	float fMaxWidth;
	float fMinHeight;
	float fMaxHeight;
	BPrivate::WindowPrivate* fPrivate;
};

#endif // _WINDOW_H
