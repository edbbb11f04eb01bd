// End to end on a real X server: a program shows a window with a button through the Qt
// display, the button is seen on the screen, a click made with xdotool reaches the
// program, and the program ends as it says it does.

#include <XvfbServer.h>

#include <InterfaceDefs.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Where the program puts its window and button (screen coordinates): a point on the
// button's face away from its label, and one on the panel around it.
const int kButtonX = 175;
const int kButtonY = 145;
const int kPanelX = 105;
const int kPanelY = 105;

QRgb
Colour(color_which which)
{
	rgb_color colour = ui_color(which);
	return qRgb(colour.red, colour.green, colour.blue);
}

class XvfbClick : public testing::Test {
protected:
	void SetUp() override
	{
		if (!XvfbServer::HaveTools({"Xvfb"}))
			GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh test installs it)";
		ASSERT_TRUE(fServer.Start()) << fServer.Error();
		fDisplay = fServer.Display();
		fEnvironment = fServer.ProgramEnvironment();
	}

	void TearDown() override
	{
		fProgram.Kill();
		fServer.Stop();
	}

	// The whole screen as it is now.
	QImage Screenshot()
	{
		QImage screen = fServer.Screenshot();
		if (screen.isNull())
			ADD_FAILURE() << fServer.Error();
		return screen;
	}

	XvfbServer fServer;
	subprocess::Process fProgram;
	std::string fDisplay;
	std::vector<std::string> fEnvironment;
};

TEST_F(XvfbClick, AClickOnTheButtonReachesTheProgram)
{
	const QRgb kButtonColour = Colour(B_CONTROL_BACKGROUND_COLOR);
	const QRgb kPanelColour = Colour(B_PANEL_BACKGROUND_COLOR);
	ASSERT_NE(kButtonColour, kPanelColour) << "the button could not be told from the panel";

	ASSERT_TRUE(fProgram.Start({CORVAX_CLICK_PROGRAM}, fEnvironment));
	ASSERT_TRUE(fProgram.WaitForOutput("shown\n", 30000)) << fProgram.Stderr();

	// The window's frame is where the program put it, its button in it.
	ASSERT_TRUE(fServer.WaitForPixel(kButtonX, kButtonY, kButtonColour, 15000, &fProgram))
		<< fServer.Error() << "\n"
		<< fProgram.Stderr();
	EXPECT_EQ(Screenshot().pixel(kPanelX, kPanelY), kPanelColour);

	std::string errors;
	ASSERT_TRUE(subprocess::Run({"xdotool", "mousemove", "--sync", std::to_string(kButtonX),
								 std::to_string(kButtonY), "click", "1"},
								fEnvironment, 15000, &errors))
		<< errors;

	EXPECT_TRUE(fProgram.WaitForOutput("pressed\n", 15000)) << fProgram.Stderr();
	ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
	EXPECT_TRUE(fProgram.Exited());
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

} // namespace
