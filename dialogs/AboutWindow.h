#ifndef _ABOUT_WINDOW_H
#define _ABOUT_WINDOW_H

// The program's About box: a small fixed window, modal to the application, with the
// program's name in bold and its version beside it on one baseline, a copyright line, a
// short description and the application's icon over a grey band. It has no buttons; its
// close box ends it, and so do Escape and Enter, for a screen without a window manager to
// draw a close box, or a user without a mouse. It destroys itself when it quits.
//
// The setters are meant for the time between construction and Show(); they take the
// window's lock all the same.
//
// Every box counts among the open ones from its construction to its destruction, so that
// whoever makes them can bound how many are open at once: a person has one at a time (the
// box is modal), while a program asking again and again would otherwise pile them up.

#include <Window.h>

#include "AboutView.h"

class BStringView;
class BTextView;

class AboutWindow : public BWindow {
public:
	// Built hidden, with empty texts, centred on the main screen, with the application
	// file's own large icon when it has one.
	AboutWindow(const char* title);
	virtual ~AboutWindow();

	virtual bool QuitRequested();
	virtual void MessageReceived(BMessage* message);

	// Sets the bold name and moves the version label to start 5 units after it.
	void SetApplicationName(const char* name);
	void SetVersionNumber(const char* version);
	void SetIcon(BBitmap* icon);
	void SetCopyrightString(const char* copyright);
	void SetText(const char* text);

	// The most boxes the program keeps open at once.
	static constexpr int32 kMostOpen = 3;

	// How many boxes there are now, and bringing the newest of them to the front; false
	// when there is none, or it could not be reached in a moment.
	static int32 CountOpen();
	static bool ActivateNewest();

private:
	void _LoadApplicationIcon();

	AboutView* fAboutView;
	BStringView* fNameView;
	BStringView* fVersionView;
	BStringView* fCopyrightView;
	BTextView* fTextView;
};

#endif // _ABOUT_WINDOW_H
