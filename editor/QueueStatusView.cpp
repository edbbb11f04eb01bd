/*
 * Stacks five one-line string views from top to bottom and later rewrites their texts in place.
 * The constructor makes the lines first and then fills in zero counts through SetCounts, so both
 * setters can rely on their lines existing. The figures come from the caller; nothing is counted
 * here.
 */
#include "QueueStatusView.h"

#include "Commands.h"

#include <Font.h>
#include <StringView.h>

#include <cmath>
#include <cstdio>

namespace {

// Red enough to be seen on the panel's grey, as a warning.
const rgb_color kWarningColor = {176, 0, 0, 255};

} // namespace

QueueStatusView::QueueStatusView(BRect frame)
	: BView(frame, "queueV", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fNextTop(0)
{
	SetViewColor(216, 216, 216, 255);
	fEntries = _AddLine("entriesSV");
	fUnfinished = _AddLine("unfinishedSV");
	fProblems = _AddLine("problemsSV");
	fShown = _AddLine("shownSV");
	fSlot = _AddLine("slotSV");
	fSlot->SetHighColor(kWarningColor);
	SetCounts(0, 0, 0, -1);
}

void
QueueStatusView::SetCounts(int32 entries, int32 unfinished, int32 problems, int32 shown)
{
	char text[64];
	snprintf(text, sizeof(text), QUEUE_ENTRIES_TEXT, (long)entries);
	fEntries->SetText(text);
	snprintf(text, sizeof(text), QUEUE_UNFINISHED_TEXT, (long)unfinished);
	fUnfinished->SetText(text);
	snprintf(text, sizeof(text), QUEUE_PROBLEMS_TEXT, (long)problems);
	fProblems->SetText(text);
	// A filter that matches no row passes 0 and still gets its line; a negative count blanks it.
	if (shown >= 0)
		snprintf(text, sizeof(text), QUEUE_SHOWN_TEXT, (long)shown);
	else
		text[0] = '\0';
	fShown->SetText(text);
}

void
QueueStatusView::SetSlot(int32 slot, bool searched)
{
	char text[64];
	if (searched)
		text[0] = '\0';
	else
		snprintf(text, sizeof(text), QUEUE_SLOT_WARNING_TEXT, (long)slot);
	fSlot->SetText(text);
}

BStringView*
QueueStatusView::_AddLine(const char* name)
{
	font_height height;
	be_plain_font->GetHeight(&height);
	float lineHeight = std::ceil(height.ascent + height.descent + height.leading) + 1;
	// A BRect includes its right and bottom edges, hence the - 1: with a line height of 14 the
	// first line covers 0 to 13 and the next starts at 14.
	BRect frame(0, fNextTop, Bounds().right, fNextTop + lineHeight - 1);
	fNextTop += lineHeight;
	BStringView* line = new BStringView(frame, name, "", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	AddChild(line);
	return line;
}
