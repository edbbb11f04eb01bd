// A program with windows started where there is no screen says so in one line and exits
// with a failure status, instead of dying in Qt.

#include <Subprocess.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

int
LineCount(const std::string& text)
{
	int lines = 0;
	for (char c : text)
		lines += c == '\n' ? 1 : 0;
	return lines;
}

TEST(ScreenlessStart, NoScreenIsOneClearLineAndAFailureStatus)
{
	subprocess::Process program;
	ASSERT_TRUE(program.Start({CORVAX_CLICK_PROGRAM}, {})) << "the environment is empty";
	ASSERT_TRUE(program.Wait(30000));
	EXPECT_TRUE(program.Exited()) << "ended by a signal: " << program.Stderr();
	EXPECT_NE(program.ExitStatus(), 0);
	EXPECT_EQ(LineCount(program.Stderr()), 1) << program.Stderr();
	EXPECT_NE(program.Stderr().find("no screen"), std::string::npos) << program.Stderr();
	EXPECT_NE(program.Stderr().find("DISPLAY"), std::string::npos) << program.Stderr();
	EXPECT_EQ(program.Stdout().find("shown"), std::string::npos);
}

TEST(ScreenlessStart, AScreenThatCannotBeOpenedIsOneClearLine)
{
	// A display number that nothing serves.
	int number = 877;
	struct stat info;
	while (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0)
		number++;
	subprocess::Process program;
	ASSERT_TRUE(program.Start({CORVAX_CLICK_PROGRAM},
							  {"DISPLAY=:" + std::to_string(number), "QT_QPA_PLATFORM=xcb"}));
	ASSERT_TRUE(program.Wait(30000));
	EXPECT_TRUE(program.Exited()) << "ended by a signal: " << program.Stderr();
	EXPECT_NE(program.ExitStatus(), 0);
	EXPECT_EQ(LineCount(program.Stderr()), 1) << program.Stderr();
	EXPECT_NE(program.Stderr().find("cannot open the screen"), std::string::npos)
		<< program.Stderr();
}

} // namespace
