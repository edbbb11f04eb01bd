#include "EditorWindow.h"

#include "Commands.h"
#include "CorvaxEditorRow.h"

#include <LanguageSlot.h>

#include <Application.h>
#include <ColumnListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringColumn.h>
#include <TextControl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const BRect kWindowFrame(100, 100, 500, 400);
const float kListLeft = 150;

struct MenuEntry {
	const char* label; // NULL for a separator
	uint32 command;
	char shortcut;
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

template <size_t count>
BMenu*
MakeMenu(const char* title, const MenuEntry (&entries)[count])
{
	BMenu* menu = new BMenu(title, B_ITEMS_IN_COLUMN);
	for (const MenuEntry& entry : entries) {
		if (entry.label == NULL)
			menu->AddSeparatorItem();
		else
			menu->AddItem(new BMenuItem(entry.label, new BMessage(entry.command), entry.shortcut));
	}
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
	fMenuBar->AddItem(fItemMenu);
	fFileMenu->SetTargetForItems(BMessenger(be_app_messenger));
	fItemMenu->SetTargetForItems(this);

	float menuWidth, menuHeight;
	fMenuBar->GetPreferredSize(&menuWidth, &menuHeight);

	// The list reaches one pixel past the right and bottom edges, so that it has no
	// border of its own there.
	BRect bounds = Bounds();
	fList = new BColumnListView(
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

	fLanguageName = MakeHeaderControl(fMainView, BRect(5, 25, 145, 40), "languagenameTC",
									  "Language:", "French");
	fLanguageIndex =
		MakeHeaderControl(fMainView, BRect(5, 45, 145, 60), "languageindexTC", "ID (0-49):", "0");
}

EditorWindow::~EditorWindow()
{
}

void
EditorWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case MSG_ITEM_NEW:
		AddToList(NEW_ENTRY_ITEM, NEW_ENTRY_LABEL);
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
	fList->AddRow(CorvaxEditorRow::Create(item, label), fList->CountRows(NULL), NULL);
}

void
EditorWindow::RemoveFromList(long index)
{
	BRow* row = fList->RowAt((int32)index, NULL);
	if (row == NULL)
		return;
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
