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
#include <RecoveryCopy.h>

#include <Application.h>
#include <ColumnListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringColumn.h>
#include <TextControl.h>
#include <TextView.h>

#include <OS.h>

#include <algorithm>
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
	// Nothing lost.
	{NULL, 0, 0},
	{ITEM_UNDO_LABEL, MSG_ITEM_UNDO, ITEM_UNDO_SHORTCUT},
	{ITEM_REDO_LABEL, MSG_ITEM_REDO, ITEM_UNDO_SHORTCUT, B_SHIFT_KEY},
};

// The logical fields of an entry's row.
const int32 kItemField = 0;
const int32 kLabelField = 1;

// A slice of a copy taken for another thread looks at the clock after this many rows.
const int32 kRowsBetweenClockLooks = 256;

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
	  fReferenceColumn(NULL), fReference(NULL), fStatusNote(NULL), fHistory(new UndoHistory(this)),
	  fShownTitle(EDITOR_WINDOW_TITLE), fOutsideChange(false), fTypingInto(NULL), fAdding(false),
	  fTaken(0)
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
		if (field == kItemField)
			_ShowReference(row);
	});
	list->SetHistory(fHistory);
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
	fKnownName = fLanguageName->Text();
	fKnownSlot = fLanguageIndex->Text();
	// What is typed into the name goes into the history as it is typed (the slot too, below).
	fLanguageName->SetModificationMessage(new BMessage(MSG_HEADER_TYPED));

	fFindBar = new FindBar(kFindFrame, new BMessage(kFindChanged), new BMessage(kFindEntered));
	fMainView->AddChild(fFindBar);
	fStatusView = new QueueStatusView(kStatusFrame);
	fMainView->AddChild(fStatusView);
	// Told as it changes, so that the status block warns before any save, and the typing
	// goes into the history.
	fLanguageIndex->SetModificationMessage(new BMessage(kSlotChanged));

	fStatus = new QueueStatus(fList, this);
	fFilter = new QueueFilter(fList);
	fNavigator = new QueueNavigator(fList, fLabelColumn, fStatus);
	list->SetQueue(fStatus, fNavigator);
}

// The rows go with the list, after the reference whose texts they show: none of them
// reads its reference text while it is destroyed. The edit that closing the list commits
// reaches no queue, no history, nor the reference, which is gone by then. The history goes
// first, with the rows it keeps out of the list.
EditorWindow::~EditorWindow()
{
	fList->SetQueue(NULL, NULL);
	fList->SetEditedHook(NULL);
	fList->SetHistory(NULL);
	delete fHistory;
	fHistory = NULL;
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
		_TakeHeader(true);
		fTypingInto = CurrentFocus();
		_ShowStatus();
		break;
	case kQueueChanged:
		fStatus->Acknowledge();
		_ShowStatus();
		break;
	case MSG_NO_REFERENCE:
		SetReference(NULL);
		break;
	// Nothing lost.
	case MSG_ITEM_UNDO:
	case MSG_ITEM_REDO:
		_UndoOrRedo(message->what == MSG_ITEM_UNDO);
		break;
	case MSG_HEADER_TYPED:
		_TakeHeader(true);
		fTypingInto = CurrentFocus();
		break;
	case MSG_OUTSIDE_CHANGE:
		break; // DispatchMessage has ended the step
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// The window's thread runs only while no other thread holds the lock: a step of another
// thread's changes is whole by now. Typing into a header field is one step until the
// keyboard focus leaves the field.
void
EditorWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	_EndOutsideChange();
	BWindow::DispatchMessage(message, handler);
	if (fTypingInto != NULL && CurrentFocus() != fTypingInto) {
		fTypingInto = NULL;
		_TakeHeader(false);
	}
}

void
EditorWindow::_WillChange()
{
	// A group of a reader gathers the changes already.
	if (fOutsideChange || fHistory->InGroup())
		return;
	thread_id thread = Thread();
	if (thread < 0 || find_thread(NULL) == thread)
		return;
	fHistory->BeginGroup();
	fOutsideChange = true;
	PostMessage(MSG_OUTSIDE_CHANGE);
}

void
EditorWindow::_EndOutsideChange()
{
	if (!fOutsideChange)
		return;
	fOutsideChange = false;
	fHistory->EndGroup();
}

bool
EditorWindow::QuitRequested()
{
	// The application quits every window in turn, this one included.
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	return false;
}

