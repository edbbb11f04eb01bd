// What `cmake --install` leaves, as a user and a client developer meet it: every program
// with its page, the desktop's files, the language manager with its headers, CMake and
// pkg-config files, against which a client outside this source tree builds and runs; a
// stripped install and the Debian package whose editor still carries its own resources
// and launches once.

#include "Subprocess.h"
#include "TestFiles.h"

#include <Resources.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using subprocess::FindProgram;
using subprocess::Process;

// The list is built from nothing but what is named here, so the caller's own session does not leak
// into a run. Home, runtime and configuration folders all lie under the one folder given, and Qt
// draws offscreen, so no display is needed. Programs that must find each other, such as the editor
// and corvax-send, are given the same list.
std::vector<std::string>
Environment(const std::string& home)
{
	std::vector<std::string> environment{"HOME=" + home, "XDG_RUNTIME_DIR=" + home,
										 "XDG_CONFIG_HOME=" + home + "/config",
										 "QT_QPA_PLATFORM=offscreen"};
	subprocess::PassOn(&environment, "PATH");
	subprocess::PassOn(&environment, "ASAN_OPTIONS");
	subprocess::PassOn(&environment, "UBSAN_OPTIONS");
	subprocess::PassOn(&environment, "TSAN_OPTIONS");
	// Two string literals are joined at compile time here, so the macro must be a quoted literal
	// and not an expression.
	environment.push_back("LSAN_OPTIONS=suppressions=" CORVAX_QT_LEAK_SUPPRESSIONS);
	return environment;
}

// Runs a command to its end; its standard output, or a failure with what it said.
::testing::AssertionResult
Runs(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
	 std::string* output = NULL, long timeout = 240000)
{
	Process process;
	if (!process.Start(arguments, environment))
		return ::testing::AssertionFailure() << "cannot start " << arguments[0];
	if (!process.Wait(timeout))
		return ::testing::AssertionFailure() << arguments[0] << " did not end";
	// Filled before the exit status is judged, so a caller has the output of a command that failed
	// too; a command that did not start or did not end leaves it as it was.
	if (output != NULL)
		*output = process.Stdout();
	if (process.ExitStatus() != 0) {
		std::string command;
		for (const std::string& argument : arguments)
			command += argument + " ";
		return ::testing::AssertionFailure()
			   << command << "ended with " << process.ExitStatus() << ":\n"
			   << process.Stdout() << process.Stderr();
	}
	return ::testing::AssertionSuccess();
}

bool
Exists(const std::string& path)
{
	// F_OK asks only whether the name resolves: a folder counts as present, a symbolic link with
	// no target as absent.
	return access(path.c_str(), F_OK) == 0;
}

// One installed copy for the whole suite; the strip test makes its own.
class InstallTest : public ::testing::Test {
protected:
	// Runs once before the suite's first test and installs from the build folder, which must be
	// built already. The tests share the result through the static members and must not change the
	// prefix for one another.
	static void SetUpTestSuite()
	{
		sFolder = new TemporaryFolder();
		sPrefix = *sFolder / "prefix";
		// The outcome is kept rather than asserted here, so that SetUp can report it in each test.
		sInstalled = Runs({CORVAX_CMAKE, "--install", CORVAX_BUILD_FOLDER, "--prefix", sPrefix},
						  Environment(sFolder->Path()));
	}

	static void TearDownTestSuite()
	{
		delete sFolder;
		sFolder = NULL;
	}

	// A fatal failure in SetUp keeps the test's body from running, so no test looks into a prefix
	// that was not filled.
	void SetUp() override { ASSERT_TRUE(sInstalled) << sInstalled.message(); }

	static TemporaryFolder* sFolder;
	static std::string sPrefix;
	// Starts out as a failure, so the tests cannot pass unless the install has really run.
	static ::testing::AssertionResult sInstalled;
};

TemporaryFolder* InstallTest::sFolder = NULL;
std::string InstallTest::sPrefix;
::testing::AssertionResult InstallTest::sInstalled = ::testing::AssertionFailure();

