// Several languages side by side, through the application object: the language chosen of
// a file of several, the reference language beside the table (and never in a save), the
// panel-less save of a message file, the title that names the current file, and the line
// where a header import stopped.

#include "AppTestSupport.h"

#include <CorvaxEditorRow.h>
#include <LanguageDefs.h>
#include <LanguageResource.h>
#include <ReferenceLanguage.h>
#include <WindowTitle.h>

#include <ColumnListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Resources.h>
#include <StringColumn.h>
#include <StringField.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const int32 kBase = LANGUAGE_ID_BASE;

struct Language {
	int32 slot;
	const char* name;
	Entries entries;
};

// The data of a slot's language resource as the file holds it; "" without one.
std::string
ResourceData(const std::string& path, int32 slot, std::string* name = NULL)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources(&file, false);
	size_t size = 0;
	const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, kBase + slot, &size);
	if (data == NULL)
		return "";
	if (name != NULL) {
		const char* found = NULL;
		resources.GetResourceInfo(LANGUAGE_RESOURCE_TYPE, kBase + slot, &found, NULL);
		*name = found != NULL ? found : "";
	}
	return std::string((const char*)data, size);
}

Entries
EntriesOfData(const std::string& data)
{
	BMessage message;
	EXPECT_EQ(message.Unflatten(data.data(), (ssize_t)data.size()), B_OK);
	LanguageEntryList list;
	ListStringFields(message, &list);
	Entries entries;
	for (const LanguageEntry& entry : list)
		entries.emplace_back(entry.item, entry.label);
	return entries;
}

class AppLanguagesTest : public AppTest {
protected:
	std::string WriteResourceFile(const char* name, const std::vector<Language>& languages)
	{
		std::string path = fFolder / name;
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		EXPECT_EQ(file.InitCheck(), B_OK);
		BResources resources(&file, true);
		for (const Language& language : languages) {
			std::string data = LanguageData(language.entries);
			EXPECT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, kBase + language.slot,
											data.data(), data.size(), language.name),
					  B_OK);
		}
		EXPECT_EQ(resources.Sync(), B_OK);
		return path;
	}

	std::pair<std::string, long> ShownLanguage()
	{
		std::string name;
		long slot = 0;
		WithEditorLocked([&] {
			char* text = fEditor->GetLanguageName();
			name = text;
			free(text);
			slot = fEditor->GetLanguageIndex();
		});
		return {name, slot};
	}

	// The reference label of every row, "(none)" where a row has none.
	std::vector<std::string> References()
	{
		std::vector<std::string> references;
		WithEditorLocked([&] {
			for (long i = 0; i < fEditor->CountItems(); i++) {
				const char* reference = fEditor->GetReferenceAt(i);
				references.push_back(reference != NULL ? reference : "(none)");
			}
		});
		return references;
	}

	BColumnListView* List()
	{
		return dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
	}

	std::vector<std::string> ColumnTitles()
	{
		std::vector<std::string> titles;
		WithEditorLocked([&] {
			BColumnListView* list = List();
			for (int32 i = 0; i < list->CountColumns(); i++) {
				BStringColumn* column = dynamic_cast<BStringColumn*>(list->ColumnAt(i));
				titles.push_back(column != NULL ? column->Title() : "?");
			}
		});
		return titles;
	}

	std::string Title()
	{
		std::string title;
		WithEditorLocked([&] { title = fEditor->Title(); });
		return title;
	}

	// The chooser the application shows: its token, once it is up.
	int32 WaitForChooser(const char* title) { return fDisplay.WaitForWindow(title, kTimeout); }

	// Keys to the chooser; after Enter or Escape it goes, and what it sent is handled.
	void PressInChooser(int32 chooser, std::initializer_list<char> keys)
	{
		for (char key : keys)
			ASSERT_EQ(fDisplay.PressKey(chooser, key), B_OK);
		ASSERT_TRUE(fDisplay.WaitForWindowGone(chooser, kTimeout));
		ASSERT_TRUE(SyncApp());
	}

	void Open(uint32 command, const std::string& path)
	{
		Post(command);
		Post(Refs({path}));
	}

	// A command to the window, as its Item menu sends it; back once the window handled it.
	void SendToEditor(uint32 command)
	{
		BMessage message(command);
		BMessage reply;
		EXPECT_EQ(BMessenger(fEditor).SendMessage(&message, &reply, kTimeout, kTimeout), B_OK);
	}
};

