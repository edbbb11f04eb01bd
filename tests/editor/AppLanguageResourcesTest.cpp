// Language resources, synchronization and header import through the application object:
// what is written into a resource file, which language a file loads, what a
// synchronization appends and prints, what a header gives, and the boxes of each failure.

#include "AppTestSupport.h"

#include <LanguageDefs.h>

#include <Resources.h>

#include <Subprocess.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Drives the application through posted messages and checks how it stores, loads, synchronizes and
// imports languages. A test typically fills the table, sets the language's name and slot, posts a
// command, then posts the reply a file panel would give. Errors that open a box are answered
// before SyncApp, and results are compared only after it. The fixture writes resource files
// directly, so loading is also tested on files the application did not save. A language's resource
// ID is this base plus its slot: the IDs expected in the error boxes follow from a base of
// 1364611687.
const int32 kBase = LANGUAGE_ID_BASE;

// One resource to write. The id is the complete resource ID, base included, and data holds raw
// bytes, so a test can also store something that is no flattened message.
struct Language {
	int32 id;
	const char* name;
	std::string data;
};

class AppLanguageResourcesTest : public AppTest {
protected:
	// Writes the languages in the order given, which lets a test put a higher slot first. An empty
	// list still gives a valid resource file without any language. The checks are EXPECT because
	// ASSERT needs a function that returns void.
	std::string WriteResourceFile(const char* name, const std::vector<Language>& languages)
	{
		std::string path = fFolder / name;
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		EXPECT_EQ(file.InitCheck(), B_OK);
		// With true, BResources starts from an empty set of resources instead of reading the file,
		// which was just erased.
		BResources resources(&file, true);
		for (const Language& language : languages) {
			EXPECT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, language.id,
											language.data.data(), language.data.size(),
											language.name),
					  B_OK);
		}
		EXPECT_EQ(resources.Sync(), B_OK);
		return path;
	}

	void SetLanguage(const char* name, long slot)
	{
		WithEditorLocked([&] {
			fEditor->SetLanguageName(name);
			fEditor->SetLanguageIndex(slot);
		});
	}

	std::pair<std::string, long> ShownLanguage()
	{
		std::string name;
		long slot = 0;
		WithEditorLocked([&] {
			// The name comes back as memory the caller must free, so it is copied into the string
			// first.
			char* text = fEditor->GetLanguageName();
			name = text;
			free(text);
			slot = fEditor->GetLanguageIndex();
		});
		return {name, slot};
	}

	// Posts the command and then the file as the open panel's reply.
	void Open(uint32 command, const std::string& path)
	{
		// The command must go first: the message with the file does not say what the file is for.
		Post(command);
		Post(Refs({path}));
	}
};

// The item A occurs twice. The saved message keeps both labels under one name, so it has two names
// and A's label at index 1 is "3". Loading takes just the first label of each name, so the table
// comes back with two rows instead of three.
TEST_F(AppLanguageResourcesTest, SavedLanguageLoadsBack)
{
	Start();
	Fill({{"A", "1"}, {"B", "2"}, {"A", "3"}});
	SetLanguage("French", 3);
	Post(MSG_SAVE_AS_RESOURCE);
	Post(SaveReply(fFolder.Path(), "fr.rsrc"));
	ASSERT_TRUE(SyncApp());

	{
		BResources resources((fFolder / "fr.rsrc").c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		const char* name = NULL;
		size_t size = 0;
		ASSERT_TRUE(resources.GetResourceInfo(LANGUAGE_RESOURCE_TYPE, kBase + 3, &name, &size));
		EXPECT_STREQ(name, "French");
		// The data belongs to the BResources object, so it is unflattened inside this block.
		const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, kBase + 3, &size);
		BMessage message;
		ASSERT_EQ(message.Unflatten((const char*)data, (ssize_t)size), B_OK);
		EXPECT_EQ(message.what, 0u);
		EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
		const char* label = NULL;
		EXPECT_EQ(message.FindString("A", 1, &label), B_OK);
		EXPECT_STREQ(label, "3");
	}

	// Table, name and slot are all changed first, so the checks below can pass only if loading
	// sets each of them again. The slot field says 7, yet the language in slot 3 is found.
	Fill({{"X", "y"}});
	SetLanguage("German", 7);
	Open(MSG_OPEN_RESOURCE, fFolder / "fr.rsrc");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "2"}}));
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("French"), 3L));
}

