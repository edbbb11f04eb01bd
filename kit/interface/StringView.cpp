/*
 * Draws a single line of text from a private copy that the view frees. Changing the text or
 * alignment asks for a redraw, and Draw() works out the position afresh from the font and bounds.
 */
#include <StringView.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

// A NULL text is stored as an empty string, which SetText() does too.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
						 uint32 flags)
	: BView(frame, name, resizingMode, flags), fText(strdup(text != NULL ? text : "")),
	  fAlign(B_ALIGN_LEFT)
{
}

BStringView::~BStringView()
{
	free(fText);
}

void
BStringView::SetText(const char* text)
{
	if (text == NULL)
		text = "";
	// Also covers being handed the pointer from Text(), which would otherwise be freed before it
	// is copied.
	if (strcmp(text, fText) == 0)
		return;
	free(fText);
	fText = strdup(text);
	Invalidate();
}

const char*
BStringView::Text() const
{
	return fText;
}

void
BStringView::SetAlignment(alignment flag)
{
	if (flag == fAlign)
		return;
	fAlign = flag;
	Invalidate();
}

alignment
BStringView::Alignment() const
{
	return fAlign;
}

void
BStringView::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
	SetViewColor(color);
	SetLowColor(color);
}

void
BStringView::Draw(BRect)
{
	if (fText[0] == '\0')
		return;
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float x = bounds.left;
	// Measuring is needed only for right and centred text; text wider than the view then starts
	// left of its edge.
	if (fAlign != B_ALIGN_LEFT) {
		float width = StringWidth(fText);
		if (fAlign == B_ALIGN_RIGHT)
			x = bounds.right - width;
		else
			x = bounds.left + std::floor((bounds.Width() - width) / 2);
	}
	DrawString(fText, BPoint(x, bounds.bottom - height.descent));
}

void
BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	// Rounded up so that a fraction of a pixel is not cut off.
	if (width != NULL)
		*width = std::ceil(StringWidth(fText));
	if (height != NULL)
		*height = std::ceil(fontHeight.ascent + fontHeight.descent + fontHeight.leading);
}
