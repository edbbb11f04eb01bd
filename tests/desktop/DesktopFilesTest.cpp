// The desktop's files as the desktop's own tools read them: the desktop entry passes
// desktop-file-validate, the metainfo appstreamcli validate; the file-type description,
// installed into a data folder of the test's own, makes xdg-mime name every kind of
// message and resource file by its content, and the program's own names by their glob.

#include "Subprocess.h"
#include "TestFiles.h"

#include <Message.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#ifdef CORVAX_DESKTOP_FOLDER

namespace {

using subprocess::FindProgram;

const std::string kDesktopFolder = CORVAX_DESKTOP_FOLDER;
const std::string kId = CORVAX_APP_ID;

std::vector<std::string>
Environment(const std::string& dataHome)
{
	// Outside any desktop session xdg-mime asks shared-mime-info's database through
	// mimetype, which reads XDG_DATA_HOME before the system's folders.
	std::vector<std::string> environment{"HOME=" + dataHome, "XDG_DATA_HOME=" + dataHome};
	subprocess::PassOn(&environment, "PATH");
	return environment;
}

// Runs a tool; its output, and whether it ended with 0.
bool
Ask(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
	std::string* output)
{
	subprocess::Process process;
	if (!process.Start(arguments, environment))
		return false;
	bool ended = process.Wait(60000);
	*output = process.Stdout() + process.Stderr();
	return ended && process.ExitStatus() == 0;
}

TEST(DesktopFiles, DesktopEntryIsValidAndOpensEveryFileGiven)
{
	std::string validate = FindProgram("desktop-file-validate");
	if (validate.empty())
		GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
	std::string entry = kDesktopFolder + "/" + kId + ".desktop";
	std::string output;
	EXPECT_TRUE(Ask({validate, entry}, Environment("/nonexistent"), &output)) << output;
	EXPECT_EQ(output, "");

	std::ifstream file(entry);
	std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	EXPECT_NE(text.find("\nExec=CorvaxLanguageManager %F\n"), std::string::npos);
	EXPECT_NE(text.find("\nIcon=" + kId + "\n"), std::string::npos);
	EXPECT_NE(text.find("\nMimeType=application/x-be-message;application/x-be-resource;\n"),
			  std::string::npos);
}

TEST(DesktopFiles, MetainfoIsValid)
{
	std::string appstreamcli = FindProgram("appstreamcli");
	if (appstreamcli.empty())
		GTEST_SKIP() << "appstreamcli is not installed (appstream)";
	std::string output;
	EXPECT_TRUE(Ask({appstreamcli, "validate", "--no-net", "--explain",
					 kDesktopFolder + "/" + kId + ".metainfo.xml"},
					Environment("/nonexistent"), &output))
		<< output;
}

struct FileKind {
	const char* name;
	const char* fixture; // a real file, or NULL for one the test writes
	size_t skip;         // leading bytes of the fixture that are not the file's own
	const char* fileName;
	const char* type;
};

// A language message as the program writes it.
std::vector<char>
FlattenedLanguage()
{
	BMessage language;
	language.AddString("MENU_FILE", "Fichier");
	std::vector<char> bytes(language.FlattenedSize());
	EXPECT_EQ(language.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}

const FileKind kKinds[] = {
	{"MessageR5LittleEndian", "messages/beos-Website_Login-wonderbrush.fob1-le", 0, "login",
	 "application/x-be-message"},
	{"MessageR5BigEndian", "messages/besample-doodle-FILE_TYPES.fob1-be", 0, "doodle",
	 "application/x-be-message"},
	{"MessageHaiku", "messages/haiku-shortcuts_settings.hmf1", 0, "shortcuts",
	 "application/x-be-message"},
	// The Zeta file keeps its message after a four-byte record header of its own.
	{"MessageDano", "messages/zeta-App_NetSurf_Original-iom.imsg-fob2-le", 4, "netsurf",
	 "application/x-be-message"},
	{"MessageOfTheEditor", NULL, 0, "French.msg", "application/x-be-message"},
	{"MessageOfTheEditorWithoutItsName", NULL, 0, "French", "application/x-be-message"},
	{"ResourcesX86", "resources/haiku-test-x86.rsrc", 0, "x86", "application/x-be-resource"},
	{"ResourcesX86OddMagic", "resources/besample-Indexer.rsrc", 0, "Indexer",
	 "application/x-be-resource"},
	{"ResourcesPowerPC", "resources/haiku-test-ppc.rsrc", 0, "ppc", "application/x-be-resource"},
	{"ResourcesByName", "resources/besample-Clock.rsrc", 0, "Clock.rsrc",
	 "application/x-be-resource"},
};

class FileTypes : public ::testing::TestWithParam<FileKind> {
protected:
	static void SetUpTestSuite()
	{
		sData = new TemporaryFolder();
		std::string packages = *sData / "mime/packages";
		std::filesystem::create_directories(packages);
		std::filesystem::copy_file(kDesktopFolder + "/" + kId + ".xml",
								   packages + "/" + kId + ".xml");
		std::string update = FindProgram("update-mime-database");
		std::string output;
		sReady = !update.empty() && !FindProgram("xdg-mime").empty() &&
				 !FindProgram("mimetype").empty() &&
				 Ask({update, *sData / "mime"}, Environment(sData->Path()), &output);
	}

	static void TearDownTestSuite()
	{
		delete sData;
		sData = NULL;
	}

	static TemporaryFolder* sData;
	static bool sReady;
};

TemporaryFolder* FileTypes::sData = NULL;
bool FileTypes::sReady = false;

TEST_P(FileTypes, XdgMimeNamesTheKind)
{
	if (!sReady)
		GTEST_SKIP() << "update-mime-database, xdg-mime and mimetype name file types "
						"(shared-mime-info, xdg-utils, libfile-mimeinfo-perl)";
	const FileKind& kind = GetParam();
	TemporaryFolder folder;
	std::vector<char> bytes;
	if (kind.fixture != NULL) {
		bytes = ReadWholeFile(std::string(CORVAX_REAL_FIXTURES) + "/" + kind.fixture);
		ASSERT_GT(bytes.size(), kind.skip);
		bytes.erase(bytes.begin(), bytes.begin() + kind.skip);
	} else {
		bytes = FlattenedLanguage();
	}
	std::string path = folder / kind.fileName;
	WriteWholeFile(path, bytes);

	std::string output;
	ASSERT_TRUE(Ask({"xdg-mime", "query", "filetype", path}, Environment(sData->Path()), &output))
		<< output;
	EXPECT_EQ(output, std::string(kind.type) + "\n");
}

// A text file is none of them, whatever the database says of it otherwise.
TEST_F(FileTypes, OtherFilesAreNotClaimed)
{
	if (!sReady)
		GTEST_SKIP() << "update-mime-database, xdg-mime and mimetype name file types";
	TemporaryFolder folder;
	std::string path = folder / "notes";
	std::ofstream(path) << "RS are the initials of a name, FOB1 a word\n";
	std::string output;
	ASSERT_TRUE(Ask({"xdg-mime", "query", "filetype", path}, Environment(sData->Path()), &output));
	EXPECT_EQ(output.find("x-be-"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileTypes, ::testing::ValuesIn(kKinds),
						 [](const ::testing::TestParamInfo<FileKind>& testInfo) {
							 return std::string(testInfo.param.name);
						 });

} // namespace

#endif // CORVAX_DESKTOP_FOLDER
