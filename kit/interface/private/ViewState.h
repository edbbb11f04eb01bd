#ifndef _VIEW_STATE_H
#define _VIEW_STATE_H

// What a view draws with; PushState saves a copy and PopState brings it back. Private to
// the kit.

#include <Font.h>
#include <GraphicsDefs.h>
#include <Point.h>

#include <string>

namespace BPrivate {

class ViewState {
public:
	rgb_color highColor = make_color(0, 0, 0);
	rgb_color lowColor = make_color(255, 255, 255);
	drawing_mode drawingMode = B_OP_COPY;
	source_alpha sourceAlpha = B_PIXEL_ALPHA;
	alpha_function alphaFunction = B_ALPHA_OVERLAY;
	float penSize = 1.0f;
	BFont font;

	// The pen moves past every string drawn. Measuring a string costs as much as drawing
	// it, so the move is worked out only when the pen's place is asked for.
	BPoint penLocation;
	std::string penAdvanceText;
};

} // namespace BPrivate

#endif // _VIEW_STATE_H
