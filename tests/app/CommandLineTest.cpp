/*
 * Checks how a raw command line is split into arguments, how file names become refs in a message,
 * and how a launched application receives those refs. Splitting and name resolving are called
 * directly in the test's own process. The launch tests need a fresh process instead: each one
 * starts this program again through RunThisTestAgain, and an environment variable tells the second
 * run to build a LaunchedApplication. That application prints a line starting with "EVENT " for
 * each thing it receives, and the parent compares the lines picked out by Events with the order it
 * expects.
 */
#include <Application.h>
#include <EntryRef.h>
#include <Message.h>
#include <OS.h>

#include <CommandLine.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// RunThisTestAgain sets this for the child; a launch test that finds it set plays the application
// and returns before it could start another child.
const char* kChildVariable = "CORVAX_COMMAND_LINE_CHILD";

// A directory of its own, removed with what is in it.
class TemporaryDirectory {
public:
	TemporaryDirectory()
	{
		// mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
		// a pointer to a literal.
		char pattern[] = "/tmp/corvax-command-line-XXXXXX";
		const char* made = mkdtemp(pattern);
		EXPECT_NE(made, nullptr);
		fPath = made != NULL ? made : "";
	}

	// rmdir removes only an empty directory, so the files go first. Only files made through Add
	// are known here; whatever else is put in the directory must be removed by its creator, as
	// RunThisTestAgain does with its two output files.
	~TemporaryDirectory()
	{
		for (const std::string& file : fFiles)
			unlink(file.c_str());
		rmdir(fPath.c_str());
	}

	std::string Add(const char* name)
	{
		std::string path = fPath + "/" + name;
		std::ofstream(path) << "contents";
		fFiles.push_back(path);
		return path;
	}

	const std::string& Path() const { return fPath; }

	// Compared with the directory number in an entry_ref to show which directory a name was
	// resolved in; 0 means that stat failed.
	ino_t Inode() const
	{
		struct stat info;
		return stat(fPath.c_str(), &info) == 0 ? info.st_ino : 0;
	}

private:
	std::string fPath;
	std::vector<std::string> fFiles;
};

std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream contents;
	contents << file.rdbuf();
	return contents.str();
}

struct SplitCase {
	const char* name;
	std::string data;
	std::vector<std::string> arguments;
};

// Named in test output by its case, not by its bytes.
void
PrintTo(const SplitCase& value, std::ostream* stream)
{
	*stream << value.name;
}

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(SplitCommandLine, GivesEachArgument)
{
	// The old entry shows that the call replaces the contents: the Empty case passes only if "left
	// over" is gone.
	std::vector<std::string> arguments{"left over"};
	BPrivate::split_command_line(GetParam().data.data(), GetParam().data.size(), &arguments);
	EXPECT_EQ(arguments, GetParam().arguments);
}

