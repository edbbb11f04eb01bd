/*
 * Views form a tree: each keeps its frame in its parent's coordinates and a scroll offset that
 * shifts its own, and conversions, clipping and invalidation combine the two while walking up the
 * parents. Attaching a subtree sets its window, calls the hooks and makes redraws possible;
 * detaching undoes this, so a view without a window still keeps its geometry and state but paints
 * nothing. Drawing calls read the current ViewState, which PushState and PopState save and
 * restore, then ask the window for a DrawingContext and paint through its QPainter. The pen's
 * advance past drawn text is measured late, so code that needs the pen must go through
 * PenLocation.
 */
#include <View.h>

#include <Bitmap.h>
#include <Message.h>
#include <MessageQueue.h>
#include <ScrollBar.h>
#include <Window.h>

#include "BitmapImage.h"
#include "FontEngine.h"
#include "ViewState.h"
#include "WindowPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using BPrivate::DrawingContext;
using BPrivate::FontCache;
using BPrivate::FontEngine;
using BPrivate::ViewState;
using BPrivate::WindowPrivate;

namespace {

// How an edge moves when the parent grows by `delta`, by the rule of its resizing mode.
float
EdgeMove(uint32 rule, uint32 farRule, float delta)
{
	// farRule names the parent's right or bottom side, and an edge tied to that side follows it
	// fully. With a delta of 10 such an edge moves 10, a centred one 5, and one with another rule
	// stays where it is.
	if (rule == farRule)
		return delta;
	if (rule == _VIEW_CENTER_)
		return delta / 2;
	return 0;
}

} // namespace

// A new view is visible (show level 0), has neither parent nor window, and owns the ViewState made
// here.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags), fParent(NULL),
	  fWindow(NULL), fShowLevel(0), fIsTopView(false), fEventMask(0), fEventOptions(0),
	  fViewColor(make_color(255, 255, 255)), fState(new ViewState)
{
}

// Deletes the whole subtree. The subclass part is already gone at this point, so hooks called on
// this view from here run in their BView form.
BView::~BView()
{
	// Leaving the parent first detaches the subtree from the window while its children are still
	// linked and alive.
	if (fParent != NULL)
		fParent->RemoveChild(this);
	for (BView* child : fChildren) {
		// Without this the child's destructor would call RemoveChild and erase it from the list
		// this loop is walking.
		child->fParent = NULL;
		delete child;
	}
	fChildren.clear();
	// Scroll bars are not owned through this list; they just lose their pointer to the view that
	// is going away.
	for (BScrollBar* bar : fScrollBars)
		bar->fTarget = NULL;
	delete fState;
	// States pushed but never popped are still owned here.
	for (ViewState* state : fStateStack)
		delete state;
}

// #pragma mark - hooks

void
BView::AttachedToWindow()
{
}

void
BView::AllAttached()
{
}

void
BView::DetachedFromWindow()
{
}

void
BView::AllDetached()
{
}

void
BView::Draw(BRect)
{
}

void
BView::DrawAfterChildren(BRect)
{
}

void
BView::MouseDown(BPoint)
{
}

void
BView::MouseUp(BPoint)
{
}

void
BView::MouseMoved(BPoint, uint32, const BMessage*)
{
}

// Default for keys a view does not want: plain Tab and Shift+Tab move the focus, and other keys
// climb from parent to parent until the window gets them.
void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fWindow == NULL)
		return;
	if (numBytes == 1 && bytes[0] == B_TAB && (modifiers() & B_COMMAND_KEY) == 0) {
		fWindow->_KeyboardNavigation((modifiers() & B_SHIFT_KEY) != 0);
		return;
	}
	// The climb stops below the top view, and the outermost view reached hands the key to the
	// window.
	if (fParent != NULL && !fParent->_IsTopView()) {
		fParent->KeyDown(bytes, numBytes);
		return;
	}
	// The window takes the whole message rather than the bytes, so this works while a key message
	// is being dispatched; a KeyDown called at another time ends here without effect.
	BMessage* message = fWindow->CurrentMessage();
	if (message != NULL && message->what == B_KEY_DOWN)
		fWindow->MessageReceived(message);
}

void
BView::KeyUp(const char*, int32)
{
}

// Giving up the focus works just for the view that holds it, so MakeFocus(false) cannot take the
// focus from another view.
void
BView::MakeFocus(bool focus)
{
	if (fWindow == NULL)
		return;
	if (focus) {
		if (fWindow->fFocus != this)
			fWindow->_SetFocus(this);
	} else if (fWindow->fFocus == this) {
		fWindow->_SetFocus(NULL);
	}
}

void
BView::FrameMoved(BPoint)
{
}

void
BView::FrameResized(float, float)
{
}

void
BView::WindowActivated(bool)
{
}

void
BView::Pulse()
{
}

void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}

