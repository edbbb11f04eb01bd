#include <Control.h>

#include <Message.h>
#include <Window.h>

#include <OS.h>

#include <cstdlib>
#include <cstring>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
				   uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags), BInvoker(message, BMessenger()),
	  fLabel(label != NULL ? strdup(label) : NULL), fValue(B_CONTROL_OFF), fEnabled(true),
	  fTracking(false)
{
}

BControl::~BControl()
{
	free(fLabel);
}

// Controls take the colour of what they stand on, and send to their window unless told
// otherwise.
void
BControl::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
	SetViewColor(color);
	SetLowColor(color);
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BControl::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	Invalidate();
}

void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER) && fEnabled) {
		SetValue(fValue == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void
BControl::WindowActivated(bool)
{
	if (IsFocus())
		Invalidate();
}

void
BControl::SetLabel(const char* label)
{
	if (label != NULL && fLabel != NULL && strcmp(label, fLabel) == 0)
		return;
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	Invalidate();
}

const char*
BControl::Label() const
{
	return fLabel;
}

void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

int32
BControl::Value() const
{
	return fValue;
}

void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (!enabled && IsFocus())
		MakeFocus(false);
	Invalidate();
}

bool
BControl::IsEnabled() const
{
	return fEnabled;
}

status_t
BControl::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}

bool
BControl::IsTracking() const
{
	return fTracking;
}

void
BControl::SetTracking(bool tracking)
{
	fTracking = tracking;
}

void
BControl::SetValueNoUpdate(int32 value)
{
	fValue = value;
}
