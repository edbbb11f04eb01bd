/*
 * Converts a picture to palette indices one pixel at a time through the screen's colour lookup,
 * and answers a wrong size with an empty vector instead of scaling.
 */
#include "ProgramIcon.h"

#include <GraphicsDefs.h>
#include <Screen.h>

#include <QImage>

std::vector<uint8>
ProgramIconPixels(const QImage& rendering, int32 side)
{
	if (rendering.width() != side || rendering.height() != side)
		return std::vector<uint8>();
	// Unpremultiplied: an edge pixel keeps its own colour, only its opacity is halved.
	QImage straight = rendering.convertToFormat(QImage::Format_ARGB32);
	BScreen screen;
	std::vector<uint8> pixels((size_t)side * side, B_TRANSPARENT_MAGIC_CMAP8);
	for (int32 y = 0; y < side; y++) {
		for (int32 x = 0; x < side; x++) {
			QRgb pixel = straight.pixel(x, y);
			// Row y starts at y * side: with side 16, x 3 and y 2 give index 35.
			pixels[(size_t)y * side + x] =
				screen.IndexForColor(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel));
		}
	}
	return pixels;
}
