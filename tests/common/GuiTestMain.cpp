// main of the test programs with windows: the Qt application object must exist on the
// main thread before any thread touches a font, and must outlive every looper, so every
// window a test left is ended before it goes. Test discovery runs these programs at build
// time, so they pick the offscreen platform themselves unless told otherwise. Each test
// program gets a configuration folder (XDG_CONFIG_HOME) and a state folder
// (XDG_STATE_HOME) of its own, emptied before each test, so that what a program remembers
// for its next start (the editor's window settings, its copies of unsaved tables) stays
// within one test, and none of it lands in the user's.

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

class EmptyFolders : public testing::EmptyTestEventListener {
public:
	explicit EmptyFolders(const std::vector<std::string>& folders) : fFolders(folders) {}

	void OnTestStart(const testing::TestInfo&) override
	{
		std::error_code ignored;
		for (const std::string& folder : fFolders) {
			for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
				std::filesystem::remove_all(entry.path(), ignored);
		}
	}

private:
	std::vector<std::string> fFolders;
};

// A fresh folder under the temporary directory, "" when none could be made.
std::string
MakeFolder(const char* prefix)
{
	std::string pattern =
		(std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
	std::vector<char> folder(pattern.begin(), pattern.end());
	folder.push_back('\0');
	return mkdtemp(folder.data()) != NULL ? std::string(folder.data()) : std::string();
}

} // namespace

int
main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	std::vector<std::string> folders;
	const struct {
		const char* variable;
		const char* prefix;
	} kFolders[] = {{"XDG_CONFIG_HOME", "corvax-config"}, {"XDG_STATE_HOME", "corvax-state"}};
	for (const auto& own : kFolders) {
		std::string folder = MakeFolder(own.prefix);
		if (folder.empty())
			continue;
		setenv(own.variable, folder.c_str(), 1);
		folders.push_back(folder);
	}
	testing::UnitTest::GetInstance()->listeners().Append(new EmptyFolders(folders));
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
	for (const std::string& folder : folders) {
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
	}
	return result;
}