// The lengths are given because a string built from a plain literal would stop at the first NUL.
// "prog\0a\0" is 4 + 1 + 1 + 1 = 7 bytes; with 6 the last NUL is dropped, and "a" must still count
// as an argument. Two NULs in a row enclose an empty argument, which is kept.
INSTANTIATE_TEST_SUITE_P(
	Records, SplitCommandLine,
	testing::Values(SplitCase{"Empty", std::string(), {}},
					SplitCase{"EndedByNul", std::string("prog\0a\0", 7), {"prog", "a"}},
					SplitCase{"LastNotEnded", std::string("prog\0a", 6), {"prog", "a"}},
					SplitCase{"EmptyArgument", std::string("prog\0\0b\0", 8), {"prog", "", "b"}}),
	[](const testing::TestParamInfo<SplitCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

TEST(CommandLine, ReadsTheProcessesOwnArguments)
{
	std::vector<std::string> arguments;
	ASSERT_EQ(BPrivate::read_command_line(&arguments), B_OK);
	ASSERT_FALSE(arguments.empty());
	EXPECT_NE(arguments[0].find("CommandLineTest"), std::string::npos) << arguments[0];
}

TEST(CommandLine, NamesThatExistBecomeRefsAndTheOthersAreReported)
{
	TemporaryDirectory directory;
	std::string first = directory.Add("first");
	directory.Add("second");
	char previous[PATH_MAX];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	// "second" and "missing" are relative, so they are looked up here. The old directory is
	// restored before the results are checked, so a failed check cannot leave later tests in a
	// directory that has been removed.
	ASSERT_EQ(chdir(directory.Path().c_str()), 0);

	char* errors = NULL;
	size_t errorsSize = 0;
	FILE* errorStream = open_memstream(&errors, &errorsSize);
	BMessage refs(B_REFS_RECEIVED);
	int32 added =
		BPrivate::add_refs_for_names({first, "missing", "second", ""}, &refs, errorStream, "prog");
	// The buffer and its size are settled only by a flush or close, so the stream is closed before
	// either is read. The buffer then belongs to the test, which frees it after copying.
	fclose(errorStream);
	ASSERT_EQ(chdir(previous), 0);

	// Of the four names, the absolute "first" and the relative "second" exist; "missing" and the
	// empty name are each reported instead.
	EXPECT_EQ(added, 2);
	type_code type;
	int32 count = 0;
	ASSERT_EQ(refs.GetInfo("refs", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_REF_TYPE);
	EXPECT_EQ(count, 2);
	const char* leaves[] = {"first", "second"};
	for (int32 i = 0; i < 2; i++) {
		entry_ref ref;
		ASSERT_EQ(refs.FindRef("refs", i, &ref), B_OK);
		EXPECT_STREQ(ref.name, leaves[i]);
		EXPECT_EQ(ref.directory, directory.Inode()) << "relative names count from the cwd";
	}
	std::string reported(errors, errorsSize);
	free(errors);
	EXPECT_NE(reported.find("prog: missing: No such file or directory\n"), std::string::npos)
		<< reported;
	EXPECT_NE(reported.find("prog: : No such file or directory\n"), std::string::npos) << reported;
}

namespace {

// In the child: reports what reached the application, in order.
class LaunchedApplication : public BApplication {
public:
	LaunchedApplication() : BApplication("application/x-vnd.corvax-command-line-test") {}

	void RefsReceived(BMessage* message) override
	{
		type_code type;
		int32 count = 0;
		message->GetInfo("refs", &type, &count);
		printf("EVENT refs %d\n", (int)count);
		bool commandLine = false;
		if (message->FindBool(B_COMMAND_LINE_REFS_FIELD, &commandLine) == B_OK && commandLine)
			printf("EVENT from the command line\n");
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			printf("EVENT ref %s %llu\n", ref.name, (unsigned long long)ref.directory);
	}

	void ReadyToRun() override
	{
		printf("EVENT ready\n");
		// Ends Run(), and with it the child; without this the parent would wait until its time
		// limit.
		Quit();
	}

	void MessageReceived(BMessage* message) override
	{
		uint32 what = message->what;
		// Prints the four bytes of the code from the highest down, so 'QUED' reads as QUED.
		printf("EVENT %c%c%c%c\n", (char)(what >> 24), (char)(what >> 16), (char)(what >> 8),
			   (char)what);
		BApplication::MessageReceived(message);
	}
};

struct ChildResult {
	// Stays -1 when the child could not be started or was ended by a signal, so a check for 0
	// fails in those cases too.
	int exitStatus = -1;
	std::string output;
	std::string errors;
};

// Starts this test program again for the current test alone, with `names` after the
// test's own filter on its command line; the test then takes the child's part.
ChildResult
RunThisTestAgain(const std::vector<std::string>& names, const TemporaryDirectory& directory)
{
	ChildResult result;
	std::string output = directory.Path() + "/output";
	std::string errors = directory.Path() + "/errors";
	char executable[PATH_MAX];
	// readlink adds no NUL, so one byte is held back for the terminator written below.
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	if (length <= 0) {
		ADD_FAILURE() << "no executable";
		return result;
	}
	executable[length] = '\0';
	const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
	std::vector<std::string> arguments{
		executable, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
	arguments.insert(arguments.end(), names.begin(), names.end());
	// These pointers lead into the strings of `arguments`, which must not grow or change until the
	// spawn is done. The same holds for `envp` and `environment`.
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(NULL);

	std::vector<std::string> environment{std::string(kChildVariable) + "=1"};
	// The parent's variables are passed on as well, which is how a test can hand its child a
	// further value with setenv.
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	std::vector<char*> envp;
	for (std::string& variable : environment)
		envp.push_back(&variable[0]);
	envp.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// Descriptors 1 and 2 go to files, so the child can write any amount without the parent having
	// to read while it waits.
	posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
									 0600);
	posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
									 0600);
	pid_t child;
	int error = posix_spawn(&child, executable, &actions, NULL, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0) {
		ADD_FAILURE() << strerror(error);
		return result;
	}

	int status = 0;
	// system_time counts microseconds: the child gets 30 seconds and is looked at every 10
	// milliseconds.
	bigtime_t end = system_time() + 30000000;
	while (waitpid(child, &status, WNOHANG) == 0) {
		if (system_time() > end) {
			kill(child, SIGKILL);
			// Waits for the killed child so that it does not remain a zombie; its status then
			// shows a signal, and exitStatus keeps its -1.
			waitpid(child, &status, 0);
			ADD_FAILURE() << "the child did not end";
			break;
		}
		snooze(10000);
	}
	if (WIFEXITED(status))
		result.exitStatus = WEXITSTATUS(status);
	result.output = ReadFile(output);
	result.errors = ReadFile(errors);
	// Both files must be gone before the TemporaryDirectory is destroyed, or its rmdir would fail.
	unlink(output.c_str());
	unlink(errors.c_str());
	return result;
}

std::vector<std::string>
Events(const std::string& output)
{
	std::vector<std::string> events;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);) {
		// Skips what the test framework prints to the same stream; "EVENT refs 1" is kept as "refs
		// 1".
		if (line.compare(0, 6, "EVENT ") == 0)
			events.push_back(line.substr(6));
	}
	return events;
}

} // namespace

