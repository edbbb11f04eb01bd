#ifndef _SCROLL_BAR_H
#define _SCROLL_BAR_H

// A scroll bar: arrows at both ends and a knob in between whose place is the value and
// whose length the proportion of the target that shows. Changing the value scrolls the
// target view to it; scrolling the target moves the knob.

#include <View.h>

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
			   orientation direction);
	virtual ~BScrollBar();

	// Called when the value changed; the default scrolls the target.
	virtual void ValueChanged(float newValue);

	void SetValue(float value); // kept in the range, whole units
	float Value() const;
	void SetProportion(float proportion); // 0 to 1
	float Proportion() const;
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	void SetTarget(const char* targetName);
	BView* Target() const;
	orientation Orientation() const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void GetPreferredSize(float* width, float* height);

private:
	friend class BView;

	enum Part { kNothing, kLessArrow, kMoreArrow, kLessPage, kMorePage, kKnob };

	float _ArrowLength() const;
	BRect _TrackRect() const;
	BRect _KnobRect() const;
	Part _PartAt(BPoint where) const;
	float _Along(BPoint point) const;
	void _DrawArrow(BRect rect, bool less);

	BView* fTarget;
	float fMin;
	float fMax;
	float fValue;
	float fProportion;
	float fSmallStep;
	float fLargeStep;
	orientation fOrientation;
	Part fTracking;
	float fGrabOffset;
};

#endif // _SCROLL_BAR_H