// Both saves use slot 0 under different names. The second must replace the resource with the same
// ID, not add one beside it.
TEST_F(AppLanguageResourcesTest, SavingTwiceReplacesTheLanguage)
{
	Start();
	Fill({{"A", "1"}});
	SetLanguage("French", 0);
	for (const char* name : {"French", "Français"}) {
		SetLanguage(name, 0);
		Post(MSG_SAVE_INTO_APP);
		Post(SaveReply(fFolder.Path(), "app"));
		ASSERT_TRUE(SyncApp());
		Fill({});
	}
	BResources resources((fFolder / "app").c_str());
	int32 count = 0;
	int32 id = 0;
	const char* name = NULL;
	// This overload takes an index, not an ID, so the loop counts the resources of the type until
	// an index has none.
	while (resources.GetResourceInfo(LANGUAGE_RESOURCE_TYPE, count, &id, &name, NULL))
		count++;
	EXPECT_EQ(count, 1);
	ASSERT_TRUE(resources.GetResourceInfo(LANGUAGE_RESOURCE_TYPE, kBase, &name, NULL));
	EXPECT_STREQ(name, "Français");
}

// A file that holds data but no resources takes no language and keeps its bytes.
TEST_F(AppLanguageResourcesTest, FileOfAnotherKindRefusesTheLanguage)
{
	std::string path = fFolder / "notes.txt";
	std::string text = "not resources\n";
	WriteWholeFile(path, std::vector<char>(text.begin(), text.end()));
	Start();
	Fill({{"A", "1"}});
	SetLanguage("French", 3);
	Post(MSG_SAVE_INTO_APP);
	testing::internal::CaptureStdout();
	Post(SaveReply(fFolder.Path(), "notes.txt"));
	auto box = AnswerErrorBox("BResource Error");
	ASSERT_TRUE(SyncApp());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(box.first, "BResource Error");
	EXPECT_EQ(box.second,
			  "The resource cannot be added to the file. Probably, the file is read-only.\n"
			  "The file is not a resource file.");
	// The refused save changes neither the file nor the table, name and slot.
	EXPECT_EQ(ReadWholeFile(path), std::vector<char>(text.begin(), text.end()));
	EXPECT_EQ(Current(), (Entries{{"A", "1"}}));
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("French"), 3L));
}

// The lowest slot wins whatever the slot field held; only string fields become entries.
TEST_F(AppLanguageResourcesTest, LowestSlotLoads)
{
	BMessage withNumber;
	withNumber.AddString("OPEN", "Ouvrir");
	withNumber.AddInt32("COUNT", 5);
	withNumber.AddString("QUIT", "Quitter");
	// Slot 9 is written first and is also in the slot field, so neither file order nor the field
	// can explain why slot 4 loads.
	std::string path = WriteResourceFile("two", {{kBase + 9, "Nine", LanguageData({{"N", "9"}})},
												 {kBase + 4, "Four", Flattened(withNumber)}});
	Start();
	SetLanguage("Other", 9);
	Open(MSG_OPEN_RESOURCE, path);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"OPEN", "Ouvrir"}, {"QUIT", "Quitter"}}));
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("Four"), 4L));
}

// Beyond slot 49 a language is found only through the slot field.
TEST_F(AppLanguageResourcesTest, SlotOutsideTheSearchIsNamedOrNotFound)
{
	std::string path =
		WriteResourceFile("sixty", {{kBase + 60, "Sixty", LanguageData({{"S", "60"}})}});
	Start();
	Fill({{"A", "1"}});
	SetLanguage("French", 2);
	Open(MSG_OPEN_RESOURCE, path);
	auto box = AnswerErrorBox("Resource not found");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.first, "Resource not found");
	// The ID named is that of the slot field: 1364611687 + 2 = 1364611689.
	EXPECT_EQ(box.second, "The resource with the ID 1364611689 has not been found in the "
						  "specified resource file. Please make sure you are loading a valid "
						  "resource file.");
	// A failed open has already emptied the table, while name and slot stay as they were.
	EXPECT_TRUE(Current().empty());
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("French"), 2L));

	// With 60 in the slot field the same file now loads.
	SetLanguage("French", 60);
	Open(MSG_OPEN_RESOURCE, path);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"S", "60"}}));
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("Sixty"), 60L));
}