TEST_F(InstallTest, TreeHoldsWhatUsersAndClientDevelopersNeed)
{
	// Paths are relative to the prefix. The library folder is expected to be plain "lib", so a
	// build configured for another library folder fails here.
	std::vector<std::string> expected{
		"bin/corvax-send",
		"bin/qvr-hello",
		"bin/corvax-demo",
		"share/man/man1/corvax-send.1",
		"share/man/man1/qvr-hello.1",
		"share/man/man1/corvax-demo.1",
		"lib/libqvr.a",
		"include/corvax/QVR.h",
		"include/corvax/LanguageDefs.h",
		"include/corvax/Application.h",
		"include/corvax/String.h",
		"lib/cmake/CorvaxQVR/CorvaxQVRConfig.cmake",
		"lib/cmake/CorvaxQVR/CorvaxQVRConfigVersion.cmake",
		"lib/pkgconfig/corvax-qvr.pc",
		"share/doc/corvax-language-manager/README.md",
	};
	// The licence is expected in the install only when the source tree has one.
	if (Exists(std::string(CORVAX_SOURCE_FOLDER) + "/LICENSE"))
		expected.push_back("share/doc/corvax-language-manager/LICENSE");
#ifdef CORVAX_EDITOR_PROGRAM
	const std::string id = CORVAX_APP_ID;
	for (const char* entry :
		 {"bin/CorvaxLanguageManager", "share/man/man1/CorvaxLanguageManager.1"})
		expected.push_back(entry);
	expected.push_back("share/applications/" + id + ".desktop");
	expected.push_back("share/metainfo/" + id + ".metainfo.xml");
	expected.push_back("share/mime/packages/" + id + ".xml");
	expected.push_back("share/icons/hicolor/scalable/apps/" + id + ".svg");
	// Each size names both the folder and its two dimensions: "16" gives
	// share/icons/hicolor/16x16/apps/, then the id and ".png".
	for (const char* size : {"16", "24", "32", "48", "64", "128", "256"})
		expected.push_back(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/" + id +
						   ".png");
#endif
#ifdef CORVAX_LANG_PROGRAM
	expected.push_back("bin/corvax-lang");
#endif
	for (const std::string& path : expected)
		EXPECT_TRUE(Exists(sPrefix + "/" + path)) << path;

	// A page for each program in bin.
	for (const auto& entry : std::filesystem::directory_iterator(sPrefix + "/bin")) {
		// Reads the folder rather than the list above, so a program newly installed without a page
		// is noticed even if nobody added it to the list.
		std::string name = entry.path().filename().string();
		EXPECT_TRUE(Exists(sPrefix + "/share/man/man1/" + name + ".1")) << name;
	}
	// The client's headers stand alone: nothing they include is missing.
	for (const auto& entry : std::filesystem::directory_iterator(sPrefix + "/include/corvax")) {
		std::ifstream header(entry.path());
		for (std::string line; std::getline(header, line);) {
			// True only when the line begins with exactly this text; indented includes and those
			// in quotes are passed over.
			if (line.rfind("#include <", 0) != 0)
				continue;
			// The prefix is 10 characters long. In "#include <String.h>" the '>' stands at 18, so
			// 18 - 10 = 8 characters are taken: "String.h".
			std::string name = line.substr(10, line.find('>') - 10);
			// A name without a dot, such as <string>, is taken for a C++ header; one with a slash,
			// such as <sys/stat.h>, is passed over as well.
			if (name.find('.') == std::string::npos || name.find('/') != std::string::npos)
				continue; // the C++ library's own
			if (Exists(sPrefix + "/include/corvax/" + name))
				continue;
			// What remains has to come from the system, as <stdint.h> does; a project header that
			// was not installed ends up here and fails.
			EXPECT_TRUE(Exists("/usr/include/" + name))
				<< entry.path().filename() << " includes " << name;
		}
	}
}

// The client ends with 1 when the language is unknown or does not load, so Runs reports that
// before any output is compared. On success it prints one label and a newline.
const char* const kClientSource = R"(
#include <Application.h>
#include <QVR.h>

#include <cstdio>

int
main(int argc, char** argv)
{
	BApplication application("application/x-vnd.example-client");
	QVR manager;
	long id = manager.GetLIDByName(argc > 1 ? argv[1] : "French");
	if (id < 0 || manager.LoadLanguage(id) != B_OK)
		return 1;
	QVRLabel label(manager.L("MENU_FILE"));
	printf("%s\n", label.String());
	return 0;
}
)";

void
WriteText(const std::string& path, const std::string& text)
{
	// The stream is a temporary that closes at the end of the statement, so the text is on disk
	// before the next command reads it. A file already there is replaced.
	std::ofstream(path) << text;
}

