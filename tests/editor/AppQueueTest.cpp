// The translator's queue beside the application's readers and writers: a filter hides
// rows and never changes the table, so a save while filtered writes every entry in its
// order, and a synchronization reaches the hidden entries too; the counts of the status
// block follow every reader (a message file, a synchronization, a header import).

#include "AppTestSupport.h"

#include <LanguageDefs.h>

#include <Resources.h>
#include <StringView.h>
#include <TextControl.h>

namespace {

class AppQueueTest : public AppTest {
protected:
	// Waits until the window has handled everything posted to it before.
	bool SyncEditor()
	{
		BMessage ping('pING');
		BMessage reply;
		return BMessenger(fEditor).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK;
	}

	// The status block, once the application and then the window are done.
	std::string Status()
	{
		EXPECT_TRUE(SyncApp());
		EXPECT_TRUE(SyncEditor());
		std::string status;
		WithEditorLocked([&] {
			for (const char* name : {"entriesSV", "unfinishedSV", "problemsSV", "shownSV"}) {
				BStringView* view = dynamic_cast<BStringView*>(fEditor->FindView(name));
				if (view != NULL && view->Text()[0] != '\0')
					status += (status.empty() ? "" : " | ") + std::string(view->Text());
			}
		});
		return status;
	}

	// What the list shows, by item.
	std::vector<std::string> ShownItems()
	{
		EXPECT_TRUE(SyncEditor());
		std::vector<std::string> items;
		WithEditorLocked([&] {
			BColumnListView* list = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
			for (int32 i = 0; i < list->CountRows(); i++) {
				BRect rect;
				if (list->GetRowRect(list->RowAt(i), &rect)) {
					char* item = fEditor->GetItemAt(i);
					items.push_back(item);
					free(item);
				}
			}
		});
		return items;
	}

	// The find field's text set as typing sets it, and the toggle as its command does.
	void Filter(const char* text, bool unfinishedOnly)
	{
		WithEditorLocked([&] {
			BTextControl* find = dynamic_cast<BTextControl*>(fEditor->FindView("findTC"));
			find->SetText(text);
		});
		if (unfinishedOnly)
			fEditor->PostMessage(MSG_ITEM_UNFINISHED_ONLY);
		EXPECT_TRUE(SyncEditor());
	}

	// Posts a save reply after `command`, as a panel would answer it.
	void Save(uint32 command, const char* name)
	{
		Post(command);
		testing::internal::CaptureStdout();
		Post(SaveReply(fFolder.Path(), name));
		EXPECT_TRUE(SyncApp());
		testing::internal::GetCapturedStdout();
	}

	std::string WriteLanguageResource(const char* name, const Entries& entries)
	{
		std::string path = fFolder / name;
		std::string data = LanguageData(entries);
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		EXPECT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, data.data(),
										data.size(), "English"),
				  B_OK);
		EXPECT_EQ(resources.Sync(), B_OK);
		return path;
	}
};

const Entries kTable = {{"OPEN", "Ouvrir"},
						{"SAVE", "TRANSLATE:Save"},
						{"QUIT", "Quitter"},
						{"HELP", ""},
						{"CLOSE", "TRANSLATE:Close"}};

struct SavedKind {
	const char* name;
	uint32 command;
};

class AppQueueSave : public AppQueueTest, public testing::WithParamInterface<SavedKind> {};

} // namespace

