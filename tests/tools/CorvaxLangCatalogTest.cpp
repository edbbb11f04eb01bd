// Catalogs that corvax-lang exports, through gettext's own tools: msgfmt --check accepts
// them, msgcat writes them back byte for byte, and what msgmerge makes of them imports
// back as the translator expects.

#include "CorvaxLangTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvax_lang_test;

namespace {

// Labels that test the layout: long ones broken at blanks, inner and final line feeds,
// escapes, wide characters, an unbreakable word, unfinished and empty ones.
const LanguageEntryList kReference = {
	{"HELLO", "Hello, %s! You have %d new messages waiting for you in the inbox of this account."},
	{"LINES", "First line\nSecond line\n"},
	{"QUOTE", "Say \"hi\" to C:\\Users\\me\tnow"},
	{"WIDE", "日本語のテキストはとても長いので、行を折り返す必要があります。日本語のテキストはとて"
			 "も長いので。"},
	{"WORD", std::string(90, 'x')},
	{"QUIT", "Quit"},
	{"EMPTY", "Empty"},
	{"SAME", "Open"},
	{"SAME2", "Open"},
	{"LEAD", "Text"},
};
const LanguageEntryList kFrench = {
	{"HELLO", "Bonjour, %s ! Vous avez %d nouveaux messages qui vous attendent dans la boîte de "
			  "réception de ce compte."},
	{"LINES", "Première ligne\nDeuxième ligne\n"},
	{"QUOTE", "Dites « salut » à C:\\Users\\moi\tmaintenant"},
	{"WIDE", "ワイド"},
	{"WORD", std::string(100, 'y')},
	{"QUIT", "TRANSLATE:Quitter"},
	{"EMPTY", ""},
	{"SAME", "Ouvrir"},
	{"SAME2", "Ouvrir (2)"},
	{"LEAD", "\nTexte"},
	{"ONLY_HERE", "Seulement ici"},
};

class Catalogs : public ::testing::Test {
protected:
	void SetUp() override
	{
		fMsgfmt = subprocess::FindProgram("msgfmt");
		fMsgcat = subprocess::FindProgram("msgcat");
		fMsgmerge = subprocess::FindProgram("msgmerge");
		if (fMsgfmt.empty() || fMsgcat.empty() || fMsgmerge.empty())
			GTEST_SKIP() << "gettext's msgfmt, msgcat and msgmerge are not installed "
							"(scripts/deps.sh test installs them)";
		AddLanguages(fFolder / "app.rsrc", {{0, "English", kReference}, {1, "French", kFrench}},
					 true);
	}

	// Runs a gettext tool; its standard error goes to `errors`.
	int Gettext(const std::vector<std::string>& arguments, std::string* errors)
	{
		subprocess::Process process;
		std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
		if (!process.Start(arguments, environment) || !process.Wait(60000))
			return -1;
		*errors = process.Stderr();
		return process.ExitStatus();
	}

	void ExpectMsgfmtAccepts(const std::string& path)
	{
		std::string errors;
		EXPECT_EQ(Gettext({fMsgfmt, "--check", "-o", "/dev/null", path}, &errors), 0) << errors;
		EXPECT_EQ(errors, "") << "msgfmt warned";
	}

	Result Export(const std::string& out)
	{
		return RunTool({"export-po", fFolder / "app.rsrc", "--name", "French", "-o", out},
					   {"SOURCE_DATE_EPOCH=1769860800"});
	}

	std::string Dump(const std::string& path)
	{
		Result result = RunTool({"dump", path});
		EXPECT_EQ(result.status, 0) << result.err;
		return result.out;
	}

