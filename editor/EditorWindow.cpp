#include "EditorWindow.h"

#include "Commands.h"
#include "CorvaxEditorRow.h"
#include "EditorList.h"
#include "FindBar.h"
#include "QueueFilter.h"
#include "QueueNavigator.h"
#include "QueueStatus.h"
#include "QueueStatusView.h"
#include "ReferenceLanguage.h"
#include "WindowTitle.h"

#include <LanguageSlot.h>

#include <Application.h>
#include <ColumnListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringColumn.h>
#include <TextControl.h>
#include <TextView.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const BRect kWindowFrame(100, 100, 500, 400);
const float kListLeft = 150;
// The queue's views, below the slot control in the free space left of the list.
const BRect kFindFrame(5, 70, 145, 85);
const BRect kStatusFrame(5, 95, 145, 170);

// What the find field and the slot control tell the window.
const uint32 kFindChanged = 'fbCH';
const uint32 kFindEntered = 'fbEN';
const uint32 kSlotChanged = 'slCH';

struct MenuEntry {
	const char* label; // NULL for a separator
	uint32 command;
	char shortcut;
	uint32 modifiers = 0; // beyond Command, for the items added later
};

const MenuEntry kFileMenu[] = {
	{FILE_OPEN_RESOURCE_LABEL, MSG_OPEN_RESOURCE, FILE_OPEN_RESOURCE_SHORTCUT},
	{FILE_IMPORT_HEADER_LABEL, MSG_IMPORT_HEADER, 0},
	{FILE_SYNCHRONIZE_LABEL, MSG_SYNCHRONIZE, 0},
	{NULL, 0, 0},
	{FILE_SAVE_AS_RESOURCE_LABEL, MSG_SAVE_AS_RESOURCE, FILE_SAVE_AS_RESOURCE_SHORTCUT},
	{FILE_SAVE_INTO_APP_LABEL, MSG_SAVE_INTO_APP, 0},
	{NULL, 0, 0},
	{FILE_ABOUT_LABEL, B_ABOUT_REQUESTED, FILE_ABOUT_SHORTCUT},
	{NULL, 0, 0},
	{FILE_QUIT_LABEL, B_QUIT_REQUESTED, FILE_QUIT_SHORTCUT},
	// Several languages side by side.
	{NULL, 0, 0},
	{FILE_OPEN_LANGUAGE_LABEL, MSG_OPEN_LANGUAGE, FILE_OPEN_LANGUAGE_SHORTCUT, B_SHIFT_KEY},
	{FILE_OPEN_MESSAGE_FILE_LABEL, MSG_OPEN_MESSAGE_FILE, 0},
	{FILE_SAVE_MESSAGE_FILE_LABEL, MSG_SAVE_MESSAGE_FILE, 0},
};

const MenuEntry kItemMenu[] = {
	{ITEM_NEW_LABEL, MSG_ITEM_NEW, ITEM_NEW_SHORTCUT},
	{ITEM_DELETE_LABEL, MSG_ITEM_DELETE, ITEM_DELETE_SHORTCUT},
	// The translator's queue.
	{NULL, 0, 0},
	{ITEM_FIND_LABEL, MSG_ITEM_FIND, ITEM_FIND_SHORTCUT},
	{ITEM_UNFINISHED_ONLY_LABEL, MSG_ITEM_UNFINISHED_ONLY, ITEM_UNFINISHED_ONLY_SHORTCUT},
	{ITEM_NEXT_UNFINISHED_LABEL, MSG_ITEM_NEXT_UNFINISHED, ITEM_NEXT_UNFINISHED_SHORTCUT},
	{ITEM_NEXT_PROBLEM_LABEL, MSG_ITEM_NEXT_PROBLEM, ITEM_NEXT_PROBLEM_SHORTCUT, B_SHIFT_KEY},
	// Several languages side by side.
	{NULL, 0, 0},
	{ITEM_REFERENCE_LANGUAGE_LABEL, MSG_REFERENCE_LANGUAGE, 0},
	{ITEM_NO_REFERENCE_LABEL, MSG_NO_REFERENCE, 0},
};

// The status note lies in the free space below the queue's status block.
const BRect kStatusNoteFrame(5, 175, 145, 290);
const float kReferenceColumnWidth = 200;

template <size_t count>
BMenu*
MakeMenu(const char* title, const MenuEntry (&entries)[count])
{
	BMenu* menu = new BMenu(title, B_ITEMS_IN_COLUMN);
	for (const MenuEntry& entry : entries) {
		if (entry.label == NULL)
			menu->AddSeparatorItem();
		else
			menu->AddItem(new BMenuItem(entry.label, new BMessage(entry.command), entry.shortcut,
										entry.modifiers));
	}
	return menu;
}