// Whatever the list shows, the file gets every entry in the table's order; read back, the
// table is whole.
TEST_P(AppQueueSave, SaveWhileFilteredWritesEveryEntry)
{
	Start();
	Fill(kTable);
	Filter("o", true);
	ASSERT_EQ(ShownItems(), (std::vector<std::string>{"CLOSE"}));
	Save(GetParam().command, "French");

	std::string path = fFolder / "French";
	Entries read;
	if (GetParam().command == MSG_SAVE_AS_RESOURCE) {
		BResources resources(path.c_str());
		size_t size = 0;
		const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, &size);
		ASSERT_NE(data, nullptr);
		BMessage message;
		ASSERT_EQ(message.Unflatten((const char*)data, (ssize_t)size), B_OK);
		char* name;
		type_code type;
		for (int32 i = 0; message.GetInfo(B_STRING_TYPE, i, &name, &type) == B_OK; i++) {
			const char* label = NULL;
			message.FindString(name, &label);
			read.emplace_back(name, label);
		}
	} else {
		Fill({});
		Post(Refs({path}));
		ASSERT_TRUE(SyncApp());
		read = Current();
	}
	EXPECT_EQ(read, kTable);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AppQueueSave,
						 testing::Values(SavedKind{"MessageFile", MSG_SAVE_MESSAGE_FILE},
										 SavedKind{"ResourceFile", MSG_SAVE_AS_RESOURCE}),
						 [](const testing::TestParamInfo<SavedKind>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// A synchronization looks at every entry, hidden or not: what the table has, hidden or
// not, is not added again; what it adds shows as the filter says.
TEST_F(AppQueueTest, SynchronizationWhileFilteredSeesHiddenEntries)
{
	std::string newer = WriteLanguageResource(
		"newer", {{"OPEN", "Open"}, {"SAVE", "Save"}, {"PRINT", "Print"}, {"HELP", "Help"}});
	Start();
	Fill(kTable);
	Filter("", true);
	EXPECT_EQ(ShownItems(), (std::vector<std::string>{"SAVE", "HELP", "CLOSE"}));
	testing::internal::CaptureStdout();
	Post(MSG_SYNCHRONIZE);
	Post(Refs({newer}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "missing: PRINT\n");
	EXPECT_EQ(Current().size(), 6u);
	EXPECT_EQ(ShownItems(), (std::vector<std::string>{"SAVE", "HELP", "CLOSE", "PRINT"}));
	EXPECT_EQ(Status(), "Entries: 6 | To translate: 4 | Problems: 1 | Shown: 4");
}

// The counts after each reader: a message file, a synchronization adding many entries, a
// header import replacing the table.
TEST_F(AppQueueTest, CountsFollowEveryReader)
{
	Start();
	EXPECT_EQ(Status(), "Entries: 0 | To translate: 0 | Problems: 0");

	std::string language = fFolder / "French";
	WriteLanguage(language, kTable);
	Post(Refs({language}));
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1");

	Entries many;
	for (int i = 0; i < 3000; i++)
		many.push_back({"ITEM" + std::to_string(i), "Label " + std::to_string(i)});
	many.push_back({"EMPTY", ""});
	std::string newer = WriteLanguageResource("newer", many);
	testing::internal::CaptureStdout();
	Post(MSG_SYNCHRONIZE);
	Post(Refs({newer}));
	ASSERT_TRUE(SyncApp());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(Status(), "Entries: 3006 | To translate: 3004 | Problems: 1")
		<< "every added label is marked, the added empty one no longer empty";

	std::string text = "#define OPEN \"Open\"\n#define OPEN \"Again\"\n#define EMPTY \"\"\n";
	std::string header = fFolder / "strings.h";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	Post(MSG_IMPORT_HEADER);
	Post(Refs({header}));
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 3")
		<< "OPEN twice: both rows; the empty label";
}

// A reader's rows are counted and marked all at once when its hold of the window ends:
// undone and redone, a whole reading leaves and comes back with its counts and marks, a
// repeat within one reading marking both rows.
TEST_F(AppQueueTest, ReadingsUndoneAndRedoneKeepTheirCounts)
{
	Start();
	std::string language = fFolder / "French";
	WriteLanguage(language, kTable);
	Post(Refs({language}));
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1");

	std::string newer =
		WriteLanguageResource("newer", {{"OPEN", "Open"}, {"NEW", ""}, {"NEWER", "Newer"}});
	testing::internal::CaptureStdout();
	Post(MSG_SYNCHRONIZE);
	Post(Refs({newer}));
	ASSERT_TRUE(SyncApp());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(Status(), "Entries: 7 | To translate: 5 | Problems: 1");

	fEditor->PostMessage(MSG_ITEM_UNDO);
	EXPECT_EQ(Status(), "Entries: 5 | To translate: 3 | Problems: 1");
	fEditor->PostMessage(MSG_ITEM_REDO);
	EXPECT_EQ(Status(), "Entries: 7 | To translate: 5 | Problems: 1");

	std::string text = "#define A \"a\"\n#define A \"again\"\n#define B \"\"\n";
	std::string header = fFolder / "strings.h";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	Post(MSG_IMPORT_HEADER);
	Post(Refs({header}));
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 3");
	fEditor->PostMessage(MSG_ITEM_UNDO);
	EXPECT_EQ(Status(), "Entries: 7 | To translate: 5 | Problems: 1");
	fEditor->PostMessage(MSG_ITEM_REDO);
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 3");
}