// The installed corvax-demo writes its French language into the client, which then
// reads it from its own resources.
void
GiveALanguageAndRun(const std::string& prefix, const std::string& client,
					const std::vector<std::string>& environment)
{
	// The order matters: the client has no French until the demo has written it into the
	// executable. An ASSERT leaves only this helper, so both callers make it their last step.
	ASSERT_TRUE(Runs({prefix + "/bin/corvax-demo", client}, environment));
	std::string output;
	ASSERT_TRUE(Runs({client, "French"}, environment, &output));
	EXPECT_EQ(output, "Fichier\n");
}

TEST_F(InstallTest, ClientBuildsWithFindPackageAndRuns)
{
	TemporaryFolder project;
	WriteText(project / "client.cpp", kClientSource);
	WriteText(project / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.21)\n"
										  "project(client LANGUAGES CXX)\n"
										  "find_package(CorvaxQVR 1.1 REQUIRED)\n"
										  "add_executable(client client.cpp)\n"
										  "target_link_libraries(client PRIVATE CorvaxQVR::qvr)\n");
	std::vector<std::string> environment = Environment(project.Path());
	std::string build = project / "build";
	// The prefix path is what leads find_package to the installed configuration. The client's
	// flags go to compiling and linking alike, since options such as the sanitizers' need both.
	ASSERT_TRUE(
		Runs({CORVAX_CMAKE, "-S", project.Path(), "-B", build, "-DCMAKE_PREFIX_PATH=" + sPrefix,
			  "-DCMAKE_CXX_COMPILER=" CORVAX_CXX_COMPILER, "-DCMAKE_CXX_FLAGS=" CORVAX_CLIENT_FLAGS,
			  "-DCMAKE_EXE_LINKER_FLAGS=" CORVAX_CLIENT_FLAGS},
			 environment));
	ASSERT_TRUE(Runs({CORVAX_CMAKE, "--build", build}, environment));
	// The program lies directly in the build folder, as single-configuration generators place it.
	GiveALanguageAndRun(sPrefix, build + "/client", environment);
}

// Splits pkg-config's answer into arguments; it has no quoting here.
std::vector<std::string>
Words(const std::string& text)
{
	// Extraction splits at any run of white space, the newline that ends the tool's output
	// included: "-Ia -lb\n" gives two words, and empty text gives none.
	std::istringstream stream(text);
	std::vector<std::string> words;
	for (std::string word; stream >> word;)
		words.push_back(word);
	return words;
}

TEST_F(InstallTest, ClientBuildsWithPkgConfigAndRuns)
{
	std::string pkgConfig = FindProgram("pkg-config");
	if (pkgConfig.empty())
		GTEST_SKIP() << "pkg-config is not installed (scripts/deps.sh installs it)";
	TemporaryFolder project;
	WriteText(project / "client.cpp", kClientSource);
	std::vector<std::string> environment = Environment(project.Path());
	// Points pkg-config at the installed .pc file, which lies outside its default folders.
	environment.push_back("PKG_CONFIG_PATH=" + sPrefix + "/lib/pkgconfig");
	std::string flags;
	ASSERT_TRUE(Runs({pkgConfig, "--cflags", "--libs", "corvax-qvr"}, environment, &flags));
	std::vector<std::string> command{CORVAX_CXX_COMPILER, project / "client.cpp", "-o",
									 project / "client"};
	// The libraries must follow client.cpp: a linker takes from a static archive only what is
	// still undefined when it reaches it.
	for (const std::string& word : Words(flags + " " CORVAX_CLIENT_FLAGS))
		command.push_back(word);
	ASSERT_TRUE(Runs(command, environment));
	GiveALanguageAndRun(sPrefix, project / "client", environment);
}

#ifdef CORVAX_EDITOR_PROGRAM

// The program's own resources as a reader of any program finds them.
struct StandardResource {
	// Type and id together find a resource; the name is compared separately afterwards.
	type_code type;
	int32 id;
	const char* name;
};

