// End to end on a real X server: the program, started as a user starts it, opens its About
// box for Ctrl+A, centred on the screen, and the screen shows the program's own icon, read
// from the executable's resources, standing on the grey band with the band and the panel
// grey showing through its transparent pixels.

#include "XvfbProgramTest.h"

#include <QImage>

#include <string>

namespace {

// The box, with bounds 300 by 180, is centred on a screen whose frame is (0, 0, 1023, 767),
// each offset truncated.
const int kAboutLeft = (1023 - 300) / 2;
const int kAboutTop = (767 - 180) / 2;
// The icon's left top in the box.
const int kIconLeft = 21;
const int kIconTop = 10;

const QRgb kBand = qRgb(184, 184, 184);
const QRgb kPanel = kPanelGrey;
const QRgb kOutline = qRgb(0, 51, 152);
const QRgb kBubble = qRgb(102, 152, 255);
const QRgb kLetter = qRgb(255, 255, 255);

QRgb
IconPixelOnScreen(const QImage& screen, int x, int y)
{
	return screen.pixel(kAboutLeft + kIconLeft + x, kAboutTop + kIconTop + y);
}

class XvfbAbout : public XvfbProgramTest {};

TEST_F(XvfbAbout, CtrlAShowsTheBoxWithTheProgramsIcon)
{
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	QImage shown = WaitForEditor();
	ASSERT_FALSE(HasFailure());
	// Nothing of the box yet where it is to come.
	ASSERT_NE(IconPixelOnScreen(shown, 5, 5), kBubble);

	// Keys go to the window under the pointer.
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y()), "click", "1"}));
	ASSERT_TRUE(Xdotool({"key", "ctrl+a"}));

	QImage about = WaitForScreen(
		[](const QImage& screen) {
			return IconPixelOnScreen(screen, 5, 5) == kBubble &&
				   IconPixelOnScreen(screen, 14, 5) == kLetter;
		},
		15000);
	ASSERT_FALSE(about.isNull());
	if (const char* keep = getenv("CORVAX_KEEP_SCREENSHOT"))
		about.copy(kAboutLeft, kAboutTop, 301, 181).save(keep);

	// Points of the icon, in its own coordinates, and what the screen shows there.
	struct {
		int x, y;
		QRgb color;
		const char* what;
	} points[] = {
		{5, 5, kBubble, "the bubble"},
		{25, 15, kBubble, "the bubble right of the band"},
		{14, 5, kLetter, "the top of the letter"},
		{8, 12, kLetter, "the letter's left stroke, over the band"},
		{3, 3, kOutline, "the outline, over the band"},
		{1, 10, kOutline, "the left outline"},
		{30, 10, kOutline, "the right outline"},
		{0, 0, kBand, "a transparent corner over the band"},
		{12, 0, kBand, "a transparent pixel at the band's right edge"},
		{13, 0, kPanel, "a transparent pixel just right of the band"},
		{31, 0, kPanel, "a transparent corner over the panel"},
		{20, 26, kPanel, "beside the bubble's tail"},
	};
	for (const auto& point : points)
		EXPECT_EQ(IconPixelOnScreen(about, point.x, point.y), point.color)
			<< point.what << " (" << point.x << "," << point.y << ")";
	// The band runs the box's whole height, left of the icon too.
	EXPECT_EQ(about.pixel(kAboutLeft + 5, kAboutTop + 170), kBand);
	EXPECT_EQ(about.pixel(kAboutLeft + 40, kAboutTop + 170), kPanel);
}

} // namespace