// What the user typed into the name or the slot field is part of the table from here on,
// as the text of a cell edit is.
void
EditorWindow::EndEditMode()
{
	if (fList->GetEditMode())
		fList->EndEditing();
	_TakeHeader(false);
}

void
EditorWindow::AddToList(const char* item, const char* label)
{
	if (item == NULL)
		item = "";
	if (label == NULL)
		label = "";
	AddToList(item, strlen(item), label, strlen(label));
}

void
EditorWindow::AddToList(const char* item, size_t itemLength, const char* label, size_t labelLength)
{
	if (!fAdding) {
		_AddRow(item, itemLength, label, labelLength);
		return;
	}
	// Room first, so that the row made is never lost to a failing push_back.
	if (fAdded.size() == fAdded.capacity())
		fAdded.reserve(fAdded.size() * 2 + 256);
	fAdded.push_back(_MakeRow(item, itemLength, label, labelLength));
	// While the rows just made are still in the cache.
	const size_t kTakenTogether = 256;
	if (fAdded.size() - fTaken >= kTakenTogether)
		_TakeAdded();
}

void
EditorWindow::BeginAdding(size_t expected)
{
	if (fAdding)
		return;
	_WillChange();
	fAdding = true;
	fAdded.clear();
	fTaken = 0;
	fAdded.reserve(expected);
	fStatus->Reserve(expected);
}

// The history takes the rows as one change, once the list, the filter and the queue have
// them all.
void
EditorWindow::EndAdding()
{
	if (!fAdding)
		return;
	fAdding = false;
	_TakeAdded();
	if (!fAdded.empty())
		fHistory->RowsAdded(fAdded.data(), (int32)fAdded.size());
	// A large read's list of rows is not kept for the next one.
	std::vector<BRow*>().swap(fAdded);
	fTaken = 0;
}

// The rows made since the last time: the list takes them in one step, the filter hides
// those it does not show, and the queue counts and marks them in one pass.
void
EditorWindow::_TakeAdded()
{
	if (fTaken >= fAdded.size())
		return;
	BRow* const* rows = fAdded.data() + fTaken;
	int32 count = (int32)(fAdded.size() - fTaken);
	fTaken = fAdded.size();
	fList->AddRows(rows, count);
	for (int32 i = 0; i < count; i++)
		fFilter->RowAdded((CorvaxEditorRow*)rows[i]);
	fStatus->RowsAdded(rows, count);
}

// The edit that taking a row out would commit is committed first, so that the queue
// counts what the row held last. The row goes into the history, which keeps it for an
// undo.
void
EditorWindow::RemoveFromList(long index)
{
	BRow* row = fList->RowAt((int32)index, NULL);
	if (row == NULL)
		return;
	EndEditMode();
	_WillChange();
	fStatus->RowRemoving((CorvaxEditorRow*)row);
	fList->RemoveRow(row);
	fHistory->RowsRemoved(&row, 1, (int32)index);
}

long
EditorWindow::CountItems()
{
	return fList->CountRows(NULL);
}

char*
EditorWindow::GetItemAt(long index)
{
	CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt((int32)index, NULL);
	return strdup(row != NULL ? row->GetItem() : "");
}

char*
EditorWindow::GetLabelAt(long index)
{
	CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt((int32)index, NULL);
	return strdup(row != NULL ? row->GetLabel() : "");
}

void
EditorWindow::GetEntryAt(long index, const char** item, const char** label)
{
	CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt((int32)index, NULL);
	*item = row != NULL ? row->GetItem() : "";
	*label = row != NULL ? row->GetLabel() : "";
}

// The rows go into the history as they are, in their order, all at once.
void
EditorWindow::MakeEmpty()
{
	EndEditMode();
	int32 count = fList->CountRows(NULL);
	if (count == 0)
		return;
	_WillChange();
	fStatus->MakeEmpty();
	std::vector<BRow*> rows;
	rows.reserve((size_t)count);
	for (int32 i = 0; i < count; i++)
		rows.push_back(fList->RowAt(i, NULL));
	fList->RemoveRows(rows.data(), count);
	fHistory->RowsRemoved(rows.data(), count, 0);
}

void
EditorWindow::SetLanguageName(const char* name)
{
	_WillChange();
	_TakeHeader(false);
	std::string previous = fKnownName;
	fLanguageName->SetText(name);
	fKnownName = fLanguageName->Text();
	if (fKnownName != previous)
		fHistory->HeaderChanged(TABLE_LANGUAGE_NAME, previous.c_str());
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
	SetLanguageSlotText(text);
}

