#ifndef _VIEW_H
#define _VIEW_H

// A rectangle of a window that draws itself and takes input. Views form a tree: each has
// a frame in its parent's coordinates and its own coordinates, Bounds(), whose left top is
// (0, 0) unless the view is scrolled. When its parent is resized, a view's edges follow
// the parent's as its resizing mode says (B_FOLLOW_*).
//
// Drawing is one fixed recursion, run by the window on its own thread when its queue is
// idle: the view colour fills the view, then its Draw paints over it, then its children
// draw, each clipped to itself and to the part being updated. Invalidate marks a part
// for that; nothing else makes a view draw. The drawing calls (FillRect, DrawString, ...)
// use the view's state: high and low colours, drawing mode, pen and font.
//
// Everything here is called on the window's thread or with the window locked.

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class BBitmap;
class BMessage;
class BScrollBar;
class BWindow;

namespace BPrivate {
class DrawingContext;
class ViewState;
} // namespace BPrivate

struct escapement_delta {
	float nonspace;
	float space;
};

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BView(); // deletes the children; a view still in a tree leaves it first

	// Hooks.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();

	virtual void Draw(BRect updateRect);
	virtual void DrawAfterChildren(BRect updateRect); // with B_DRAW_ON_CHILDREN

	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	// The default passes the key on: Tab moves the focus to the next navigable view
	// (Shift-Tab to the previous one); other keys go to the parent, and from the top
	// view to the window's MessageReceived.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);

	virtual void FrameMoved(BPoint newPosition);                // with B_FRAME_EVENTS
	virtual void FrameResized(float newWidth, float newHeight); // with B_FRAME_EVENTS
	virtual void WindowActivated(bool active);
	virtual void Pulse(); // with B_PULSE_NEEDED, at the window's pulse rate

	virtual void GetPreferredSize(float* width, float* height); // default: the current size
	virtual void ResizeToPreferred();

	virtual void MessageReceived(BMessage* message);

	// The tree.
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	BView* Parent() const; // NULL for a view added to the window itself
	BWindow* Window() const;
	BView* FindView(const char* name) const; // this view or a descendant

	// Geometry.
	BRect Bounds() const;
	BRect Frame() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh);
	void ScrollTo(float x, float y);
	virtual void ScrollTo(BPoint where);
	void ScrollBy(float dx, float dy);
	BScrollBar* ScrollBar(orientation posture) const;

	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToParent(BRect* rect) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	BRect ConvertFromParent(BRect rect) const;
	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	virtual void SetResizingMode(uint32 mode);
	uint32 ResizingMode() const;
	virtual void SetFlags(uint32 flags);
	uint32 Flags() const;

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const; // hidden itself, by an ancestor or by its window
	bool IsHidden(const BView* looking) const;
	bool IsFocus() const;

	// Input.
	// While the mask holds, the view gets the events of its kind wherever they happen:
	// SetMouseEventMask lasts until the mouse buttons are released (call it in
	// MouseDown to track the mouse), SetEventMask until it is changed.
	status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
	status_t SetEventMask(uint32 mask, uint32 options = 0);
	uint32 EventMask() const;
	// Where the mouse was at the latest mouse message, in this view's coordinates.
	void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);

	// State.
	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ViewColor() const;
	virtual void SetHighColor(rgb_color color);
	void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color HighColor() const;
	virtual void SetLowColor(rgb_color color);
	void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color LowColor() const;
	virtual void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
	void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;
	virtual void SetPenSize(float size);
	float PenSize() const;
	void MovePenTo(BPoint point);
	void MovePenTo(float x, float y);
	void MovePenBy(float x, float y);
	BPoint PenLocation() const;
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void PushState();
	void PopState();

	// Drawing, in this view's coordinates. Rectangles include both edges.
	void StrokeLine(BPoint toPoint, ::pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint fromPoint, BPoint toPoint, ::pattern p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
					   ::pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* points, int32 count, ::pattern p = B_SOLID_HIGH);
	void InvertRect(BRect rect);

	// Text is drawn on the baseline at the pen (or the given point), which then moves
	// to the end of the text.
	void DrawString(const char* string, escapement_delta* delta = NULL);
	void DrawString(const char* string, BPoint location, escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, BPoint location,
					escapement_delta* delta = NULL);
	void DrawChar(char c);
	void DrawChar(char c, BPoint location);

	// B_OP_OVER leaves a bitmap's transparent pixels out; B_OP_ALPHA blends by its
	// alpha; B_OP_COPY draws every pixel, the transparent ones in the low colour.
	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap);
	void DrawBitmapAsync(const BBitmap* bitmap, BPoint where);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect);

	// Marks a part of the view (all of it without a rectangle) to be drawn again.
	void Invalidate(BRect invalRect);
	void Invalidate();

	// Drawing reaches the window's frame at once and the screen when the window is idle,
	// so these have nothing left to do.
	void Sync() const;
	void Flush() const;

private:
	friend class BWindow;
	friend class BScrollBar;
	friend class BPrivate::DrawingContext;

	BView(const BView&);
	BView& operator=(const BView&);

	void _Attach(BWindow* window);
	void _CallAllAttached();
	void _Detach();
	void _CallAllDetached();
	void _ForgetInWindow(); // clears the window's pointers into this subtree
	void _ParentResized(float dw, float dh);
	void _InvalidateInParent(BRect frame);
	BPoint _WindowOrigin() const;   // window coordinates of this view's (0, 0)
	BRect _VisibleInWindow() const; // the part of the frame its ancestors show
	bool _IsDescendantOf(const BView* view) const;
	BView* _ViewAt(BPoint where); // in this view's coordinates
	bool _IsTopView() const;
	void _FillWithPattern(BRect rect, const ::pattern& p);
	BPrivate::DrawingContext* _Context();

	BRect fFrame;
	BPoint fScrollOffset;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent;
	std::vector<BView*> fChildren;
	BWindow* fWindow;
	int32 fShowLevel;
	bool fIsTopView;
	uint32 fEventMask;
	uint32 fEventOptions;
	rgb_color fViewColor;
	BPrivate::ViewState* fState;
	std::vector<BPrivate::ViewState*> fStateStack;
	std::vector<BScrollBar*> fScrollBars;
};

#endif // _VIEW_H
