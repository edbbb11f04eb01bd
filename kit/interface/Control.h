#ifndef _CONTROL_H
#define _CONTROL_H

// A view the user operates to set a value or give a command: it has a label, a value, can
// be disabled, and sends its message (with "when", "source" and "be:value" added) to its
// target when invoked. Without a target of its own it sends to its window.

#include <Invoker.h>
#include <View.h>

enum { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };

class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
			 uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void AttachedToWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void MakeFocus(bool focus = true);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void WindowActivated(bool active);

	virtual void SetLabel(const char* label);
	const char* Label() const;

	virtual void SetValue(int32 value);
	int32 Value() const;

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	virtual status_t Invoke(BMessage* message = NULL);

protected:
	bool IsTracking() const;
	void SetTracking(bool tracking);
	void SetValueNoUpdate(int32 value);

private:
	char* fLabel;
	int32 fValue;
	bool fEnabled;
	bool fTracking;
};

#endif // _CONTROL_H
