// The question before "Save As Resource..." replaces a whole file: it names what would go,
// Cancel writes nothing, Replace makes the file a new resource file as before; a file that
// holds nothing but the language's own slot, or no resources at all, is not asked about.
// "Save Into App..." keeps the rest of the file, so its panel asks nothing before it
// names a file that exists.

#include "AppTestSupport.h"

#include <LanguageDefs.h>
#include <ReplacedResources.h>

#include <Button.h>
#include <Resources.h>

namespace {

// Each case writes French.rsrc with given contents, starts the application and posts a save onto
// that file, then checks the box, its buttons and what the file holds after each answer. The table
// of cases drives a parameterised test through a fixture that writes the file and lists its
// resources. A separate test goes through the save commands and reads from the display whether
// each panel asks for confirmation, and a last one calls the counting and wording functions
// directly, without an application.
struct Held {
	type_code type;
	int32 id;
	const char* name;
};

struct QuestionCase {
	const char* name;
	std::vector<Held> held; // what the file holds before; none: a text file
	const char* question;   // NULL: no question
};

// GoogleTest prints a failing parameter through this operator, so a report shows the case's name
// instead of raw bytes.
std::ostream&
operator<<(std::ostream& stream, const QuestionCase& questionCase)
{
	return stream << questionCase.name;
}

// The editor saves into slot 0 here, so LANGUAGE_ID_BASE itself is not counted. Offset 49 still
// counts as a language and offset 50 as a plain resource, which is why 'ICON' and "beyond" make "2
// other resources".
const QuestionCase kCases[] = {
	{"OtherLanguagesAndAResource",
	 {{LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 3, "Deutsch"},
	  {LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 7, "Italiano"},
	  {B_STRING_TYPE, 1, "note"}},
	 "French.rsrc holds 2 other languages and 1 other resource; saving replaces the whole file"},
	{"TheSameSlotAndOneOther",
	 {{LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, "French"},
	  {LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 49, "Last"}},
	 "French.rsrc holds 1 other language; saving replaces the whole file"},
	{"ResourcesOnly",
	 {{'ICON', 101, "icon"}, {LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 50, "beyond"}},
	 "French.rsrc holds 2 other resources; saving replaces the whole file"},
	{"TheSameSlotOnly", {{LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, "Old"}}, NULL},
	{"NoResourceFile", {}, NULL},
};

class AppSaveQuestionTest : public AppTest {
protected:
	// Checks with EXPECT because GoogleTest's ASSERT macros need a function that returns void.
	std::string Write(const std::vector<Held>& held)
	{
		std::string path = fFolder / "French.rsrc";
		if (held.empty()) {
			WriteWholeFile(path, {'t', 'e', 'x', 't', '\n'});
			return path;
		}
		BResources resources;
		EXPECT_EQ(resources.SetToEmpty(path.c_str()), B_OK);
		for (const Held& resource : held) {
			std::string data = std::string("data of ") + resource.name;
			EXPECT_EQ(resources.AddResource(resource.type, resource.id, data.data(), data.size(),
											resource.name),
					  B_OK);
		}
		// Added resources stay in memory until Sync writes them to the file.
		EXPECT_EQ(resources.Sync(), B_OK);
		return path;
	}

	// The resources the file holds now, as type/id pairs.
	static std::vector<std::pair<type_code, int32>> Holds(const std::string& path)
	{
		std::vector<std::pair<type_code, int32>> held;
		BResources resources(path.c_str());
		type_code type;
		int32 id;
		// GetResourceInfo returns false past the last index, which ends the loop.
		for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, NULL, NULL); i++)
			held.emplace_back(type, id);
		return held;
	}
};

// Kept apart from the base fixture so that the TEST_F below can run without a parameter.
class AppSaveQuestionTable : public AppSaveQuestionTest,
							 public testing::WithParamInterface<QuestionCase> {};

} // namespace

