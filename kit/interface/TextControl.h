#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

// A labelled one-line text field: the label left of the divider, a framed field right of
// it holding a text view (TextView()) that takes the focus on a click. The control sends
// its message when the user presses Enter in the field, or leaves a field he changed; its
// modification message, if it has one, at every change.
//
// A control made lower than a line of its font grows to fit one.

#include <Control.h>

class BTextView;

namespace BPrivate {
class TextControlInput;
}

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* initialText,
				 BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
				 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MakeFocus(bool focus = true);
	virtual void WindowActivated(bool active);
	virtual void GetPreferredSize(float* width, float* height);

	virtual void SetText(const char* text);
	const char* Text() const;
	BTextView* TextView() const;

	virtual void SetLabel(const char* label);
	virtual void SetEnabled(bool enabled);

	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual void SetAlignment(alignment forLabel, alignment forText);
	void GetAlignment(alignment* forLabel, alignment* forText) const;

	// Where the field begins, from the control's left edge.
	virtual void SetDivider(float position);
	float Divider() const;

private:
	friend class BPrivate::TextControlInput;

	BTextControl(const BTextControl&);
	BTextControl& operator=(const BTextControl&);

	float _LineHeight() const;
	BRect _FieldFrame() const;
	void _LayoutTextView();

	BPrivate::TextControlInput* fText;
	BMessage* fModificationMessage;
	float fDivider;
	alignment fLabelAlignment;
	bool fModified;
};

#endif // _TEXT_CONTROL_H
