#ifndef _ERROR_VIEW_H
#define _ERROR_VIEW_H

// The background of the error box: the panel grey with a signal stripe down its left edge,
// whose colour tells what kind of message the box brings.

#include <View.h>

enum signal_color {
	SIGNAL_RED = 1,
	SIGNAL_ORANGE = 2,
	SIGNAL_YELLOW = 3,
	SIGNAL_GREY = 4,
	SIGNAL_BLUE = 5,
	SIGNAL_GREEN = 6,
};

// The stripe colour of a signal; any value that names no signal is grey.
rgb_color SignalStripeColor(signal_color color);

class ErrorView : public BView {
public:
	ErrorView(BRect frame, const char* name, signal_color color);
	virtual ~ErrorView();

	virtual void Draw(BRect updateRect);

	// The stripe: 34 pixels wide at the left edge, as tall as the view.
	BRect StripeFrame() const;

private:
	rgb_color fStripeColor;
};

#endif // _ERROR_VIEW_H