// An override of GetPreferredSize must fill in both values, as neither is set beforehand.
void
BView::ResizeToPreferred()
{
	float width;
	float height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BView::MessageReceived(BMessage* message)
{
	// The wheel moves the view through its scroll bars rather than by ScrollTo, so the bars' own
	// range applies.
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		float dy = 0;
		float dx = 0;
		message->FindFloat("be:wheel_delta_y", &dy);
		message->FindFloat("be:wheel_delta_x", &dx);
		BScrollBar* vertical = ScrollBar(B_VERTICAL);
		BScrollBar* horizontal = ScrollBar(B_HORIZONTAL);
		if (vertical != NULL || horizontal != NULL) {
			float small;
			if (vertical != NULL && dy != 0) {
				vertical->GetSteps(&small, NULL);
				// One wheel notch is three small steps: with a delta of 1 and a small step of 15,
				// the value grows by 45.
				vertical->SetValue(vertical->Value() + dy * small * 3);
			}
			if (horizontal != NULL && dx != 0) {
				horizontal->GetSteps(&small, NULL);
				horizontal->SetValue(horizontal->Value() + dx * small * 3);
			}
			// Having a bar is enough to use up the message, even if the delta belongs to the other
			// direction; a view without bars leaves it to BHandler.
			return;
		}
	}
	BHandler::MessageReceived(message);
}

// #pragma mark - the tree

void
BView::AddChild(BView* child, BView* before)
{
	// A view has one parent at most, and an ancestor is refused because adding it would close the
	// tree into a ring that the walks up fParent could not leave.
	if (child == NULL || child == this || child->fParent != NULL || _IsDescendantOf(child))
		return;
	// When `before` is NULL or not a child of this view, the search ends at end() and the child is
	// appended.
	auto place = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(place, child);
	child->fParent = this;
	if (fWindow != NULL) {
		// The order matters: the whole subtree gets its window first, then AllAttached can count
		// on that, and the redraw needs the window to be set.
		child->_Attach(fWindow);
		child->_CallAllAttached();
		child->_InvalidateInParent(child->fFrame);
	}
}

// Unlinks the child without deleting it; from here on the caller owns it and may add it elsewhere.
bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	if (fWindow != NULL) {
		// This has to come before _Detach, since a view without a window invalidates nothing.
		child->_InvalidateInParent(child->fFrame);
		child->_Detach();
		// By now the subtree has no window, but the child is still linked to its parent while
		// AllDetached runs.
		child->_CallAllDetached();
	}
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	child->fParent = NULL;
	return true;
}

bool
BView::RemoveSelf()
{
	if (fParent == NULL)
		return false;
	return fParent->RemoveChild(this);
}

int32
BView::CountChildren() const
{
	return (int32)fChildren.size();
}

BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fChildren.size())
		return NULL;
	return fChildren[index];
}

BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	if (found == siblings.end() || found + 1 == siblings.end())
		return NULL;
	return *(found + 1);
}

BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	if (found == siblings.end() || found == siblings.begin())
		return NULL;
	return *(found - 1);
}

// The window's top view is kept out of sight: a view directly under it reports no parent, just
// like a view outside a tree.
BView*
BView::Parent() const
{
	if (fParent != NULL && fParent->_IsTopView())
		return NULL;
	return fParent;
}

BWindow*
BView::Window() const
{
	return fWindow;
}

// Searches depth first, the view itself before its children and these in list order, so with
// duplicate names the first one met wins.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	if (Name() != NULL && strcmp(Name(), name) == 0)
		return (BView*)this;
	for (BView* child : fChildren) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}

// #pragma mark - geometry

BRect
BView::Bounds() const
{
	// Scrolling moves the bounds and leaves the frame alone: a view of width 100 scrolled to x =
	// 30 has bounds from 30 to 130.
	return BRect(fScrollOffset.x, fScrollOffset.y, fScrollOffset.x + fFrame.Width(),
				 fScrollOffset.y + fFrame.Height());
}

BRect
BView::Frame() const
{
	return fFrame;
}

void
BView::MoveTo(BPoint where)
{
	MoveBy(where.x - fFrame.left, where.y - fFrame.top);
}

void
BView::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

// Children need no update, as their frames are relative to this view. FrameMoved is called when
// the view has a window and asked for frame events.
void
BView::MoveBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	BRect old = fFrame;
	fFrame.OffsetBy(dx, dy);
	// The union covers both the place left behind and the new one.
	_InvalidateInParent(old | fFrame);
	if (fWindow != NULL && (fFlags & B_FRAME_EVENTS) != 0)
		FrameMoved(fFrame.LeftTop());
}

void
BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

// Takes differences, not sizes. Children are laid out before FrameResized is called, so the hook
// finds them in their new places.
void
BView::ResizeBy(float dw, float dh)
{
	if (dw == 0 && dh == 0)
		return;
	BRect old = fFrame;
	fFrame.right += dw;
	fFrame.bottom += dh;
	for (BView* child : fChildren)
		child->_ParentResized(dw, dh);
	_InvalidateInParent(old | fFrame);
	if (fWindow != NULL && (fFlags & B_FRAME_EVENTS) != 0)
		FrameResized(fFrame.Width(), fFrame.Height());
}

