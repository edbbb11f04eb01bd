#ifndef _ABOUT_VIEW_H
#define _ABOUT_VIEW_H

// The background of the About box: the panel grey with a darker band down its left edge
// and the application's 32 by 32 icon standing on the band's right edge. The icon keeps
// its own bitmap, so the picture stays whatever happens to the bitmap it was copied from.

#include <View.h>

class BBitmap;

class AboutView : public BView {
public:
	AboutView(BRect frame, const char* name);
	virtual ~AboutView();

	virtual void Draw(BRect updateRect);

	// Copies the pixels of `icon` (the caller keeps it) and draws again.
	void SetIcon(BBitmap* icon);

	// What Draw paints: the band, and where the icon's left top stands.
	BRect BandFrame() const;
	static BPoint IconPosition();

private:
	BBitmap* fIcon;
};

#endif // _ABOUT_VIEW_H
