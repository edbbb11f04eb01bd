/*
 * Turns mouse input into a value within a range and scrolls a target view to it. Presses and drags
 * end in SetValue(), which limits and stores the value, asks for a redraw and calls
 * ValueChanged(). The geometry methods build on each other, from arrow length to track to knob,
 * and serve both drawing and hit testing, so the two agree. A bar and its target know each other:
 * SetTarget() keeps the target's fScrollBars in step with fTarget.
 */
#include <ScrollBar.h>

#include <Window.h>

#include <algorithm>
#include <cmath>

namespace {

// In pixels, so the knob can still be grabbed when the proportion is tiny.
const float kMinimumKnob = 12;

} // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
					   orientation direction)
	: BView(frame, name,
			direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
									: B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
			B_WILL_DRAW | B_FRAME_EVENTS),
	  fTarget(NULL), fMin(min), fMax(std::max(min, max)), fValue(min), fProportion(0),
	  fSmallStep(1), fLargeStep(10), fOrientation(direction), fTracking(kNothing), fGrabOffset(0)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	SetTarget(target);
}

BScrollBar::~BScrollBar()
{
	// Takes the bar off its target's list, which would otherwise keep a pointer to a destroyed
	// bar. The cast picks the BView* overload.
	SetTarget((BView*)NULL);
}

void
BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	// Starts from the target's present position so that the other axis stays as it is.
	BPoint where = fTarget->Bounds().LeftTop();
	if (fOrientation == B_HORIZONTAL)
		where.x = newValue;
	else
		where.y = newValue;
	fTarget->ScrollTo(where);
}

void
BScrollBar::SetValue(float value)
{
	// Limits first, then rounds: in a range of 0 to 100, 104.6 becomes 100 and 42.4 becomes 42.
	value = std::round(std::fmin(fMax, std::fmax(fMin, value)));
	if (value == fValue)
		return;
	// Stored before ValueChanged(), so if scrolling the target sets the same value again, the test
	// above ends the exchange.
	fValue = value;
	Invalidate();
	ValueChanged(value);
}

float
BScrollBar::Value() const
{
	return fValue;
}

void
BScrollBar::SetProportion(float proportion)
{
	proportion = std::fmin(1.0f, std::fmax(0.0f, proportion));
	if (proportion == fProportion)
		return;
	fProportion = proportion;
	Invalidate();
}

float
BScrollBar::Proportion() const
{
	return fProportion;
}

void
BScrollBar::SetRange(float min, float max)
{
	fMin = min;
	fMax = std::max(min, max);
	Invalidate();
	float value = std::fmin(fMax, std::fmax(fMin, fValue));
	// ValueChanged() runs only if the new range pushes the old value out.
	if (value != fValue)
		SetValue(value);
}

void
BScrollBar::GetRange(float* min, float* max) const
{
	if (min != NULL)
		*min = fMin;
	if (max != NULL)
		*max = fMax;
}

void
BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}

void
BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != NULL)
		*smallStep = fSmallStep;
	if (largeStep != NULL)
		*largeStep = fLargeStep;
}

void
BScrollBar::SetTarget(BView* target)
{
	if (target == fTarget)
		return;
	if (fTarget != NULL) {
		// Leaves the old target's list before fTarget changes, so the bar is never listed with two
		// views.
		auto& bars = fTarget->fScrollBars;
		bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
	}
	fTarget = target;
	if (fTarget != NULL)
		fTarget->fScrollBars.push_back(this);
}

void
BScrollBar::SetTarget(const char* targetName)
{
	if (Window() == NULL)
		return;
	// A name that matches no view clears the target.
	SetTarget(Window()->FindView(targetName));
}

BView*
BScrollBar::Target() const
{
	return fTarget;
}

orientation
BScrollBar::Orientation() const
{
	return fOrientation;
}

float
BScrollBar::_ArrowLength() const
{
	// Arrows are square, as long as the bar is thick: bounds from 0 to 13 across give 14.
	BRect bounds = Bounds();
	return fOrientation == B_VERTICAL ? bounds.Width() + 1 : bounds.Height() + 1;
}

BRect
BScrollBar::_TrackRect() const
{
	// With bounds from 0 to 199 and arrows of 14, the track runs from 14 to 185. A bar too short
	// for both arrows gets an invalid rectangle, which callers must test for.
	BRect track = Bounds();
	float arrow = _ArrowLength();
	if (fOrientation == B_VERTICAL) {
		track.top += arrow;
		track.bottom -= arrow;
	} else {
		track.left += arrow;
		track.right -= arrow;
	}
	return track;
}

// The knob's place mirrors the value. On a track of 172 pixels starting at 14, a proportion of
// 0.25 gives a knob of 43; value 50 in 0 to 100 offsets it by half of the other 129, rounded down
// to 64, so it covers 78 to 120. With nothing to scroll the result is invalid and no knob is
// drawn.
BRect
BScrollBar::_KnobRect() const
{
	BRect track = _TrackRect();
	if (!track.IsValid() || fMax <= fMin)
		return BRect();
	float length = (fOrientation == B_VERTICAL ? track.Height() : track.Width()) + 1;
	// A proportion of 0 gives a knob of a quarter of the track.
	float knob = fProportion > 0 ? length * fProportion : length / 4;
	knob = std::fmin(length, std::fmax(kMinimumKnob, std::floor(knob)));
	float offset = std::floor((length - knob) * (fValue - fMin) / (fMax - fMin));
	BRect rect = track;
	if (fOrientation == B_VERTICAL) {
		rect.top += offset;
		rect.bottom = rect.top + knob - 1;
	} else {
		rect.left += offset;
		rect.right = rect.left + knob - 1;
	}
	return rect;
}