	TemporaryFolder fFolder;
	std::string fMsgfmt;
	std::string fMsgcat;
	std::string fMsgmerge;
};

TEST_F(Catalogs, MsgfmtAcceptsTheExport)
{
	ASSERT_EQ(Export(fFolder / "fr.po").status, 0);
	ExpectMsgfmtAccepts(fFolder / "fr.po");
	// The English reference exported against the French one, and a message file without
	// any reference, whose msgids are the items.
	ASSERT_EQ(RunTool({"export-po", fFolder / "app.rsrc", "-o", fFolder / "en.po"}).status, 0);
	ExpectMsgfmtAccepts(fFolder / "en.po");
	ASSERT_EQ(RunTool({"export-po", fFolder / "fr.po", "-o", fFolder / "again.po"}).status, 0);
	ExpectMsgfmtAccepts(fFolder / "again.po");
}

TEST_F(Catalogs, MsgcatWritesItBackByteForByte)
{
	ASSERT_EQ(Export(fFolder / "fr.po").status, 0);
	std::string errors;
	ASSERT_EQ(Gettext({fMsgcat, fFolder / "fr.po", "-o", fFolder / "cat.po"}, &errors), 0)
		<< errors;
	EXPECT_EQ(ReadText(fFolder / "cat.po"), ReadText(fFolder / "fr.po"));
}

TEST_F(Catalogs, ExportThenImportGivesTheSameTable)
{
	ASSERT_EQ(Export(fFolder / "fr.po").status, 0);
	ASSERT_EQ(RunTool({"import-po", fFolder / "fr.po", "-o", fFolder / "fr.msg"}).status, 0);
	Result french = RunTool({"dump", fFolder / "app.rsrc", "--slot", "1"});
	EXPECT_EQ(Dump(fFolder / "fr.msg"), french.out);
	// And through msgcat's copy.
	std::string errors;
	ASSERT_EQ(Gettext({fMsgcat, fFolder / "fr.po", "-o", fFolder / "cat.po"}, &errors), 0);
	ASSERT_EQ(RunTool({"import-po", fFolder / "cat.po", "-o", fFolder / "cat.msg"}).status, 0);
	EXPECT_EQ(Dump(fFolder / "cat.msg"), french.out);
}

// A newer template: one source text changed, one item new, one gone. msgmerge keeps the
// translations, marks the changed one fuzzy, adds the new one untranslated; importing
// gives "TRANSLATE:" for the fuzzy one and an empty label for the new one.
TEST_F(Catalogs, MsgmergeWithANewerTemplate)
{
	ASSERT_EQ(Export(fFolder / "fr.po").status, 0);
	std::string pot = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
					  "msgctxt \"SAME\"\nmsgid \"Open\"\nmsgstr \"\"\n\n"
					  "msgctxt \"QUIT\"\nmsgid \"Quit\"\nmsgstr \"\"\n\n"
					  "msgctxt \"LINES\"\nmsgid \"First line\\nSecond lines\\n\"\nmsgstr \"\"\n\n"
					  "msgctxt \"ADDED\"\nmsgid \"Added\"\nmsgstr \"\"\n";
	WriteWholeFile(fFolder / "new.pot", std::vector<char>(pot.begin(), pot.end()));
	std::string errors;
	ASSERT_EQ(Gettext({fMsgmerge, "--quiet", "--previous", "-o", fFolder / "merged.po",
					   fFolder / "fr.po", fFolder / "new.pot"},
					  &errors),
			  0)
		<< errors;
	ExpectMsgfmtAccepts(fFolder / "merged.po");
	ASSERT_EQ(RunTool({"import-po", fFolder / "merged.po", "-o", fFolder / "merged.msg"}).status,
			  0);
	EXPECT_EQ(Dump(fFolder / "merged.msg"),
			  "SAME\tOuvrir\nQUIT\tTRANSLATE:Quitter\n"
			  "LINES\tTRANSLATE:Première ligne\\nDeuxième ligne\\n\nADDED\t\n");
}

// msgmerge of a catalog with its own template changes no entry.
TEST_F(Catalogs, MsgmergeWithItselfChangesNoEntry)
{
	ASSERT_EQ(Export(fFolder / "fr.po").status, 0);
	std::string errors;
	ASSERT_EQ(Gettext({fMsgmerge, "--quiet", "-o", fFolder / "merged.po", fFolder / "fr.po",
					   fFolder / "fr.po"},
					  &errors),
			  0)
		<< errors;
	ASSERT_EQ(RunTool({"import-po", fFolder / "merged.po", "-o", fFolder / "merged.msg"}).status,
			  0);
	EXPECT_EQ(Dump(fFolder / "merged.msg"), RunTool({"dump", fFolder / "app.rsrc", "-s", "1"}).out);
}

TEST_F(Catalogs, TextThatIsNotUTF8IsRefused)
{
	AddLanguages(fFolder / "latin1.rsrc", {{0, "Latin", {{"CAFE", "caf\xE9"}}}}, true);
	Result result = RunTool({"export-po", fFolder / "latin1.rsrc", "-o", fFolder / "l.po"});
	EXPECT_EQ(result.status, 2);
	EXPECT_NE(result.err.find("CAFE"), std::string::npos) << result.err;
	EXPECT_TRUE(ReadWholeFile(fFolder / "l.po").empty());
}

} // namespace