// A slot whose ID leaves the 32-bit range names a wrapped ID, not undefined arithmetic.
TEST_F(AppLanguageResourcesTest, HugeSlotWrapsTheNamedID)
{
	std::string path = WriteResourceFile("none", {});
	Start();
	SetLanguage("French", 2147483647L);
	Open(MSG_OPEN_RESOURCE, path);
	auto box = AnswerErrorBox("Resource not found");
	ASSERT_TRUE(SyncApp());
	// 1364611687 + 2147483647 = 3512095334, which less 2^32 is -782871962.
	EXPECT_EQ(box.second, "The resource with the ID -782871962 has not been found in the "
						  "specified resource file. Please make sure you are loading a valid "
						  "resource file.");
}

// The resource is found but its data cannot be unflattened. By then the table is emptied and the
// name and slot are those of the broken language, not the earlier ones.
TEST_F(AppLanguageResourcesTest, BrokenLanguageShowsItsNameAndSlot)
{
	std::string path = WriteResourceFile("broken", {{kBase + 1, "Broken", "not a message"}});
	Start();
	Fill({{"A", "1"}});
	SetLanguage("French", 0);
	Open(MSG_OPEN_RESOURCE, path);
	auto box = AnswerErrorBox("BMessage Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.second,
			  "The BMessage could not be Unflattened(). The file seems to be corrupted.");
	EXPECT_TRUE(Current().empty());
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("Broken"), 1L));
}

// The slot field says 5, but the lowest slot, 2, is the one compared, so E is never added. Only
// items count: A keeps its label "a" although the file has "x". C and D are appended in file order
// with the TRANSLATE: mark.
TEST_F(AppLanguageResourcesTest, SynchronizeAppendsWhatIsMissing)
{
	std::string path = WriteResourceFile(
		"latest", {{kBase + 5, "Five", LanguageData({{"E", "e"}})},
				   {kBase + 2, "Two", LanguageData({{"A", "x"}, {"C", "y"}, {"D", "z"}})}});
	Start();
	Fill({{"A", "a"}, {"B", "b"}});
	SetLanguage("French", 5);
	// The second pass prints nothing and adds nothing, because C and D are in the table by then.
	for (const char* printed : {"missing: C\nmissing: D\n", ""}) {
		Post(MSG_SYNCHRONIZE);
		testing::internal::CaptureStdout();
		Post(Refs({path}));
		ASSERT_TRUE(SyncApp());
		EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
		EXPECT_EQ(Current(),
				  (Entries{{"A", "a"}, {"B", "b"}, {"C", "TRANSLATE:y"}, {"D", "TRANSLATE:z"}}));
	}
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("French"), 5L));
}

// Unlike opening, synchronizing does not fall back on the slot field: slot 60 is set and present
// in the file, yet it is not found. The box is the one for unreadable data, and the table keeps
// its rows.
TEST_F(AppLanguageResourcesTest, SynchronizeWithoutLanguageLeavesTheTable)
{
	std::string path =
		WriteResourceFile("sixty", {{kBase + 60, "Sixty", LanguageData({{"S", "60"}})}});
	Start();
	Fill({{"A", "a"}});
	SetLanguage("French", 60);
	Open(MSG_SYNCHRONIZE, path);
	auto box = AnswerErrorBox("BMessage Error");
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(box.second,
			  "The BMessage could not be Unflattened(). The file seems to be corrupted.");
	EXPECT_EQ(Current(), (Entries{{"A", "a"}}));
}

// The comparison respects case and does not accept a prefix: QUI does not match QUIT. A line is
// printed for each miss and none for a hit.
TEST_F(AppLanguageResourcesTest, HasItemComparesWholeItemsAndSaysWhatIsMissing)
{
	Start();
	Fill({{"Menu_Open", "o"}, {"QUIT", "q"}});
	testing::internal::CaptureStdout();
	WithEditorLocked([&] {
		EXPECT_TRUE(fApp->HasItem("QUIT"));
		EXPECT_FALSE(fApp->HasItem("MENU_OPEN"));
		EXPECT_FALSE(fApp->HasItem("QUI"));
	});
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "missing: MENU_OPEN\nmissing: QUI\n");
}

