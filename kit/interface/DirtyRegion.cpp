#include "DirtyRegion.h"

#include <cmath>

namespace BPrivate {

float
DirtyRegion::Area(BRect rect)
{
	return (rect.Width() + 1) * (rect.Height() + 1);
}

// Two rectangles are merged when they overlap or touch and their union is not much
// larger than the two of them together.
bool
DirtyRegion::Mergeable(BRect a, BRect b)
{
	BRect grown = a.InsetByCopy(-1, -1);
	if (!grown.Intersects(b))
		return false;
	return Area(a | b) <= (Area(a) + Area(b)) * 1.25f;
}

void
DirtyRegion::Include(BRect rect)
{
	if (!rect.IsValid())
		return;
	rect.Set(std::floor(rect.left), std::floor(rect.top), std::ceil(rect.right),
			 std::ceil(rect.bottom));

	// Merging can make a rectangle that swallows or touches others, so repeat until
	// nothing changes.
	bool merged = true;
	while (merged) {
		merged = false;
		for (size_t i = 0; i < fRects.size(); i++) {
			if (fRects[i].Contains(rect))
				return;
			if (rect.Contains(fRects[i]) || Mergeable(fRects[i], rect)) {
				rect = rect | fRects[i];
				fRects.erase(fRects.begin() + i);
				merged = true;
				break;
			}
		}
	}
	fRects.push_back(rect);

	while (fRects.size() > kMaxRects) {
		size_t bestA = 0;
		size_t bestB = 1;
		float bestWaste = INFINITY;
		for (size_t a = 0; a < fRects.size(); a++) {
			for (size_t b = a + 1; b < fRects.size(); b++) {
				float waste = Area(fRects[a] | fRects[b]) - Area(fRects[a]) - Area(fRects[b]);
				if (waste < bestWaste) {
					bestWaste = waste;
					bestA = a;
					bestB = b;
				}
			}
		}
		BRect joined = fRects[bestA] | fRects[bestB];
		fRects.erase(fRects.begin() + bestB);
		fRects.erase(fRects.begin() + bestA);
		Include(joined);
	}
}

BRect
DirtyRegion::Frame() const
{
	BRect frame;
	for (const BRect& rect : fRects)
		frame = frame | rect;
	return frame;
}

bool
DirtyRegion::Intersects(BRect rect) const
{
	for (const BRect& dirty : fRects) {
		if (dirty.Intersects(rect))
			return true;
	}
	return false;
}

} // namespace BPrivate