const StandardResource kStandardResources[] = {
	{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG"},     {B_APP_FLAGS_TYPE, 1, "BEOS:APP_FLAGS"},
	{B_APP_VERSION_TYPE, 1, "BEOS:APP_VERSION"}, {B_LARGE_ICON_TYPE, 101, "BEOS:L:STD_ICON"},
	{B_MINI_ICON_TYPE, 101, "BEOS:M:STD_ICON"},
};

// The executable's resources are those of the build's editor, byte for byte.
void
ExpectTheEditorsResources(const std::string& executable)
{
	BResources built;
	ASSERT_EQ(built.SetTo(CORVAX_EDITOR_PROGRAM), B_OK);
	BResources installed;
	ASSERT_EQ(installed.SetTo(executable.c_str()), B_OK) << executable;
	for (const StandardResource& resource : kStandardResources) {
		size_t builtSize = 0;
		size_t installedSize = 0;
		// The data belongs to the BResources object, so it is not freed here and both objects must
		// outlive the comparison.
		const void* expected = built.LoadResource(resource.type, resource.id, &builtSize);
		const void* found = installed.LoadResource(resource.type, resource.id, &installedSize);
		ASSERT_NE(expected, nullptr) << resource.name;
		ASSERT_NE(found, nullptr) << resource.name << " is gone from " << executable;
		// Fatal, because memcmp below reads builtSize bytes from both blocks.
		ASSERT_EQ(installedSize, builtSize) << resource.name;
		EXPECT_EQ(memcmp(found, expected, builtSize), 0) << resource.name;
		const char* name = NULL;
		size_t size = 0;
		ASSERT_TRUE(installed.GetResourceInfo(resource.type, resource.id, &name, &size));
		EXPECT_STREQ(name, resource.name);
	}
}

// Stripping leaves no symbol table; the build's executable has one.
void
ExpectStripped(const std::string& executable, const std::vector<std::string>& environment)
{
	std::string readelf = FindProgram("readelf");
	// Without readelf only this check is left out; the caller goes on with the others.
	if (readelf.empty())
		return;
	std::string sections;
	// -W keeps each section on one line. The dynamic symbols in .dynsym survive stripping and do
	// not match the search.
	ASSERT_TRUE(Runs({readelf, "-S", "-W", executable}, environment, &sections));
	EXPECT_EQ(sections.find(".symtab"), std::string::npos) << executable << " is not stripped";
}

// The editor launches once: a second start while the first runs hands its file over and
// ends with 0 at once, which it does only when it finds the single-launch flag in its
// own resources.
void
ExpectSingleLaunch(const std::string& editor, const std::string& send,
				   const std::vector<std::string>& environment, const TemporaryFolder& folder)
{
	Process first;
	ASSERT_TRUE(first.Start({editor}, environment));
	// Serving once corvax-send reaches it.
	long deadline = subprocess::NowMilliseconds() + 30000;
	// Each failed try is followed by the deadline check and a pause of 50 ms, so a slow start
	// costs time but an editor that never answers ends the test after about 30 seconds.
	while (!subprocess::Run({send, "code", "NOOP"}, environment, 5000)) {
		ASSERT_LT(subprocess::NowMilliseconds(), deadline) << "the editor does not answer";
		usleep(50000);
	}
	std::string file = folder / "French.msg";
	WriteText(file, "");
	Process second;
	ASSERT_TRUE(second.Start({editor, file}, environment));
	ASSERT_TRUE(second.Wait(30000)) << "a second start kept running";
	EXPECT_EQ(second.ExitStatus(), 0) << second.Stderr();

	// The first editor has to be gone before this returns: the package test calls this again with
	// the same environment, and an editor still running could take over the next one's launch.
	ASSERT_TRUE(subprocess::Run({send, "code", "B_QUIT_REQUESTED"}, environment, 10000));
	ASSERT_TRUE(first.Wait(30000)) << "the editor did not quit";
	EXPECT_EQ(first.ExitStatus(), 0) << first.Stderr();
}

TEST(StrippedInstall, EditorKeepsItsResourcesAndLaunchesOnce)
{
	// Installs into a folder of its own, since stripping the suite's shared copy would change it
	// under the other tests.
	TemporaryFolder folder;
	std::string prefix = folder / "prefix";
	std::vector<std::string> environment = Environment(folder.Path());
	ASSERT_TRUE(
		Runs({CORVAX_CMAKE, "--install", CORVAX_BUILD_FOLDER, "--prefix", prefix, "--strip"},
			 environment));
	std::string editor = prefix + "/bin/CorvaxLanguageManager";
	ExpectStripped(editor, environment);
	// Checked after stripping because strip rewrites the executable, and resources can be lost in
	// that step.
	ExpectTheEditorsResources(editor);
	ExpectSingleLaunch(editor, prefix + "/bin/corvax-send", environment, folder);
}

TEST(DebianPackage, BuildsWithItsDependenciesAndKeepsTheEditorsResources)
{
	std::string dpkgDeb = FindProgram("dpkg-deb");
	if (dpkgDeb.empty() || FindProgram("dpkg-shlibdeps").empty())
		GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps build Debian packages "
						"(scripts/deps.sh test installs dpkg-dev)";
	TemporaryFolder folder;
	std::vector<std::string> environment = Environment(folder.Path());
	std::string packages = folder / "packages";
	ASSERT_TRUE(Runs({CORVAX_CPACK, "-G", "DEB", "--config",
					  std::string(CORVAX_BUILD_FOLDER) + "/CPackConfig.cmake", "-B", packages},
					 environment));
	std::string deb;
	// The package's file name carries version and architecture, so it is found by its extension
	// instead of being spelled out.
	for (const auto& entry : std::filesystem::directory_iterator(packages)) {
		if (entry.path().extension() == ".deb")
			deb = entry.path().string();
	}
	ASSERT_FALSE(deb.empty()) << "no package in " << packages;

	std::string fields;
	// Asked for several fields, dpkg-deb prints each with its name in front, which the searches
	// below rely on; for a single field it would print the bare value.
	ASSERT_TRUE(
		Runs({dpkgDeb, "--field", deb, "Package", "Version", "Depends"}, environment, &fields));
	EXPECT_NE(fields.find("Package: corvax-language-manager"), std::string::npos) << fields;
	EXPECT_NE(fields.find("Version: 1.1"), std::string::npos) << fields;
	// A substring is enough, so a package name with a suffix, such as libqt6gui6t64, matches too.
	EXPECT_NE(fields.find("libqt6gui6"), std::string::npos) << fields;
	EXPECT_NE(fields.find("libstdc++6"), std::string::npos) << fields;
	// A font is no shared library, so dpkg-shlibdeps cannot find this dependency; the package has
	// to name it itself.
	EXPECT_NE(fields.find("fonts-dejavu-core"), std::string::npos) << fields;

	std::string root = folder / "root";
	// Only unpacks the files: no root is needed, and no installation script runs.
	ASSERT_TRUE(Runs({dpkgDeb, "-x", deb, root}, environment));
	std::string editor = root + "/usr/bin/CorvaxLanguageManager";
	ExpectStripped(editor, environment);
	ExpectTheEditorsResources(editor);
	ExpectSingleLaunch(editor, root + "/usr/bin/corvax-send", environment, folder);

	// Installing it for real takes the machine's package manager, which only root may use,
	// and leaves a package already installed alone.
	std::string apt = FindProgram("apt-get");
	std::string dpkgQuery = FindProgram("dpkg-query");
	// The checks above have run by now; a failure among them still counts as a failure, not as a
	// skip.
	if (geteuid() != 0 || apt.empty() || dpkgQuery.empty())
		GTEST_SKIP() << "installing the package with apt needs root";
	// The purge at the end would remove a copy the machine's user had installed, so the test stops
	// before touching it.
	if (subprocess::Run({dpkgQuery, "-W", "corvax-language-manager"}, environment, 30000))
		GTEST_SKIP() << "corvax-language-manager is installed on this machine already";
	std::vector<std::string> aptEnvironment = environment;
	// Keeps debconf from asking questions that nobody would answer.
	aptEnvironment.push_back("DEBIAN_FRONTEND=noninteractive");
	// Another program may hold the package manager's lock for a while (an update, another
	// install): apt waits for it rather than failing at once.
	const std::string lockTimeout = "DPkg::Lock::Timeout=120";
	// The slash in the path makes apt take it as a local file and fetch its dependencies. Without
	// the recommended packages, the editor has to run on what Depends names.
	ASSERT_TRUE(Runs({apt, "-o", lockTimeout, "install", "-y", "--no-install-recommends", deb},
					 aptEnvironment));
	std::string version;
	// From here on a failure must not end the test: EXPECT goes on, and an ASSERT inside a helper
	// leaves only that helper, so the purge is still reached.
	EXPECT_TRUE(Runs({"/usr/bin/CorvaxLanguageManager", "--version"}, environment, &version));
	EXPECT_EQ(version, "CorvaxLanguageManager (Corvax Language Manager) 1.1\n");
	ExpectTheEditorsResources("/usr/bin/CorvaxLanguageManager");
	ExpectSingleLaunch("/usr/bin/CorvaxLanguageManager", "/usr/bin/corvax-send", environment,
					   folder);
	// Purge removes the configuration files too; dependencies that apt brought in stay installed.
	EXPECT_TRUE(
		Runs({apt, "-o", lockTimeout, "purge", "-y", "corvax-language-manager"}, aptEnvironment));
}

#endif // CORVAX_EDITOR_PROGRAM

} // namespace