// Every file is offered: one open reply each, in their order, as a second start hands
// them over too.
TEST(CommandLine, FilesNamedAtLaunchArriveAsOneRefsMessageEachBeforeReadyToRun)
{
	if (getenv(kChildVariable) != NULL) {
		LaunchedApplication application;
		// Posted before the loop starts, and expected ahead of the refs: files from the command
		// line do not overtake a message already queued.
		application.PostMessage('QUED');
		application.Run();
		fflush(stdout);
		return;
	}

	TemporaryDirectory directory;
	std::string first = directory.Add("first file");
	std::string second = directory.Add("second");
	std::string missing = directory.Path() + "/missing";
	// The missing file stands between the two good ones, to show that it is reported without
	// stopping the one after it.
	ChildResult child = RunThisTestAgain({first, missing, second}, directory);
	EXPECT_EQ(child.exitStatus, 0) << child.output << child.errors;

	std::string inode = std::to_string((unsigned long long)directory.Inode());
	EXPECT_EQ(Events(child.output),
			  (std::vector<std::string>{"QUED", "refs 1", "from the command line",
										"ref first file " + inode, "refs 1",
										"from the command line", "ref second " + inode, "ready"}));
	EXPECT_NE(child.errors.find(missing + ": No such file or directory"), std::string::npos)
		<< child.errors;
}

// A program that never runs the loop (a client of the language manager, a tool) has its
// arguments to itself: nothing is reported.
TEST(CommandLine, ArgumentsAreLeftAloneWhenTheLoopNeverRuns)
{
	if (getenv(kChildVariable) != NULL) {
		LaunchedApplication application;
		// Run is never called here; the count of 0 shows that constructing the application queued
		// nothing for the two names.
		printf("EVENT constructed %d\n", (int)application.CountMessages());
		fflush(stdout);
		return;
	}

	TemporaryDirectory directory;
	ChildResult child = RunThisTestAgain({"French", "MENU_FILE"}, directory);
	EXPECT_EQ(child.exitStatus, 0) << child.output << child.errors;
	EXPECT_EQ(Events(child.output), (std::vector<std::string>{"constructed 0"}));
	EXPECT_EQ(child.errors.find("MENU_FILE"), std::string::npos) << child.errors;
}

// A program that read its own options hands on only its operands: an option that names
// an existing file ("--verbose" here) is not taken for that file.
TEST(CommandLine, OnlyTheArgumentsHandedOnCountAsFiles)
{
	if (getenv(kChildVariable) != NULL) {
		const char* operands[] = {"prog", getenv("CORVAX_COMMAND_LINE_FILE"), NULL};
		// Comes before the application is constructed. The count of 2 covers the program name and
		// the one operand, not the closing NULL.
		BApplication::SetCommandLine(2, operands);
		LaunchedApplication application;
		application.Run();
		fflush(stdout);
		return;
	}

	TemporaryDirectory directory;
	std::string file = directory.Add("operand");
	directory.Add("--verbose");
	ASSERT_EQ(setenv("CORVAX_COMMAND_LINE_FILE", file.c_str(), 1), 0);
	char previous[PATH_MAX];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	// The child inherits this directory, so "--verbose" would resolve to the file just made if the
	// full command line were used. Its output files are unaffected, as their paths are absolute.
	ASSERT_EQ(chdir(directory.Path().c_str()), 0);
	ChildResult child = RunThisTestAgain({"--verbose", file}, directory);
	ASSERT_EQ(chdir(previous), 0);
	unsetenv("CORVAX_COMMAND_LINE_FILE");
	EXPECT_EQ(child.exitStatus, 0) << child.output << child.errors;

	std::string inode = std::to_string((unsigned long long)directory.Inode());
	EXPECT_EQ(Events(child.output), (std::vector<std::string>{"refs 1", "from the command line",
															  "ref operand " + inode, "ready"}));
	// An empty error stream shows that "--verbose" was not reported as a missing file either.
	EXPECT_EQ(child.errors, "");
}