const Entries kFrench = {{"HELLO", "Bonjour"}, {"BYE", "Au revoir"}, {"FILE", "Fichier"}};
const Entries kGerman = {{"HELLO", "Hallo"}, {"BYE", "TRANSLATE:Goodbye"}};
const Entries kDutch = {{"HELLO", "Hallo"}, {"YES", "Ja"}};

} // namespace

// A file of three languages in slots 0, 1 and 7: the chooser lists them, the keyboard
// picks slot 1, which opens with its slot and name; slot 0 becomes the reference by
// itself; the panel-less save writes slot 1 back, without the reference, and the other
// two languages keep their bytes.
TEST_F(AppLanguagesTest, ChooserOpensTheChosenSlotAndASaveWritesThatSlotBack)
{
	std::string path = WriteResourceFile(
		"Three.rsrc", {{0, "French", kFrench}, {1, "German", kGerman}, {7, "Dutch", kDutch}});
	std::string before0 = ResourceData(path, 0);
	std::string before7 = ResourceData(path, 7);
	Start();
	Fill({{"OLD", "entry"}});
	Open(MSG_OPEN_LANGUAGE, path);
	ASSERT_TRUE(SyncApp());
	int32 chooser = WaitForChooser("Open Language");
	ASSERT_GE(chooser, 0) << "three languages: the user chooses";
	EXPECT_EQ(Current(), (Entries{{"OLD", "entry"}})) << "nothing changes before a pick";
	EXPECT_EQ(CurrentFileNode(), 0u) << "nor the current file";

	PressInChooser(chooser, {B_DOWN_ARROW, B_ENTER});
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("German"), 1L));
	EXPECT_EQ(Current(), kGerman);
	EXPECT_EQ(CurrentFileNode(), NodeOf(path));
	EXPECT_EQ(Title(), "Corvax Language Manager \xE2\x80\x94 Three.rsrc");
	EXPECT_EQ(References(), (std::vector<std::string>{"Bonjour", "Au revoir"}))
		<< "the lowest other language, French, is the reference";
	EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Item", "Reference", "Label"}));

	WithEditorLocked([&] { fEditor->AddToList("NEW", "Neu"); });
	Post(MSG_SAVE_AS_RESOURCE);
	ASSERT_TRUE(SyncApp());
	std::string name;
	EXPECT_EQ(EntriesOfData(ResourceData(path, 1, &name)),
			  (Entries{{"HELLO", "Hallo"}, {"BYE", "TRANSLATE:Goodbye"}, {"NEW", "Neu"}}))
		<< "slot 1 written back, no reference in it";
	EXPECT_EQ(name, "German");
	EXPECT_EQ(ResourceData(path, 0), before0) << "slot 0 untouched";
	EXPECT_EQ(ResourceData(path, 7), before7) << "slot 7 untouched";
}

// The chooser lists slot, name, entries and what is still to translate; Home, End and
// the arrows move its selection, a double click picks, Escape goes without a pick.
TEST_F(AppLanguagesTest, ChooserListsTheLanguagesAndIsDrivenByKeysAndMouse)
{
	std::string path = WriteResourceFile(
		"Three.rsrc", {{0, "French", kFrench}, {1, "German", kGerman}, {7, "Dutch", kDutch}});
	Start();
	Open(MSG_OPEN_LANGUAGE, path);
	ASSERT_TRUE(SyncApp());
	int32 chooser = WaitForChooser("Open Language");
	ASSERT_GE(chooser, 0);
	BPrivate::TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(chooser, &info));
	BLooper* looper = NULL;
	info.messenger.Target(&looper);
	BWindow* window = dynamic_cast<BWindow*>(looper);
	ASSERT_NE(window, nullptr);
	std::vector<std::vector<std::string>> rows;
	BPoint thirdRow;
	ASSERT_TRUE(window->Lock());
	BColumnListView* list = dynamic_cast<BColumnListView*>(window->FindView("languagesCLV"));
	ASSERT_NE(list, nullptr);
	for (int32 i = 0; i < list->CountRows(); i++) {
		std::vector<std::string> row;
		for (int32 field = 0; field < 4; field++)
			row.push_back(((BStringField*)list->RowAt(i)->GetField(field))->String());
		rows.push_back(row);
	}
	BRect rect;
	list->GetRowRect(list->RowAt(2), &rect);
	thirdRow = window->ConvertFromScreen(list->ConvertToScreen(rect.LeftTop() + BPoint(20, 4)));
	window->Unlock();
	EXPECT_EQ(rows,
			  (std::vector<std::vector<std::string>>{
				  {"0", "French", "3", "0"}, {"1", "German", "2", "1"}, {"7", "Dutch", "2", "0"}}));

	// Escape: no pick, nothing changes.
	Fill({{"KEEP", "me"}});
	PressInChooser(chooser, {B_END, B_ESCAPE});
	EXPECT_EQ(Current(), (Entries{{"KEEP", "me"}}));

	// A double click on the third row opens Dutch.
	Open(MSG_OPEN_LANGUAGE, path);
	ASSERT_TRUE(SyncApp());
	chooser = WaitForChooser("Open Language");
	ASSERT_GE(chooser, 0);
	ASSERT_EQ(fDisplay.Click(chooser, thirdRow, 1, 0, 1), B_OK);
	ASSERT_EQ(fDisplay.Click(chooser, thirdRow, 1, 0, 2), B_OK);
	ASSERT_TRUE(fDisplay.WaitForWindowGone(chooser, kTimeout));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("Dutch"), 7L));
	EXPECT_EQ(Current(), kDutch);
}

