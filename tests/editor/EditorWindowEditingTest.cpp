// Editing in the window as a user does it: the Item menu's New and Delete (by message and
// by shortcut), cells edited in place and committed by Enter, Tab and the end of an edit,
// and the close box, which leaves the window to the application.

#include "EditorTestSupport.h"

#include <ReferenceLanguage.h>

#include <Application.h>

namespace {

class EditorWindowEditingTest : public EditorTest {};

TEST_F(EditorWindowEditingTest, NewAddsIdentifierEntries)
{
	OpenEditor();
	fEditor->PostMessage('EW00');
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_EQ(Current(), (Entries{{"IDENTIFIER", "Label"}}));
	Shortcut('n');
	EXPECT_EQ(Current(), (Entries{{"IDENTIFIER", "Label"}, {"IDENTIFIER", "Label"}}));
	EXPECT_FALSE(Editing()) << "no edit opens";
	WithLock(fEditor, [&] { EXPECT_EQ(fList->CurrentSelection(), nullptr); });
}

TEST_F(EditorWindowEditingTest, DeleteWithoutCurrentRowDoesNothing)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	fEditor->PostMessage('EW01');
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "2"}}));
}

TEST_F(EditorWindowEditingTest, DeleteRemovesTheClickedRowOnce)
{
	OpenEditor({{"A", "1"}, {"B", "2"}, {"C", "3"}});
	ClickCell(1, 0);
	Press(B_ENTER);
	fEditor->PostMessage('EW01');
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"C", "3"}}));
	fEditor->PostMessage('EW01');
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"C", "3"}})) << "no current row after a removal";
}

TEST_F(EditorWindowEditingTest, DeleteWhileEditingCommitsThenRemoves)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ClickCell(0, 1);
	ASSERT_TRUE(Editing());
	Type("typed");
	fEditor->PostMessage('EW01');
	ASSERT_TRUE(Sync(fEditor));
	EXPECT_FALSE(Editing());
	EXPECT_EQ(Current(), (Entries{{"B", "2"}}));
}

TEST_F(EditorWindowEditingTest, DeleteShortcutInAnOpenEditorDeletesTheEditedRow)
{
	OpenEditor({{"A", "1"}, {"B", "2"}, {"C", "3"}});
	ClickCell(2, 1);
	ASSERT_TRUE(Editing());
	Shortcut('d');
	EXPECT_FALSE(Editing());
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "2"}}));
}

TEST_F(EditorWindowEditingTest, EnterCommitsTheEditedText)
{
	OpenEditor({{"OPEN", "Open"}, {"SAVE", "Save"}});
	ClickCell(0, 0);
	ASSERT_TRUE(Editing());
	SelectAllInEditor();
	Type("OEFFNEN");
	EXPECT_EQ(Current()[0].first, "OPEN") << "the entry keeps its text while the edit is open";
	Press(B_ENTER);
	EXPECT_FALSE(Editing());
	EXPECT_EQ(Current(), (Entries{{"OEFFNEN", "Open"}, {"SAVE", "Save"}}));

	ClickCell(1, 1);
	ASSERT_TRUE(Editing());
	SelectAllInEditor();
	Type("Sichern");
	Press(B_ENTER);
	EXPECT_EQ(Current(), (Entries{{"OEFFNEN", "Open"}, {"SAVE", "Sichern"}}));
}

TEST_F(EditorWindowEditingTest, EndEditModeCommitsAndClosesTheEditor)
{
	OpenEditor({{"OPEN", "Open"}});
	ClickCell(0, 1);
	SelectAllInEditor();
	Type("Ouvrir");
	ASSERT_TRUE(fEditor->Lock());
	char* before = fEditor->GetLabelAt(0);
	fEditor->EndEditMode();
	char* after = fEditor->GetLabelAt(0);
	bool editing = fList->GetEditMode();
	fEditor->EndEditMode(); // nothing open: nothing happens
	fEditor->Unlock();
	EXPECT_STREQ(before, "Open");
	EXPECT_STREQ(after, "Ouvrir");
	EXPECT_FALSE(editing);
	free(before);
	free(after);
}

TEST_F(EditorWindowEditingTest, TabPastTheLastCellEndsTheEdit)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ClickCell(1, 1);
	SelectAllInEditor();
	Type("x");
	Press(B_TAB);
	EXPECT_FALSE(Editing());
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "x"}}));
}

