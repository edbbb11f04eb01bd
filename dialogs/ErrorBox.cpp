/*
 * Shows a modal box and carries the chosen button's number to the thread blocked in Go. Button
 * clicks and shortcut keys both arrive in MessageReceived, and both end in _Choose, which stores
 * the number, releases the semaphore and quits the box. The semaphore starts at 0, so Go waits
 * until that release or the destructor's delete_sem. Texts and shortcuts belong before Go, since
 * the box may destroy itself once it is shown.
 */
#include "ErrorBox.h"

#include <Autolock.h>
#include <Button.h>
#include <Font.h>
#include <Message.h>
#include <Screen.h>
#include <StringView.h>
#include <TextView.h>

namespace {

const BRect kBoxFrame(0, 0, 310, 170);
const float kButtonGap = 5;
const float kButtonBandTop = 120;
const float kButtonBandHeight = 60;

bool
IsEmpty(const char* label)
{
	return label == NULL || label[0] == '\0';
}

} // namespace

ErrorBox::ErrorBox(signal_color color, const char* title, const char* text, const char* rightLabel,
				   const char* middleLabel, const char* leftLabel)
	: BWindow(kBoxFrame, title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
			  B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
	  fErrorView(NULL), fTitleView(NULL), fTextView(NULL), fLeftButton(NULL), fMiddleButton(NULL),
	  fRightButton(NULL), fSemaphore(create_sem(0, "ErrorBox")), fResult(ERRORBOX_NO_CHOICE),
	  fLeftShortcut(0), fMiddleShortcut(0), fRightShortcut(0), fShortcutsSet(0), fChoiceTarget(NULL)
{
	fErrorView = new ErrorView(kBoxFrame, "ErrorView", color);
	AddChild(fErrorView);

	fTitleView = new BStringView(BRect(45, 1, 310, 28), "errorSV", title,
								 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fTitleView->SetFont(be_bold_font, B_FONT_ALL);
	fErrorView->AddChild(fTitleView);

	fTextView = new BTextView(BRect(45, 38, 308, 120), "textTV", BRect(1, 1, 263, 82),
							  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fTextView->SetViewColor(216, 216, 216);
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetWordWrap(true);
	BFont font(be_plain_font);
	font.SetSize(10);
	fTextView->SetFontAndColor(&font, B_FONT_ALL);
	fErrorView->AddChild(fTextView);
	fTextView->SetText(text != NULL ? text : "");

	float right = kBoxFrame.right;
	fRightButton = _AddButton("rightB", rightLabel, MSG_ERRORBOX_RIGHT, &right);
	if (!IsEmpty(middleLabel)) {
		fMiddleButton = _AddButton("middleB", middleLabel, MSG_ERRORBOX_MIDDLE, &right);
		if (!IsEmpty(leftLabel))
			fLeftButton = _AddButton("leftB", leftLabel, MSG_ERRORBOX_LEFT, &right);
	}

	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	int32 x = (int32)((screen.Width() - Bounds().Width()) / 2);
	int32 y = (int32)((screen.Height() - Bounds().Height()) / 2);
	MoveTo(x, y);
}

ErrorBox::~ErrorBox()
{
	delete_sem(fSemaphore);
}

// Buttons go right to left: each ends kButtonGap left of the one before (of the window's
// right edge for the first) and is centred in the band below the text.
BButton*
ErrorBox::_AddButton(const char* name, const char* label, uint32 command, float* right)
{
	// For a button 75 wide and 24 high, the first call takes right from 310 to 230, so the button
	// spans 230 to 305 and the next one ends at 225. Its top is 120 + (60 - 24 - 2) / 2 = 137.
	BButton* button = new BButton(BRect(0, 0, 1, 1), name, label, new BMessage(command),
								  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	if (command == MSG_ERRORBOX_RIGHT)
		button->MakeDefault(true);
	fErrorView->AddChild(button);
	float width, height;
	button->GetPreferredSize(&width, &height);
	button->ResizeTo(width, height);
	*right = *right - width - kButtonGap;
	button->MoveTo(*right, kButtonBandTop + (kButtonBandHeight - height - 2) / 2);
	return button;
}

int32
ErrorBox::Go()
{
	int32 choice = ERRORBOX_NO_CHOICE;
	sem_id semaphore = fSemaphore;
	{
		// The target is set under the lock and before Show, so the box's thread finds it with the
		// first choice. If the lock fails, the box is never shown and the caller gets
		// ERRORBOX_NO_CHOICE.
		BAutolock lock(this);
		if (!lock.IsLocked())
			return choice;
		fChoiceTarget = &choice;
		SetWorkspaces(B_CURRENT_WORKSPACE);
	}
	Show();
	// From here on the box may be gone at any moment: only the locals are used.
	status_t status;
	// Only an interrupting signal repeats the wait. When the semaphore is deleted instead of
	// released, acquire_sem fails, the loop ends and choice still holds ERRORBOX_NO_CHOICE.
	do {
		status = acquire_sem(semaphore);
	} while (status == B_INTERRUPTED);
	return choice;
}

void
ErrorBox::SetText(const char* text)
{
	BAutolock lock(this);
	if (lock.IsLocked())
		fTextView->SetText(text != NULL ? text : "");
}

void
ErrorBox::SetShortcut(int32 button, uint32 key)
{
	uint8* shortcut;
	switch (button) {
	case ERRORBOX_RIGHT_BUTTON:
		shortcut = &fRightShortcut;
		break;
	case ERRORBOX_MIDDLE_BUTTON:
		shortcut = &fMiddleShortcut;
		break;
	case ERRORBOX_LEFT_BUTTON:
		shortcut = &fLeftShortcut;
		break;
	default:
		return;
	}
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	*shortcut = (uint8)(key & 0xff);
	// A bit of its own marks the shortcut as set, so a key of 0 differs from no shortcut. The left
	// button, number 2, sets the value 4.
	fShortcutsSet |= (uint8)(1 << button);
}

void
ErrorBox::_Choose(int32 button)
{
	fResult = button;
	// The number must be written before the semaphore is released, because Go returns right after
	// that and its local is gone. Clearing the target prevents a later write to that place. Quit
	// comes last: on the window's own thread it destroys the box and does not return.
	if (fChoiceTarget != NULL) {
		*fChoiceTarget = button;
		fChoiceTarget = NULL;
	}
	release_sem(fSemaphore);
	Quit();
}

void
ErrorBox::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case MSG_ERRORBOX_RIGHT:
		_Choose(ERRORBOX_RIGHT_BUTTON);
		break;
	case MSG_ERRORBOX_MIDDLE:
		_Choose(ERRORBOX_MIDDLE_BUTTON);
		break;
	case MSG_ERRORBOX_LEFT:
		_Choose(ERRORBOX_LEFT_BUTTON);
		break;
	case B_KEY_DOWN: {
		int8 byte;
		if (message->FindInt8("byte", &byte) == B_OK) {
			// Left before middle before right: the left-most of equal shortcuts wins.
			const struct {
				int32 button;
				uint8 key;
				uint32 command;
			} shortcuts[] = {
				{ERRORBOX_LEFT_BUTTON, fLeftShortcut, MSG_ERRORBOX_LEFT},
				{ERRORBOX_MIDDLE_BUTTON, fMiddleShortcut, MSG_ERRORBOX_MIDDLE},
				{ERRORBOX_RIGHT_BUTTON, fRightShortcut, MSG_ERRORBOX_RIGHT},
			};
			for (const auto& shortcut : shortcuts) {
				// byte is signed and the stored key is not: a key of 228 arrives as -28, and the
				// cast makes the two equal again.
				if ((fShortcutsSet & (1 << shortcut.button)) != 0 && shortcut.key == (uint8)byte) {
					// Posting the command instead of calling _Choose keeps the box alive for the
					// BWindow call below.
					PostMessage(shortcut.command);
					break;
				}
			}
		}
		BWindow::MessageReceived(message);
		break;
	}
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool
ErrorBox::QuitRequested()
{
	return true;
}
