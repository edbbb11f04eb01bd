// Undo and redo through the running application, as the user reaches them (Ctrl+Z and
// Shift+Ctrl+Z, the Item menu's commands): a table of changes, each made as a user or a
// file panel makes it, then undone and redone. Then the title's mark through a change, a
// save and an undo back to the saved state; the keys kept by a cell or a text control
// being edited; and a save that is not a step.

#include "AppTestSupport.h"

#include <LanguageDefs.h>

#include <ColumnListView.h>
#include <Resources.h>
#include <StringView.h>
#include <TextControl.h>

#include <functional>

namespace {

// What the window shows of its table.
struct Shown {
	Entries entries;
	std::string name;
	long slot = 0;
	std::string file;

	bool operator==(const Shown& other) const
	{
		return entries == other.entries && name == other.name && slot == other.slot &&
			   file == other.file;
	}
	bool operator!=(const Shown& other) const { return !(*this == other); }
};

std::ostream&
operator<<(std::ostream& stream, const Shown& shown)
{
	stream << "[" << shown.name << "/" << shown.slot << " " << shown.file << "]";
	for (const auto& entry : shown.entries)
		stream << " " << entry.first << "=" << entry.second;
	return stream;
}

const int32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;

class AppUndoTest : public AppTest {
public:
	// For the cases of the table, which drive the application from outside.
	using AppTest::fFolder;
	using AppTest::Post;
	using AppTest::Refs;
	using AppTest::SyncApp;
	using AppTest::WithEditorLocked;
	using AppTest::WriteLanguage;

	Shown State()
	{
		Shown shown;
		shown.entries = Current();
		WithEditorLocked([&] {
			char* name = fEditor->GetLanguageName();
			shown.name = name;
			free(name);
			shown.slot = fEditor->GetLanguageIndex();
			shown.file = fEditor->CurrentFile().path;
		});
		return shown;
	}

	// Until the window has handled everything posted to it before.
	bool SyncEditor()
	{
		BMessage ping('pING');
		BMessage reply;
		return BMessenger(fEditor).SendMessage(&ping, &reply, kTimeout, kTimeout) == B_OK;
	}

	// A menu's shortcut posts the item's message to the window while the key is handled:
	// the second sync comes after it.
	void Key(char byte, int32 modifiers = 0)
	{
		EXPECT_EQ(fDisplay.PressKey(fEditorToken, byte, modifiers), B_OK);
		EXPECT_TRUE(SyncEditor());
		EXPECT_TRUE(SyncEditor());
	}

	void Type(const char* text)
	{
		EXPECT_EQ(fDisplay.TypeText(fEditorToken, text), B_OK);
		EXPECT_TRUE(SyncEditor());
	}

	void Undo() { Key('z', kCtrl); }
	void Redo() { Key('Z', kCtrl | B_SHIFT_KEY); }

	BColumnListView* List()
	{
		return dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
	}

	void Click(BPoint where)
	{
		EXPECT_EQ(fDisplay.Click(fEditorToken, where), B_OK);
		EXPECT_TRUE(SyncEditor());
	}

	void ClickCell(int32 row, int32 column)
	{
		BPoint point(-1, -1);
		WithEditorLocked([&] {
			BColumnListView* list = List();
			BRect rect;
			if (list->GetCellRect(list->RowAt(row), list->ColumnAt(column), &rect))
				point = fEditor->ConvertFromScreen(
					list->ConvertToScreen(rect.LeftTop() + BPoint(12, rect.Height() / 2)));
		});
		Click(point);
	}

	void ClickField(const char* name)
	{
		BPoint point(-1, -1);
		WithEditorLocked([&] {
			BTextControl* control = dynamic_cast<BTextControl*>(fEditor->FindView(name));
			BView* text = control->TextView();
			point = fEditor->ConvertFromScreen(
				text->ConvertToScreen(text->Bounds().LeftTop() + BPoint(3, 3)));
		});
		Click(point);
	}

	void SelectAllInFocus()
	{
		WithEditorLocked([&] {
			if (BTextView* text = dynamic_cast<BTextView*>(fEditor->CurrentFocus()))
				text->SelectAll();
		});
	}

	std::string Title()
	{
		BPrivate::TestDisplay::WindowInfo info;
		fDisplay.GetWindow(fEditorToken, &info);
		return info.attributes.title.String();
	}

	// The title reaches the display a moment after the window sets it.
	bool WaitForTitle(const std::string& title)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (Title() != title) {
			if (system_time() > deadline)
				return false;
			SyncEditor();
			snooze(1000);
		}
		return true;
	}