// Applies the resizing mode after the parent grew by dw and dh (negative when it shrank), then
// passes this view's own growth down to its children.
void
BView::_ParentResized(float dw, float dh)
{
	// The mode packs one rule per edge in four bits each: left, top, right and bottom from high to
	// low.
	uint32 leftRule = (fResizingMode >> 12) & 0xf;
	uint32 topRule = (fResizingMode >> 8) & 0xf;
	uint32 rightRule = (fResizingMode >> 4) & 0xf;
	uint32 bottomRule = fResizingMode & 0xf;

	BRect frame = fFrame;
	// If the parent grows by 20, a view with its left edge tied left and its right edge tied right
	// becomes 20 wider; with both tied right it moves by 20 and keeps its width.
	frame.left += EdgeMove(leftRule, _VIEW_RIGHT_, dw);
	frame.right += EdgeMove(rightRule, _VIEW_RIGHT_, dw);
	frame.top += EdgeMove(topRule, _VIEW_BOTTOM_, dh);
	frame.bottom += EdgeMove(bottomRule, _VIEW_BOTTOM_, dh);
	// An unchanged frame ends the walk, because the children depend on this view's size alone.
	if (frame == fFrame)
		return;

	BPoint moved = frame.LeftTop() - fFrame.LeftTop();
	float grownWidth = frame.Width() - fFrame.Width();
	float grownHeight = frame.Height() - fFrame.Height();
	BRect old = fFrame;
	fFrame = frame;
	// A view that merely moved leaves its children's frames as they are.
	if (grownWidth != 0 || grownHeight != 0) {
		for (BView* child : fChildren)
			child->_ParentResized(grownWidth, grownHeight);
	}
	_InvalidateInParent(old | fFrame);
	if (fWindow == NULL || (fFlags & B_FRAME_EVENTS) == 0)
		return;
	if (moved != B_ORIGIN)
		FrameMoved(fFrame.LeftTop());
	if (grownWidth != 0 || grownHeight != 0)
		FrameResized(fFrame.Width(), fFrame.Height());
}

void
BView::ScrollTo(float x, float y)
{
	ScrollTo(BPoint(x, y));
}

// Sets which point of the view's coordinates lies at its left top corner. The value is taken as
// given, with no limit applied here.
void
BView::ScrollTo(BPoint where)
{
	if (where == fScrollOffset)
		return;
	// The offset is stored before the bars are told, so a bar that answers by scrolling its target
	// to the same place meets the equality check above and the exchange ends.
	fScrollOffset = where;
	Invalidate();
	for (BScrollBar* bar : fScrollBars) {
		float value = bar->Orientation() == B_HORIZONTAL ? where.x : where.y;
		if (bar->Value() != value)
			bar->SetValue(value);
	}
}

void
BView::ScrollBy(float dx, float dy)
{
	ScrollTo(BPoint(fScrollOffset.x + dx, fScrollOffset.y + dy));
}

BScrollBar*
BView::ScrollBar(orientation posture) const
{
	for (BScrollBar* bar : fScrollBars) {
		if (bar->Orientation() == posture)
			return bar;
	}
	return NULL;
}

// Example: with the frame's left at 50 and a scroll offset of 20, x = 30 in the view is 30 + 50 -
// 20 = 60 in the parent. ConvertFromParent is the exact reverse.
void
BView::ConvertToParent(BPoint* point) const
{
	point->x += fFrame.left - fScrollOffset.x;
	point->y += fFrame.top - fScrollOffset.y;
}

BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void
BView::ConvertFromParent(BPoint* point) const
{
	point->x -= fFrame.left - fScrollOffset.x;
	point->y -= fFrame.top - fScrollOffset.y;
}

BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

void
BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(fFrame.left - fScrollOffset.x, fFrame.top - fScrollOffset.y);
}

BRect
BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}

void
BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(fScrollOffset.x - fFrame.left, fScrollOffset.y - fFrame.top);
}

BRect
BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}

// Finds where the view's own (0, 0) falls in the window. Adding it to view coordinates gives
// window coordinates; for a scrolled view it may lie outside the visible part.
BPoint
BView::_WindowOrigin() const
{
	BPoint point;
	for (const BView* view = this; view != NULL; view = view->fParent)
		view->ConvertToParent(&point);
	return point;
}

// The part of the view that its ancestors leave visible, in window coordinates. It ignores Hide
// and overlapping siblings, and gives an invalid rectangle when nothing is left.
BRect
BView::_VisibleInWindow() const
{
	BRect rect = Bounds();
	for (const BView* view = this; view != NULL; view = view->fParent) {
		rect = view->ConvertToParent(rect);
		// Clipping happens at each level, while the rectangle is in that parent's coordinates; an
		// ancestor can only cut off more.
		if (view->fParent != NULL)
			rect = rect & view->fParent->Bounds();
		if (!rect.IsValid())
			return BRect();
	}
	return rect;
}

