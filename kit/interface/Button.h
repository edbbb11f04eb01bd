#ifndef _BUTTON_H
#define _BUTTON_H

// A push button: flat, with a one-pixel border and its label centred. It looks pressed
// while the mouse is held down on it and sends its message when the mouse is released
// over it, or on Space and Enter while it has the focus. The window's default button
// (MakeDefault) has a heavier frame and answers Enter wherever the focus is.

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
			uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
			uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void AttachedToWindow();

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	// The label's width plus a margin, at least 75 wide; the default frame adds 6.
	virtual void GetPreferredSize(float* width, float* height);

	virtual status_t Invoke(BMessage* message = NULL);

private:
	bool fDefault;
};

#endif // _BUTTON_H