	bool Editing()
	{
		bool editing = false;
		WithEditorLocked([&] { editing = List()->GetEditMode(); });
		return editing;
	}

	// The queue's status block, once the window is done.
	std::string Status()
	{
		EXPECT_TRUE(SyncApp());
		EXPECT_TRUE(SyncEditor());
		EXPECT_TRUE(SyncEditor());
		std::string status;
		WithEditorLocked([&] {
			for (const char* name : {"entriesSV", "unfinishedSV", "problemsSV"}) {
				BStringView* view = dynamic_cast<BStringView*>(fEditor->FindView(name));
				if (view != NULL && view->Text()[0] != '\0')
					status += (status.empty() ? "" : " | ") + std::string(view->Text());
			}
		});
		return status;
	}

	bool Modified()
	{
		bool modified = false;
		WithEditorLocked([&] { modified = fEditor->IsModified(); });
		return modified;
	}

	std::string WriteResourceFile(const char* name, int32 slot, const char* language,
								  const Entries& entries)
	{
		std::string path = fFolder / name;
		BMessage message;
		for (const auto& entry : entries)
			message.AddString(entry.first.c_str(), entry.second.c_str());
		std::string data((size_t)message.FlattenedSize(), '\0');
		EXPECT_EQ(message.Flatten(&data[0], (ssize_t)data.size()), B_OK);
		BResources resources;
		EXPECT_EQ(resources.SetToEmpty(path.c_str()), B_OK);
		EXPECT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + slot,
										data.data(), data.size(), language),
				  B_OK);
		EXPECT_EQ(resources.Sync(), B_OK);
		return path;
	}

	void Open(uint32 command, const std::string& path)
	{
		Post(command);
		Post(Refs({path}));
		EXPECT_TRUE(SyncApp());
		EXPECT_TRUE(SyncEditor());
	}
};

const Entries kTable = {{"A", "1"}, {"B", "2"}, {"C", "3"}};

struct UndoCase {
	const char* name;
	std::function<void(AppUndoTest*)> change;
};

std::ostream&
operator<<(std::ostream& stream, const UndoCase& undoCase)
{
	return stream << undoCase.name;
}