void
BView::ConvertToScreen(BPoint* point) const
{
	*point += _WindowOrigin();
	if (fWindow != NULL)
		fWindow->ConvertToScreen(point);
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

// Undoes ConvertToScreen in reverse order: from screen to window, then from window to view.
// Without a window, both stop at the coordinates of the outermost view's parent space.
void
BView::ConvertFromScreen(BPoint* point) const
{
	if (fWindow != NULL)
		fWindow->ConvertFromScreen(point);
	*point -= _WindowOrigin();
}

BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

// Only the left top corner is converted and the rectangle is shifted there, which keeps its size.
void
BView::ConvertToScreen(BRect* rect) const
{
	BPoint leftTop = ConvertToScreen(rect->LeftTop());
	rect->OffsetTo(leftTop);
}

BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void
BView::ConvertFromScreen(BRect* rect) const
{
	BPoint leftTop = ConvertFromScreen(rect->LeftTop());
	rect->OffsetTo(leftTop);
}

BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

uint32
BView::ResizingMode() const
{
	return fResizingMode;
}

// A newly set pulse flag starts the window's pulse at once; for a view without a window, _Attach
// does it later.
void
BView::SetFlags(uint32 flags)
{
	if (fFlags == flags)
		return;
	uint32 changed = fFlags ^ flags;
	fFlags = flags;
	if ((changed & B_WILL_DRAW) != 0)
		Invalidate();
	if ((changed & B_PULSE_NEEDED) != 0 && fWindow != NULL && (flags & B_PULSE_NEEDED) != 0)
		fWindow->_StartPulse();
}

uint32
BView::Flags() const
{
	return fFlags;
}

// Hide and Show nest: after two calls of Hide it takes two of Show to bring the view back. A Show
// without a matching Hide is ignored, so it cannot cancel a later Hide.
void
BView::Show()
{
	if (fShowLevel <= 0)
		return;
	if (--fShowLevel == 0)
		_InvalidateInParent(fFrame);
}

void
BView::Hide()
{
	if (fShowLevel++ == 0)
		_InvalidateInParent(fFrame);
}

bool
BView::IsHidden() const
{
	return IsHidden(NULL) || (fWindow != NULL && fWindow->IsHidden());
}

// Looks from this view upwards and stops before `looking`, so that view and its ancestors do not
// count. With NULL the whole chain is checked.
bool
BView::IsHidden(const BView* looking) const
{
	for (const BView* view = this; view != NULL && view != looking; view = view->fParent) {
		if (view->fShowLevel > 0)
			return true;
	}
	return false;
}

bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->fFocus == this;
}

// #pragma mark - input

status_t
BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	// The mask is kept by the window, so unlike SetEventMask nothing can be remembered before the
	// view is attached.
	if (fWindow == NULL)
		return B_ERROR;
	WindowPrivate* window = WindowPrivate::Of(fWindow);
	if ((mask & B_POINTER_EVENTS) != 0) {
		// One view at a time holds this mask; a later caller replaces the former one, and a view
		// can clear it only while it is the holder.
		window->maskView = this;
		window->maskOptions = options;
	} else if (window->maskView == this) {
		window->maskView = NULL;
	}
	return B_OK;
}

status_t
BView::SetEventMask(uint32 mask, uint32 options)
{
	// Remembered even without a window; _Attach calls this method again with the stored values to
	// register the view.
	fEventMask = mask;
	fEventOptions = options;
	if (fWindow == NULL)
		return B_OK;
	auto& views = WindowPrivate::Of(fWindow)->pointerViews;
	auto found = std::find(views.begin(), views.end(), this);
	// Checking for an earlier entry keeps the view in the list once, however often the mask is
	// set.
	if ((mask & B_POINTER_EVENTS) != 0 && found == views.end())
		views.push_back(this);
	else if ((mask & B_POINTER_EVENTS) == 0 && found != views.end())
		views.erase(found);
	return B_OK;
}

uint32
BView::EventMask() const
{
	return fEventMask;
}

void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
	if (fWindow == NULL) {
		if (location != NULL)
			*location = B_ORIGIN;
		if (buttons != NULL)
			*buttons = 0;
		return;
	}
	WindowPrivate* window = WindowPrivate::Of(fWindow);
	if (checkMessageQueue) {
		// Moves that wait in the queue are taken out: whoever asks tracks the mouse
		// himself. A button's release stays in the queue for its view.
		BMessageQueue* queue = fWindow->MessageQueue();
		queue->Lock();
		// The index advances only past messages that stay; after a removal the next message has
		// moved into the same place. For move, key, move, release, move, the first two moves are
		// deleted, and the key, the release and the last move remain.
		for (int32 i = 0; BMessage* message = queue->FindMessage(i);) {
			if (message->what != B_MOUSE_MOVED && message->what != B_MOUSE_UP) {
				i++;
				continue;
			}
			// The release updates position and buttons too, then ends the search, so the caller
			// sees the mouse as it was at the release and not where it went afterwards.
			message->FindPoint("where", &window->mouseWhere);
			int32 held;
			if (message->FindInt32("buttons", &held) == B_OK)
				window->mouseButtons = (uint32)held;
			if (message->what == B_MOUSE_UP)
				break;
			queue->RemoveMessage(message);
			delete message;
		}
		queue->Unlock();
	}
	// The window keeps the position in its own coordinates; taking off the origin turns it into
	// this view's.
	if (location != NULL)
		*location = window->mouseWhere - _WindowOrigin();
	if (buttons != NULL)
		*buttons = window->mouseButtons;
}