TEST_P(AppSaveQuestionTable, CancelWritesNothingReplaceWritesTheLanguageAlone)
{
	const QuestionCase& questionCase = GetParam();
	std::string path = Write(questionCase.held);
	std::vector<char> before = ReadWholeFile(path);
	Start();
	Fill({{"A", "1"}});

	// Escape comes first, so the second round meets the same untouched file and must be asked
	// again before 'r' replaces it.
	for (char answer : {(char)B_ESCAPE, 'r'}) {
		Post(MSG_SAVE_AS_RESOURCE);
		Post(SaveReply(fFolder.Path(), "French.rsrc"));
		// Without a question the first save already goes through; the SyncApp after the loop waits
		// for it.
		if (questionCase.question == NULL)
			break;
		int32 box = fDisplay.WaitForWindow(REPLACE_FILE_TITLE, kTimeout);
		ASSERT_GE(box, 0) << "the question comes";
		BPrivate::TestDisplay::WindowInfo info;
		ASSERT_TRUE(fDisplay.GetWindow(box, &info));
		BLooper* looper = NULL;
		info.messenger.Target(&looper);
		BWindow* window = dynamic_cast<BWindow*>(looper);
		ASSERT_NE(window, nullptr);
		ASSERT_TRUE(window->Lock());
		BTextView* text = dynamic_cast<BTextView*>(window->FindView("textTV"));
		// A view that is not found compares as "", so the test reports a mismatch instead of
		// crashing.
		EXPECT_STREQ(text != NULL ? text->Text() : "", questionCase.question);
		BButton* right = dynamic_cast<BButton*>(window->FindView("rightB"));
		BButton* middle = dynamic_cast<BButton*>(window->FindView("middleB"));
		EXPECT_STREQ(right != NULL ? right->Label() : "", REPLACE_FILE_CANCEL_LABEL)
			<< "the default button cancels";
		EXPECT_STREQ(middle != NULL ? middle->Label() : "", REPLACE_FILE_LABEL);
		// The box's own thread needs this lock to handle the key pressed next.
		window->Unlock();
		fDisplay.PressKey(box, answer);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(box, kTimeout));
		ASSERT_TRUE(SyncApp());
		if (answer == B_ESCAPE) {
			EXPECT_EQ(ReadWholeFile(path), before) << "Cancel writes nothing";
			WithEditorLocked([&] { EXPECT_TRUE(fEditor->IsModified()); });
		}
	}
	ASSERT_TRUE(SyncApp());
	// Compares the whole list, so a leftover such as "Deutsch" at offset 3 would fail it.
	EXPECT_EQ(Holds(path), (std::vector<std::pair<type_code, int32>>{
							   {LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE}}))
		<< "a new resource file holding the language, as the save always made";
	WithEditorLocked([&] { EXPECT_FALSE(fEditor->IsModified()); });
}

INSTANTIATE_TEST_SUITE_P(Files, AppSaveQuestionTable, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<QuestionCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// Only the panel whose answer replaces a file asks the generic question first.
TEST_F(AppSaveQuestionTest, SaveIntoAppsPanelDoesNotAskBeforeNamingAFile)
{
	Start();
	// "Save Into App..." comes both before and after a confirming panel, so a setting left over
	// from the panel before would show.
	struct {
		uint32 command;
		const char* title;
		bool confirms;
	} kPanels[] = {{MSG_SAVE_INTO_APP, SAVE_INTO_APP_PANEL_TITLE, false},
				   {MSG_SAVE_AS_RESOURCE, SAVE_AS_RESOURCE_PANEL_TITLE, true},
				   {MSG_SAVE_INTO_APP, SAVE_INTO_APP_PANEL_TITLE, false},
				   {MSG_SAVE_MESSAGE_FILE, SAVE_MESSAGE_FILE_PANEL_TITLE, true}};
	for (const auto& panel : kPanels) {
		Post(panel.command);
		ASSERT_TRUE(SyncApp());
		int32 shown = fDisplay.WaitForFilePanel(panel.title, kTimeout);
		ASSERT_GE(shown, 0) << panel.title;
		BPrivate::TestDisplay::FilePanelInfo info;
		ASSERT_TRUE(fDisplay.GetFilePanel(shown, &info));
		EXPECT_EQ(info.request.confirmReplace, panel.confirms) << panel.title;
	}
}

TEST(ReplacedResourcesTest, CountsWhatAFreshFileWouldLose)
{
	EXPECT_EQ(CountReplacedResources(NULL, 0).languages, 0);
	// Nothing to lose gives an empty text.
	EXPECT_EQ(ReplaceQuestionText("x.rsrc", ReplacedResources()), "");
	ReplacedResources one;
	one.others = 1;
	EXPECT_EQ(ReplaceQuestionText("x.rsrc", one),
			  "x.rsrc holds 1 other resource; saving replaces the whole file");
	// Covers the singular, the plural and the "and" that joins both counts.
	ReplacedResources both;
	both.languages = 1;
	both.others = 3;
	EXPECT_EQ(ReplaceQuestionText("x.rsrc", both),
			  "x.rsrc holds 1 other language and 3 other resources; saving replaces the whole "
			  "file");
}
