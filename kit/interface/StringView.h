#ifndef _STRING_VIEW_H
#define _STRING_VIEW_H

// One line of text, drawn with its baseline the font's descent above the view's bottom
// edge, aligned left, right or centred. It takes the colour of the view it stands on.

#include <View.h>

class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
				uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	virtual ~BStringView();

	void SetText(const char* text);
	const char* Text() const;
	void SetAlignment(alignment flag);
	alignment Alignment() const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void GetPreferredSize(float* width, float* height);

private:
	char* fText;
	alignment fAlign;
};

#endif // _STRING_VIEW_H
