/*
 * Lists languages in a modal window and answers its target with at most one message. The
 * constructor fills the rows and fSlots in the same order, so the index of the selected row finds
 * its slot number. The Open button, a double-click and Enter lead to _Pick, which sends the slot
 * and quits; Cancel and Escape quit without sending anything. DispatchMessage takes the keys
 * before the views do.
 */
#include "LanguageChooser.h"

#include <Button.h>
#include <ColumnListView.h>
#include <Message.h>
#include <Screen.h>
#include <StringColumn.h>
#include <StringField.h>
#include <View.h>

#include <algorithm>
#include <string>

namespace {

const BRect kFrame(0, 0, 380, 220);
const float kButtonWidth = 90;
const float kButtonHeight = 24;
const float kGap = 8;

BStringColumn*
MakeColumn(const char* title, float width, alignment align)
{
	return new BStringColumn(title, width, 30, 1000, B_TRUNCATE_END, align);
}

} // namespace

// The window takes over pick and otherFile and deletes them in its destructor. pick must not be
// NULL, since _Pick copies it; a NULL otherFile leaves out the "Other File..." button.
LanguageChooser::LanguageChooser(const char* title, const std::vector<LanguageChoice>& languages,
								 const BMessenger& target, BMessage* pick, BMessage* otherFile)
	: BWindow(kFrame, title, B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
			  B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	  fList(NULL), fPickButton(NULL), fTarget(target), fPick(pick), fOtherFile(otherFile)
{
	BRect bounds = Bounds();
	BView* background = new BView(bounds, "chooserV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	background->SetViewColor(216, 216, 216, 255);
	AddChild(background);

	float buttonTop = bounds.bottom - kGap - kButtonHeight;
	fList =
		new BColumnListView(BRect(kGap, kGap, bounds.right - kGap, buttonTop - kGap),
							"languagesCLV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW, B_FANCY_BORDER, false);
	fList->SetSelectionMode(B_SINGLE_SELECTION_LIST);
	// Sorting would move rows without moving fSlots, and _Pick would then send the wrong slot.
	fList->SetSortingEnabled(false);
	fList->AddColumn(MakeColumn("Slot", 40, B_ALIGN_RIGHT), 0);
	fList->AddColumn(MakeColumn("Name", 130, B_ALIGN_LEFT), 1);
	fList->AddColumn(MakeColumn("Entries", 70, B_ALIGN_RIGHT), 2);
	fList->AddColumn(MakeColumn("To translate", 90, B_ALIGN_RIGHT), 3);
	fList->SetMessage(new BMessage(MSG_CHOOSER_PICK));
	fList->SetTarget(this);
	background->AddChild(fList);

	for (const LanguageChoice& language : languages) {
		BRow* row = new BRow();
		row->SetField(new BStringField(std::to_string(language.slot).c_str()), 0);
		row->SetField(new BStringField(language.name.c_str()), 1);
		row->SetField(new BStringField(std::to_string(language.entries).c_str()), 2);
		row->SetField(new BStringField(std::to_string(language.unfinished).c_str()), 3);
		fList->AddRow(row, -1, NULL);
		fSlots.push_back(language.slot);
	}
	// An empty list has no first row, so nothing is selected then.
	if (BRow* first = fList->RowAt(0, NULL))
		fList->AddToSelection(first);

	// Laid out from the right: with the bounds ending at 380, Open spans 282 to 372, and after
	// right drops by 98 to 274, Cancel spans 184 to 274.
	float right = bounds.right - kGap;
	fPickButton = new BButton(
		BRect(right - kButtonWidth, buttonTop, right, buttonTop + kButtonHeight), "pickB", "Open",
		new BMessage(MSG_CHOOSER_PICK), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	background->AddChild(fPickButton);
	right -= kButtonWidth + kGap;
	BButton* cancel = new BButton(
		BRect(right - kButtonWidth, buttonTop, right, buttonTop + kButtonHeight), "cancelB",
		"Cancel", new BMessage(B_QUIT_REQUESTED), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	background->AddChild(cancel);
	if (fOtherFile != NULL) {
		BButton* other = new BButton(
			BRect(kGap, buttonTop, kGap + kButtonWidth + 20, buttonTop + kButtonHeight), "otherB",
			"Other File...", new BMessage(MSG_CHOOSER_OTHER), B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
		background->AddChild(other);
	}
	SetDefaultButton(fPickButton);
	fList->MakeFocus(true);
}

LanguageChooser::~LanguageChooser()
{
	delete fPick;
	delete fOtherFile;
}

void
LanguageChooser::Go()
{
	// Go does not wait for the choice: Show starts the window's thread and the answer reaches
	// fTarget as a message.
	BRect screen = BScreen().Frame();
	MoveTo((int32)((screen.Width() - Bounds().Width()) / 2),
		   (int32)((screen.Height() - Bounds().Height()) / 2));
	Show();
}

// The keys are the window's before any view sees them: the list moves its selection and
// picks, whichever view has the focus.
void
LanguageChooser::DispatchMessage(BMessage* message, BHandler* handler)
{
	// A key that _HandleKey uses stops here, so Enter does not also press a focused button.
	if (message->what == B_KEY_DOWN && _HandleKey(message))
		return;
	BWindow::DispatchMessage(message, handler);
}

bool
LanguageChooser::_HandleKey(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	// Keys held with Command go on to BWindow, which handles them as shortcuts.
	if ((modifiers & B_COMMAND_KEY) != 0)
		return false;
	int8 byte = 0;
	const char* bytes = NULL;
	// A "bytes" string of exactly one byte is preferred; otherwise the "byte" field decides, and a
	// message without that is left to BWindow.
	if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL && bytes[0] != '\0' &&
		bytes[1] == '\0')
		byte = bytes[0];
	else if (message->FindInt8("byte", &byte) != B_OK)
		return false;
	switch (byte) {
	case B_ENTER:
		_Pick();
		return true;
	case B_ESCAPE:
		PostMessage(B_QUIT_REQUESTED);
		return true;
	case B_UP_ARROW:
		_Move(-1, false);
		return true;
	case B_DOWN_ARROW:
		_Move(1, false);
		return true;
	case B_HOME:
		_Move(-1, true);
		return true;
	case B_END:
		_Move(1, true);
		return true;
	default:
		return false;
	}
}

void
LanguageChooser::_Move(int32 by, bool toEnd)
{
	int32 count = fList->CountRows(NULL);
	if (count == 0)
		return;
	BRow* selected = fList->CurrentSelection();
	int32 index = selected != NULL ? fList->IndexOf(selected) : -1;
	// With toEnd, by gives only the direction. Without a selection, down starts at the first row
	// and up at the last. Otherwise the index is clamped: with 5 rows, down from 4 gives min(4, 5)
	// = 4, so the selection stays and does not wrap.
	if (toEnd)
		index = by < 0 ? 0 : count - 1;
	else if (index < 0)
		index = by < 0 ? count - 1 : 0;
	else
		index = std::max((int32)0, std::min(count - 1, index + by));
	BRow* row = fList->RowAt(index, NULL);
	fList->DeselectAll();
	fList->AddToSelection(row);
	fList->ScrollTo(row);
}

void
LanguageChooser::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case MSG_CHOOSER_PICK:
		_Pick();
		break;
	case MSG_CHOOSER_OTHER:
		// SendMessage sends a copy, so fOtherFile still belongs to the window when Quit leads to
		// the destructor.
		if (fOtherFile != NULL)
			fTarget.SendMessage(fOtherFile);
		Quit();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// The selected row, or the one double-clicked, which the list has selected by then.
void
LanguageChooser::_Pick()
{
	BRow* selected = fList->CurrentSelection();
	int32 index = selected != NULL ? fList->IndexOf(selected) : -1;
	// Without a selected row nothing is sent and the chooser stays open.
	if (index < 0 || (size_t)index >= fSlots.size())
		return;
	// The slot goes into a copy, which leaves fPick as the caller made it.
	BMessage pick(*fPick);
	pick.AddInt32("slot", fSlots[(size_t)index]);
	fTarget.SendMessage(&pick);
	Quit();
}