BStringColumn*
MakeColumn(const char* title, float width, bool editable = true)
{
	BStringColumn* column = new BStringColumn(title, width, 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
	if (editable) {
		column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
		column->SetEditFlags(B_EDIT_ENDS_ON_ENTER);
	}
	return column;
}

BTextControl*
MakeHeaderControl(BView* parent, BRect frame, const char* name, const char* label, const char* text)
{
	BTextControl* control = new BTextControl(
		frame, name, label, text, NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	parent->AddChild(control);
	// Attached now, so its own font measures the label.
	control->SetDivider(control->StringWidth(control->Label()) + 3);
	return control;
}

} // namespace

EditorWindow::EditorWindow()
	: BWindow(kWindowFrame, EDITOR_WINDOW_TITLE, B_DOCUMENT_WINDOW, B_ASYNCHRONOUS_CONTROLS,
			  B_CURRENT_WORKSPACE),
	  fReferenceColumn(NULL), fReference(NULL), fStatusNote(NULL)
{
	fMainView = new BView(Bounds(), "EW_mainV", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fMainView->SetViewColor(216, 216, 216, 255);
	AddChild(fMainView);

	fMenuBar = new BMenuBar(BRect(0, 0, 0, 0), "mainMB", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
							B_ITEMS_IN_ROW, true);
	fMainView->AddChild(fMenuBar);
	fFileMenu = MakeMenu(FILE_MENU_TITLE, kFileMenu);
	fMenuBar->AddItem(fFileMenu);
	fItemMenu = MakeMenu(ITEM_MENU_TITLE, kItemMenu);
	fUnfinishedOnlyItem = fItemMenu->FindItem(MSG_ITEM_UNFINISHED_ONLY);
	fMenuBar->AddItem(fItemMenu);
	fFileMenu->SetTargetForItems(BMessenger(be_app_messenger));
	fItemMenu->SetTargetForItems(this);
	// Picking a reference needs the open panel and reads files: the application's work.
	if (BMenuItem* item = fItemMenu->FindItem(MSG_REFERENCE_LANGUAGE))
		item->SetTarget(be_app_messenger);

	float menuWidth, menuHeight;
	fMenuBar->GetPreferredSize(&menuWidth, &menuHeight);

	// The list reaches one pixel past the right and bottom edges, so that it has no
	// border of its own there.
	BRect bounds = Bounds();
	EditorList* list = new EditorList(
		BRect(kListLeft, menuHeight + 1, bounds.right + 1, bounds.bottom + 1), "stringsCLV",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM, B_WILL_DRAW, B_NO_BORDER, true);
	// An item changed in place shows the reference label of its new item.
	list->SetEditedHook([this](BRow* row, int32 field) {
		if (field == 0 && fReference != NULL) {
			CorvaxEditorRow* entry = static_cast<CorvaxEditorRow*>(row);
			entry->SetReference(fReference->LabelFor(entry->GetItem()));
		}
	});
	fList = list;
	fList->SetLatchStyle(0);
	fList->SetSelectionMode(B_SINGLE_SELECTION_LIST);
	fList->SetColor(B_COLOR_BACKGROUND, make_color(255, 255, 255, 0));
	fMainView->AddChild(fList);

	fItemColumn = MakeColumn("Item", 200);
	fList->AddColumn(fItemColumn, 0);
	fLabelColumn = MakeColumn("Label", 1500);
	fList->AddColumn(fLabelColumn, 1);
	fList->SetEditKeyColumns(fLabelColumn, fItemColumn);

	fLanguageName = MakeHeaderControl(fMainView, BRect(5, 25, 145, 40), "languagenameTC",
									  "Language:", "French");
	fLanguageIndex =
		MakeHeaderControl(fMainView, BRect(5, 45, 145, 60), "languageindexTC", "ID (0-49):", "0");

	fFindBar = new FindBar(kFindFrame, new BMessage(kFindChanged), new BMessage(kFindEntered));
	fMainView->AddChild(fFindBar);
	fStatusView = new QueueStatusView(kStatusFrame);
	fMainView->AddChild(fStatusView);
	// Told as it changes, so that the status block warns before any save.
	fLanguageIndex->SetModificationMessage(new BMessage(kSlotChanged));

	fStatus = new QueueStatus(fList, this);
	fFilter = new QueueFilter(fList);
	fNavigator = new QueueNavigator(fList, fLabelColumn, fStatus);
	list->SetQueue(fStatus, fNavigator);
}

// The rows go with the list, after the reference whose texts they show: none of them
// reads its reference text while it is destroyed. The edit that closing the list commits
// reaches no queue, nor the reference, which is gone by then.
EditorWindow::~EditorWindow()
{
	fList->SetQueue(NULL, NULL);
	fList->SetEditedHook(nullptr);
	delete fNavigator;
	delete fFilter;
	delete fStatus;
	delete fReference;
}

void
EditorWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case MSG_ITEM_NEW:
		_NewEntry();
		break;
	case MSG_ITEM_DELETE: {
		if (fList->CurrentRow() == NULL)
			break;
		EndEditMode();
		BRow* row = fList->CurrentRow();
		if (row != NULL)
			RemoveFromList(fList->IndexOf(row));
		break;
	}
	case MSG_ITEM_FIND:
		fFindBar->TextView()->MakeFocus(true);
		fFindBar->TextView()->SelectAll();
		break;
	case MSG_ITEM_UNFINISHED_ONLY:
		EndEditMode();
		fFilter->SetUnfinishedOnly(!fFilter->UnfinishedOnly());
		fUnfinishedOnlyItem->SetMarked(fFilter->UnfinishedOnly());
		_ShowStatus();
		break;
	case MSG_ITEM_NEXT_UNFINISHED:
		EndEditMode();
		fNavigator->GoToNextUnfinished();
		break;
	case MSG_ITEM_NEXT_PROBLEM:
		EndEditMode();
		fNavigator->GoToNextProblem();
		break;
	case kFindChanged:
		fFilter->SetText(fFindBar->Text());
		_ShowStatus();
		break;
	case kFindEntered:
		_FindEntered();
		break;
	case kSlotChanged:
		_ShowStatus();
		break;
	case kQueueChanged:
		fStatus->Acknowledge();
		_ShowStatus();
		break;
	case MSG_NO_REFERENCE:
		SetReference(NULL);
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool
EditorWindow::QuitRequested()
{
	// The application quits every window in turn, this one included.
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	return false;
}

void
EditorWindow::EndEditMode()
{
	if (fList->GetEditMode())
		fList->EndEditing();
}

void
EditorWindow::AddToList(const char* item, const char* label)
{
	_AddRow(item, label);
}

// The edit that taking a row out would commit is committed first, so that the queue
// counts what the row held last.
void
EditorWindow::RemoveFromList(long index)
{
	BRow* row = fList->RowAt((int32)index, NULL);
	if (row == NULL)
		return;
	EndEditMode();
	fStatus->RowRemoving(static_cast<CorvaxEditorRow*>(row));
	fList->RemoveRow(row);
	delete row;
}

long
EditorWindow::CountItems()
{
	return fList->CountRows(NULL);
}

char*
EditorWindow::GetItemAt(long index)
{
	CorvaxEditorRow* row = static_cast<CorvaxEditorRow*>(fList->RowAt((int32)index, NULL));
	return strdup(row != NULL ? row->GetItem() : "");
}

char*
EditorWindow::GetLabelAt(long index)
{
	CorvaxEditorRow* row = static_cast<CorvaxEditorRow*>(fList->RowAt((int32)index, NULL));
	return strdup(row != NULL ? row->GetLabel() : "");
}

void
EditorWindow::GetEntryAt(long index, const char** item, const char** label)
{
	CorvaxEditorRow* row = static_cast<CorvaxEditorRow*>(fList->RowAt((int32)index, NULL));
	*item = row != NULL ? row->GetItem() : "";
	*label = row != NULL ? row->GetLabel() : "";
}

void
EditorWindow::MakeEmpty()
{
	EndEditMode();
	fStatus->MakeEmpty();
	while (BRow* row = fList->RowAt(0, NULL)) {
		fList->RemoveRow(row);
		delete row;
	}
}

void
EditorWindow::SetLanguageName(const char* name)
{
	fLanguageName->SetText(name);
}

char*
EditorWindow::GetLanguageName()
{
	const char* text = fLanguageName->Text();
	return strdup(text != NULL ? text : "");
}

void
EditorWindow::SetLanguageIndex(long index)
{
	char text[32];
	snprintf(text, sizeof(text), "%ld", index);
	fLanguageIndex->SetText(text);
}

long
EditorWindow::GetLanguageIndex()
{
	return ParseLanguageSlot(fLanguageIndex->Text());
}

// #pragma mark - several languages side by side

void
EditorWindow::SetReference(ReferenceLanguage* reference)
{
	if (reference == fReference)
		return;
	// Every row lets go of the old texts before they go.
	for (int32 i = 0; i < fList->CountRows(NULL); i++) {
		CorvaxEditorRow* row = static_cast<CorvaxEditorRow*>(fList->RowAt(i, NULL));
		row->SetReference(reference != NULL ? reference->LabelFor(row->GetItem()) : NULL);
	}
	delete fReference;
	fReference = reference;
	// Every label is judged again, against its new reference label or none.
	fStatus->CheckAll();

	if (reference != NULL && fReferenceColumn == NULL) {
		// Beside the item, where it can be read without scrolling past the wide label.
		fReferenceColumn = MakeColumn(REFERENCE_COLUMN_TITLE, kReferenceColumnWidth, false);
		fList->AddColumn(fReferenceColumn, kReferenceField);
		fList->MoveColumn(fReferenceColumn, 1);
	} else if (reference == NULL && fReferenceColumn != NULL) {
		fList->RemoveColumn(fReferenceColumn);
		delete fReferenceColumn;
		fReferenceColumn = NULL;
	}
}

const ReferenceLanguage*
EditorWindow::Reference() const
{
	return fReference;
}

const char*
EditorWindow::GetReferenceAt(long index)
{
	CorvaxEditorRow* row = static_cast<CorvaxEditorRow*>(fList->RowAt((int32)index, NULL));
	return row != NULL ? row->GetReference() : NULL;
}

void
EditorWindow::SetCurrentFile(const char* path)
{
	fCurrentFile = path != NULL ? path : "";
	_UpdateTitle();
}

void
EditorWindow::_UpdateTitle()
{
	SetTitle(EditorWindowTitle(fCurrentFile.c_str(), false).c_str());
}

void
EditorWindow::SetStatusNote(const char* text)
{
	if (text == NULL)
		text = "";
	if (fStatusNote == NULL) {
		if (text[0] == '\0')
			return;
		BRect frame = kStatusNoteFrame;
		fStatusNote =
			new BTextView(frame, "statusnoteTV", BRect(0, 0, frame.Width(), frame.Height()),
						  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
		fStatusNote->SetViewColor(216, 216, 216, 255);
		fStatusNote->SetLowColor(216, 216, 216, 255);
		fStatusNote->MakeEditable(false);
		fStatusNote->MakeSelectable(false);
		fStatusNote->SetWordWrap(true);
		fMainView->AddChild(fStatusNote);
	}
	fStatusNote->SetText(text);
}

// #pragma mark - the translator's queue

CorvaxEditorRow*
EditorWindow::_AddRow(const char* item, const char* label)
{
	CorvaxEditorRow* row = CorvaxEditorRow::Create(item, label);
	// Before the row is in the list, so that showing its reference costs no redraw.
	if (fReference != NULL)
		row->SetReference(fReference->LabelFor(row->GetItem()));
	fList->AddRow(row, fList->CountRows(NULL), NULL);
	fStatus->RowAdded(row);
	fFilter->RowAdded(row);
	return row;
}

// The new entry is shown whatever the filter says. Working in the list, the user goes on
// in it: the new row becomes current with its item open for editing. From elsewhere
// (the header fields, or nothing focused yet) nothing more happens: no edit opens and the
// selection stays.
void
EditorWindow::_NewEntry()
{
	bool inList = _ListHasFocus();
	CorvaxEditorRow* row = _AddRow(NEW_ENTRY_ITEM, NEW_ENTRY_LABEL);
	fList->SetRowHidden(row, false);
	if (inList)
		fList->StartEditing(row, fItemColumn);
	_ShowStatus();
}

// Enter in the find field: on to the rows found, the first of them current unless the
// current row is still among them.
void
EditorWindow::_FindEntered()
{
	BRow* current = fList->CurrentRow();
	if (current == NULL || current->IsHidden()) {
		for (int32 i = 0; BRow* row = fList->RowAt(i, NULL); i++) {
			if (!row->IsHidden()) {
				fList->SetCurrentRow(row);
				break;
			}
		}
	}
	fList->MakeFocus(true);
}

bool
EditorWindow::_ListHasFocus() const
{
	for (BView* view = CurrentFocus(); view != NULL; view = view->Parent()) {
		if (view == fList)
			return true;
	}
	return false;
}

void
EditorWindow::_ShowStatus()
{
	fStatusView->SetCounts(fStatus->CountEntries(), fStatus->CountUnfinished(),
						   fStatus->CountProblems(),
						   fFilter->IsActive() ? fFilter->CountShown() : -1);
	int32 slot = ParseLanguageSlot(fLanguageIndex->Text());
	fStatusView->SetSlot(slot, IsSearchedLanguageSlot(slot));
}
