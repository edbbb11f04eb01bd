/*
 * Writes window settings to real files in temporary folders and reads them back, then feeds the
 * reader files it must turn down. The reader tells a missing file, B_ENTRY_NOT_FOUND, from one
 * that is there but unusable, B_BAD_DATA, and in the second case leaves the caller's settings as
 * they were. The unusable files come from a table of functions that each put something at a given
 * path, many through one helper that flattens a BMessage. The last tests change the process
 * environment to check where the settings path leads, so their fixture puts the variables back
 * afterwards.
 */
#include <WindowSettings.h>

#include <Message.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

TEST(WindowSettings, WrittenSettingsReadBackInAFolderOfTheirOwn)
{
	TemporaryFolder home;
	// Neither config nor the folder below it exists yet, so the write has to create both.
	std::string path = home / "config/corvax-language-manager/settings";
	WindowSettings written;
	// BRect edges are inclusive: 30 to 829 and 40 to 639 cover 800 by 600 pixels.
	written.frame = BRect(30, 40, 829, 639);
	written.itemWidth = 180;
	written.labelWidth = 420;
	ASSERT_EQ(WriteWindowSettings(path.c_str(), written), B_OK);

	struct stat info;
	ASSERT_EQ(stat((home / "config/corvax-language-manager").c_str(), &info), 0);
	// The mask drops the file type bits that stat puts in st_mode and keeps the permissions.
	EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";
	WindowSettings read;
	ASSERT_EQ(ReadWindowSettings(path.c_str(), &read), B_OK);
	EXPECT_EQ(read.frame, written.frame);
	EXPECT_EQ(read.itemWidth, 180);
	EXPECT_EQ(read.labelWidth, 420);

	// Written again, whole: no other file is left beside it.
	written.itemWidth = 60;
	// This write meets an existing file, so it must replace the old content; the changed item
	// width shows that it did.
	ASSERT_EQ(WriteWindowSettings(path.c_str(), written), B_OK);
	ASSERT_EQ(ReadWindowSettings(path.c_str(), &read), B_OK);
	EXPECT_EQ(read.itemWidth, 60);
	// Counts each entry of the folder, so a temporary file left by either write would make it two.
	int files = 0;
	for (const auto& entry :
		 std::filesystem::directory_iterator(home / "config/corvax-language-manager")) {
		(void)entry;
		files++;
	}
	EXPECT_EQ(files, 1);
}

TEST(WindowSettings, NoFileIsNoSettings)
{
	TemporaryFolder home;
	WindowSettings read;
	EXPECT_EQ(ReadWindowSettings((home / "settings").c_str(), &read), B_ENTRY_NOT_FOUND);
}

TEST(WindowSettings, AFileInTheFoldersPlaceIsAnError)
{
	TemporaryFolder home;
	// A plain file now holds the name that the write needs for its folder. The frame and widths
	// below are ordinary, so that the error comes from the path; which error it is does not matter
	// here.
	std::ofstream(home / "config") << "x";
	WindowSettings settings;
	settings.frame = BRect(0, 0, 399, 299);
	settings.itemWidth = settings.labelWidth = 100;
	EXPECT_NE(WriteWindowSettings((home / "config/settings").c_str(), settings), B_OK);
}

// A way to put something unusable at a path. The function makes the file, folder or pipe itself,
// since not all of them can be given as bytes.
struct Hostile {
	const char* name;
	std::function<void(const std::string& path)> make;
};

// Builds a settings message with chosen values, so that a case can be wrong in one field and
// ordinary in the others. It returns void because ASSERT_EQ leaves the function with a plain
// return; that ends this helper, not the test that called it.
void
WriteMessage(const std::string& path, uint32 what, BRect frame, float item, float label,
			 bool withLabel = true)
{
	BMessage message(what);
	message.AddRect("frame", frame);
	message.AddFloat("item width", item);
	if (withLabel)
		message.AddFloat("label width", label);
	std::vector<char> bytes(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
	WriteWholeFile(path, bytes);
}

class HostileSettings : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileSettings, AreNoSettings)
{
	TemporaryFolder home;
	std::string path = home / "settings";
	GetParam().make(path);
	WindowSettings read;
	// A marker value: if the reader filled in fields before it had checked the whole file, 77
	// would be lost.
	read.itemWidth = 77;
	EXPECT_EQ(ReadWindowSettings(path.c_str(), &read), B_BAD_DATA);
	EXPECT_EQ(read.itemWidth, 77) << "nothing is given back";
}

