#ifndef XVFB_PROGRAM_TEST_H
#define XVFB_PROGRAM_TEST_H

// The editor program on a private X server, driven as a user drives it: the server and the
// program's environment there, pictures of the screen, xdotool for the keyboard and the
// mouse, and the language files a test starts from.

#include "TestFiles.h"
#include <XvfbServer.h>

#include <File.h>
#include <Message.h>
#include <Point.h>

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Where the program puts its editor window's left top on the screen.
static const BPoint kWindowOrigin(100, 100);
// The grey of the editor's panel and of the About box.
static const QRgb kPanelGrey = qRgb(216, 216, 216);

class XvfbProgramTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (!XvfbServer::HaveTools({"Xvfb", "xdotool", "xwd", "convert"}))
			GTEST_SKIP() << "Xvfb, xdotool, xwd and convert are not installed "
							"(scripts/deps.sh test)";
		ASSERT_TRUE(fServer.Start()) << fServer.Error();
		fEnvironment = fServer.ProgramEnvironment();
	}

	void TearDown() override
	{
		fProgram.Kill();
		fServer.Stop();
	}

	// Waits, with a bound, for the screen to satisfy `condition`; the last screenshot. A
	// picture taken while a window goes away can fail: the next one is taken then.
	QImage WaitForScreen(const std::function<bool(const QImage&)>& condition, long milliseconds)
	{
		long deadline = subprocess::NowMilliseconds() + milliseconds;
		while (true) {
			// What the program writes meanwhile is kept (for the messages), so that it
			// never waits for a full pipe.
			fProgram.Drain(0);
			QImage screen = fServer.Screenshot();
			bool late = subprocess::NowMilliseconds() > deadline;
			if (screen.isNull() && late)
				ADD_FAILURE() << fServer.Error();
			if ((!screen.isNull() && condition(screen)) || late)
				return screen;
			usleep(100000);
		}
	}

	// Waits until the editor window is shown, the panel grey left of its list; the
	// screenshot that shows it.
	QImage WaitForEditor()
	{
		QImage shown = WaitForScreen(
			[](const QImage& screen) { return screen.pixel(EditorPanelPoint()) == kPanelGrey; },
			30000);
		EXPECT_EQ(shown.pixel(EditorPanelPoint()), kPanelGrey)
			<< "the editor is not shown; the program is " << fProgram.State() << ": "
			<< fProgram.Stderr() << "; " << fServer.State();
		return shown;
	}

	// A point of the editor's panel, left of its list.
	static QPoint EditorPanelPoint()
	{
		return QPoint((int)kWindowOrigin.x + 20, (int)kWindowOrigin.y + 200);
	}

	bool Xdotool(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = {"xdotool"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string errors;
		bool done = subprocess::Run(command, fEnvironment, 15000, &errors);
		EXPECT_TRUE(done) << errors;
		return done;
	}

	// A message file holding the entries, in their order.
	static void WriteMessageFile(const std::string& path,
								 const std::vector<std::pair<std::string, std::string>>& entries)
	{
		BMessage message;
		for (const auto& entry : entries)
			message.AddString(entry.first.c_str(), entry.second.c_str());
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(message.Flatten(&file), B_OK);
	}

	XvfbServer fServer;
	subprocess::Process fProgram;
	std::vector<std::string> fEnvironment;
	TemporaryFolder fFolder;
};

#endif // XVFB_PROGRAM_TEST_H
