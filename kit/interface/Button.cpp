/*
 * Draws a push button and turns clicks and keys into BControl's Invoke. The control's value
 * doubles as the pressed look: MouseDown turns it on and starts tracking, MouseMoved follows the
 * pointer in and out, and MouseUp turns it off and invokes if released inside. The default mark is
 * kept both here and in the window, and MakeDefault and AttachedToWindow keep the two in step.
 */
#include <Button.h>

#include <Window.h>

#include <cmath>

namespace {

const float kDefaultFrame = 3; // on each side
const float kMinimumWidth = 75;
const float kLabelMargin = 20;
const float kHeightMargin = 12;

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
				 uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags), fDefault(false)
{
}

BButton::~BButton()
{
}

void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// MakeDefault may have been called before there was a window to tell.
	if (fDefault)
		Window()->SetDefaultButton(this);
}

void
BButton::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color border = ui_color(B_CONTROL_BORDER_COLOR);
	SetDrawingMode(B_OP_COPY);

	// Two border lines and a one-pixel gap make up the 3 pixels of kDefaultFrame; the button
	// itself is drawn inside them.
	if (fDefault) {
		SetHighColor(border);
		StrokeRect(bounds);
		StrokeRect(bounds.InsetByCopy(1, 1));
		bounds.InsetBy(kDefaultFrame, kDefaultFrame);
	}

	bool pressed = Value() == B_CONTROL_ON;
	rgb_color face = ui_color(B_CONTROL_BACKGROUND_COLOR);
	if (pressed)
		face = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_2_TINT);
	SetHighColor(face);
	FillRect(bounds.InsetByCopy(1, 1));
	SetHighColor(IsEnabled() ? border : tint_color(border, B_LIGHTEN_1_TINT));
	StrokeRect(bounds);

	if (IsFocus() && Window()->IsActive()) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(bounds.InsetByCopy(2, 2));
	}

	const char* label = Label();
	if (label == NULL || label[0] == '\0')
		return;
	font_height height;
	GetFontHeight(&height);
	// The + 1 counts the inclusive edge, and floor keeps the text on whole pixels: width 75 and a
	// label of 40 give (76 - 40) / 2 = 18.
	float x = bounds.left + std::floor((bounds.Width() + 1 - StringWidth(label)) / 2);
	float y =
		bounds.top + std::floor((bounds.Height() + 1 + height.ascent - height.descent) / 2 + 0.5f);
	rgb_color text = ui_color(B_CONTROL_TEXT_COLOR);
	if (!IsEnabled())
		text = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
	SetHighColor(text);
	SetLowColor(face);
	SetDrawingMode(B_OP_OVER);
	DrawString(label, BPoint(x, y));
}

void
BButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	SetValue(B_CONTROL_ON);
	SetTracking(true);
	// Keeps pointer events coming while the pointer is outside, so that the release there still
	// ends the tracking.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void
BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!IsTracking())
		return;
	SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
BButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	bool inside = Bounds().Contains(where);
	// Reset before Invoke, so whatever that sets off finds the button released.
	SetValue(B_CONTROL_OFF);
	if (inside)
		Invoke();
}

void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		// A disabled button still swallows the key instead of passing it on to BControl.
		if (IsEnabled())
			Invoke();
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void
BButton::MakeDefault(bool flag)
{
	if (flag == fDefault)
		return;
	// Set before the window is told: should it call MakeDefault back with the same flag, the test
	// above ends the round.
	fDefault = flag;
	if (BWindow* window = Window()) {
		if (flag && window->DefaultButton() != this)
			window->SetDefaultButton(this);
		else if (!flag && window->DefaultButton() == this)
			window->SetDefaultButton(NULL);
	}
	Invalidate();
}

bool
BButton::IsDefault() const
{
	return fDefault;
}

void
BButton::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	const char* label = Label();
	float labelWidth = label != NULL ? StringWidth(label) : 0;
	// Room for the default frame on both sides, 6 in all: a label 90.2 wide asks for 91 + 20 =
	// 111, or 117 as the default button.
	float extra = fDefault ? 2 * kDefaultFrame : 0;
	if (width != NULL)
		*width = std::fmax(kMinimumWidth, std::ceil(labelWidth) + kLabelMargin) + extra;
	if (height != NULL)
		*height = std::ceil(fontHeight.ascent + fontHeight.descent) + kHeightMargin + extra;
}

status_t
BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}
