#ifndef DIALOG_TEST_SUPPORT_H
#define DIALOG_TEST_SUPPORT_H

// The dialogs on the test display: every box still shown after a test is closed with its
// close box, and the test waits until each has destroyed itself on its own thread, before
// the fonts go; frame pixels read as colours.

#include <GraphicsDefs.h>
#include <OS.h>

#include <Display.h>
#include <TestDisplay.h>

#include <QImage>

#include "WindowsGone.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by the test framework's printer through the colour's own namespace.
inline std::ostream&
operator<<(std::ostream& stream, const rgb_color& color)
{
	return stream << "rgb(" << (int)color.red << ", " << (int)color.green << ", " << (int)color.blue
				  << ")";
}

class DialogTest : public ::testing::Test {
protected:
	static constexpr bigtime_t kTimeout = 5000000;

	void SetUp() override { BPrivate::Display::SetCurrent(&fDisplay); }

	void TearDown() override
	{
		CloseBoxes();
		EXPECT_TRUE(WaitForNoWindows());
		EXPECT_TRUE(QuitEveryWindow()) << "a window did not end";
		BPrivate::Display::SetCurrent(NULL);
	}

	void CloseBoxes()
	{
		for (int32 token : fDisplay.Windows())
			fDisplay.CloseBox(token);
	}

	bool WaitForNoWindows()
	{
		for (bigtime_t start = system_time(); system_time() - start < kTimeout; snooze(1000)) {
			if (fDisplay.Windows().empty())
				return true;
		}
		return false;
	}

	static rgb_color PixelAt(const QImage& frame, int x, int y)
	{
		QRgb pixel = frame.pixel(x, y);
		return make_color(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel));
	}

	BPrivate::TestDisplay fDisplay;
};

#endif // DIALOG_TEST_SUPPORT_H