// Carriage returns stay in their lines, the last line needs no line feed, the byte 0xFF
// ends the import, and importing twice gives the same table.
TEST_F(AppLanguageResourcesTest, HeaderImportReplacesTheTable)
{
	// COUNT has no quoted text and gives no entry. LATE stands after the 0xFF byte and is not
	// reached.
	std::string text = "// strings\r\n#define OPEN \"Open\"\r\n#define COUNT 5\n"
					   "#define QUIT \"Quit\"\n// \xff\n#define LATE \"Late\"\n";
	std::string header = fFolder / "strings.h";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	std::string last = "#define A \"a\"\n#define B \"b\"";
	std::string unterminated = fFolder / "last.h";
	WriteWholeFile(unterminated, std::vector<char>(last.begin(), last.end()));
	Start();
	SetLanguage("German", 12);
	for (int pass = 0; pass < 2; pass++) {
		// Refilling before each pass shows that the import replaces the old rows instead of adding
		// to them.
		Fill({{"X", "y"}});
		Open(MSG_IMPORT_HEADER, header);
		ASSERT_TRUE(SyncApp());
		EXPECT_EQ(Current(), (Entries{{"OPEN", "Open"}, {"QUIT", "Quit"}})) << pass;
	}
	Open(MSG_IMPORT_HEADER, unterminated);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"A", "a"}, {"B", "b"}}));
	// An import brings no language of its own, so name and slot stay.
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("German"), 12L));
}

} // namespace

// A header far longer than one hand-over to the window, stopped by 0xFF after line 2500.
TEST_F(AppLanguageResourcesTest, LongHeaderKeepsEveryLineInOrder)
{
	std::string text;
	Entries expected;
	for (int i = 0; i < 3000; i++) {
		std::string item = "ITEM_" + std::to_string(i);
		std::string label = "Label " + std::to_string(i);
		// Items 0 to 2499 are expected. The 499 valid lines after the 0xFF must not appear.
		text += i == 2500 ? "// \xff\n" : "#define " + item + " \"" + label + "\"\n";
		if (i < 2500)
			expected.push_back({item, label});
	}
	std::string header = fFolder / "long.h";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	Start();
	Open(MSG_IMPORT_HEADER, header);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), expected);
}

// Saving into a real program, twice: it still runs, its code and its other resources keep
// their bytes, and the language is the second save's.
TEST_F(AppLanguageResourcesTest, SavingIntoAProgramKeepsItRunnable)
{
	std::string program = fFolder / "tiny";
	CopyFile(CORVAX_TINY_PROGRAM, program);
	std::vector<char> code = ReadWholeFile(program);
	const char signature[] = "application/x-vnd.tiny";
	{
		BFile file(program.c_str(), B_READ_WRITE);
		// With false the existing file is kept, so the resource is added to the program instead of
		// replacing it.
		BResources resources(&file, false);
		ASSERT_EQ(resources.AddResource('MIMS', 1, signature, sizeof(signature), "BEOS:APP_SIG"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	Start();
	// The second label is longer, so the language resource has to grow on the second save.
	for (const char* label : {"Ouvrir", "Ouvrir le fichier"}) {
		Fill({{"OPEN", label}});
		SetLanguage("French", 5);
		Post(MSG_SAVE_INTO_APP);
		testing::internal::CaptureStdout();
		Post(SaveReply(fFolder.Path(), "tiny"));
		ASSERT_TRUE(SyncApp());
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "dir=" + program + "\n");
	}

	std::vector<char> now = ReadWholeFile(program);
	// Checked first because std::equal reads as many bytes from the new file as the old one had.
	ASSERT_GE(now.size(), code.size());
	EXPECT_TRUE(std::equal(code.begin(), code.end(), now.begin())) << "the code is untouched";
	{
		BResources resources(program.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		size_t size = 0;
		const void* data = resources.LoadResource('MIMS', 1, &size);
		ASSERT_NE(data, nullptr);
		// The size includes the terminating zero, which was stored with the signature.
		EXPECT_EQ(std::string((const char*)data, size), std::string(signature, sizeof(signature)));
		data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, kBase + 5, &size);
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(std::string((const char*)data, size),
				  LanguageData({{"OPEN", "Ouvrir le fichier"}}));
	}

	// Equal bytes alone do not prove that the file still starts, so the program is run and its
	// exit status and output are checked.
	subprocess::Process run;
	ASSERT_TRUE(run.Start({program}, {}));
	ASSERT_TRUE(run.Wait(10000));
	EXPECT_EQ(run.ExitStatus(), 0);
	EXPECT_EQ(run.Stdout(), "tiny program ran\n");
}