float
BScrollBar::_Along(BPoint point) const
{
	return fOrientation == B_VERTICAL ? point.y : point.x;
}

BScrollBar::Part
BScrollBar::_PartAt(BPoint where) const
{
	BRect bounds = Bounds();
	if (!bounds.Contains(where))
		return kNothing;
	float arrow = _ArrowLength();
	float along = _Along(where);
	float start = _Along(bounds.LeftTop());
	float end = _Along(bounds.RightBottom());
	// Arrows are tested first, so they are still hit when the range is empty and there is no knob.
	if (along < start + arrow)
		return kLessArrow;
	if (along > end - arrow)
		return kMoreArrow;
	BRect knob = _KnobRect();
	if (!knob.IsValid())
		return kNothing;
	if (along < _Along(knob.LeftTop()))
		return kLessPage;
	if (along > _Along(knob.RightBottom()))
		return kMorePage;
	return kKnob;
}

void
BScrollBar::_DrawArrow(BRect rect, bool less)
{
	SetHighColor(ui_color(B_CONTROL_BACKGROUND_COLOR));
	FillRect(rect.InsetByCopy(1, 1));
	SetHighColor(ui_color(B_CONTROL_BORDER_COLOR));
	StrokeRect(rect);
	// Paler triangles show that there is nothing to scroll.
	if (fMax <= fMin)
		SetHighColor(tint_color(ui_color(B_CONTROL_BORDER_COLOR), B_LIGHTEN_1_TINT));
	BPoint center((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
	float size = std::floor((rect.Width() + 1) / 4);
	if (fOrientation == B_VERTICAL) {
		float tip = less ? center.y - size / 2 : center.y + size / 2;
		float base = less ? tip + size : tip - size;
		FillTriangle(BPoint(center.x, tip), BPoint(center.x - size, base),
					 BPoint(center.x + size, base));
	} else {
		float tip = less ? center.x - size / 2 : center.x + size / 2;
		float base = less ? tip + size : tip - size;
		FillTriangle(BPoint(tip, center.y), BPoint(base, center.y - size),
					 BPoint(base, center.y + size));
	}
}

void
BScrollBar::Draw(BRect)
{
	SetDrawingMode(B_OP_COPY);
	BRect bounds = Bounds();
	float arrow = _ArrowLength();
	BRect less = bounds;
	BRect more = bounds;
	if (fOrientation == B_VERTICAL) {
		less.bottom = less.top + arrow - 1;
		more.top = more.bottom - arrow + 1;
	} else {
		less.right = less.left + arrow - 1;
		more.left = more.right - arrow + 1;
	}

	BRect track = _TrackRect();
	if (track.IsValid()) {
		SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT));
		FillRect(track);
		SetHighColor(ui_color(B_CONTROL_BORDER_COLOR));
		// Grown by a pixel at each end, so the end lines fall under the arrow boxes drawn next.
		StrokeRect(track.InsetByCopy(fOrientation == B_VERTICAL ? 0 : -1,
									 fOrientation == B_VERTICAL ? -1 : 0));
	}
	_DrawArrow(less, true);
	_DrawArrow(more, false);

	BRect knob = _KnobRect();
	if (knob.IsValid()) {
		SetHighColor(
			ui_color(fTracking == kKnob ? B_PANEL_BACKGROUND_COLOR : B_CONTROL_BACKGROUND_COLOR));
		FillRect(knob.InsetByCopy(1, 1));
		SetHighColor(ui_color(B_CONTROL_BORDER_COLOR));
		StrokeRect(knob);
	}
}

void
BScrollBar::MouseDown(BPoint where)
{
	fTracking = _PartAt(where);
	switch (fTracking) {
	case kLessArrow:
		SetValue(fValue - fSmallStep);
		break;
	case kMoreArrow:
		SetValue(fValue + fSmallStep);
		break;
	case kLessPage:
		SetValue(fValue - fLargeStep);
		break;
	case kMorePage:
		SetValue(fValue + fLargeStep);
		break;
	case kKnob:
		// Remembers where on the knob it was grabbed, so it does not jump to the pointer when the
		// drag begins.
		fGrabOffset = _Along(where) - _Along(_KnobRect().LeftTop());
		Invalidate();
		break;
	case kNothing:
		return;
	}
	// A drag keeps receiving pointer events outside the narrow bar.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void
BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking != kKnob)
		return;
	BRect track = _TrackRect();
	BRect knob = _KnobRect();
	float length = fOrientation == B_VERTICAL ? track.Height() : track.Width();
	float knobLength = fOrientation == B_VERTICAL ? knob.Height() : knob.Width();
	// Both lengths are one less than their pixel counts, which cancels out: 171 - 42 = 129, the
	// same room as in _KnobRect(). An offset of 64 then gives 49.6 in 0 to 100, which SetValue()
	// rounds to 50.
	float room = length - knobLength;
	// A knob that fills the track cannot move, and the division below would have no room to divide
	// by.
	if (room <= 0)
		return;
	float offset = _Along(where) - fGrabOffset - _Along(track.LeftTop());
	SetValue(fMin + (fMax - fMin) * offset / room);
}

void
BScrollBar::MouseUp(BPoint)
{
	if (fTracking == kKnob)
		Invalidate();
	fTracking = kNothing;
}

void
BScrollBar::GetPreferredSize(float* width, float* height)
{
	BRect frame = Frame();
	if (fOrientation == B_VERTICAL) {
		if (width != NULL)
			*width = B_V_SCROLL_BAR_WIDTH;
		if (height != NULL)
			*height = frame.Height();
	} else {
		if (width != NULL)
			*width = frame.Width();
		if (height != NULL)
			*height = B_H_SCROLL_BAR_HEIGHT;
	}
}
