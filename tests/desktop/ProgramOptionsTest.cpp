// Every program the project installs answers --help and --version on standard output
// with status 0 and says nothing else happened; an option it does not know ends it with
// status 2 and a hint on standard error. None takes an option for a file: the editor
// given --help writes no file named "--help" and opens no window.

#include "Subprocess.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Program {
	const char* name;
	const char* path;
	const char* versionLine; // the first line of --version
};

const Program kPrograms[] = {
#ifdef CORVAX_EDITOR_PROGRAM
	{"Editor", CORVAX_EDITOR_PROGRAM, "CorvaxLanguageManager (Corvax Language Manager) 1.1"},
	{"ProgramResources", CORVAX_PROGRAM_RESOURCES,
	 "program-resources (Corvax Language Manager) 1.1"},
#endif
	{"CorvaxSend", CORVAX_SEND_PROGRAM, "corvax-send (Corvax Language Manager) 1.1"},
	{"QvrHello", CORVAX_QVR_HELLO_PROGRAM, "qvr-hello (Corvax Language Manager) 1.1"},
	{"CorvaxDemo", CORVAX_DEMO_PROGRAM, "corvax-demo (Corvax Language Manager) 1.1"},
#ifdef CORVAX_LANG_PROGRAM
	{"CorvaxLang", CORVAX_LANG_PROGRAM, NULL},
#endif
};

struct Question {
	const char* name;
	std::vector<std::string> arguments;
	int status;
};

const Question kQuestions[] = {
	{"Help", {"--help"}, 0},
	{"Version", {"--version"}, 0},
	{"ShortHelp", {"-h"}, 0},
	{"Unknown", {"--bogus"}, 2},
	{"UnknownAfterAFile", {"somefile", "--bogus"}, 2},
};

struct Case {
	Program program;
	Question question;
};

std::vector<Case>
AllCases()
{
	std::vector<Case> cases;
	for (const Program& program : kPrograms) {
		for (const Question& question : kQuestions)
			cases.push_back(Case{program, question});
	}
	return cases;
}

std::string
FirstLine(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}

class ProgramOptions : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramOptions, AnswersAndEndsWithoutTouchingAFile)
{
	const Case& test = GetParam();
	TemporaryFolder folder;
	std::string program = test.program.path;
	// No screen and no session: a program that did not stop at the option would fail or
	// hang instead of answering.
	std::vector<std::string> environment{"HOME=" + folder.Path(),
										 "XDG_RUNTIME_DIR=" + folder.Path(),
										 "XDG_CONFIG_HOME=" + folder.Path()};
	subprocess::PassOn(&environment, "PATH");
	subprocess::PassOn(&environment, "ASAN_OPTIONS");
	subprocess::PassOn(&environment, "UBSAN_OPTIONS");
	environment.push_back("LSAN_OPTIONS=suppressions=" CORVAX_QT_LEAK_SUPPRESSIONS);

	// Run from the temporary folder, so that a file the program wrongly made shows.
	std::vector<std::string> arguments{"/usr/bin/env", "-C", folder.Path(), program};
	arguments.insert(arguments.end(), test.question.arguments.begin(),
					 test.question.arguments.end());
	subprocess::Process process;
	ASSERT_TRUE(process.Start(arguments, environment));
	ASSERT_TRUE(process.Wait(30000)) << "the program did not end";
	EXPECT_EQ(process.ExitStatus(), test.question.status) << process.Stderr();

	if (test.question.status == 0) {
		EXPECT_EQ(process.Stderr(), "");
		std::string first = FirstLine(process.Stdout());
		if (test.question.arguments[0] == "--version") {
			if (test.program.versionLine != NULL)
				EXPECT_EQ(first, test.program.versionLine);
			else
				EXPECT_FALSE(first.empty());
		} else {
			EXPECT_EQ(first.rfind("Usage: ", 0), 0u) << first;
		}
	} else {
		EXPECT_EQ(process.Stdout(), "");
		EXPECT_NE(process.Stderr().find("--help"), std::string::npos) << process.Stderr();
	}

	std::vector<std::string> left;
	for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
		left.push_back(entry.path().filename().string());
	EXPECT_TRUE(left.empty()) << "the program made " << left.front();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptions, ::testing::ValuesIn(AllCases()),
						 [](const ::testing::TestParamInfo<Case>& testInfo) {
							 return std::string(testInfo.param.program.name) +
									testInfo.param.question.name;
						 });

} // namespace