// #pragma mark - state

void
BView::SetViewColor(rgb_color color)
{
	// Like the other state, it shows at the next drawing; views often set it in Draw.
	fViewColor = color;
}

void
BView::SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetViewColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::ViewColor() const
{
	return fViewColor;
}

void
BView::SetHighColor(rgb_color color)
{
	fState->highColor = color;
}

void
BView::SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetHighColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::HighColor() const
{
	return fState->highColor;
}

void
BView::SetLowColor(rgb_color color)
{
	fState->lowColor = color;
}

void
BView::SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetLowColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::LowColor() const
{
	return fState->lowColor;
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fState->drawingMode = mode;
}

drawing_mode
BView::DrawingMode() const
{
	return fState->drawingMode;
}

void
BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	fState->sourceAlpha = srcAlpha;
	fState->alphaFunction = alphaFunc;
}

void
BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
	if (srcAlpha != NULL)
		*srcAlpha = fState->sourceAlpha;
	if (alphaFunc != NULL)
		*alphaFunc = fState->alphaFunction;
}

// A negative size becomes 0, and the stroking methods still draw at least one pixel.
void
BView::SetPenSize(float size)
{
	fState->penSize = std::fmax(0.0f, size);
}

float
BView::PenSize() const
{
	return fState->penSize;
}

// An absolute move drops the text whose width is still waiting to be added; otherwise PenLocation
// would shift the new position by it.
void
BView::MovePenTo(BPoint point)
{
	fState->penAdvanceText.clear();
	fState->penLocation = point;
}

void
BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}

void
BView::MovePenBy(float x, float y)
{
	BPoint pen = PenLocation();
	MovePenTo(pen.x + x, pen.y + y);
}

// DrawString stores its text instead of measuring it, and the width is added here when somebody
// asks. Text of width 35 drawn at x = 10 puts the pen at 45; the stored text is then cleared, so a
// second call gives 45 again.
BPoint
BView::PenLocation() const
{
	if (!fState->penAdvanceText.empty()) {
		const std::string& text = fState->penAdvanceText;
		fState->penLocation.x += fState->font.StringWidth(text.data(), (int32)text.size());
		fState->penAdvanceText.clear();
	}
	return fState->penLocation;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	PenLocation(); // the pen moves past earlier text in the font it was drawn in
	BFont& own = fState->font;
	// B_FONT_ALL copies the font whole; other masks take over just the named properties and leave
	// the rest of the view's font alone.
	if (mask == B_FONT_ALL) {
		own = *font;
	} else {
		if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
			font_family family;
			font_style style;
			font->GetFamilyAndStyle(&family, &style);
			own.SetFamilyAndStyle(family, style);
		}
		if ((mask & B_FONT_SIZE) != 0)
			own.SetSize(font->Size());
		if ((mask & B_FONT_SHEAR) != 0)
			own.SetShear(font->Shear());
		if ((mask & B_FONT_ROTATION) != 0)
			own.SetRotation(font->Rotation());
		if ((mask & B_FONT_SPACING) != 0)
			own.SetSpacing(font->Spacing());
		if ((mask & B_FONT_ENCODING) != 0)
			own.SetEncoding(font->Encoding());
		if ((mask & B_FONT_FACE) != 0)
			own.SetFace(font->Face());
		if ((mask & B_FONT_FLAGS) != 0)
			own.SetFlags(font->Flags());
	}
}

void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fState->font;
}

void
BView::SetFontSize(float size)
{
	// The other properties of this temporary font do not matter, as the mask passes on the size
	// alone.
	BFont font;
	font.SetSize(size);
	SetFont(&font, B_FONT_SIZE);
}

void
BView::GetFontHeight(font_height* height) const
{
	fState->font.GetHeight(height);
}

float
BView::StringWidth(const char* string) const
{
	return fState->font.StringWidth(string);
}

float
BView::StringWidth(const char* string, int32 length) const
{
	return fState->font.StringWidth(string, length);
}

// The new state begins as a copy of the current one. Settling the pen first means waiting text is
// measured once, not again in each copy.
void
BView::PushState()
{
	PenLocation();
	fStateStack.push_back(new ViewState(*fState));
}

// Everything set since the matching PushState is dropped, pen, font and colours included. Without
// a saved state the current one stays, so fState is never NULL.
void
BView::PopState()
{
	if (fStateStack.empty())
		return;
	delete fState;
	fState = fStateStack.back();
	fStateStack.pop_back();
}

// #pragma mark - drawing