// Every ordered comparison with NaN is false, so a check that looks for values below a minimum or
// above a maximum lets it through; the reader has to accept by range or test for it.
const float kNaN = std::nanf("");

// The cases go from wrong content, through a well-formed message with a wrong kind, a missing
// field or a value out of range, to things that are no regular file. Opening a named pipe for
// reading normally waits for a writer, and none comes here, so a reader that simply opened it
// would hang the test. The last file is 1 << 20, or 1048576, bytes long.
INSTANTIATE_TEST_SUITE_P(
	Files, HostileSettings,
	::testing::Values(
		Hostile{"Empty", [](const std::string& path) { std::ofstream(path).flush(); }},
		Hostile{"Text", [](const std::string& path) { std::ofstream(path) << "frame=1,2,3,4\n"; }},
		Hostile{"AnotherMessage",
				[](const std::string& path) {
					WriteMessage(path, 'othr', BRect(0, 0, 399, 299), 100, 100);
				}},
		Hostile{"WithoutALabelWidth",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(0, 0, 399, 299), 100, 100, false);
				}},
		Hostile{"TinyFrame",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(0, 0, 3, 3), 100, 100);
				}},
		Hostile{"HugeFrame",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(0, 0, 1e9, 300), 100, 100);
				}},
		Hostile{"FrameNotANumber",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(kNaN, 0, 400, 300), 100, 100);
				}},
		Hostile{"WidthBelowTheColumnsMinimum",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(0, 0, 399, 299), 5, 100);
				}},
		Hostile{"WidthNotANumber",
				[](const std::string& path) {
					WriteMessage(path, 'CLMs', BRect(0, 0, 399, 299), 100, kNaN);
				}},
		Hostile{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
		Hostile{"NamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
		Hostile{"TooLarge",
				[](const std::string& path) {
					WriteWholeFile(path, std::vector<char>(1 << 20, 'x'));
				}}),
	[](const ::testing::TestParamInfo<Hostile>& testInfo) {
		return std::string(testInfo.param.name);
	});

// Environment variables belong to the whole process, so both are saved before each test and
// restored after it; otherwise later tests would see this one's folders.
class SettingsPath : public ::testing::Test {
protected:
	void SetUp() override
	{
		Keep("XDG_CONFIG_HOME", &fConfig, &fHadConfig);
		Keep("HOME", &fHome, &fHadHome);
	}

	void TearDown() override
	{
		Restore("XDG_CONFIG_HOME", fConfig, fHadConfig);
		Restore("HOME", fHome, fHadHome);
	}

	static void Keep(const char* name, std::string* value, bool* had)
	{
		const char* current = getenv(name);
		*had = current != NULL;
		*value = current != NULL ? current : "";
	}

	// The flag decides, not the saved text: a variable that was unset must be removed again, which
	// differs from setting it to an empty value.
	static void Restore(const char* name, const std::string& value, bool had)
	{
		if (had)
			setenv(name, value.c_str(), 1);
		else
			unsetenv(name);
	}

	std::string fConfig, fHome;
	bool fHadConfig = false, fHadHome = false;
};

// The steps build on each other: an absolute XDG_CONFIG_HOME wins over HOME, a relative or unset
// one falls back to .config under HOME, and without either variable there is no folder to name.
TEST_F(SettingsPath, FollowsTheXdgRules)
{
	setenv("HOME", "/home/translator", 1);
	setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
	EXPECT_STREQ(WindowSettingsPath().String(),
				 "/elsewhere/config/corvax-language-manager/settings");
	setenv("XDG_CONFIG_HOME", "relative/config", 1);
	EXPECT_STREQ(WindowSettingsPath().String(),
				 "/home/translator/.config/corvax-language-manager/settings")
		<< "a relative folder does not count";
	unsetenv("XDG_CONFIG_HOME");
	EXPECT_STREQ(WindowSettingsPath().String(),
				 "/home/translator/.config/corvax-language-manager/settings");
	unsetenv("HOME");
	EXPECT_STREQ(WindowSettingsPath().String(), "");
}

} // namespace
