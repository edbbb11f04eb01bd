#include "EditorWindow.h"

#include "Commands.h"
#include "CorvaxEditorRow.h"
#include "EditorListView.h"
#include "FindBar.h"
#include "QueueFilter.h"
#include "QueueNavigator.h"
#include "QueueStatus.h"
#include "QueueStatusView.h"

#include <LanguageSlot.h>

#include <Application.h>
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
const BRect kStatusFrame(5, 95, 145, 185);

// What the find field and the slot control tell the window.
const uint32 kFindChanged = 'fbCH';
const uint32 kFindEntered = 'fbEN';
const uint32 kSlotChanged = 'slCH';

struct MenuEntry {
	const char* label; // NULL for a separator
	uint32 command;
	char shortcut;
	uint32 modifiers = 0; // beside the Command key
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
};

const MenuEntry kItemMenu[] = {
	{ITEM_NEW_LABEL, MSG_ITEM_NEW, ITEM_NEW_SHORTCUT},
	{ITEM_DELETE_LABEL, MSG_ITEM_DELETE, ITEM_DELETE_SHORTCUT},
};

// After the Item menu's own items.
const MenuEntry kQueueMenu[] = {
	{NULL, 0, 0},
	{ITEM_FIND_LABEL, MSG_ITEM_FIND, ITEM_FIND_SHORTCUT},
	{ITEM_UNFINISHED_ONLY_LABEL, MSG_ITEM_UNFINISHED_ONLY, ITEM_UNFINISHED_ONLY_SHORTCUT},
	{ITEM_NEXT_UNFINISHED_LABEL, MSG_ITEM_NEXT_UNFINISHED, ITEM_NEXT_UNFINISHED_SHORTCUT},
	{ITEM_NEXT_PROBLEM_LABEL, MSG_ITEM_NEXT_PROBLEM, ITEM_NEXT_PROBLEM_SHORTCUT, B_SHIFT_KEY},
};

template <size_t count>
void
AddItems(BMenu* menu, const MenuEntry (&entries)[count])
{
	for (const MenuEntry& entry : entries) {
		if (entry.label == NULL)
			menu->AddSeparatorItem();
		else
			menu->AddItem(new BMenuItem(entry.label, new BMessage(entry.command), entry.shortcut,
										entry.modifiers));
	}
}

template <size_t count>
BMenu*
MakeMenu(const char* title, const MenuEntry (&entries)[count])
{
	BMenu* menu = new BMenu(title, B_ITEMS_IN_COLUMN);
	AddItems(menu, entries);
	return menu;
}

BStringColumn*
MakeColumn(const char* title, float width)
{
	BStringColumn* column = new BStringColumn(title, width, 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
	column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
	column->SetEditFlags(B_EDIT_ENDS_ON_ENTER);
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
			  B_CURRENT_WORKSPACE)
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
	AddItems(fItemMenu, kQueueMenu);
	fUnfinishedOnlyItem = fItemMenu->FindItem(MSG_ITEM_UNFINISHED_ONLY);
	fMenuBar->AddItem(fItemMenu);
	fFileMenu->SetTargetForItems(BMessenger(be_app_messenger));
	fItemMenu->SetTargetForItems(this);

	float menuWidth, menuHeight;
	fMenuBar->GetPreferredSize(&menuWidth, &menuHeight);

	// The list reaches one pixel past the right and bottom edges, so that it has no
	// border of its own there.
	BRect bounds = Bounds();
	fList = new EditorListView(
		BRect(kListLeft, menuHeight + 1, bounds.right + 1, bounds.bottom + 1), "stringsCLV",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM, B_WILL_DRAW, B_NO_BORDER, true);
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
	fList->SetQueue(fStatus, fNavigator);
}

EditorWindow::~EditorWindow()
{
	// The views go after this: the edit that closing the list commits reaches no queue.
	fList->SetQueue(NULL, NULL);
	delete fNavigator;
	delete fFilter;
	delete fStatus;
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

// #pragma mark - the translator's queue

CorvaxEditorRow*
EditorWindow::_AddRow(const char* item, const char* label)
{
	CorvaxEditorRow* row = CorvaxEditorRow::Create(item, label);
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
