#ifndef _ERROR_BOX_H
#define _ERROR_BOX_H

// The program's message box for errors: a small fixed window with a signal stripe, a bold
// title, a wrapped text and one to three buttons laid out from the right. The caller makes
// it on the heap and calls Go(), which shows it, blocks the calling thread until a button
// is chosen and returns its number. The box then quits and destroys itself; the caller
// never touches the pointer again.
//
// Go() hands the number over through a place on the caller's own stack, written by the
// box's thread before it releases the semaphore, so the caller never reads the box after
// it may be gone. A box that quits without a choice deletes its semaphore, which wakes
// the caller as well.

#include <OS.h>
#include <Window.h>

#include "ErrorView.h"

class BButton;
class BStringView;
class BTextView;

enum {
	MSG_ERRORBOX_RIGHT = 'EB00',
	MSG_ERRORBOX_MIDDLE = 'EB01',
	MSG_ERRORBOX_LEFT = 'EB02',
};

// Button numbers, as Go() reports them and SetShortcut takes them.
enum {
	ERRORBOX_RIGHT_BUTTON = 0,
	ERRORBOX_MIDDLE_BUTTON = 1,
	ERRORBOX_LEFT_BUTTON = 2,
	// What Go() returns when the box was closed without a choice.
	ERRORBOX_NO_CHOICE = -1,
};

class ErrorBox : public BWindow {
public:
	// The labels of the right, middle and left buttons. The right button is always made;
	// the middle one when its label is not empty, the left one when the middle one and
	// its own label are not empty.
	ErrorBox(signal_color color, const char* title, const char* text, const char* rightLabel,
			 const char* middleLabel, const char* leftLabel);
	virtual ~ErrorBox();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	// Not from the box's own thread, which would wait for itself.
	int32 Go();
	void SetText(const char* text);
	// The low byte of `key` chooses the button from then on; other numbers are ignored.
	void SetShortcut(int32 button, uint32 key);

private:
	BButton* _AddButton(const char* name, const char* label, uint32 command, float* right);
	void _Choose(int32 button);

	ErrorView* fErrorView;
	BStringView* fTitleView;
	BTextView* fTextView;
	BButton* fLeftButton;
	BButton* fMiddleButton;
	BButton* fRightButton;
	sem_id fSemaphore;
	int32 fResult;
	uint8 fLeftShortcut;
	uint8 fMiddleShortcut;
	uint8 fRightShortcut;
	// Which of the three have a shortcut at all: bit n for button n.
	uint8 fShortcutsSet;
	// Where the waiting Go() wants the number; NULL when no one waits.
	int32* fChoiceTarget;
};

#endif // _ERROR_BOX_H
