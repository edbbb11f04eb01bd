#ifndef _DIRTY_REGION_H
#define _DIRTY_REGION_H

// The part of a window that must be drawn again, as a few rectangles in window
// coordinates (whole pixels, both edges included). Invalidations that overlap or touch
// are merged when their union wastes little; far-apart ones stay apart, so that a change
// in one corner and one in another repaint only those two places. Past a handful of
// rectangles the two whose union wastes least are merged. Private to the kit.

#include <Rect.h>

#include <vector>

namespace BPrivate {

class DirtyRegion {
public:
	static constexpr size_t kMaxRects = 8;

	// Adds a rectangle, widened to whole pixels.
	void Include(BRect rect);
	void MakeEmpty() { fRects.clear(); }
	bool IsEmpty() const { return fRects.empty(); }

	const std::vector<BRect>& Rects() const { return fRects; }
	BRect Frame() const; // the union of all; invalid when empty
	bool Intersects(BRect rect) const;

private:
	static float Area(BRect rect);
	static bool Mergeable(BRect a, BRect b);

	std::vector<BRect> fRects;
};

} // namespace BPrivate

#endif // _DIRTY_REGION_H
