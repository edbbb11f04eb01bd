/*
 * Does the arithmetic of float rectangles inline: building, moving, resizing, testing and
 * combining them. The edges are plain public values that nothing checks or reorders, so a
 * rectangle can become invalid at any step, and callers ask IsValid when that matters. The
 * changing methods work in place and return the rectangle for chaining; the Copy variants apply
 * them to a temporary instead.
 */
#ifndef _RECT_H
#define _RECT_H

// A rectangle that includes both of its edges: BRect(0, 0, 400, 300) has Width() 400 and
// covers 401 x 301 pixels. An invalid rectangle (right < left or bottom < top) is empty.

#include <Point.h>

#include <cmath>

class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// Starts out invalid, since right is less than left, and so counts as empty.
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}
	// Width and height are distances between edges: left 5 and width 10 give right 15, which
	// covers 11 columns.
	constexpr BRect(BPoint leftTop, float width, float height)
		: left(leftTop.x), top(leftTop.y), right(leftTop.x + width), bottom(leftTop.y + height)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }
	void SetLeftTop(BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void SetRightBottom(BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Rounds a fractional distance up: edges 0 and 10.2 give 11. Like Width, it is one less than
	// the pixels covered.
	int32 IntegerWidth() const { return (int32)std::ceil(right - left); }
	int32 IntegerHeight() const { return (int32)std::ceil(bottom - top); }

	bool IsValid() const { return left <= right && top <= bottom; }

	// Negative amounts enlarge the rectangle. Too large an inset makes it invalid: 0 to 10 inset
	// by 6 becomes 6 to 4.
	BRect& InsetBy(float dx, float dy)
	{
		left += dx;
		top += dy;
		right -= dx;
		bottom -= dy;
		return *this;
	}
	BRect& InsetBy(BPoint p) { return InsetBy(p.x, p.y); }
	BRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		top += dy;
		right += dx;
		bottom += dy;
		return *this;
	}
	BRect& OffsetBy(BPoint p) { return OffsetBy(p.x, p.y); }
	// Moves by the difference to the present corner, so all four edges shift and the size stays.
	BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
	BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
	BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
	BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }
	BRect OffsetToCopy(BPoint p) const { return BRect(*this).OffsetTo(p); }

	bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	bool Contains(const BRect& r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
	bool Intersects(const BRect& r) const
	{
		// The comparisons include equality because edges belong to the rectangle: 0 to 10 and 10
		// to 20 share column 10.
		return IsValid() && r.IsValid() && r.left <= right && r.right >= left && r.top <= bottom &&
			   r.bottom >= top;
	}

	// Intersection.
	BRect operator&(const BRect& r) const
	{
		// Disjoint rectangles give an invalid result: 0 to 10 and 20 to 30 yield left 20 and right
		// 10.
		return BRect(std::fmax(left, r.left), std::fmax(top, r.top), std::fmin(right, r.right),
					 std::fmin(bottom, r.bottom));
	}
	// Smallest rectangle holding both; an invalid operand does not count.
	BRect operator|(const BRect& r) const
	{
		// This lets a union be gathered in a loop that starts from a default rectangle.
		if (!IsValid())
			return r;
		if (!r.IsValid())
			return *this;
		return BRect(std::fmin(left, r.left), std::fmin(top, r.top), std::fmax(right, r.right),
					 std::fmax(bottom, r.bottom));
	}

	bool operator==(const BRect& r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool operator!=(const BRect& r) const { return !(*this == r); }

	void PrintToStream() const;
};

#endif // _RECT_H
