// main of the test programs with windows: the Qt application object must exist on the
// main thread before any thread touches a font, and must outlive every looper, so every
// window a test left is ended before it goes. Test discovery runs these programs at build
// time, so they pick the offscreen platform themselves unless told otherwise. Each test
// program gets a configuration folder of its own (XDG_CONFIG_HOME), emptied before each
// test, so that what a program remembers for its next start (the editor's window
// settings) stays within one test.

#include <QApplication>
#include <QtGlobal>

#include "WindowsGone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class EmptyConfigurationFolder : public testing::EmptyTestEventListener {
public:
	explicit EmptyConfigurationFolder(const std::string& folder) : fFolder(folder) {}

	void OnTestStart(const testing::TestInfo&) override
	{
		std::error_code ignored;
		for (const auto& entry : std::filesystem::directory_iterator(fFolder, ignored))
			std::filesystem::remove_all(entry.path(), ignored);
	}

private:
	std::string fFolder;
};

} // namespace

int
main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	std::string pattern =
		(std::filesystem::temp_directory_path() / "corvax-config-XXXXXX").string();
	std::vector<char> folder(pattern.begin(), pattern.end());
	folder.push_back('\0');
	bool ownFolder = mkdtemp(folder.data()) != NULL;
	if (ownFolder) {
		setenv("XDG_CONFIG_HOME", folder.data(), 1);
		testing::UnitTest::GetInstance()->listeners().Append(
			new EmptyConfigurationFolder(folder.data()));
	}
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	int result;
	{
		QApplication application(argc, argv);
		result = RUN_ALL_TESTS();
		if (!QuitEveryWindow()) {
			fprintf(stderr, "a window did not end\n");
			result = 1;
		}
	}
	if (ownFolder) {
		std::error_code ignored;
		std::filesystem::remove_all(folder.data(), ignored);
	}
	return result;
}
