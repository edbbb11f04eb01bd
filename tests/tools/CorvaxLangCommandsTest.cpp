// Every command of corvax-lang on small files, as a table of invocations: what each
// prints, its exit status, and which files it must leave untouched.

#include "CorvaxLangTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace corvax_lang_test;

namespace {

// One invocation. "$D/" in an argument is the test's folder. `err` is the start of what
// goes to standard error after "corvax-lang: " (empty: nothing may go there).
struct Step {
	std::vector<std::string> arguments;
	int status;
	// Compared whole, after "$D/" is expanded, whereas `err` needs to match only at its start.
	std::string out;
	std::string err = {}; // a case that expects nothing on standard error leaves it out
};

// The steps run in order in one folder, so a later step can dump or list what an earlier one
// wrote. Each case gets a freshly built folder and cannot see the files of another.
struct CommandCase {
	const char* name;
	std::vector<Step> steps;
	// Files of the folder that the steps must leave byte for byte as they were.
	std::vector<std::string> unchanged = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it a failing case would not be shown by its name.
void
PrintTo(const CommandCase& c, std::ostream* out)
{
	*out << c.name;
}

// TAB holds a tab, a backslash, a line feed and a carriage return, the four characters that a dump
// must escape to keep an entry on one line.
const LanguageEntryList kEnglish = {
	{"HELLO", "Hello %s"}, {"QUIT", "Quit"}, {"OPEN", "Open"}, {"TAB", "a\tb\\c\nd\re"}};
// Differs from kEnglish in each way the check cases report: another conversion and a blank at the
// end of HELLO, an empty QUIT, a marked NEW that English lacks, and no OPEN or TAB. The list cases
// count one unfinished entry here: the marked NEW counts, the empty QUIT does not.
const LanguageEntryList kFrench = {
	{"HELLO", "Bonjour %d "}, {"QUIT", ""}, {"NEW", "TRANSLATE:Nouveau"}};

class Commands : public ::testing::TestWithParam<CommandCase> {
protected:
	void SetUp() override
	{
		// A fatal failure here keeps the test body from running. With an empty path, "$D/" would
		// expand to "/" and the commands would work in the root folder.
		ASSERT_FALSE(fFolder.Path().empty());
		WriteMessage(fFolder / "en.msg",
					 {{"HELLO", "Hello %s"}, {"QUIT", "Quit"}, {"OPEN", "Open"}});
		// Slots 0 and 3 leave a gap, so the expected listings show real slot numbers and not
		// positions. The resource id is the base plus the slot: 1364611687 for slot 0 and
		// 1364611690 for slot 3.
		AddLanguages(fFolder / "app.rsrc", {{0, "English", kEnglish}, {3, "French", kFrench}},
					 true);
		{
			// A resource of another type in the same file: the listings must pass over it. The
			// block ends the object's life before the next file is built.
			BResources other((fFolder / "app.rsrc").c_str());
			ASSERT_EQ(other.AddResource('CSTR', 7, "keep", 5, "other"), B_OK);
			ASSERT_EQ(other.Sync(), B_OK);
		}
		// Source of the sync cases. Its lowest language is in slot 2, not 0, and that is the one
		// sync takes: ZZZ from slot 5 appears in no expected output. SAVE is unknown to both
		// languages of app.rsrc, NEW only to the English one, and OPEN is absent here to show that
		// sync keeps entries its source lacks.
		AddLanguages(fFolder / "newer.rsrc",
					 {{2,
					   "English",
					   {{"HELLO", "Hello"}, {"SAVE", "Save"}, {"QUIT", "Quit"}, {"NEW", "New"}}},
					  {5, "Other", {{"ZZZ", "z"}}}},
					 true);
		{
			// The resource file itself is valid; only the language in it is not. Opening it
			// therefore succeeds, and the failure comes from reading the table, so the expected
			// messages name slot 0 and not the file type.
			BFile file((fFolder / "damaged.rsrc").c_str(),
					   B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
			BResources damaged(&file, true);
			ASSERT_EQ(damaged.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, "garbage", 7,
										  "Broken"),
					  B_OK);
			ASSERT_EQ(damaged.Sync(), B_OK);
		}
		WriteWholeFile(fFolder / "text.txt", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
		// Each line is one case for import-header: a plain string, a commented-out define that
		// comes out as "//OLD", a number that is skipped, a repeated name whose first value stays,
		// and a last line without a line feed. T holds a backslash and a "t" in the header; they
		// are imported as those two characters, which is why the dump shows the backslash doubled.
		std::string header = "#define HELLO \"Hello\"\n// #define OLD \"x\"\n#define COUNT 5\n"
							 "#define HELLO \"again\"\n#define T \"tab\\there\"";
		WriteWholeFile(fFolder / "h.h", std::vector<char>(header.begin(), header.end()));
		std::string broken = "msgctxt \"A\"\nmsgid \"x\nmsgstr \"y\"\n";
		WriteWholeFile(fFolder / "broken.po", std::vector<char>(broken.begin(), broken.end()));
		// Serves as the output path of commands that must fail. Its four bytes have to survive,
		// which shows that a failed import or export does not truncate or replace an existing
		// output.
		WriteWholeFile(fFolder / "keep.msg", {'k', 'e', 'e', 'p'});
	}

	// Applied to the arguments and to the expected texts alike, since messages contain the full
	// path of a file. With the folder /tmp/x, "$D/en.msg" becomes "/tmp/x/en.msg"; a "$" not
	// followed by "D/" is copied as it is.
	std::string Expand(const std::string& text) const
	{
		std::string expanded;
		for (size_t at = 0; at < text.size(); at++) {
			if (text.compare(at, 3, "$D/") == 0) {
				expanded += fFolder.Path() + "/";
				// Together with the loop's own step this passes the three characters of "$D/".
				at += 2;
			} else {
				expanded += text[at];
			}
		}
		return expanded;
	}

	TemporaryFolder fFolder;
};

TEST_P(Commands, PrintAndExitAsExpected)
{
	const CommandCase& c = GetParam();
	std::map<std::string, std::vector<char>> before;
	// Taken before the first step, so that a change made by any step of the case shows up at the
	// end.
	for (const std::string& name : c.unchanged)
		before[name] = ReadWholeFile(fFolder / name);

	// The checks in this loop are not fatal: after a failed step the later ones still run, and
	// their failures may only follow from the first.
	for (const Step& step : c.steps) {
		std::vector<std::string> arguments;
		std::string shown;
		for (const std::string& argument : step.arguments) {
			arguments.push_back(Expand(argument));
			// The trace keeps "$D/" unexpanded, so it reads the same on every run, whatever the
			// temporary folder is called.
			shown += " " + argument;
		}
		SCOPED_TRACE("corvax-lang" + shown);
		// The catalog's date stays the same from run to run.
		Result result = RunTool(arguments, {"SOURCE_DATE_EPOCH=1769860800"});
		EXPECT_EQ(result.status, step.status);
		EXPECT_EQ(result.out, Expand(step.out));
		if (step.err.empty()) {
			EXPECT_EQ(result.err, "");
		} else {
			// Only the start has to match, so a case can give just the path where the rest of the
			// message does not matter, as "$D/text.txt:" does.
			std::string expected = "corvax-lang: " + Expand(step.err);
			EXPECT_EQ(result.err.compare(0, expected.size(), expected), 0) << result.err;
			// The first line feed must also be the last character, which means exactly one
			// finished line. For empty output both sides are npos and this check passes; the
			// comparison above is what fails then.
			EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
		}
	}
	// Compared once after all steps, so a failure names the file but not the step that changed it.
	for (const std::string& name : c.unchanged)
		EXPECT_EQ(ReadWholeFile(fFolder / name), before[name]) << name << " was changed";
}

// Item and label are separated by a real tab; inside a label the special characters appear as \t,
// \\, \n and \r. The C++ literal doubles each of those backslashes once more.
const std::string kEnglishDump =
	"HELLO\tHello %s\nQUIT\tQuit\nOPEN\tOpen\nTAB\ta\\tb\\\\c\\nd\\re\n";
// The blank after %d belongs to the label and must not be trimmed, and QUIT still gets its tab
// although its label is empty.
const std::string kFrenchDump = "HELLO\tBonjour %d \nQUIT\t\nNEW\tTRANSLATE:Nouveau\n";
// The prepared files except h.h. A case that rewrites one of them, such as
// SyncRewritesTheMessageFile, must not use this list.
const std::vector<std::string> kAll = {"en.msg",   "app.rsrc", "newer.rsrc", "damaged.rsrc",
									   "text.txt", "keep.msg", "broken.po"};

// Status 0 is success, 1 means that check found something, 2 that the command was refused; with 2,
// standard output stays empty. A listing shows slot, id, name, entries and unfinished entries,
// with "-" for the first three in a message file, which has none of them. Without --slot or --name
// a command takes the lowest slot, and check then compares with the lowest other language. Sync
// appends missing items marked "TRANSLATE:" and leaves existing labels alone, so the second sync
// in SyncIntoOutput prints nothing.
INSTANTIATE_TEST_SUITE_P(
	Invocations, Commands,
	::testing::Values(
		// list
		CommandCase{"ListResourceFile",
					{{{"list", "$D/app.rsrc"},
					  0,
					  "0\t1364611687\tEnglish\t4\t0\n3\t1364611690\tFrench\t3\t1\n"}},
					kAll},
		CommandCase{
			"ListJson",
			{{{"list", "--format", "json", "$D/app.rsrc"},
			  0,
			  "[\n  {\"slot\": 0, \"id\": 1364611687, \"name\": \"English\", \"entries\": 4, "
			  "\"unfinished\": 0},\n  {\"slot\": 3, \"id\": 1364611690, \"name\": "
			  "\"French\", \"entries\": 3, \"unfinished\": 1}\n]\n"}},
			kAll},
		CommandCase{"ListMessageFile", {{{"list", "$D/en.msg"}, 0, "-\t-\t-\t3\t0\n"}}, kAll},
		CommandCase{
			"ListDamagedLanguage",
			{{{"list", "$D/damaged.rsrc"}, 2, "", "$D/damaged.rsrc: the language of slot 0"}}},
		// dump
		CommandCase{"DumpLowestSlot", {{{"dump", "$D/app.rsrc"}, 0, kEnglishDump}}, kAll},
		CommandCase{"DumpBySlot", {{{"dump", "$D/app.rsrc", "--slot", "3"}, 0, kFrenchDump}}},
		CommandCase{"DumpByName", {{{"dump", "--name", "French", "$D/app.rsrc"}, 0, kFrenchDump}}},
		CommandCase{"DumpMessageFile",
					{{{"dump", "$D/en.msg"}, 0, "HELLO\tHello %s\nQUIT\tQuit\nOPEN\tOpen\n"}}},
		CommandCase{"DumpJson",
					{{{"dump", "$D/app.rsrc", "-s", "3", "-f", "json"},
					  0,
					  "{\"slot\": 3, \"id\": 1364611690, \"name\": \"French\", \"entries\": [\n"
					  "  {\"item\": \"HELLO\", \"label\": \"Bonjour %d \"},\n"
					  "  {\"item\": \"QUIT\", \"label\": \"\"},\n"
					  "  {\"item\": \"NEW\", \"label\": \"TRANSLATE:Nouveau\"}\n]}\n"},
					 {{"dump", "$D/app.rsrc", "--format=json"},
					  0,
					  "{\"slot\": 0, \"id\": 1364611687, \"name\": \"English\", \"entries\": [\n"
					  "  {\"item\": \"HELLO\", \"label\": \"Hello %s\"},\n"
					  "  {\"item\": \"QUIT\", \"label\": \"Quit\"},\n"
					  "  {\"item\": \"OPEN\", \"label\": \"Open\"},\n"
					  "  {\"item\": \"TAB\", \"label\": \"a\\tb\\\\c\\nd\\re\"}\n]}\n"}}},
		CommandCase{"DumpEmptySlot",
					{{{"dump", "$D/app.rsrc", "--slot", "7"},
					  2,
					  "",
					  "$D/app.rsrc: no language in slot 7"}}},
		CommandCase{"DumpUnknownName",
					{{{"dump", "$D/app.rsrc", "--name", "Klingon"},
					  2,
					  "",
					  "$D/app.rsrc: no language named \"Klingon\""}}},
		CommandCase{"DumpTextFile",
					{{{"dump", "$D/text.txt"},
					  2,
					  "",
					  "$D/text.txt: not a message file, resource file, application or catalog"}}},
		CommandCase{"DumpMissingFile",
					{{{"dump", "$D/none.msg"}, 2, "", "$D/none.msg: no such file"}}},
		CommandCase{"DumpFolder", {{{"dump", "$D/"}, 2, "", "$D/: it is a folder"}}},
		CommandCase{"DumpDamaged",
					{{{"dump", "$D/damaged.rsrc"},
					  2,
					  "",
					  "$D/damaged.rsrc: the language of slot 0 is damaged"}}},
		CommandCase{
			"DumpBrokenCatalog",
			{{{"dump", "$D/broken.po"}, 2, "", "$D/broken.po: line 2: the string is not closed"}}},
		// arguments
		CommandCase{
			"SlotOutOfRange",
			{{{"dump", "$D/app.rsrc", "--slot", "50"}, 2, "", "dump: --slot takes a slot"},
			 {{"dump", "$D/app.rsrc", "--slot", "x"}, 2, "", "dump: --slot takes a slot"},
			 {{"dump", "$D/app.rsrc", "--slot", "-1"}, 2, "", "dump: --slot takes a slot"}}},
		CommandCase{"SlotAndName",
					{{{"dump", "$D/app.rsrc", "--slot", "0", "--name", "French"},
					  2,
					  "",
					  "dump: --slot and --name exclude each other"}}},
		CommandCase{"OperandMissing", {{{"dump"}, 2, "", "dump: FILE is missing"}}},
		CommandCase{"OperandTooMany",
					{{{"dump", "$D/app.rsrc", "$D/en.msg"}, 2, "", "dump: unexpected $D/en.msg"}}},
		CommandCase{
			"UnknownFormat",
			{{{"dump", "$D/app.rsrc", "--format", "xml"}, 2, "", "dump: unknown format xml"}}},
		CommandCase{"OptionOfAnotherCommand",
					{{{"dump", "$D/app.rsrc", "--against", "$D/en.msg"},
					  2,
					  "",
					  "dump: unknown option --against"}}},
		CommandCase{
			"OptionWithoutValue",
			{{{"dump", "$D/app.rsrc", "--slot"}, 2, "", "dump: option --slot needs a value"}}},
		CommandCase{"UnknownCommand", {{{"frobnicate"}, 2, "", "unknown command frobnicate"}}},
		CommandCase{"Version", {{{"--version"}, 0, "corvax-lang " CORVAX_VERSION "\n"}}},
		// import-header
		CommandCase{"ImportHeader",
					{{{"import-header", "$D/h.h", "-o", "$D/h.msg"}, 0, ""},
					 {{"dump", "$D/h.msg"}, 0, "HELLO\tHello\n//OLD\tx\nT\ttab\\\\there\n"}},
					kAll},
		CommandCase{"ImportHeaderMissing",
					{{{"import-header", "$D/none.h", "-o", "$D/keep.msg"},
					  2,
					  "",
					  "$D/none.h: no such file"}},
					kAll},
		CommandCase{"ImportHeaderWithoutOutput",
					{{{"import-header", "$D/h.h"}, 2, "", "import-header: -o OUT is missing"}}},
		// put
		CommandCase{"PutMessageFileIntoSlot",
					{{{"put", "$D/en.msg", "$D/app.rsrc", "--slot", "5", "--name", "Copy"}, 0, ""},
					 {{"list", "$D/app.rsrc"},
					  0,
					  "0\t1364611687\tEnglish\t4\t0\n3\t1364611690\tFrench\t3\t1\n"
					  "5\t1364611692\tCopy\t3\t0\n"},
					 {{"dump", "$D/app.rsrc", "--slot", "5"},
					  0,
					  "HELLO\tHello %s\nQUIT\tQuit\nOPEN\tOpen\n"}}},
		CommandCase{"PutKeepsTheExistingName",
					{{{"put", "$D/en.msg", "$D/app.rsrc", "--slot", "3"}, 0, ""},
					 {{"list", "$D/app.rsrc"},
					  0,
					  "0\t1364611687\tEnglish\t4\t0\n3\t1364611690\tFrench\t3\t0\n"}}},
		CommandCase{"PutLanguageOfAResourceFile",
					{{{"put", "$D/app.rsrc", "$D/new.rsrc", "--table-name", "French"}, 0, ""},
					 {{"list", "$D/new.rsrc"}, 0, "3\t1364611690\tFrench\t3\t1\n"}}},
		CommandCase{"PutNeedsASlot",
					{{{"put", "$D/en.msg", "$D/app.rsrc", "--name", "X"},
					  2,
					  "",
					  "$D/en.msg: has no slot of its own: give --slot"}},
					kAll},
		CommandCase{"PutNeedsAName",
					{{{"put", "$D/en.msg", "$D/app.rsrc", "--slot", "9"},
					  2,
					  "",
					  "$D/en.msg: has no language name of its own: give --name"}},
					kAll},
		CommandCase{"PutIntoATextFile",
					{{{"put", "$D/en.msg", "$D/text.txt", "--slot", "0", "--name", "X"},
					  2,
					  "",
					  "$D/text.txt: not a message file"}},
					kAll},
		CommandCase{"PutIntoAMessageFile",
					{{{"put", "$D/app.rsrc", "$D/en.msg"},
					  2,
					  "",
					  "$D/en.msg: not a resource file or application"}},
					kAll},
		CommandCase{
			"PutUnreadableTable",
			{{{"put", "$D/text.txt", "$D/app.rsrc", "--slot", "1", "--name", "X"},
			  2,
			  "",
			  "$D/text.txt:"},
			 {{"put", "$D/broken.po", "$D/app.rsrc", "--slot", "1", "--name", "X"},
			  2,
			  "",
			  "$D/broken.po:"},
			 {{"put", "$D/damaged.rsrc", "$D/app.rsrc", "--slot", "1"}, 2, "", "$D/damaged.rsrc:"}},
			kAll},
		// sync
		CommandCase{
			"SyncIntoOutput",
			{{{"sync", "$D/app.rsrc", "--slot", "3", "--from", "$D/newer.rsrc", "-o", "$D/s.msg"},
			  0,
			  "missing: SAVE\n"},
			 {{"dump", "$D/s.msg"},
			  0,
			  "HELLO\tBonjour %d \nQUIT\t\nNEW\tTRANSLATE:Nouveau\nSAVE\tTRANSLATE:Save\n"},
			 {{"sync", "$D/s.msg", "--from", "$D/newer.rsrc"}, 0, ""}},
			kAll},
		CommandCase{
			"SyncRewritesTheMessageFile",
			{{{"sync", "$D/en.msg", "--from", "$D/newer.rsrc"}, 0, "missing: SAVE\nmissing: NEW\n"},
			 {{"dump", "$D/en.msg"},
			  0,
			  "HELLO\tHello "
			  "%s\nQUIT\tQuit\nOPEN\tOpen\nSAVE\tTRANSLATE:Save\nNEW\tTRANSLATE:New\n"}}},
		CommandCase{"SyncRewritesTheLanguageResource",
					{{{"sync", "$D/app.rsrc", "--from", "$D/newer.rsrc"},
					  0,
					  "missing: SAVE\nmissing: NEW\n"},
					 {{"list", "$D/app.rsrc"},
					  0,
					  "0\t1364611687\tEnglish\t6\t2\n3\t1364611690\tFrench\t3\t1\n"}}},
		CommandCase{"SyncFromNoLanguage",
					{{{"sync", "$D/en.msg", "--from", "$D/damaged.rsrc"},
					  2,
					  "",
					  "$D/damaged.rsrc: the language of slot 0 is damaged"},
					 {{"sync", "$D/en.msg", "--from", "$D/text.txt"}, 2, "", "$D/text.txt:"},
					 {{"sync", "$D/en.msg", "--from", "$D/en.msg"},
					  2,
					  "",
					  "$D/en.msg: not a resource file or application"},
					 {{"sync", "$D/en.msg"}, 2, "", "sync: --from APP is missing"}},
					kAll},
		// check
		CommandCase{"CheckAgainstTheLowestOtherLanguage",
					{{{"check", "$D/app.rsrc", "--slot", "3"},
					  1,
					  "HELLO: white space at the end differs from the reference label\n"
					  "HELLO: the conversions (%d) differ from the reference's (%s)\n"
					  "QUIT: the label is empty\n"
					  "NEW: the label is still marked \"TRANSLATE:\"\n"
					  "NEW: the reference has no such item\n"
					  "OPEN: the item of the reference is missing\n"
					  "TAB: the item of the reference is missing\n"}},
					kAll},
		CommandCase{"CheckTheLowestAgainstTheNext",
					{{{"check", "$D/app.rsrc"},
					  1,
					  "HELLO: white space at the end differs from the reference label\n"
					  "HELLO: the conversions (%s) differ from the reference's (%d)\n"
					  "OPEN: the reference has no such item\n"
					  "TAB: the reference has no such item\n"
					  "NEW: the item of the reference is missing\n"}}},
		CommandCase{"CheckWithoutReference", {{{"check", "$D/en.msg"}, 0, ""}}},
		CommandCase{"CheckAgainstAnotherFile",
					{{{"check", "$D/en.msg", "--against", "$D/app.rsrc"},
					  1,
					  "TAB: the item of the reference is missing\n"}}},
		CommandCase{"CheckAgainstNothing",
					{{{"check", "$D/en.msg", "--against", "$D/text.txt"}, 2, "", "$D/text.txt:"}}},
		// catalogs
		CommandCase{"ExportAndImport",
					{{{"export-po", "$D/app.rsrc", "--slot", "3", "-o", "$D/fr.po"}, 0, ""},
					 {{"list", "$D/fr.po"}, 0, "3\t1364611690\tFrench\t3\t1\n"},
					 {{"import-po", "$D/fr.po", "-o", "$D/fr.msg"}, 0, ""},
					 {{"dump", "$D/fr.msg"}, 0, kFrenchDump},
					 {{"put", "$D/fr.po", "$D/copy.rsrc"}, 0, ""},
					 {{"dump", "$D/copy.rsrc", "--name", "French"}, 0, kFrenchDump}},
					kAll},
		CommandCase{
			"ImportBrokenCatalog",
			{{{"import-po", "$D/broken.po", "-o", "$D/keep.msg"},
			  2,
			  "",
			  "$D/broken.po: line 2: the string is not closed"},
			 {{"import-po", "$D/text.txt", "-o", "$D/keep.msg"}, 2, "", "$D/text.txt: line 1:"}},
			kAll},
		CommandCase{
			"ExportUnreadable",
			{{{"export-po", "$D/damaged.rsrc", "-o", "$D/keep.msg"}, 2, "", "$D/damaged.rsrc:"},
			 {{"export-po", "$D/app.rsrc", "-o", "$D/keep.msg", "--reference", "$D/text.txt"},
			  2,
			  "",
			  "$D/text.txt:"}},
			kAll}),
	[](const ::testing::TestParamInfo<CommandCase>& caseInfo) {
		// Becomes part of the test's name, so each case name must be unique and made of letters,
		// digits and underscores.
		return std::string(caseInfo.param.name);
	});

// Help for the whole tool and for each command, on standard output with status 0.
class Help : public ::testing::TestWithParam<const char*> {};

TEST_P(Help, ForEachCommand)
{
	// The empty parameter stands for the tool's own help, without a command.
	std::string command = GetParam();
	Result result = command.empty() ? RunTool({"--help"}) : RunTool({command, "--help"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "");
	// 19 is the length of "Usage: corvax-lang " with its final blank.
	EXPECT_EQ(result.out.compare(0, 19, "Usage: corvax-lang "), 0) << result.out;
	if (!command.empty()) {
		// The blank after the command makes sure the whole name matches and not just the start of
		// a longer one.
		EXPECT_NE(result.out.find("Usage: corvax-lang " + command + " "), std::string::npos);
	}
}

INSTANTIATE_TEST_SUITE_P(Commands, Help,
						 ::testing::Values("", "list", "dump", "import-header", "put", "sync",
										   "check", "export-po", "import-po"),
						 [](const ::testing::TestParamInfo<const char*>& caseInfo) {
							 std::string name = caseInfo.param;
							 // A test name may not be empty, so the parameter for the general help
							 // gets one of its own.
							 if (name.empty())
								 return std::string("Overview");
							 for (char& c : name) {
								 // GoogleTest does not accept a hyphen in a test name:
								 // "import-header" is registered as "import_header".
								 if (c == '-')
									 c = '_';
							 }
							 return name;
						 });

} // namespace
