#ifndef _SCREEN_H
#define _SCREEN_H

// The screen the windows are on, as the display reports it. Only the main screen exists.

#include <GraphicsDefs.h>
#include <Rect.h>

class BWindow;

class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	bool IsValid();
	status_t SetToNext(); // there is no other screen: B_ERROR

	// The screen in screen coordinates; without a display, a screen of 1024 x 768.
	BRect Frame();
	color_space ColorSpace();
	screen_id ID();

	const color_map* ColorMap();
	uint8 IndexForColor(rgb_color color);
	uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ColorForIndex(uint8 index);
	uint8 InvertIndex(uint8 index);

	status_t WaitForRetrace();
	status_t WaitForRetrace(bigtime_t timeout);

private:
	screen_id fID;
};

#endif // _SCREEN_H
