/*
 * Paints a grey band with an icon over it, both from Draw. SetIcon copies the pixels into the
 * view's own bitmap and invalidates the view, which brings Draw round again.
 */
#include "AboutView.h"

#include <Bitmap.h>

namespace {

const rgb_color kBandColor = {184, 184, 184, 255};
// Draw paints only where the band and the icon are.
const float kPaintedWidth = 54;

} // namespace

AboutView::AboutView(BRect frame, const char* name)
	: BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW),
	  fIcon(new BBitmap(BRect(0, 0, 31, 31), B_CMAP8, false, false))
{
	SetViewColor(216, 216, 216);
}

AboutView::~AboutView()
{
	delete fIcon;
}

BRect
AboutView::BandFrame() const
{
	return BRect(0, 0, 33, Bounds().Height());
}

BPoint
AboutView::IconPosition()
{
	return BPoint(21, 10);
}

void
AboutView::SetIcon(BBitmap* icon)
{
	if (icon == NULL || icon->InitCheck() != B_OK)
		return;
	fIcon->SetBits(icon->Bits(), icon->BitsLength(), 0, icon->ColorSpace());
	Invalidate();
}

void
AboutView::Draw(BRect updateRect)
{
	// The band ends at x 33 and the icon at 21 + 31 = 52, so a width of 54 covers both.
	if (!BRect(0, 0, kPaintedWidth, Bounds().Height()).Intersects(updateRect))
		return;
	SetDrawingMode(B_OP_OVER);
	SetHighColor(kBandColor);
	FillRect(BandFrame(), B_SOLID_HIGH);
	DrawBitmap(fIcon, IconPosition());
}
