// put into programs: a copy of a small client of the language manager gets a language
// and still runs, finds the language and shows its labels; also while it is running, and
// after strip has taken its resources away, as a build does after linking and stripping.

#include "CorvaxLangTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace corvax_lang_test;

namespace {

const std::string kSlot0 = "1364611687"; // LANGUAGE_ID_BASE

class PutIntoProgram : public ::testing::Test {
protected:
	void SetUp() override
	{
		fProgram = fFolder / "probe";
		ASSERT_TRUE(CopyFile(CORVAX_QVR_PROBE, fProgram));
		WriteMessage(fFolder / "en.msg", {{"HELLO", "Hello"}, {"QUIT", "Quit"}});
		WriteMessage(fFolder / "fr.msg", {{"HELLO", "Bonjour"}, {"QUIT", "Quitter"}});
	}

	void Put(const std::string& table, const std::string& name)
	{
		Result result = RunTool({"put", fFolder / table, fProgram, "--slot", "0", "--name", name});
		ASSERT_EQ(result.status, 0) << result.err;
	}

	// Runs the program with the steps; what it printed, "" when it did not end well.
	std::string Ask(const std::vector<std::string>& steps)
	{
		std::vector<std::string> arguments = {fProgram};
		arguments.insert(arguments.end(), steps.begin(), steps.end());
		subprocess::Process process;
		if (!process.Start(arguments, {}) || !process.Wait(30000) || process.ExitStatus() != 0)
			return "";
		return process.Stdout();
	}

	TemporaryFolder fFolder;
	std::string fProgram;
};

TEST_F(PutIntoProgram, RunsAndShowsTheLanguage)
{
	Put("en.msg", "English");
	EXPECT_EQ(Ask({"name:" + kSlot0, "load:" + kSlot0, "L:HELLO", "L:QUIT"}),
			  "[English]\nok\ncopy:Hello\ncopy:Quit\n");
	// A second put replaces the language; the program still runs.
	Put("fr.msg", "French");
	EXPECT_EQ(Ask({"name:" + kSlot0, "load:" + kSlot0, "L:HELLO"}), "[French]\nok\ncopy:Bonjour\n");
	EXPECT_EQ(access(fProgram.c_str(), X_OK), 0);
}

// The running program keeps running while put replaces its file, and ends well; the
// language manager follows its file, so what it loads afterwards is the new language, and
// so does the next start. (A running program cannot be written in place; the safe-write
// path replaces the file by a rename.)
TEST_F(PutIntoProgram, WhileItRuns)
{
	Put("en.msg", "English");
	std::string ready = fFolder / "ready";
	std::string go = fFolder / "go";
	subprocess::Process running;
	ASSERT_TRUE(
		running.Start({fProgram, "touch:" + ready, "wait:" + go, "load:" + kSlot0, "L:HELLO"}, {}));
	ASSERT_TRUE(running.WaitForOutput("touched\n", 30000));

	Put("fr.msg", "French");
	WriteWholeFile(go, {});
	ASSERT_TRUE(running.Wait(30000));
	EXPECT_EQ(running.ExitStatus(), 0);
	EXPECT_EQ(running.Stdout(), "touched\nwaited\nok\ncopy:Bonjour\n");

	EXPECT_EQ(Ask({"load:" + kSlot0, "L:HELLO"}), "ok\ncopy:Bonjour\n");
}

// strip rewrites the program without what follows its code; put brings the languages
// back, and the stripped program runs with them.
TEST_F(PutIntoProgram, AfterStrip)
{
	std::string strip = subprocess::FindProgram("strip");
	if (strip.empty())
		GTEST_SKIP() << "strip (binutils) is not installed";
	Put("en.msg", "English");
	std::string errors;
	ASSERT_TRUE(subprocess::Run({strip, fProgram}, {}, 30000, &errors)) << errors;
	Result listed = RunTool({"list", fProgram});
	EXPECT_EQ(listed.status, 0) << listed.err;
	EXPECT_EQ(Ask({"at:" + kSlot0}), "0\n") << "strip kept the language";

	Put("fr.msg", "French");
	EXPECT_EQ(RunTool({"list", fProgram}).out, "0\t" + kSlot0 + "\tFrench\t2\t0\n");
	EXPECT_EQ(Ask({"load:" + kSlot0, "L:QUIT"}), "ok\ncopy:Quitter\n");
}

} // namespace