TEST_F(EditorWindowEditingTest, ShiftTabBeforeTheFirstCellEndsTheEdit)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ClickCell(0, 0);
	SelectAllInEditor();
	Type("y");
	Press(B_TAB, B_SHIFT_KEY);
	EXPECT_FALSE(Editing());
	EXPECT_EQ(Current(), (Entries{{"y", "1"}, {"B", "2"}}));
}

TEST_F(EditorWindowEditingTest, TabMovesAcrossTheRowThenDown)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ClickCell(0, 0);
	Press(B_TAB);
	SelectAllInEditor();
	Type("!");
	Press(B_TAB);
	SelectAllInEditor();
	Type("?");
	Press(B_ENTER);
	EXPECT_EQ(Current(), (Entries{{"A", "!"}, {"?", "2"}}));
}

// The close box asks the application to quit and leaves the window open; without an
// application the request goes nowhere and the window stays.
TEST_F(EditorWindowEditingTest, CloseBoxLeavesTheWindowOpen)
{
	OpenEditor({{"A", "1"}});
	fDisplay.CloseBox(Token(fEditor));
	ASSERT_TRUE(Sync(fEditor));
	ASSERT_TRUE(fEditor->Lock());
	EXPECT_FALSE(fEditor->IsHidden());
	fEditor->Unlock();
}

} // namespace

// A new reference replaces the old one in every row, also where both have the same label:
// the rows of a window that has not drawn them read their texts in the reference's own
// storage, and the old reference is gone once the new one is set.
TEST_F(EditorWindowEditingTest, ANewReferenceWithTheSameLabelsReplacesTheOld)
{
	EditorWindow* editor = MakeWindow<EditorWindow>();
	ASSERT_TRUE(editor->Lock());
	editor->AddToList("HELLO", "Bonjour");
	editor->AddToList("BYE", "Au revoir");
	ReferenceLanguage* german = new ReferenceLanguage("German");
	german->Add("HELLO", "Hallo");
	german->Add("BYE", "Tschüss");
	editor->SetReference(german);
	ReferenceLanguage* dutch = new ReferenceLanguage("Dutch");
	dutch->Add("HELLO", "Hallo");
	editor->SetReference(dutch); // German goes
	const char* hello = editor->GetReferenceAt(0);
	EXPECT_STREQ(hello != NULL ? hello : "(none)", "Hallo");
	EXPECT_EQ(editor->GetReferenceAt(1), (const char*)NULL);
	editor->Unlock();
}

// The window goes with an item's edit open: closing the list commits the edit, after the
// window's reference and queue are gone, and reaches neither (a sanitizer build sees it).
TEST_F(EditorWindowEditingTest, QuittingWithAnItemEditOpenTouchesNoReferenceThatIsGone)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ReferenceLanguage* reference = new ReferenceLanguage("English");
	reference->Add("C", "third");
	WithLock(fEditor, [&] { fEditor->SetReference(reference); });
	ClickCell(1, 0);
	SelectAllInEditor();
	Type("C");
	ASSERT_TRUE(Editing());
	BMessenger window(fEditor);
	ASSERT_TRUE(fEditor->Lock());
	fEditor->Quit();
	EXPECT_FALSE(window.IsValid());
}

// The reference column follows an item changed in place: the row shows the reference
// label of its new item (none where the reference lacks it); a changed label keeps it.
TEST_F(EditorWindowEditingTest, EditedItemShowsTheReferenceOfItsNewItem)
{
	OpenEditor({{"A", "1"}, {"B", "2"}});
	ReferenceLanguage* reference = new ReferenceLanguage("English");
	reference->Add("A", "first");
	reference->Add("C", "third");
	WithLock(fEditor, [&] { fEditor->SetReference(reference); });
	auto referenceOf = [&](long index) {
		std::string text = "(none)";
		WithLock(fEditor, [&] {
			if (const char* found = fEditor->GetReferenceAt(index))
				text = found;
		});
		return text;
	};
	EXPECT_EQ(referenceOf(0), "first");
	EXPECT_EQ(referenceOf(1), "(none)");

	ClickCell(1, 0);
	SelectAllInEditor();
	Type("C");
	Press(B_ENTER);
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"C", "2"}}));
	EXPECT_EQ(referenceOf(1), "third");

	ClickCell(0, 0);
	SelectAllInEditor();
	Type("Z");
	Press(B_TAB); // on to the label, which is not the reference's business
	Type("x");
	Press(B_ENTER);
	EXPECT_EQ(Current(), (Entries{{"Z", "x"}, {"C", "2"}}));
	EXPECT_EQ(referenceOf(0), "(none)");
	EXPECT_EQ(referenceOf(1), "third");
}