void
EditorWindow::SetLanguageSlotText(const char* text)
{
	_WillChange();
	_TakeHeader(false);
	std::string previous = fKnownSlot;
	fLanguageIndex->SetText(text);
	fKnownSlot = fLanguageIndex->Text();
	if (fKnownSlot != previous)
		fHistory->HeaderChanged(TABLE_LANGUAGE_SLOT, previous.c_str());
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
		CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt(i, NULL);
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
	CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt((int32)index, NULL);
	return row != NULL ? row->GetReference() : NULL;
}

void
EditorWindow::_UpdateTitle()
{
	std::string title = EditorWindowTitle(fFile.path.c_str(), fHistory->IsModified());
	if (title == fShownTitle)
		return;
	fShownTitle = title;
	SetTitle(title.c_str());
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
EditorWindow::_MakeRow(const char* item, size_t itemLength, const char* label, size_t labelLength)
{
	CorvaxEditorRow* row = CorvaxEditorRow::Create(item, itemLength, label, labelLength);
	// Before the row is in the list, so that showing its reference costs no redraw.
	if (fReference != NULL)
		row->SetReference(fReference->LabelFor(row->GetItem()));
	return row;
}

CorvaxEditorRow*
EditorWindow::_AddRow(const char* item, size_t itemLength, const char* label, size_t labelLength)
{
	_WillChange();
	CorvaxEditorRow* row = _MakeRow(item, itemLength, label, labelLength);
	fList->AddRow(row, fList->CountRows(NULL), NULL);
	fStatus->RowAdded(row);
	fFilter->RowAdded(row);
	BRow* added = row;
	fHistory->RowsAdded(&added, 1);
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
	CorvaxEditorRow* row =
		_AddRow(NEW_ENTRY_ITEM, strlen(NEW_ENTRY_ITEM), NEW_ENTRY_LABEL, strlen(NEW_ENTRY_LABEL));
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

// #pragma mark - nothing lost

void
EditorWindow::BeginChange()
{
	_EndOutsideChange();
	EndEditMode();
	fHistory->BeginGroup();
}

void
EditorWindow::EndChange()
{
	fHistory->EndGroup();
}

void
EditorWindow::SetCurrentFile(const char* path, int8 kind)
{
	TableFile file;
	file.path = path != NULL ? path : "";
	file.kind = file.path.empty() ? -1 : kind;
	if (file == fFile)
		return;
	_WillChange();
	TableFile previous = fFile;
	SetFile(file);
	fHistory->FileChanged(previous);
}

TableFile
EditorWindow::CurrentFile() const
{
	return fFile;
}

uint64
EditorWindow::SavePoint()
{
	_EndOutsideChange();
	return fHistory->SavePoint();
}

void
EditorWindow::MarkSaved(uint64 point)
{
	_EndOutsideChange();
	fHistory->MarkSaved(point);
}

bool
EditorWindow::IsModified() const
{
	return fHistory->IsModified();
}

UndoHistory*
EditorWindow::History()
{
	return fHistory;
}

void
EditorWindow::ForgetHistory()
{
	_EndOutsideChange();
	fHistory->Clear();
}

void
EditorWindow::SetChangeListener(const std::function<void()>& listener)
{
	fChangeListener = listener;
}

// While a cell or a text control is being edited, undo and redo are the text's own, as
// the keys were before the menu had them.
void
EditorWindow::_UndoOrRedo(bool undo)
{
	if (BTextView* text = dynamic_cast<BTextView*>(CurrentFocus())) {
		BMessage command(undo ? B_UNDO : B_REDO);
		text->MessageReceived(&command);
		return;
	}
	// With nothing to undo or redo nothing happens, as Delete does without a current row.
	EndEditMode();
	if (undo)
		fHistory->Undo();
	else
		fHistory->Redo();
}

void
EditorWindow::_TakeHeader(bool typing)
{
	const struct {
		BTextControl* control;
		std::string* known;
		int32 which;
	} kFields[] = {{fLanguageName, &fKnownName, TABLE_LANGUAGE_NAME},
				   {fLanguageIndex, &fKnownSlot, TABLE_LANGUAGE_SLOT}};
	for (const auto& field : kFields) {
		const char* text = field.control->Text();
		std::string now = text != NULL ? text : "";
		if (now == *field.known)
			continue;
		std::string previous = *field.known;
		*field.known = now;
		fHistory->HeaderChanged(field.which, previous.c_str(), typing);
	}
	if (!typing)
		fHistory->EndTyping();
}

table_copy_step
EditorWindow::BeginTableCopy(TableCopyCursor* cursor, RecoveryCopy* copy)
{
	_EndOutsideChange();
	_TakeHeader(true);
	if (!fHistory->IsModified())
		return TABLE_COPY_UNMODIFIED;
	if (fHistory->InGroup())
		return TABLE_COPY_CHANGED; // a reader is half-way through
	cursor->next = 0;
	cursor->count = fList->CountRows(NULL);
	cursor->generation = fHistory->Generation();
	cursor->sorts = fList->CountSorts();
	copy->Clear();
	copy->Reserve((size_t)cursor->count);
	copy->name = fKnownName;
	copy->slot = fKnownSlot;
	copy->file = fFile.path;
	copy->kind = fFile.kind;
	return cursor->count == 0 ? TABLE_COPY_DONE : TABLE_COPY_GOES_ON;
}

// The rows stay where they were while the history's generation stays (every change of the
// table is recorded) and the list has not sorted them since.
table_copy_step
EditorWindow::CopyTableSlice(TableCopyCursor* cursor, RecoveryCopy* copy, bigtime_t until)
{
	_TakeHeader(true);
	if (fHistory->Generation() != cursor->generation || fHistory->InGroup() ||
		fList->CountSorts() != cursor->sorts || fList->CountRows(NULL) != cursor->count)
		return TABLE_COPY_CHANGED;
	while (cursor->next < cursor->count) {
		int32 end = std::min(cursor->count, cursor->next + kRowsBetweenClockLooks);
		for (; cursor->next < end; cursor->next++) {
			CorvaxEditorRow* row = (CorvaxEditorRow*)fList->RowAt(cursor->next, NULL);
			copy->AddEntry(row->GetItem(), row->GetLabel());
		}
		if (system_time() >= until)
			break;
	}
	return cursor->next < cursor->count ? TABLE_COPY_GOES_ON : TABLE_COPY_DONE;
}

// #pragma mark - what the history changes

// A row back from the history shows the reference there is now, not the one it had, and
// the queue counts it again.
void
EditorWindow::InsertRow(BRow* row, int32 index)
{
	_ShowReference(row);
	fList->AddRow(row, index < 0 ? fList->CountRows(NULL) : index, NULL);
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	fStatus->RowAdded(entry);
	fFilter->RowAdded(entry);
}

void
EditorWindow::RemoveRows(BRow* const* rows, int32 count)
{
	for (int32 i = 0; i < count; i++)
		fStatus->RowRemoving((CorvaxEditorRow*)rows[i]);
	fList->RemoveRows(rows, count);
}

const char*
EditorWindow::Text(BRow* row, int32 field)
{
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	return field == kItemField ? entry->GetItem() : entry->GetLabel();
}

void
EditorWindow::SetText(BRow* row, int32 field, const char* text)
{
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	if (field == kItemField) {
		std::string previous = entry->GetItem();
		entry->SetItem(text);
		_ShowReference(row);
		fStatus->ItemChanged(entry, previous.c_str());
	} else if (field == kLabelField) {
		std::string previous = entry->GetLabel();
		entry->SetLabel(text);
		fStatus->LabelChanged(entry, previous.c_str());
	}
}

void
EditorWindow::_ShowReference(BRow* row)
{
	CorvaxEditorRow* entry = (CorvaxEditorRow*)row;
	entry->SetReference(fReference != NULL ? fReference->LabelFor(entry->GetItem()) : NULL);
}

std::string
EditorWindow::Header(int32 which)
{
	return which == TABLE_LANGUAGE_NAME ? fKnownName : fKnownSlot;
}

void
EditorWindow::SetHeader(int32 which, const char* text)
{
	BTextControl* control = which == TABLE_LANGUAGE_NAME ? fLanguageName : fLanguageIndex;
	std::string* known = which == TABLE_LANGUAGE_NAME ? &fKnownName : &fKnownSlot;
	*known = text != NULL ? text : "";
	control->SetText(known->c_str());
}

TableFile
EditorWindow::File()
{
	return fFile;
}

void
EditorWindow::SetFile(const TableFile& file)
{
	fFile = file;
	_UpdateTitle();
}

size_t
EditorWindow::RowCost(const BRow* row)
{
	const CorvaxEditorRow* entry = (const CorvaxEditorRow*)row;
	return sizeof(CorvaxEditorRow) + strlen(entry->GetItem()) + strlen(entry->GetLabel()) + 2 + 16;
}

void
EditorWindow::HistoryChanged()
{
	_UpdateTitle();
	if (fChangeListener)
		fChangeListener();
}
