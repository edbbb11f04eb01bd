// The bytes the editor's two saves write, for tables with repeated items, non-ASCII texts,
// empty labels, labels on both sides of the short entries' limit and items as long as a
// message holds and longer: exactly the flattened language message that BMessage makes of
// the same entries (AddString in list order, `what` 0), as a message file and as the
// language resource of a resource file.

#include "AppTestSupport.h"

#include <LanguageDefs.h>
#include <LanguageSlot.h>

#include <Resources.h>

namespace {

struct SavedTable {
	const char* name;
	Entries entries;
};

void
PrintTo(const SavedTable& c, std::ostream* os)
{
	*os << c.name;
}

Entries
ManyEntries()
{
	Entries entries;
	for (int i = 0; i < 3000; i++) {
		entries.push_back({"ITEM_" + std::to_string(i % 2500),
						   "\xC3\x89tiquette n\xC2\xB0 " + std::to_string(i)});
	}
	return entries;
}

std::vector<SavedTable>
SavedTables()
{
	return {
		{"Empty", {}},
		{"RepeatedItemsNonAscii",
		 {{"GREETING", "Gr\xC3\xBC\xC3\x9F Gott"},
		  {"BYE", "Au revoir, \xC3\xA0 bient\xC3\xB4t"},
		  {"GREETING", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
		  {"\xC3\x9C"
		   "BER",
		   "\xC3\xBC"
		   "ber"},
		  {"BYE", ""},
		  {"GREETING", "Hall\xC3\xB6"}}},
		{"EmptyLabels", {{"A", ""}, {"B", ""}, {"A", ""}}},
		{"LabelsAroundTheShortLimit",
		 {{"SHORT", std::string(243, 's')},
		  {"LONG", std::string(244, 'l')},
		  {"SHORT", std::string(300, 'x')},
		  {"VERY_LONG", std::string(70000, 'v')}}},
		// An item longer than a message's names can be was always left out of the file.
		{"ItemsAsLongAsANameAndLonger",
		 {{std::string(255, 'I'), "kept"}, {std::string(256, 'J'), "left out"}, {"AFTER", "a"}}},
		{"ManyWithRepeats", ManyEntries()},
	};
}

class AppSavedBytesTest : public AppTest, public ::testing::WithParamInterface<SavedTable> {};

TEST_P(AppSavedBytesTest, MessageFileIsTheLanguageMessageFlattened)
{
	Start();
	Fill(GetParam().entries);
	Post(MSG_SAVE_MESSAGE_FILE);
	testing::internal::CaptureStdout();
	Post(SaveReply(fFolder.Path(), "saved.msg"));
	ASSERT_TRUE(SyncApp());
	testing::internal::GetCapturedStdout();

	std::vector<char> bytes = ReadWholeFile(fFolder / "saved.msg");
	EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == LanguageData(GetParam().entries))
		<< "the file differs from the language message's bytes";
}

TEST_P(AppSavedBytesTest, LanguageResourceIsTheLanguageMessageFlattened)
{
	Start();
	Fill(GetParam().entries);
	WithEditorLocked([&] {
		fEditor->SetLanguageName("Fran\xC3\xA7"
								 "ais");
		fEditor->SetLanguageIndex(2);
	});
	Post(MSG_SAVE_AS_RESOURCE);
	Post(SaveReply(fFolder.Path(), "saved.rsrc"));
	ASSERT_TRUE(SyncApp());

	BResources resources((fFolder / "saved.rsrc").c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(2), &size);
	ASSERT_NE(data, nullptr);
	EXPECT_TRUE(std::string((const char*)data, size) == LanguageData(GetParam().entries))
		<< "the resource differs from the language message's bytes";
}

INSTANTIATE_TEST_SUITE_P(Tables, AppSavedBytesTest, ::testing::ValuesIn(SavedTables()),
						 [](const ::testing::TestParamInfo<SavedTable>& caseInfo) {
							 return caseInfo.param.name;
						 });

} // namespace