const UndoCase kCases[] = {
	{"NewFromTheMenu", [](AppUndoTest* t) { t->Key('n', kCtrl); }},
	{"DeleteTheRowClicked",
	 [](AppUndoTest* t) {
		 t->ClickCell(1, 0);
		 t->Key(B_ENTER);
		 t->Key('d', kCtrl);
	 }},
	{"CellEditCommitted",
	 [](AppUndoTest* t) {
		 t->ClickCell(2, 1);
		 t->SelectAllInFocus();
		 t->Type("three");
		 t->Key(B_ENTER);
	 }},
	{"LanguageNameTyped",
	 [](AppUndoTest* t) {
		 t->ClickField("languagenameTC");
		 t->SelectAllInFocus();
		 t->Type("Deutsch");
		 t->ClickCell(0, 0); // the field is left
		 t->Key(B_ENTER);
	 }},
	{"LanguageSlotTyped",
	 [](AppUndoTest* t) {
		 t->ClickField("languageindexTC");
		 t->SelectAllInFocus();
		 t->Type("12");
		 t->ClickCell(0, 0);
		 t->Key(B_ENTER);
	 }},
	{"Synchronization",
	 [](AppUndoTest* t) {
		 std::string newer = t->WriteResourceFile("newer.rsrc", 0, "French",
												  {{"A", "x"}, {"D", "4"}, {"E", "5"}, {"B", "y"}});
		 t->Open(MSG_SYNCHRONIZE, newer);
	 }},
	{"HeaderImport",
	 [](AppUndoTest* t) {
		 std::string header = t->fFolder / "strings.h";
		 WriteWholeFile(header,
						{'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'X', ' ', '"', 'x', '"', '\n'});
		 t->Open(MSG_IMPORT_HEADER, header);
	 }},
	{"OpenReplacingTheTable",
	 [](AppUndoTest* t) {
		 std::string other =
			 t->WriteResourceFile("German.rsrc", 3, "Deutsch", {{"Q", "q"}, {"R", "r"}});
		 t->Open(MSG_OPEN_RESOURCE, other);
	 }},
	{"MessageFileOpenedAtLaunchStyle",
	 [](AppUndoTest* t) {
		 std::string other = t->fFolder / "other.msg";
		 AppUndoTest::WriteLanguage(other, {{"M", "m"}});
		 t->Post(AppUndoTest::Refs({other})); // the open type before any open: message file
		 EXPECT_TRUE(t->SyncApp());
		 EXPECT_TRUE(t->SyncEditor());
	 }},
};

class AppUndoTable : public AppUndoTest, public testing::WithParamInterface<UndoCase> {};

} // namespace

TEST_P(AppUndoTable, UndoBringsBackTheTableBeforeAndRedoTheTableAfter)
{
	Start();
	Fill(kTable);
	EXPECT_TRUE(SyncEditor());
	Shown before = State();

	GetParam().change(this);
	Shown after = State();
	ASSERT_NE(after, before) << "the change changed something";
	EXPECT_FALSE(Editing());

	for (int round = 0; round < 2; round++) {
		Undo();
		EXPECT_EQ(State(), before) << "round " << round;
		Redo();
		EXPECT_EQ(State(), after) << "round " << round;
	}
	Undo();
	EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, AppUndoTable, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<UndoCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

// An open that replaced the table: undone, the table before comes back with its own file,
// and the panel-less save writes that file, not the one opened since.
TEST_F(AppUndoTest, UndoOfAnOpenPutsItsFileBackForTheSave)
{
	std::string first = WriteResourceFile("French.rsrc", 0, "French", {{"A", "1"}});
	std::string second = WriteResourceFile("German.rsrc", 0, "Deutsch", {{"Q", "q"}});
	std::vector<char> secondBytes = ReadWholeFile(second);
	Start();
	Open(MSG_OPEN_RESOURCE, first);
	ClickCell(0, 1);
	SelectAllInFocus();
	Type("one");
	Key(B_ENTER);
	Open(MSG_OPEN_RESOURCE, second);
	EXPECT_EQ(State().file, second);

	Undo();
	EXPECT_EQ(State().file, first);
	EXPECT_EQ(Current(), (Entries{{"A", "one"}}));
	Post(MSG_SAVE_AS_RESOURCE);
	EXPECT_TRUE(SyncApp());
	EXPECT_EQ(ReadWholeFile(second), secondBytes) << "the file opened since is untouched";
	BResources written(first.c_str());
	size_t size = 0;
	const void* data = written.LoadResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, &size);
	ASSERT_NE(data, nullptr);
	BMessage language;
	ASSERT_EQ(language.Unflatten((const char*)data, (ssize_t)size), B_OK);
	EXPECT_STREQ(language.GetString("A", ""), "one");
}

// The title shows whether any change is unsaved: after a change, not after the save that
// wrote it, again after the next change, and not once that is undone back to the saved
// state. Before anything, with no file, the title is the program's name alone.
TEST_F(AppUndoTest, TitleMarksUnsavedChangesUntilSavedOrUndoneToTheSavedState)
{
	const std::string plain = EDITOR_WINDOW_TITLE;
	const std::string marked = plain + EDITOR_WINDOW_MODIFIED_MARK;
	Start();
	EXPECT_EQ(Title(), plain);
	EXPECT_FALSE(Modified());

	Key('n', kCtrl);
	EXPECT_TRUE(WaitForTitle(marked));
	Undo();
	EXPECT_TRUE(WaitForTitle(plain)) << "back at the table it started with";
	Redo();
	EXPECT_TRUE(WaitForTitle(marked));

	Post(MSG_SAVE_AS_RESOURCE);
	Post(SaveReply(fFolder.Path(), "French.rsrc"));
	EXPECT_TRUE(SyncApp());
	EXPECT_TRUE(WaitForTitle(plain)) << "saved";

	Key('n', kCtrl);
	EXPECT_TRUE(WaitForTitle(marked));
	Undo();
	EXPECT_TRUE(WaitForTitle(plain)) << "undone back to the saved state";
	Undo();
	EXPECT_TRUE(WaitForTitle(marked)) << "the table before the save is not what the file holds";
	Redo();
	Redo();
	EXPECT_TRUE(WaitForTitle(marked));
	EXPECT_EQ(Current().size(), 2u) << "the save was no step";
}

// A save that fails marks nothing: the change is still unsaved.
TEST_F(AppUndoTest, FailedSaveLeavesTheMark)
{
	ASSERT_EQ(mkdir((fFolder / "French.msg").c_str(), 0700), 0);
	Start();
	Key('n', kCtrl);
	Post(MSG_SAVE_MESSAGE_FILE);
	Post(SaveReply(fFolder.Path(), "French.msg"));
	EXPECT_NE(AnswerErrorBox(MESSAGE_FILE_WRITE_ERROR_TITLE).first, "");
	EXPECT_TRUE(SyncApp());
	EXPECT_TRUE(Modified());
}

// An open reads the table as its file holds it: nothing to save; a header import is.
TEST_F(AppUndoTest, OpenedTableIsUnmodifiedAnImportedOneIsNot)
{
	std::string language = fFolder / "French.msg";
	WriteLanguage(language, {{"A", "1"}});
	Start();
	Key('n', kCtrl);
	Open(MSG_OPEN_MESSAGE_FILE, language);
	EXPECT_FALSE(Modified());
	Undo();
	EXPECT_TRUE(Modified()) << "the table before was unsaved";

	std::string header = fFolder / "strings.h";
	WriteWholeFile(header, {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'X', ' ', '"', 'x', '"', '\n'});
	Open(MSG_IMPORT_HEADER, header);
	EXPECT_TRUE(Modified());
}

// While a cell is being edited, Ctrl+Z is the editor's own: it takes back typing, and the
// table's history is left alone; so in a text control.
TEST_F(AppUndoTest, KeysOfAnOpenEditorStayTheTextsOwn)
{
	Start();
	Fill(kTable);
	ClickCell(0, 1);
	Key(B_END);
	Type("xy");
	Undo();
	WithEditorLocked([&] {
		BTextView* text = dynamic_cast<BTextView*>(fEditor->CurrentFocus());
		ASSERT_NE(text, nullptr);
		EXPECT_STREQ(text->Text(), "1") << "the typing was taken back";
	});
	EXPECT_TRUE(Editing());
	Key(B_ENTER);
	EXPECT_EQ(Current(), kTable) << "the table's history was not undone";

	ClickField("languagenameTC");
	Key(B_END);
	Type("z");
	Undo();
	WithEditorLocked([&] {
		BTextControl* name = dynamic_cast<BTextControl*>(fEditor->FindView("languagenameTC"));
		EXPECT_STREQ(name->Text(), "French");
	});
	EXPECT_EQ(Current(), kTable);
}

// Typing into the name is one step, however many keys, until the field is left.
TEST_F(AppUndoTest, TypingIntoTheNameIsOneStep)
{
	Start();
	Fill(kTable);
	WithEditorLocked([&] { fEditor->MarkSaved(fEditor->SavePoint()); });
	ClickField("languagenameTC");
	Key(B_END);
	Type("abc");
	ClickField("languageindexTC"); // leaves the name
	SelectAllInFocus();
	Type("4");
	ClickCell(0, 0); // and the slot
	Key(B_ENTER);
	EXPECT_EQ(State().name, "Frenchabc");
	EXPECT_EQ(State().slot, 4);
	Undo();
	EXPECT_EQ(State().slot, 0);
	EXPECT_EQ(State().name, "Frenchabc");
	Undo();
	EXPECT_EQ(State().name, "French");
	EXPECT_FALSE(Modified());
}

// Done and Next (Ctrl+Enter) commits the label and takes its mark off: one step, undone
// together; the queue's counts follow every undo and redo, of a delete too.
TEST_F(AppUndoTest, DoneAndNextIsOneStepAndTheQueueFollowsUndo)
{
	Start();
	Fill({{"A", "TRANSLATE:Bonjour"}, {"B", "TRANSLATE:Au revoir"}, {"C", "fini"}});
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 2 | Problems: 0");

	ClickCell(0, 1);
	Key(B_END);
	Type(" monde");
	Key(B_ENTER, B_COMMAND_KEY | B_CONTROL_KEY);
	EXPECT_TRUE(Editing()) << "on to the next label to translate";
	Key(B_ENTER);
	EXPECT_EQ(Current()[0].second, "Bonjour monde");
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 0");

	Undo();
	EXPECT_EQ(Current()[0].second, "TRANSLATE:Bonjour") << "the edit and the mark, one step";
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 2 | Problems: 0");
	Redo();
	EXPECT_EQ(Current()[0].second, "Bonjour monde");
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 0");

	ClickCell(1, 0);
	Key(B_ENTER);
	Key('d', kCtrl);
	EXPECT_EQ(Status(), "Entries: 2 | To translate: 0 | Problems: 0");
	Undo();
	EXPECT_EQ(Status(), "Entries: 3 | To translate: 1 | Problems: 0");
	EXPECT_EQ(Current()[1], (std::pair<std::string, std::string>{"B", "TRANSLATE:Au revoir"}));
}
