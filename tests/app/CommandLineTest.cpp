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

const char* kChildVariable = "CORVAX_COMMAND_LINE_CHILD";

// A directory of its own, removed with what is in it.
class TemporaryDirectory {
public:
	TemporaryDirectory()
	{
		char pattern[] = "/tmp/corvax-command-line-XXXXXX";
		const char* made = mkdtemp(pattern);
		EXPECT_NE(made, nullptr);
		fPath = made != NULL ? made : "";
	}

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

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

} // namespace


TEST_P(SplitCommandLine, GivesEachArgument)
{
	std::vector<std::string> arguments{"left over"};
	BPrivate::split_command_line(GetParam().data.data(), GetParam().data.size(), &arguments);
	EXPECT_EQ(arguments, GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
	Records, SplitCommandLine,
	testing::Values(SplitCase{"Empty", std::string(), {}},
					SplitCase{"EndedByNul", std::string("prog\0a\0", 7), {"prog", "a"}},
					SplitCase{"LastNotEnded", std::string("prog\0a", 6), {"prog", "a"}},
					SplitCase{"EmptyArgument", std::string("prog\0\0b\0", 8), {"prog", "", "b"}}),
	[](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });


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
	ASSERT_EQ(chdir(directory.Path().c_str()), 0);

	char* errors = NULL;
	size_t errorsSize = 0;
	FILE* errorStream = open_memstream(&errors, &errorsSize);
	BMessage refs(B_REFS_RECEIVED);
	int32 added =
		BPrivate::add_refs_for_names({first, "missing", "second", ""}, &refs, errorStream, "prog");
	fclose(errorStream);
	ASSERT_EQ(chdir(previous), 0);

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
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			printf("EVENT ref %s %llu\n", ref.name, (unsigned long long)ref.directory);
	}

	void ReadyToRun() override
	{
		printf("EVENT ready\n");
		Quit();
	}
};

} // namespace


// The test starts its own program again with file names after the test's own filter;
// the application object in that child finds them on its command line.
TEST(CommandLine, FilesNamedAtLaunchArriveAsOneRefsMessageBeforeReadyToRun)
{
	if (getenv(kChildVariable) != NULL) {
		LaunchedApplication application;
		application.Run();
		fflush(stdout);
		return;
	}

	TemporaryDirectory directory;
	std::string first = directory.Add("first file");
	std::string second = directory.Add("second");
	std::string missing = directory.Path() + "/missing";
	std::string output = directory.Add("output");
	std::string errors = directory.Add("errors");

	char executable[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	ASSERT_GT(length, 0);
	executable[length] = '\0';
	std::string filter = std::string("--gtest_filter=") +
						 testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
						 "." + testing::UnitTest::GetInstance()->current_test_info()->name();
	std::vector<std::string> arguments{executable, filter, first, missing, second};
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(NULL);

	std::vector<std::string> environment{std::string(kChildVariable) + "=1"};
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	std::vector<char*> envp;
	for (std::string& variable : environment)
		envp.push_back(&variable[0]);
	envp.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_TRUNC, 0);
	posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_TRUNC, 0);
	pid_t child;
	int error = posix_spawn(&child, executable, &actions, NULL, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	ASSERT_EQ(error, 0) << strerror(error);

	int status = 0;
	bigtime_t end = system_time() + 30000000;
	while (waitpid(child, &status, WNOHANG) == 0) {
		if (system_time() > end) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			FAIL() << "the child did not end";
		}
		snooze(10000);
	}
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(output) << ReadFile(errors);

	std::vector<std::string> events;
	std::istringstream lines(ReadFile(output));
	for (std::string line; std::getline(lines, line);) {
		if (line.compare(0, 6, "EVENT ") == 0)
			events.push_back(line.substr(6));
	}
	std::string inode = std::to_string((unsigned long long)directory.Inode());
	EXPECT_EQ(events, (std::vector<std::string>{"refs 2", "ref first file " + inode,
												"ref second " + inode, "ready"}));
	std::string reported = ReadFile(errors);
	EXPECT_NE(reported.find(missing + ": No such file or directory"), std::string::npos)
		<< reported;
}