// One language opens at once, without a chooser; and an answer of a chooser for another
// file (or sent by anybody) is ignored.
TEST_F(AppLanguagesTest, OneLanguageOpensAtOnceAndStrayAnswersAreIgnored)
{
	std::string one = WriteResourceFile("One.rsrc", {{4, "Dutch", kDutch}});
	std::string three = WriteResourceFile(
		"Three.rsrc", {{0, "French", kFrench}, {1, "German", kGerman}, {7, "Dutch", kDutch}});
	Start();
	Open(MSG_OPEN_LANGUAGE, one);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("Dutch"), 4L));
	EXPECT_EQ(Current(), kDutch);
	EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Item", "Label"})) << "no other language";

	BMessage forged(MSG_LANGUAGE_CHOSEN);
	forged.AddString("path", three.c_str());
	forged.AddInt32("slot", 0);
	forged.AddInt8("purpose", LANGUAGE_TO_OPEN);
	Post(forged);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), kDutch) << "no chooser listed that file";
}

// The reference column: the reference's label for each item, empty where it has none; it
// sorts like the other columns; "No Reference" takes it away; saves write none of it.
TEST_F(AppLanguagesTest, ReferenceColumnShowsSortsAndIsNeverSaved)
{
	std::string path = WriteResourceFile("Two.rsrc", {{0,
													   "English",
													   {{"B", "Zebra"},
														{"A", "apple"},
														{"C", "\xc3\x89"
															  "clair"}}},
													  {2,
													   "French",
													   {{"A", "pomme"},
														{"B", "z\xc3\xa8"
															  "bre"},
														{"D", "seul"}}}});
	Start();
	Open(MSG_OPEN_LANGUAGE, path);
	ASSERT_TRUE(SyncApp());
	int32 chooser = WaitForChooser("Open Language");
	ASSERT_GE(chooser, 0);
	PressInChooser(chooser, {B_DOWN_ARROW, B_ENTER});
	ASSERT_EQ(Current(), (Entries{{"A", "pomme"},
								  {"B", "z\xc3\xa8"
										"bre"},
								  {"D", "seul"}}));
	EXPECT_EQ(References(), (std::vector<std::string>{"apple", "Zebra", "(none)"}));

	// Sorting by the reference: the row without one first, then without regard to case.
	WithEditorLocked([&] {
		BColumnListView* list = List();
		list->SetSortColumn(list->ColumnAt(1), false, true);
	});
	ASSERT_TRUE(SyncApp());
	// The sort runs on the list's thread under the window's lock; a second lock waits
	// for it.
	for (int i = 0; i < 100 && References().front() != "(none)"; i++)
		snooze(10000);
	EXPECT_EQ(References(), (std::vector<std::string>{"(none)", "apple", "Zebra"}));
	EXPECT_EQ(Current(), (Entries{{"D", "seul"},
								  {"A", "pomme"},
								  {"B", "z\xc3\xa8"
										"bre"}}));

	// New rows find their reference too.
	SendToEditor(MSG_ITEM_NEW);
	WithEditorLocked([&] {
		fEditor->AddToList("C", "\xc3\xa9"
								"clair");
	});
	std::map<std::string, std::string> byItem;
	WithEditorLocked([&] {
		for (long i = 0; i < fEditor->CountItems(); i++) {
			char* item = fEditor->GetItemAt(i);
			const char* reference = fEditor->GetReferenceAt(i);
			byItem[item] = reference != NULL ? reference : "(none)";
			free(item);
		}
	});
	EXPECT_EQ(byItem, (std::map<std::string, std::string>{{"A", "apple"},
														  {"B", "Zebra"},
														  {"C", "\xc3\x89"
																"clair"},
														  {"D", "(none)"},
														  {"IDENTIFIER", "(none)"}}));

	std::string saved = fFolder / "Saved";
	Post(MSG_SAVE_MESSAGE_FILE);
	Post(SaveReply(fFolder.Path(), "Saved"));
	ASSERT_TRUE(SyncApp());
	std::vector<char> bytes = ReadWholeFile(saved);
	std::string written(bytes.begin(), bytes.end());
	EXPECT_EQ(written.find("apple"), std::string::npos) << "no reference label in a save";
	EXPECT_EQ(written.find("Zebra"), std::string::npos);
	EXPECT_EQ(written.find("clair"), written.rfind("clair")) << "the table's own label only";

	BMenuItem* noReference = NULL;
	WithEditorLocked([&] {
		BMenuBar* bar = dynamic_cast<BMenuBar*>(fEditor->FindView("mainMB"));
		noReference = bar->SubmenuAt(1)->FindItem(MSG_NO_REFERENCE);
	});
	ASSERT_NE(noReference, nullptr);
	SendToEditor(MSG_NO_REFERENCE);
	EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Item", "Label"}));
	EXPECT_EQ(References(), std::vector<std::string>(5, "(none)"));
}

