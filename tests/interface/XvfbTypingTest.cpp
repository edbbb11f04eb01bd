// End to end on a real X server: a program with a menu bar and a text control, shown
// through the Qt display. Text typed with xdotool, a non-ASCII character among it, lands
// in the field and is seen on the screen; menu items chosen with the mouse, with the keys
// in the open menu and by their shortcuts reach the program.

#include <XvfbServer.h>

#include <InterfaceDefs.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

QRgb
Colour(color_which which)
{
	rgb_color colour = ui_color(which);
	return qRgb(colour.red, colour.green, colour.blue);
}

struct Place {
	int x = -1;
	int y = -1;
};

class XvfbTyping : public testing::Test {
protected:
	void SetUp() override
	{
		if (!XvfbServer::HaveTools({"Xvfb", "xdotool"}))
			GTEST_SKIP() << "Xvfb and xdotool are not installed (scripts/deps.sh test)";
		ASSERT_TRUE(fServer.Start()) << fServer.Error();
		fDisplay = fServer.Display();
		fEnvironment = fServer.ProgramEnvironment();
	}

	void TearDown() override
	{
		fProgram.Kill();
		fServer.Stop();
	}

	// The places the program printed before "shown".
	std::map<std::string, Place> Places()
	{
		std::map<std::string, Place> places;
		std::istringstream lines(fProgram.Stdout());
		std::string line;
		while (std::getline(lines, line)) {
			std::istringstream words(line);
			std::string kind;
			std::string name;
			Place place;
			words >> kind;
			if (kind == "title" || kind == "item" || kind == "menu")
				words >> name;
			else if (kind != "field")
				continue;
			words >> place.x >> place.y;
			places[kind == "field" ? kind : name] = place;
		}
		return places;
	}

