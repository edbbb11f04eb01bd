#ifndef _FIND_BAR_H
#define _FIND_BAR_H

// The "Find:" field below the language's name and slot: a text control that tells the
// window of every change to its text, so that the list filters as the user types, and
// of Enter, which takes the keyboard to the list. Escape empties it, which shows every
// entry again. Tab does not stop here on its way round the window (Item > Find... does);
// from here it goes on to the list.

#include <TextControl.h>

class FindBar : public BTextControl {
public:
	// `changed` is sent on every change of the text, `entered` on Enter; the bar takes both.
	FindBar(BRect frame, BMessage* changed, BMessage* entered);

	virtual void AttachedToWindow();
	virtual void KeyDown(const char* bytes, int32 numBytes);
};

#endif // _FIND_BAR_H