// "Reference Language..." with a current file of several languages offers its other
// languages; "Other File..." (or a file without other languages) goes to the open panel,
// where a message file can be the reference too.
TEST_F(AppLanguagesTest, ReferenceFromTheCurrentFileOrFromAnyFile)
{
	std::string path = WriteResourceFile(
		"Three.rsrc", {{0, "French", kFrench}, {1, "German", kGerman}, {7, "Dutch", kDutch}});
	std::string english = fFolder / "English.msg";
	WriteLanguage(english, {{"HELLO", "Hello"}, {"BYE", "Goodbye"}});
	Start();
	Open(MSG_OPEN_RESOURCE, path);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(ShownLanguage(), std::make_pair(std::string("French"), 0L));
	EXPECT_EQ(References(), (std::vector<std::string>{"Hallo", "TRANSLATE:Goodbye", "(none)"}))
		<< "the lowest other language, German, by itself";

	Post(MSG_REFERENCE_LANGUAGE);
	ASSERT_TRUE(SyncApp());
	int32 chooser = WaitForChooser("Reference Language");
	ASSERT_GE(chooser, 0);
	PressInChooser(chooser, {B_DOWN_ARROW, B_ENTER}); // slot 0 is left out: German, Dutch
	EXPECT_EQ(References(), (std::vector<std::string>{"Hallo", "(none)", "(none)"}));
	EXPECT_EQ(Current(), kFrench) << "the table stays";
	EXPECT_EQ(CurrentFileNode(), NodeOf(path));

	// A message file through the panel.
	Post(MSG_REFERENCE_FROM_FILE);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(PanelTitle(fApp->openPanel), "Select Reference Language");
	Post(Refs({english}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(References(), (std::vector<std::string>{"Hello", "Goodbye", "(none)"}));
	EXPECT_EQ(Current(), kFrench);
	EXPECT_EQ(CurrentFileNode(), NodeOf(path));

	// A reference the user chose stays when a file of one language is opened.
	Open(MSG_OPEN_MESSAGE_FILE, english);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(References(), (std::vector<std::string>{"Hello", "Goodbye"}));
}

// A reference that came with a file goes when a file without other languages is opened.
TEST_F(AppLanguagesTest, AReferenceThatCameWithAFileGoesWithIt)
{
	std::string path =
		WriteResourceFile("Two.rsrc", {{0, "French", kFrench}, {1, "German", kGerman}});
	std::string english = fFolder / "English.msg";
	WriteLanguage(english, {{"HELLO", "Hello"}});
	Start();
	Open(MSG_OPEN_RESOURCE, path);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Item", "Reference", "Label"}));
	Open(MSG_OPEN_MESSAGE_FILE, english);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Item", "Label"}));
	EXPECT_EQ(References(), (std::vector<std::string>{"(none)"}));
}

// With a current file opened as a message file, the panel-less "Save As Resource..."
// writes that message file back, byte for byte what "Save Message File..." writes, with
// its "dir=" line; before, it tried to add a resource to it and said the file was
// read-only.
TEST_F(AppLanguagesTest, PanelLessSaveWritesAMessageFileBackAsOne)
{
	std::string french = fFolder / "French.msg";
	WriteLanguage(french, {{"HELLO", "Bonjour"}});
	Start();
	EXPECT_EQ(Title(), "Corvax Language Manager");
	Open(MSG_OPEN_MESSAGE_FILE, french);
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Title(), "Corvax Language Manager \xE2\x80\x94 French.msg");
	WithEditorLocked([&] { fEditor->AddToList("BYE", "Au revoir"); });

	testing::internal::CaptureStdout();
	Post(MSG_SAVE_AS_RESOURCE);
	ASSERT_TRUE(SyncApp());
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(output, "dir=" + french + "\n");
	EXPECT_LT(fDisplay.WaitForWindow("BResource Error", 200000), 0) << "no error box";

	Post(MSG_SAVE_MESSAGE_FILE);
	Post(SaveReply(fFolder.Path(), "Copy.msg"));
	ASSERT_TRUE(SyncApp());
	std::vector<char> written = ReadWholeFile(french);
	EXPECT_EQ(written, ReadWholeFile(fFolder / "Copy.msg"));
	BMessage message;
	ASSERT_EQ(message.Unflatten(written.data(), (ssize_t)written.size()), B_OK);
	EXPECT_STREQ(message.GetString("BYE", ""), "Au revoir");
	EXPECT_EQ(CurrentFileNode() != 0, true);
}

// A byte 0xFF ends the import: the user is told on which line, on standard error and in
// the window; a later import that goes to the end clears the note.
TEST_F(AppLanguagesTest, HeaderImportSaysWhereA0xFFStoppedIt)
{
	std::string text = "#define OPEN \"Open\"\n#define TAB \"Tab\\there \\\"quoted\\\"\"\n"
					   "// Caf\xe9 na\xefve \xff\n#define LATE \"Late\"\n";
	std::string header = fFolder / "strings.h";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	std::string clean = fFolder / "clean.h";
	std::string cleanText = "#define A \"a\"\n";
	WriteWholeFile(clean, std::vector<char>(cleanText.begin(), cleanText.end()));
	Start();
	testing::internal::CaptureStderr();
	Open(MSG_IMPORT_HEADER, header);
	ASSERT_TRUE(SyncApp());
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Current(), (Entries{{"OPEN", "Open"}, {"TAB", "Tab\\there \\\"quoted\\\""}}))
		<< "escapes stay as typed";
	EXPECT_NE(errors.find("line 3"), std::string::npos) << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	std::string note;
	WithEditorLocked([&] {
		BTextView* view = dynamic_cast<BTextView*>(fEditor->FindView("statusnoteTV"));
		if (view != NULL)
			note = view->Text();
	});
	EXPECT_NE(note.find("line 3"), std::string::npos) << note;

	Open(MSG_IMPORT_HEADER, clean);
	ASSERT_TRUE(SyncApp());
	WithEditorLocked([&] {
		BTextView* view = dynamic_cast<BTextView*>(fEditor->FindView("statusnoteTV"));
		note = view != NULL ? view->Text() : "";
	});
	EXPECT_EQ(note, "");
}

