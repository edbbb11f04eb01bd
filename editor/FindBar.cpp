#include "FindBar.h"

#include "Commands.h"

FindBar::FindBar(BRect frame, BMessage* changed, BMessage* entered)
	: BTextControl(frame, "findTC", FIND_LABEL, "", entered, B_FOLLOW_LEFT | B_FOLLOW_TOP,
				   B_WILL_DRAW)
{
	SetModificationMessage(changed);
}

void
FindBar::AttachedToWindow()
{
	BTextControl::AttachedToWindow();
	// Attached now, so its own font measures the label, as the header controls do.
	SetDivider(StringWidth(Label()) + 3);
}

void
FindBar::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ESCAPE) {
		SetText("");
		return;
	}
	BTextControl::KeyDown(bytes, numBytes);
}