DrawingContext*
BView::_Context()
{
	// Callers take NULL to mean that there is nowhere to paint and return early.
	if (fWindow == NULL)
		return NULL;
	return WindowPrivate::Of(fWindow)->ContextFor(this);
}

void
BView::StrokeLine(BPoint toPoint, ::pattern p)
{
	StrokeLine(PenLocation(), toPoint, p);
}

void
BView::StrokeLine(BPoint fromPoint, BPoint toPoint, ::pattern p)
{
	// The pen moves before the context is checked, so a chain of lines keeps its positions even
	// when nothing can be painted.
	MovePenTo(toPoint);
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	float width = std::fmax(1.0f, fState->penSize);
	// A one-pixel line covers both of its end points, as a square cap does.
	painter.setPen(QPen(brush, width, Qt::SolidLine, width <= 1 ? Qt::SquareCap : Qt::FlatCap));
	painter.setRenderHint(QPainter::Antialiasing, false);
	QPointF from = context->Point(fromPoint);
	QPointF to = context->Point(toPoint);
	// Thin lines are snapped down to whole pixels, so 2.7 becomes 2. Wider ones are shifted by
	// half a pixel instead, which centres them on the pixels.
	if (width <= 1) {
		painter.drawLine(QPoint((int)std::floor(from.x()), (int)std::floor(from.y())),
						 QPoint((int)std::floor(to.x()), (int)std::floor(to.y())));
	} else {
		painter.drawLine(from + QPointF(0.5, 0.5), to + QPointF(0.5, 0.5));
	}
}

void
BView::StrokeRect(BRect rect, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	QRect pixels = context->PixelRect(rect);
	int width = std::max(1, (int)std::lround(fState->penSize));
	// The outline lies inside the rectangle, `width` pixels deep.
	painter.setPen(Qt::NoPen);
	painter.setBrush(Qt::NoBrush);
	// When the two opposite sides would meet or overlap, the frame is a solid block: a pen of 3
	// fills a rectangle that is 6 pixels wide.
	if (pixels.width() <= 2 * width || pixels.height() <= 2 * width) {
		painter.fillRect(pixels, brush);
		return;
	}
	// Top and bottom take the full width and the sides fit between them, so no corner is painted
	// twice, which would show with a translucent colour.
	painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), width), brush);
	// QRect's bottom is its last row, hence the + 1: with rows 0 to 9 and a width of 2, this strip
	// starts at row 8.
	painter.fillRect(QRect(pixels.left(), pixels.bottom() - width + 1, pixels.width(), width),
					 brush);
	painter.fillRect(QRect(pixels.left(), pixels.top() + width, width, pixels.height() - 2 * width),
					 brush);
	painter.fillRect(
		QRect(pixels.right() - width + 1, pixels.top() + width, width, pixels.height() - 2 * width),
		brush);
}

void
BView::FillRect(BRect rect, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	context->Painter().fillRect(context->PixelRect(rect), brush);
}

void
BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	QRect pixels = context->PixelRect(rect);
	float width = std::fmax(1.0f, fState->penSize);
	painter.setRenderHint(QPainter::Antialiasing, true);
	painter.setPen(QPen(brush, width));
	painter.setBrush(Qt::NoBrush);
	// Qt centres the pen on the outline, so moving it in by half the width keeps the stroke within
	// the rectangle. For 20 pixels and a pen of 4 the outline runs from 2 to 18 and the stroke
	// covers 0 to 20.
	QRectF outline = QRectF(pixels).adjusted(width / 2, width / 2, -width / 2, -width / 2);
	painter.drawRoundedRect(outline, xRadius, yRadius);
}

void
BView::FillRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	painter.setRenderHint(QPainter::Antialiasing, true);
	// The painter may still hold a pen from an earlier call, which would add an outline and make
	// the shape larger.
	painter.setPen(Qt::NoPen);
	painter.setBrush(brush);
	painter.drawRoundedRect(QRectF(context->PixelRect(rect)), xRadius, yRadius);
}

void
BView::StrokeEllipse(BRect rect, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	float width = std::fmax(1.0f, fState->penSize);
	painter.setRenderHint(QPainter::Antialiasing, true);
	painter.setPen(QPen(brush, width));
	painter.setBrush(Qt::NoBrush);
	// The outline is inset by half the pen width, as in StrokeRoundRect, to keep the stroke
	// inside.
	painter.drawEllipse(
		QRectF(context->PixelRect(rect)).adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

void
BView::FillEllipse(BRect rect, ::pattern p)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	painter.setRenderHint(QPainter::Antialiasing, true);
	painter.setPen(Qt::NoPen);
	painter.setBrush(brush);
	painter.drawEllipse(QRectF(context->PixelRect(rect)));
}

void
BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	StrokePolygon(points, 3, true, p);
}

void
BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	FillPolygon(points, 3, p);
}

