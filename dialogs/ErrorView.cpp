/*
 * Draws the stripe in a colour looked up once, in the constructor; the rest of the view is left to
 * its view colour.
 */
#include "ErrorView.h"

rgb_color
SignalStripeColor(signal_color color)
{
	switch (color) {
	case SIGNAL_RED:
		return make_color(184, 94, 94);
	case SIGNAL_ORANGE:
		return make_color(184, 94, 24);
	case SIGNAL_YELLOW:
		return make_color(232, 232, 0);
	case SIGNAL_BLUE:
		return make_color(94, 94, 184);
	case SIGNAL_GREEN:
		return make_color(94, 184, 94);
	case SIGNAL_GREY:
	default:
		return make_color(184, 184, 184);
	}
}

ErrorView::ErrorView(BRect frame, const char* name, signal_color color)
	: BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW), fStripeColor(SignalStripeColor(color))
{
	SetViewColor(216, 216, 216);
}

ErrorView::~ErrorView()
{
}

BRect
ErrorView::StripeFrame() const
{
	return BRect(0, 0, 33, Bounds().Height());
}

void
ErrorView::Draw(BRect updateRect)
{
	BRect stripe = StripeFrame();
	// An update wholly to the right of x 33 needs no drawing, as the view colour has already
	// filled it.
	if (!stripe.Intersects(updateRect))
		return;
	SetDrawingMode(B_OP_OVER);
	SetHighColor(fStripeColor);
	FillRect(stripe, B_SOLID_HIGH);
}