	bool XDoTool(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command{"xdotool"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		// xdotool reads the text it types in the locale's encoding.
		std::vector<std::string> environment = fEnvironment;
		environment.push_back("LC_ALL=C.UTF-8");
		std::string errors;
		bool done = subprocess::Run(command, environment, 15000, &errors);
		EXPECT_TRUE(done) << errors;
		return done;
	}

	QImage Screenshot()
	{
		QImage screen = fServer.Screenshot();
		if (screen.isNull())
			ADD_FAILURE() << fServer.Error();
		return screen;
	}

	// What a window of the given name shows, read from the window itself: a window that
	// lies wholly over another one shows black in a shot of the whole screen under Xvfb
	// without a window manager (plain Qt windows do the same), though its pixels are right.
	QImage WindowShot(const std::string& name)
	{
		subprocess::Process search;
		std::vector<std::string> environment = fEnvironment;
		if (!search.Start({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"},
						  environment) ||
			!search.Wait(10000) || search.ExitStatus() != 0)
			return QImage();
		std::string id = search.Stdout().substr(0, search.Stdout().find('\n'));
		return fServer.Screenshot(id);
	}

	// Waits until the named window shows `colour` at (x, y) of its own.
	bool WaitForWindowPixel(const std::string& name, int x, int y, QRgb colour,
							long timeoutMilliseconds)
	{
		long deadline = subprocess::NowMilliseconds() + timeoutMilliseconds;
		QRgb seen = 0;
		while (subprocess::NowMilliseconds() <= deadline) {
			QImage shot = WindowShot(name);
			if (!shot.isNull() && x < shot.width() && y < shot.height()) {
				seen = shot.pixel(x, y);
				if (seen == colour)
					return true;
			}
			usleep(100000);
		}
		ADD_FAILURE() << "at (" << x << ", " << y << ") the window \"" << name << "\" shows "
					  << std::hex << seen << ", not " << colour;
		return false;
	}

	// Dark pixels in a rectangle of the screen: drawn text.
	static int DarkPixels(const QImage& screen, int left, int top, int right, int bottom)
	{
		int dark = 0;
		for (int y = top; y <= bottom; y++) {
			for (int x = left; x <= right; x++)
				dark += qGray(screen.pixel(x, y)) < 100 ? 1 : 0;
		}
		return dark;
	}

	XvfbServer fServer;
	subprocess::Process fProgram;
	std::string fDisplay;
	std::vector<std::string> fEnvironment;
};

TEST_F(XvfbTyping, TypedTextAndChosenMenuItemsReachTheProgram)
{
	ASSERT_TRUE(fProgram.Start({CORVAX_TYPING_PROGRAM}, fEnvironment));
	ASSERT_TRUE(fProgram.WaitForOutput("shown\n", 30000)) << fProgram.Stderr();
	std::map<std::string, Place> places = Places();
	ASSERT_EQ(places.size(), 4u) << fProgram.Stdout();
	Place field = places["field"];
	Place title = places["File"];
	Place import = places["Import"];

	// The window is on the screen: its grey panel where the program put it.
	ASSERT_TRUE(fServer.WaitForPixel(400, 250, Colour(B_PANEL_BACKGROUND_COLOR), 15000, &fProgram))
		<< fServer.Error() << "\n"
		<< fProgram.Stderr();
	QImage before = Screenshot();
	int emptyField = DarkPixels(before, field.x - 27, field.y - 6, field.x + 60, field.y + 6);

	// Typing into the field, with a non-ASCII letter among the others. The letters have keys
	// of their own in a German keymap: xdotool otherwise maps a spare key to each for a
	// moment, and a program that reads the key after the map is put back sees none.
	std::string keymapErrors;
	ASSERT_TRUE(subprocess::Run({"setxkbmap", "de"}, fEnvironment, 15000, &keymapErrors))
		<< keymapErrors;
	ASSERT_TRUE(XDoTool(
		{"mousemove", "--sync", std::to_string(field.x), std::to_string(field.y), "click", "1"}));
	ASSERT_TRUE(XDoTool({"type", "--delay", "40", "Grüße"}));
	ASSERT_TRUE(XDoTool({"key", "--delay", "40", "ctrl+s"}));
	EXPECT_TRUE(fProgram.WaitForOutput("chosen: save text=Grüße\n", 15000))
		<< fProgram.Stdout() << fProgram.Stderr();
	// The program has the text when it says so; its frame reaches the screen a moment later.
	int typedField = 0;
	long deadline = subprocess::NowMilliseconds() + 15000;
	do {
		QImage typed = Screenshot();
		if (typed.isNull())
			break;
		typedField = DarkPixels(typed, field.x - 27, field.y - 6, field.x + 60, field.y + 6);
		if (typedField > emptyField + 40)
			break;
		usleep(100000);
	} while (subprocess::NowMilliseconds() <= deadline);
	EXPECT_GT(typedField, emptyField + 40) << "the typed text shows in the field";

	// A menu item chosen with the mouse: the menu opens, highlights the item under the
	// pointer, and the click reaches the program.
	ASSERT_TRUE(XDoTool(
		{"mousemove", "--sync", std::to_string(title.x), std::to_string(title.y), "click", "1"}));
	ASSERT_TRUE(
		XDoTool({"mousemove", "--sync", std::to_string(import.x), std::to_string(import.y)}));
	// The menu window's left top lies where the program said the menu would: below the
	// title, at its left edge.
	EXPECT_TRUE(WaitForWindowPixel("File", 5, import.y - places["Menu"].y,
								   Colour(B_MENU_SELECTED_BACKGROUND_COLOR), 15000))
		<< "the item under the pointer is highlighted";
	ASSERT_TRUE(XDoTool({"click", "1"}));
	EXPECT_TRUE(fProgram.WaitForOutput("chosen: import text=Grüße\n", 15000))
		<< fProgram.Stdout() << fProgram.Stderr();
	// The menu is gone from the screen.
	EXPECT_TRUE(fServer.WaitForPixel(import.x - 15, import.y, Colour(B_PANEL_BACKGROUND_COLOR),
									 15000, &fProgram))
		<< fServer.Error();

	// The keyboard in an open menu: the menu window has it, and gives it back.
	ASSERT_TRUE(XDoTool(
		{"mousemove", "--sync", std::to_string(title.x), std::to_string(title.y), "click", "1"}));
	ASSERT_TRUE(WaitForWindowPixel("File", 0, 5, Colour(B_MENU_SELECTED_BORDER_COLOR), 15000));
	ASSERT_TRUE(XDoTool({"key", "--delay", "40", "Down", "Return"}));
	EXPECT_TRUE(fProgram.WaitForOutput("chosen: open text=Grüße\n", 15000))
		<< fProgram.Stdout() << fProgram.Stderr();

	// Quit by its shortcut ends the program.
	ASSERT_TRUE(XDoTool({"key", "--delay", "40", "ctrl+q"}));
	EXPECT_TRUE(fProgram.WaitForOutput("chosen: quit\n", 15000))
		<< fProgram.Stdout() << fProgram.Stderr();
	ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
	EXPECT_TRUE(fProgram.Exited());
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

} // namespace