void
BView::StrokePolygon(const BPoint* points, int32 count, bool closed, ::pattern p)
{
	// Two points already make a line; FillPolygon needs three to enclose an area.
	if (points == NULL || count < 2)
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	QPolygonF polygon;
	// Half a pixel moves each corner from a pixel's edge to its centre.
	for (int32 i = 0; i < count; i++)
		polygon << context->Point(points[i]) + QPointF(0.5, 0.5);
	painter.setRenderHint(QPainter::Antialiasing, false);
	painter.setPen(QPen(brush, std::fmax(1.0f, fState->penSize), Qt::SolidLine, Qt::SquareCap));
	painter.setBrush(Qt::NoBrush);
	if (closed)
		painter.drawPolygon(polygon);
	else
		painter.drawPolyline(polygon);
}

void
BView::FillPolygon(const BPoint* points, int32 count, ::pattern p)
{
	if (points == NULL || count < 3)
		return;
	DrawingContext* context = _Context();
	QBrush brush;
	if (context == NULL || !context->PrepareBrush(*fState, p, &brush))
		return;
	QPainter& painter = context->Painter();
	QPolygonF polygon;
	for (int32 i = 0; i < count; i++)
		polygon << context->Point(points[i]) + QPointF(0.5, 0.5);
	// The outline is filled too, so that the edges' pixels belong to the shape.
	painter.setRenderHint(QPainter::Antialiasing, false);
	painter.setPen(QPen(brush, 1, Qt::SolidLine, Qt::SquareCap));
	painter.setBrush(brush);
	painter.drawPolygon(polygon);
}

void
BView::InvertRect(BRect rect)
{
	if (!rect.IsValid())
		return;
	DrawingContext* context = _Context();
	if (context == NULL)
		return;
	QPainter& painter = context->Painter();
	// This mode inverts what is already there and ignores the white passed below; inverting the
	// same rectangle again brings the colours back.
	painter.setCompositionMode(QPainter::RasterOp_NotDestination);
	painter.fillRect(context->PixelRect(rect), Qt::white);
	// Put back so that later drawing with the same painter does not invert.
	painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void
BView::DrawString(const char* string, escapement_delta* delta)
{
	if (string == NULL)
		return;
	// Starting at PenLocation makes successive calls continue one another on the line.
	DrawString(string, (int32)strlen(string), PenLocation(), delta);
}

void
BView::DrawString(const char* string, BPoint location, escapement_delta* delta)
{
	if (string == NULL)
		return;
	DrawString(string, (int32)strlen(string), location, delta);
}

void
BView::DrawString(const char* string, int32 length, escapement_delta* delta)
{
	DrawString(string, length, PenLocation(), delta);
}

void
BView::DrawString(const char* string, int32 length, BPoint location, escapement_delta*)
{
	if (string == NULL || length <= 0)
		return;
	// A terminating 0 before `length` ends the text: \"abc\" with a length of 10 draws three
	// bytes. The length also bounds the reading, so the text needs no terminator.
	length = (int32)strnlen(string, (size_t)length);
	// The pen and its waiting text are recorded before the early returns below, so text that is
	// clipped or has no window still advances the pen.
	fState->penLocation = location;
	fState->penAdvanceText.assign(string, (size_t)length);

	DrawingContext* context = _Context();
	if (context == NULL)
		return;
	const FontEngine* engine = FontCache::EngineFor(fState->font);
	if (engine == NULL)
		return;
	QPointF baseline = context->Point(location);
	// Text that lies wholly above or below the clip is not laid out at all; most lines
	// of a long text are.
	const QRect& clip = context->Clip();
	// A pixel of slack on both sides keeps glyphs that slightly overstep the font's ascent or
	// descent. Text starting right of the clip is skipped too; whether text from the left reaches
	// it would take measuring, so that is not tested.
	if (baseline.y() - engine->height.ascent - 1 > clip.bottom() + 1 ||
		baseline.y() + engine->height.descent + 1 < clip.top() || baseline.x() > clip.right() + 1)
		return;
	if (!context->PrepareTextPen(*fState))
		return;
	context->SetFont(engine);
	context->Painter().drawText(baseline, BPrivate::ToQString(string, length));
}

void
BView::DrawChar(char c)
{
	// A single byte is passed, so this suits ASCII; a character of several UTF-8 bytes has to go
	// through DrawString.
	DrawString(&c, 1);
}

void
BView::DrawChar(char c, BPoint location)
{
	DrawString(&c, 1, location);
}

void
BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, PenLocation());
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	// Source and destination have the same size here, so the bitmap is drawn unscaled with its
	// left top at `where`.
	DrawBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds().OffsetToCopy(where));
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect dstRect)
{
	if (bitmap == NULL)
		return;
	DrawBitmap(bitmap, bitmap->Bounds(), dstRect);
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK || !srcRect.IsValid() || !dstRect.IsValid())
		return;
	DrawingContext* context = _Context();
	if (context == NULL)
		return;
	drawing_mode mode = fState->drawingMode;
	// The drawing mode and low colour are worked into the image, which is why the painter then
	// simply composes it over the background.
	QImage image = BPrivate::BitmapImage(bitmap, mode, fState->lowColor);
	if (image.isNull())
		return;
	QPainter& painter = context->Painter();
	painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
	painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
	BRect bounds = bitmap->Bounds();
	// Source coordinates become relative to the bitmap's left top, as its bounds need not start at
	// 0. The + 1 counts the last pixel: a rectangle from 0 to 15 is 16 pixels wide.
	QRectF source(srcRect.left - bounds.left, srcRect.top - bounds.top, srcRect.Width() + 1,
				  srcRect.Height() + 1);
	painter.drawImage(QRectF(context->PixelRect(dstRect)), image, source);
}

