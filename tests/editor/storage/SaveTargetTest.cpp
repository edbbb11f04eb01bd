// The target of a save reply: exactly one slash between directory and name, and nothing
// for a reply without directory or name, or with a name that would leave the directory.

#include <SaveTarget.h>

#include <gtest/gtest.h>

namespace {

// One reply and what must come of it. A null directory or file stands for a reply that lacks that
// part. The name becomes the end of the test's name, so it must be unique and hold letters, digits
// or underscores.
struct TargetCase {
	const char* name;
	const char* directory;
	const char* file;
	save_target_status status;
	const char* target;
};

class SaveTargetOf : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetOf, JoinsOrRefuses)
{
	// The starting text is a marker: every failing case expects it back, so an output written
	// before the checks are done fails the test.
	std::string target = "untouched";
	EXPECT_EQ(MakeSaveTarget(GetParam().directory, GetParam().file, &target), GetParam().status);
	EXPECT_EQ(target, GetParam().target);
}

// The two failures differ. A null or empty directory and a null name are unusable, while a name
// that is there but is empty, "." or "..", or holds a slash, is refused. Dots and spaces within a
// name are kept as given.
INSTANTIATE_TEST_SUITE_P(
	Replies, SaveTargetOf,
	::testing::Values(
		TargetCase{"Root", "/", "French", SAVE_TARGET_OK, "/French"},
		TargetCase{"Folder", "/home/user", "French", SAVE_TARGET_OK, "/home/user/French"},
		TargetCase{"FolderWithSlash", "/home/user/", "French", SAVE_TARGET_OK, "/home/user/French"},
		TargetCase{"DotsInside", "/tmp", "a..b", SAVE_TARGET_OK, "/tmp/a..b"},
		TargetCase{"LeadingDot", "/tmp", ".hidden", SAVE_TARGET_OK, "/tmp/.hidden"},
		TargetCase{"Spaces", "/tmp", " French ", SAVE_TARGET_OK, "/tmp/ French "},
		TargetCase{"NoDirectory", NULL, "French", SAVE_TARGET_UNUSABLE, "untouched"},
		TargetCase{"EmptyDirectory", "", "French", SAVE_TARGET_UNUSABLE, "untouched"},
		TargetCase{"NoName", "/tmp", NULL, SAVE_TARGET_UNUSABLE, "untouched"},
		TargetCase{"EmptyName", "/tmp", "", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"Dot", "/tmp", ".", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"DotDot", "/tmp", "..", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"Parent", "/tmp", "../etc/passwd", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"Absolute", "/tmp", "/etc/passwd", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"Subfolder", "/tmp", "sub/file", SAVE_TARGET_REFUSED, "untouched"},
		TargetCase{"TrailingSlash", "/tmp", "file/", SAVE_TARGET_REFUSED, "untouched"}),
	[](const ::testing::TestParamInfo<TargetCase>& caseInfo) { return caseInfo.param.name; });

} // namespace
