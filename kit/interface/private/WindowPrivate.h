#ifndef _WINDOW_PRIVATE_H
#define _WINDOW_PRIVATE_H

// What a window keeps behind its public face: its frame buffer, what must be drawn again,
// the painter its views draw with, and the state of its input (focus aside). Private to the
// kit; the kit's tests use it to find a window's token.

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

#include "DirtyRegion.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class BHandler;
class BMessage;
class BView;
class BWindow;

namespace BPrivate {

struct FontEngine;
class ViewState;
class WindowPrivate;

// The painter, set up for one view at a time: its origin in the window and its clip.
// During an update the clip is the part being drawn; a view that draws at another time
// draws straight into the frame, which reaches the screen when the window is next idle.
class DrawingContext {
public:
	explicit DrawingContext(WindowPrivate* window) : fWindow(window) {}

	// Sets the painter up for the view; false when nothing of it can be drawn.
	bool SetUp(BView* view);
	void Reset();

	QPainter& Painter() { return fPainter; }
	BView* View() const { return fView; }
	QPointF Origin() const { return fOrigin; }
	const QRect& Clip() const { return fClip; }

	// Rectangles and points of the view in window pixels: a rectangle covers the pixels
	// from its left top to its right bottom, both included.
	QRect PixelRect(BRect rect) const;
	QPointF Point(BPoint point) const;

	// Prepares the painter to paint with the view's colours in its drawing mode: the
	// brush for a pattern, or false when the mode makes the pattern leave everything
	// as it is (the low colour in B_OP_OVER, for instance).
	bool PrepareBrush(const ViewState& state, const ::pattern& p, QBrush* brush);
	bool PrepareTextPen(const ViewState& state);
	void SetFont(const FontEngine* engine);

private:
	WindowPrivate* fWindow;
	QPainter fPainter;
	BView* fView = NULL;
	QPointF fOrigin;
	QRect fClip;
	const FontEngine* fFont = NULL;
};

struct Shortcut {
	uint32 key = 0;
	uint32 modifiers = 0;
	BMessage* message = NULL;
	BHandler* target = NULL;
	bool toFocus = false; // sent to whatever view has the focus at the time
};

class WindowPrivate {
public:
	explicit WindowPrivate(BWindow* owner) : window(owner), context(this) {}

	static WindowPrivate* Of(const BWindow* window);
	// The token by which the display knows the window.
	static int32 TokenOf(const BWindow* window);

	// The context for a view that is about to draw; NULL when it cannot.
	DrawingContext* ContextFor(BView* view);
	// Makes the frame match the window's size; true when it was made anew.
	bool EnsureBacking();
	// Ends drawing outside an update, if there was any.
	void EndDirectDrawing();
	// Makes sure the window's thread wakes up to draw.
	void RequestUpdate();

	BWindow* window;
	int32 token = -1;
	bool displayWindow = false; // made on the display
	bool threadStarted = false;

	QImage backing;
	float devicePixelRatio = 1.0f;
	DirtyRegion dirty;
	BRect directDirty; // drawn outside an update, not yet presented
	bool updating = false;
	bool directDrawing = false;
	QRegion updateRegion;
	DrawingContext context;
	std::atomic<bool> updateRequested{false};
	bigtime_t lastPresent = 0;
	int32 updatesDisabled = 0;

	// Input.
	BView* mouseView = NULL; // has the mouse while a button is down
	BView* maskView = NULL;  // SetMouseEventMask, until the buttons are released
	uint32 maskOptions = 0;
	BView* lastMouseView = NULL;      // under the mouse at the last move
	std::vector<BView*> pointerViews; // SetEventMask(B_POINTER_EVENTS)
	BPoint mouseWhere;
	uint32 mouseButtons = 0;
	std::vector<Shortcut> shortcuts;

	// Pulse.
	std::thread pulseThread;
	std::mutex pulseLock;
	std::condition_variable pulseWake;
	bool pulseStop = false;
};

} // namespace BPrivate

#endif // _WINDOW_PRIVATE_H
