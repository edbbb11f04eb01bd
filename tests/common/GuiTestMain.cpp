// main of the test programs with windows: the Qt application object must exist on the
// main thread before any thread touches a font, and must outlive every looper. Test
// discovery runs these programs at build time, so they pick the offscreen platform
// themselves unless told otherwise.
//
// The editor keeps copies of unsaved tables in the user's state folder: a test program
// gets a state folder of its own, gone when it ends, so that no test finds another's copy
// and none is left in the user's.

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int
main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");

	std::string pattern = (std::filesystem::temp_directory_path() / "corvax-state-XXXXXX").string();
	std::vector<char> state(pattern.begin(), pattern.end());
	state.push_back('\0');
	bool ownState = mkdtemp(state.data()) != NULL;
	if (ownState)
		setenv("XDG_STATE_HOME", state.data(), 1);

	int result;
	{
		QApplication application(argc, argv);
		result = RUN_ALL_TESTS();
	}
	if (ownState) {
		std::error_code ignored;
		std::filesystem::remove_all(state.data(), ignored);
	}
	return result;
}