// The asynchronous variants draw at once, just as DrawBitmap does.
void
BView::DrawBitmapAsync(const BBitmap* bitmap)
{
	DrawBitmap(bitmap);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where)
{
	DrawBitmap(bitmap, where);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect)
{
	DrawBitmap(bitmap, dstRect);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	DrawBitmap(bitmap, srcRect, dstRect);
}

// Takes view coordinates and hands the window the part that can be seen, in window coordinates.
// Nothing is painted here, and without a window or a visible part nothing happens.
void
BView::Invalidate(BRect invalRect)
{
	if (fWindow == NULL || !invalRect.IsValid())
		return;
	BRect visible = _VisibleInWindow();
	if (!visible.IsValid())
		return;
	BPoint origin = _WindowOrigin();
	BRect rect = invalRect.OffsetByCopy(origin.x, origin.y) & visible;
	if (rect.IsValid())
		fWindow->_Invalidate(rect);
}

void
BView::Invalidate()
{
	Invalidate(Bounds());
}

void
BView::Sync() const
{
}

void
BView::Flush() const
{
}

// #pragma mark - private

void
BView::_Attach(BWindow* window)
{
	// Set before the hooks run, so that AttachedToWindow can use Window() and children added there
	// are attached by AddChild.
	fWindow = window;
	window->AddHandler(this);
	// Messages a view does not handle go on to its parent, and from the outermost view to the
	// window.
	SetNextHandler(fParent != NULL ? (BHandler*)fParent : (BHandler*)window);
	if (!_IsTopView())
		AttachedToWindow();
	// Registers a mask that was set while the view had no window.
	if ((fEventMask & B_POINTER_EVENTS) != 0)
		SetEventMask(fEventMask, fEventOptions);
	if ((fFlags & B_PULSE_NEEDED) != 0)
		window->_StartPulse();
	// AttachedToWindow may add children; each is attached once.
	for (size_t i = 0; i < fChildren.size(); i++) {
		// A child added by the hook already has its window, and a second _Attach would call its
		// hooks twice.
		if (fChildren[i]->fWindow == NULL)
			fChildren[i]->_Attach(window);
	}
}

// Runs from the children up, the opposite of AttachedToWindow: when a view's AllAttached is
// called, those of its children have been called.
void
BView::_CallAllAttached()
{
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAllAttached();
	if (!_IsTopView())
		AllAttached();
}

void
BView::_Detach()
{
	if (fWindow == NULL)
		return;
	// The hook comes first, while the window and the children are still attached, so a subclass
	// can still use them to clean up.
	if (!_IsTopView())
		DetachedFromWindow();
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_Detach();
	_ForgetInWindow();
}

void
BView::_CallAllDetached()
{
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAllDetached();
	if (!_IsTopView())
		AllDetached();
}

// The window drops its references to the view before fWindow is cleared, since both calls need it.
void
BView::_ForgetInWindow()
{
	if (fWindow == NULL)
		return;
	fWindow->_ForgetView(this);
	fWindow->RemoveHandler(this);
	SetNextHandler(NULL);
	fWindow = NULL;
}

// `frame` is in the parent's coordinates, and the parent draws what a moved or hidden child
// uncovers. The outermost view has no parent, so its frame goes straight to the window.
void
BView::_InvalidateInParent(BRect frame)
{
	if (fWindow == NULL)
		return;
	if (fParent == NULL) {
		fWindow->_Invalidate(frame);
		return;
	}
	fParent->Invalidate(fParent->Bounds() & frame);
}

bool
BView::_IsDescendantOf(const BView* view) const
{
	for (const BView* parent = fParent; parent != NULL; parent = parent->fParent) {
		if (parent == view)
			return true;
	}
	return false;
}

BView*
BView::_ViewAt(BPoint where)
{
	// Later children lie on top, so the search runs backwards and the first visible hit wins;
	// siblings beneath it are not tried.
	for (auto child = fChildren.rbegin(); child != fChildren.rend(); ++child) {
		BView* view = *child;
		if (view->fShowLevel > 0 || !view->fFrame.Contains(where))
			continue;
		// The point is converted to the child's coordinates, scroll offset included, before going
		// deeper. When no child is hit, the view itself is the answer.
		return view->_ViewAt(view->ConvertFromParent(where));
	}
	return this;
}

bool
BView::_IsTopView() const
{
	return fIsTopView;
}