// The title: the program's name, then the current file's name, then the mark of unsaved
// changes.
TEST(WindowTitleTest, NamesTheCurrentFileAfterTheProgram)
{
	const std::pair<const char*, const char*> cases[] = {
		{NULL, "Corvax Language Manager"},
		{"", "Corvax Language Manager"},
		{"/home/user/French.msg", "Corvax Language Manager \xE2\x80\x94 French.msg"},
		{"MyApp", "Corvax Language Manager \xE2\x80\x94 MyApp"},
		{"/folder/", "Corvax Language Manager"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(EditorWindowTitle(c.first, false), c.second) << (c.first ? c.first : "NULL");
		EXPECT_EQ(EditorWindowTitle(c.first, true), std::string(c.second) + " (modified)")
			<< (c.first ? c.first : "NULL");
	}
}

// The reference's index: the first label of an item counts; items it lacks have none.
TEST(ReferenceLanguageTest, FindsEachItemsFirstLabel)
{
	ReferenceLanguage reference("French");
	for (int i = 0; i < 1000; i++)
		reference.Add(("ITEM_" + std::to_string(i)).c_str(),
					  ("label " + std::to_string(i)).c_str());
	reference.Add("ITEM_5", "later");
	reference.Add("", "empty item");
	for (int i = 0; i < 1000; i++) {
		const char* label = reference.LabelFor(("ITEM_" + std::to_string(i)).c_str());
		ASSERT_NE(label, nullptr) << i;
		EXPECT_EQ(std::string(label), "label " + std::to_string(i));
	}
	EXPECT_STREQ(reference.LabelFor(""), "empty item");
	EXPECT_EQ(reference.LabelFor("ITEM_1000"), nullptr);
	EXPECT_EQ(reference.LabelFor("item_1"), nullptr) << "items compare byte for byte";
	EXPECT_STREQ(reference.Name(), "French");
}
