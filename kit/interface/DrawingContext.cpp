#include "WindowPrivate.h"

#include <View.h>
#include <Window.h>

#include "FontEngine.h"
#include "ViewState.h"

#include <cmath>
#include <cstring>

namespace BPrivate {

namespace {

int
Pixel(float coordinate)
{
	return (int)std::floor(coordinate + 0.5f);
}

QColor
Opaque(rgb_color color)
{
	return QColor(color.red, color.green, color.blue);
}

QColor
WithAlpha(rgb_color color, int alpha)
{
	return QColor(color.red, color.green, color.blue, alpha);
}

bool
IsSolid(const ::pattern& p, uint8 value)
{
	for (uint8 row : p.data) {
		if (row != value)
			return false;
	}
	return true;
}

// The colours a drawing mode paints a pattern's set and clear bits with (transparent
// where it leaves the pixel alone), and how it combines them with what is there.
struct ModeColors {
	QColor fore;
	QColor back;
	QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

ModeColors
ColorsFor(const ViewState& state)
{
	ModeColors colors;
	const QColor none(0, 0, 0, 0);
	switch (state.drawingMode) {
	case B_OP_COPY:
		colors.fore = Opaque(state.highColor);
		colors.back = Opaque(state.lowColor);
		break;
	case B_OP_OVER:
	case B_OP_SELECT:
		colors.fore = Opaque(state.highColor);
		colors.back = none;
		break;
	case B_OP_ERASE:
		colors.fore = Opaque(state.lowColor);
		colors.back = none;
		break;
	case B_OP_INVERT:
		colors.fore = QColor(255, 255, 255);
		colors.back = none;
		colors.composition = QPainter::RasterOp_NotDestination;
		break;
	case B_OP_ALPHA:
		colors.fore = WithAlpha(state.highColor, state.highColor.alpha);
		colors.back = none;
		break;
	case B_OP_BLEND:
		colors.fore = WithAlpha(state.highColor, 128);
		colors.back = WithAlpha(state.lowColor, 128);
		break;
	case B_OP_ADD:
		colors.fore = Opaque(state.highColor);
		colors.back = Opaque(state.lowColor);
		colors.composition = QPainter::CompositionMode_Plus;
		break;
	case B_OP_SUBTRACT:
		// Qt has no saturating subtraction; the difference is the nearest it offers.
		colors.fore = Opaque(state.highColor);
		colors.back = Opaque(state.lowColor);
		colors.composition = QPainter::CompositionMode_Difference;
		break;
	case B_OP_MIN:
		colors.fore = Opaque(state.highColor);
		colors.back = Opaque(state.lowColor);
		colors.composition = QPainter::CompositionMode_Darken;
		break;
	case B_OP_MAX:
		colors.fore = Opaque(state.highColor);
		colors.back = Opaque(state.lowColor);
		colors.composition = QPainter::CompositionMode_Lighten;
		break;
	}
	return colors;
}

} // namespace

bool
DrawingContext::SetUp(BView* view)
{
	fView = view;
	BPoint origin = view->_WindowOrigin();
	fOrigin = QPointF(Pixel(origin.x), Pixel(origin.y));
	BRect visible = view->_VisibleInWindow();
	if (!visible.IsValid()) {
		fView = NULL;
		return false;
	}
	QRect visibleRect(QPoint(Pixel(visible.left), Pixel(visible.top)),
					  QPoint(Pixel(visible.right), Pixel(visible.bottom)));
	if (fWindow->updating) {
		if (!fWindow->updateRegion.intersects(visibleRect)) {
			fView = NULL;
			return false;
		}
		if (fWindow->updateRegion.rectCount() == 1) {
			fClip = fWindow->updateRegion.boundingRect() & visibleRect;
			fPainter.setClipRect(fClip);
		} else {
			QRegion clip = fWindow->updateRegion.intersected(visibleRect);
			fClip = clip.boundingRect();
			fPainter.setClipRegion(clip);
		}
	} else {
		fClip = visibleRect;
		fPainter.setClipRect(fClip);
	}
	if (fClip.isEmpty()) {
		fView = NULL;
		return false;
	}
	return true;
}

void
DrawingContext::Reset()
{
	fView = NULL;
	fFont = NULL;
}

QRect
DrawingContext::PixelRect(BRect rect) const
{
	int left = Pixel(rect.left + (float)fOrigin.x());
	int top = Pixel(rect.top + (float)fOrigin.y());
	int right = Pixel(rect.right + (float)fOrigin.x());
	int bottom = Pixel(rect.bottom + (float)fOrigin.y());
	return QRect(QPoint(left, top), QPoint(right, bottom));
}

QPointF
DrawingContext::Point(BPoint point) const
{
	return QPointF(point.x + fOrigin.x(), point.y + fOrigin.y());
}

bool
DrawingContext::PrepareBrush(const ViewState& state, const ::pattern& p, QBrush* brush)
{
	ModeColors colors = ColorsFor(state);
	fPainter.setCompositionMode(colors.composition);
	if (IsSolid(p, 0xff)) {
		if (colors.fore.alpha() == 0)
			return false;
		*brush = QBrush(colors.fore);
		return true;
	}
	if (IsSolid(p, 0)) {
		if (colors.back.alpha() == 0)
			return false;
		*brush = QBrush(colors.back);
		return true;
	}
	QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
	QRgb fore = qPremultiply(colors.fore.rgba());
	QRgb back = qPremultiply(colors.back.rgba());
	for (int y = 0; y < 8; y++) {
		QRgb* line = (QRgb*)tile.scanLine(y);
		for (int x = 0; x < 8; x++)
			line[x] = (p.data[y] & (0x80 >> x)) != 0 ? fore : back;
	}
	*brush = QBrush(tile);
	fPainter.setBrushOrigin(fOrigin);
	return true;
}

bool
DrawingContext::PrepareTextPen(const ViewState& state)
{
	ModeColors colors = ColorsFor(state);
	if (colors.fore.alpha() == 0)
		return false;
	fPainter.setCompositionMode(colors.composition);
	fPainter.setPen(colors.fore);
	return true;
}

void
DrawingContext::SetFont(const FontEngine* engine)
{
	if (fFont == engine)
		return;
	fPainter.setFont(engine->font);
	fFont = engine;
}

} // namespace BPrivate
