#ifndef _POINT_H
#define _POINT_H

// A point in a view's or the screen's coordinates. It lives with the support types
// because messages carry points as plain data.

#include <SupportDefs.h>

class BRect;

class BPoint {
public:
	float x;
	float y;

	constexpr BPoint() : x(0.0f), y(0.0f) {}
	constexpr BPoint(float newX, float newY) : x(newX), y(newY) {}

	void Set(float newX, float newY)
	{
		x = newX;
		y = newY;
	}

	// Keeps the point inside rect.
	void ConstrainTo(BRect rect);
	void PrintToStream() const;

	BPoint operator-() const { return BPoint(-x, -y); }
	BPoint operator+(const BPoint& p) const { return BPoint(x + p.x, y + p.y); }
	BPoint operator-(const BPoint& p) const { return BPoint(x - p.x, y - p.y); }
	BPoint& operator+=(const BPoint& p)
	{
		x += p.x;
		y += p.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& p)
	{
		x -= p.x;
		y -= p.y;
		return *this;
	}
	bool operator==(const BPoint& p) const { return x == p.x && y == p.y; }
	bool operator!=(const BPoint& p) const { return !(*this == p); }
};

extern const BPoint B_ORIGIN;

#endif // _POINT_H
