#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "ProgramAddresses.h"
#include "ProgramVersion.h"
#include "Recovery.h"
#include "TableChange.h"

#include <AboutWindow.h>
#include <ErrorBox.h>

#include <FileKind.h>
#include <LanguageResource.h>
#include <ReplacedResources.h>
#include <SaveTarget.h>
#include <WindowSettings.h>
#include <WriteError.h>

#include <ColumnListView.h>
#include <Screen.h>

#include <Autolock.h>
#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Path.h>
#include <Resources.h>
#include <Window.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The file commands. Each ends any in-place edit, remembers what the pick is for and
// shows the open or the save panel with its title, listing its kind of file first; the
// panel's reply is then routed by that purpose (RefsReceived, _SaveRequested). "Save As
// Resource..." with a current file writes into that file without asking.
struct FileCommand {
	uint32 what;
	bool save;    // the save panel, else the open panel
	int8 purpose; // a save_state for the save panel, an open_type for the open panel
	const char* panelTitle;
	int32 panelKind; // the panel_kind of file the panel lists first
};

const FileCommand kFileCommands[] = {
	{MSG_SAVE_FILE, true, SAVE_FILE, SAVE_FILE_PANEL_TITLE, PANEL_MESSAGE_FILES},
	{MSG_SAVE_MESSAGE_FILE, true, SAVE_MESSAGE_FILE, SAVE_MESSAGE_FILE_PANEL_TITLE,
	 PANEL_MESSAGE_FILES},
	{MSG_OPEN_MESSAGE_FILE, false, OPEN_MESSAGE_FILE, OPEN_MESSAGE_FILE_PANEL_TITLE,
	 PANEL_MESSAGE_FILES},
	{MSG_SAVE_AS_RESOURCE, true, SAVE_RESOURCE_FILE, SAVE_AS_RESOURCE_PANEL_TITLE, PANEL_RESOURCES},
	{MSG_OPEN_RESOURCE, false, OPEN_RESOURCE, OPEN_RESOURCE_PANEL_TITLE, PANEL_RESOURCES},
	{MSG_IMPORT_HEADER, false, OPEN_HEADER, IMPORT_HEADER_PANEL_TITLE, PANEL_HEADERS},
	{MSG_SAVE_INTO_APP, true, SAVE_INTO_APP, SAVE_INTO_APP_PANEL_TITLE, PANEL_RESOURCES},
	{MSG_SYNCHRONIZE, false, OPEN_SYNCHRONIZE, SYNCHRONIZE_PANEL_TITLE, PANEL_RESOURCES},
	// Several languages side by side.
	{MSG_OPEN_LANGUAGE, false, OPEN_LANGUAGE, OPEN_LANGUAGE_PANEL_TITLE, PANEL_RESOURCES},
	{MSG_REFERENCE_FROM_FILE, false, OPEN_REFERENCE, REFERENCE_PANEL_TITLE, PANEL_RESOURCES},
};

const FileCommand*
FindFileCommand(uint32 what)
{
	for (const FileCommand& command : kFileCommands) {
		if (command.what == what)
			return &command;
	}
	return NULL;
}

} // namespace

// The recovery copies go in the user's state folder; without one the editor runs all the
// same, and says once why nothing is kept.
app::app()
	: BApplication(APP_SIGNATURE), editorWindow(new EditorWindow()),
	  openPanel(new BFilePanel(B_OPEN_PANEL, NULL, NULL, 0, false)),
	  savePanel(new BFilePanel(B_SAVE_PANEL, NULL, NULL, 0, false)), saveState(SAVE_MESSAGE_FILE),
	  openType(OPEN_MESSAGE_FILE), currentKind(OPEN_MESSAGE_FILE),
	  recoveryStore(new RecoveryStore()), recoveryWriter(NULL), fChooserPurpose(LANGUAGE_TO_OPEN),
	  fReferenceAutomatic(false), fRecoverySource(NULL), fRecoveryOffered(false), fCopied(false),
	  fCopiedState(0)
{
	if (recoveryStore->InitCheck() != B_OK) {
		if (recoveryStore->Folder()[0] == '\0')
			fprintf(stderr, "No copy of unsaved work can be kept: there is no state folder "
							"(XDG_STATE_HOME or HOME)\n");
		else
			fprintf(stderr, "No copy of unsaved work can be kept in \"%s\": %s\n",
					recoveryStore->Folder(), WriteErrorText(recoveryStore->InitCheck()));
		delete recoveryStore;
		recoveryStore = NULL;
		return;
	}
	fRecoverySource = new WindowRecoverySource(editorWindow);
	recoveryWriter = new RecoveryWriter(recoveryStore, fRecoverySource);
	RecoveryWriter* writer = recoveryWriter;
	editorWindow->SetChangeListener([writer] { writer->TableChanged(); });
}

// The window destroys itself when it quits. The panels are the application's own
// objects: their windows have quit with the others by now, and deleting them frees the
// rest. A copy of unsaved work stays for the next start.
app::~app()
{
	delete recoveryWriter;
	delete fRecoverySource;
	delete recoveryStore;
	delete openPanel;
	delete savePanel;
}

void
app::ReadyToRun()
{
	_OfferRecovery();
	_RestoreWindowSettings();
	editorWindow->Show();
}

// Ends at once, as it always did; what the table holds by now is in its copy first, an
// edit still open included.
bool
app::QuitRequested()
{
	_SaveWindowSettings();
	if (recoveryWriter != NULL) {
		_EndEditMode();
		recoveryWriter->Flush();
		recoveryWriter->Stop();
	}
	while (CountWindows() > 0) {
		BWindow* window = WindowAt(0);
		if (window != NULL && window->Lock())
			window->Quit();
		else
			snooze(1000); // a window on its way out leaves the list in a moment
	}
	return true;
}

// The item column and the label column of the editor's list, wherever the user moved
// them.
static void
FindColumns(BWindow* window, BColumn** item, BColumn** label)
{
	*item = *label = NULL;
	BColumnListView* list = dynamic_cast<BColumnListView*>(window->FindView("stringsCLV"));
	for (int32 i = 0; list != NULL && i < list->CountColumns(); i++) {
		BColumn* column = list->ColumnAt(i);
		if (column->LogicalFieldNum() == 0)
			*item = column;
		else if (column->LogicalFieldNum() == 1)
			*label = column;
	}
}

// The window as the user left it the last time, before it shows: its frame, where the
// screen still shows its top left, and its columns' widths. The first start keeps the
// window's own frame.
void
app::_RestoreWindowSettings()
{
	WindowSettings settings;
	if (ReadWindowSettings(WindowSettingsPath().String(), &settings) != B_OK)
		return;
	BAutolock lock(editorWindow);
	if (!lock.IsLocked())
		return;
	BRect screen = BScreen(editorWindow).Frame();
	BRect corner(settings.frame.left, settings.frame.top, settings.frame.left + 49,
				 settings.frame.top + 19);
	if (screen.Contains(corner)) {
		editorWindow->MoveTo(settings.frame.LeftTop());
		editorWindow->ResizeTo(settings.frame.Width(), settings.frame.Height());
	}
	BColumn* item;
	BColumn* label;
	FindColumns(editorWindow, &item, &label);
	if (item != NULL)
		item->SetWidth(settings.itemWidth);
	if (label != NULL)
		label->SetWidth(settings.labelWidth);
}

// Remembers the window for the next start. The file is the program's own: a failure is
// said on standard error and changes nothing else.
void
app::_SaveWindowSettings()
{
	WindowSettings settings;
	bool known = false;
	if (editorWindow->Lock()) {
		BColumn* item;
		BColumn* label;
		FindColumns(editorWindow, &item, &label);
		if (item != NULL && label != NULL) {
			settings.frame = editorWindow->Frame();
			settings.itemWidth = item->Width();
			settings.labelWidth = label->Width();
			known = true;
		}
		editorWindow->Unlock();
	}
	BString path = WindowSettingsPath();
	if (!known || path.Length() == 0)
		return;
	status_t status = WriteWindowSettings(path.String(), settings);
	if (status != B_OK)
		fprintf(stderr,
				"CorvaxLanguageManager: the window's settings were not kept in %s (error %d)\n",
				path.String(), (int)status);
}

// A new box each time; it is modal to the application and destroys itself when its close
// box ends it, so no pointer to it is kept. A person has one box at a time; a program that
// keeps asking gets the newest box raised once a few are open, rather than ever more
// windows and threads.
void
app::AboutRequested()
{
	if (AboutWindow::CountOpen() >= AboutWindow::kMostOpen) {
		AboutWindow::ActivateNewest();
		return;
	}
	AboutWindow* about = new AboutWindow("About");
	about->SetApplicationName(PROGRAM_NAME);
	about->SetVersionNumber(PROGRAM_VERSION_TEXT);
	about->SetCopyrightString("\xC2\xA9 2026 The Corvax Language Manager authors");
	about->SetText("A language editor designed for Corvax but usable for any other applications "
				   "supporting it."
				   " Distribute it for free."
				   " The source code might be available at " PROGRAM_DOWNLOAD_ADDRESS "."
				   " Contact: <" PROGRAM_CONTACT_ADDRESS ">."
				   "\n"
				   "The Corvax Language Manager uses the improved BColumnListView by the Corvax "
				   "Language Manager project.");
	about->Show();
}

void
app::MessageReceived(BMessage* message)
{
	const FileCommand* command = FindFileCommand(message->what);
	if (command != NULL) {
		_EndEditMode();
		if (command->what == MSG_SAVE_AS_RESOURCE) {
			_FollowTableFile();
			if (currentFile.InitCheck() == B_OK) {
				_SaveAsResource();
				return;
			}
		}
		if (command->save) {
			saveState = command->purpose;
			// "Save Into App..." adds the language to the file picked and keeps the rest:
			// there is nothing to ask before it names a file.
			savePanel->SetConfirmsReplace(command->purpose != SAVE_INTO_APP);
			_ShowPanel(savePanel, command->panelTitle, command->panelKind);
		} else {
			openType = command->purpose;
			_ShowPanel(openPanel, command->panelTitle, command->panelKind);
		}
		return;
	}

	switch (message->what) {
	case MSG_REFERENCE_LANGUAGE:
		_EndEditMode();
		_ChooseReference();
		break;
	case MSG_LANGUAGE_CHOSEN:
		_LanguageChosen(message);
		break;
	case B_SAVE_REQUESTED:
		_SaveRequested(message);
		break;
	case B_CANCEL:
		break;
	case B_REFS_RECEIVED:
		RefsReceived(message);
		break;
	default:
		BApplication::MessageReceived(message);
		break;
	}
}

void
app::_EndEditMode()
{
	BAutolock lock(editorWindow);
	if (lock.IsLocked())
		editorWindow->EndEditMode();
}

// The panel lists the kind of file the command reads or writes first, all files second,
// and starts in the folder of the current file when there is one.
void
app::_ShowPanel(BFilePanel* panel, const char* title, int32 kind)
{
	BWindow* window = panel->Window();
	if (window != NULL) {
		BAutolock lock(window);
		if (lock.IsLocked())
			window->SetTitle(title);
	}
	panel->ClearNameFilters();
	switch (kind) {
	case PANEL_MESSAGE_FILES:
		panel->AddNameFilter(PANEL_MESSAGE_FILES_LABEL, PANEL_MESSAGE_FILES_PATTERNS);
		break;
	case PANEL_RESOURCES:
		panel->AddNameFilter(PANEL_RESOURCES_LABEL, PANEL_RESOURCES_PATTERNS,
							 B_NAME_FILTER_EXECUTABLES);
		break;
	case PANEL_HEADERS:
		panel->AddNameFilter(PANEL_HEADERS_LABEL, PANEL_HEADERS_PATTERNS);
		break;
	}
	panel->AddNameFilter(PANEL_ALL_FILES_LABEL, PANEL_ALL_FILES_PATTERNS);
	if (fCurrentFolder.Length() > 0)
		panel->SetPanelDirectory(fCurrentFolder.String());
	panel->Show();
}

// "Save As Resource..." with a current file writes the language into that file without
// asking: only the language's own resource changes. The file is found by its path, so a
// file that another program replaced since it was opened is the one written. A current
// file that was opened as a message file is written back as one, as "Save Message
// File..." would write it, with its "dir=" line.
void
app::_SaveAsResource()
{
	if (currentKind == OPEN_MESSAGE_FILE) {
		printf("dir=%s\n", currentFile.Path());
		fflush(stdout);
		SaveTo(currentFile.Path());
		return;
	}
	BResources* resources = new BResources(currentFile.Path(), false);
	_SaveResources(resources);
	delete resources;
}

void
app::_SaveRequested(BMessage* message)
{
	// A reply of any sender: what it lacks shows in the directory's path and the name,
	// which MakeSaveTarget checks.
	entry_ref directory;
	const char* name = NULL;
	message->FindRef("directory", &directory);
	message->FindString("name", &name);

	BEntry entry(&directory, false);
	BPath path;
	entry.GetPath(&path);

	std::string target;
	switch (MakeSaveTarget(path.Path(), name, &target)) {
	case SAVE_TARGET_OK:
		break;
	case SAVE_TARGET_UNUSABLE:
		return;
	case SAVE_TARGET_REFUSED:
		fprintf(stderr, "not saved: \"%s\" is not a file name in the chosen folder\n", name);
		return;
	}

	printf("dir=%s\n", target.c_str());
	fflush(stdout);

	// Nothing is opened for writing here: each writer replaces the target whole, so a
	// save that fails leaves it as it was.
	switch (saveState) {
	case SAVE_MESSAGE_FILE:
	case SAVE_FILE:
		SaveTo(target.c_str());
		break;
	case SAVE_RESOURCE_FILE:
	case SAVE_INTO_APP: {
		if (saveState == SAVE_RESOURCE_FILE && !_ConfirmReplace(target.c_str()))
			break;
		// A new resource file starts empty; an application keeps its other resources. A
		// target that does not exist yet becomes a resource file either way.
		BResources* resources = new BResources();
		if (saveState == SAVE_INTO_APP && BEntry(target.c_str()).Exists())
			resources->SetTo(target.c_str(), false);
		else
			resources->SetToEmpty(target.c_str());
		_SaveResources(resources);
		delete resources;
		break;
	}
	}
}

// The window's title names the current file; a note about the file before goes. The
// window keeps the file with the table, so that an undo of the open puts the file before
// back as well.
void
app::_RememberCurrentFile(const BFile* file, const BPath& path, int8 kind)
{
	currentKind = kind;
	bool remembered = file->InitCheck() == B_OK && path.InitCheck() == B_OK &&
					  currentFile.SetTo(path.Path()) == B_OK;
	if (!remembered)
		currentFile.Unset();
	if (editorWindow->Lock()) {
		editorWindow->SetCurrentFile(remembered ? currentFile.Path() : NULL, kind);
		editorWindow->SetStatusNote(NULL);
		editorWindow->Unlock();
	}
	if (!remembered)
		return;
	BPath folder;
	if (path.GetParent(&folder) == B_OK)
		fCurrentFolder = folder.Path();
}

// A file dropped on the window, or named on the command line (this start's, or a later
// one's that hands its files over), opens as the File menu would open a file of its kind
// when the kind is plain: a C header is imported, a resource file or application has its
// language opened (or is synchronized against, when that was the last open command). Any
// other file, and every other open reply, goes as the last open command said.
int8
app::_OpenTypeFor(BMessage* message, BEntry* entry)
{
	bool commandLine = false;
	message->FindBool(B_COMMAND_LINE_REFS_FIELD, &commandLine);
	if (!message->WasDropped() && !commandLine)
		return openType;
	BPath path;
	if (entry->GetPath(&path) != B_OK)
		return openType;
	switch (FileKindOf(path.Path())) {
	case FILE_KIND_HEADER:
		return OPEN_HEADER;
	case FILE_KIND_RESOURCES:
		return openType == OPEN_SYNCHRONIZE ? OPEN_SYNCHRONIZE : OPEN_RESOURCE;
	default:
		return openType;
	}
}

void
app::RefsReceived(BMessage* message)
{
	// Files passed at launch come before the window shows: an unsaved table is offered
	// before them.
	_OfferRecovery();
	type_code type;
	if (message->GetInfo("refs", &type) != B_OK || type != B_REF_TYPE)
		return;
	entry_ref ref;
	if (message->FindRef("refs", 0, &ref) != B_OK)
		return;
	BEntry* entry = new BEntry();
	if (entry->SetTo(&ref, true) != B_OK) {
		delete entry;
		return;
	}

	// Read only: the file is never held open for writing, and a running application or a
	// read-only file reads like any other. The file is remembered by its path, for a later
	// panel-less "Save As Resource...", only when it could be opened.
	BFile* file = new BFile(&ref, B_READ_ONLY);
	BPath path(&ref);

	// An open replaces the table, and its file with it, as one step: undo brings both
	// back. A table read from a file is what the file holds, even when nothing could be read
	// of it (a box said why): nothing of the user's is in it. An imported one is not saved
	// yet.
	switch (_OpenTypeFor(message, entry)) {
	case OPEN_MESSAGE_FILE: {
		TableChange change(editorWindow);
		_RememberCurrentFile(file, path, OPEN_MESSAGE_FILE);
		LoadFrom(file);
		change.End(true);
		_ReferenceFromOpenedFile(NULL, -1);
		break;
	}
	case OPEN_RESOURCE: {
		TableChange change(editorWindow);
		_RememberCurrentFile(file, path, OPEN_RESOURCE);
		BResources* resources = new BResources(file, false);
		LoadFromResource(resources);
		change.End(true);
		_ReferenceFromOpenedFile(resources, LowestLanguageSlot(resources));
		delete resources;
		break;
	}
	case OPEN_HEADER: {
		TableChange change(editorWindow);
		_RememberCurrentFile(file, path, OPEN_HEADER);
		ImportHeaderFile(file);
		change.End(false);
		_ReferenceFromOpenedFile(NULL, -1);
		break;
	}
	case OPEN_LANGUAGE:
		_OpenLanguage(file, path);
		break;
	case OPEN_REFERENCE:
		_OpenReference(file, path);
		break;
	case OPEN_SYNCHRONIZE: {
		BResources* resources = new BResources(file, false);
		SynchronizeFrom(resources);
		delete resources;
		break;
	}
	}
	delete file;
	delete entry;
}

// #pragma mark - nothing lost

// An undo or redo of an open puts the file of the table it brings back into the window;
// the panel-less save writes that file, as the window's table came from it.
void
app::_FollowTableFile()
{
	if (!editorWindow->Lock())
		return;
	TableFile file = editorWindow->CurrentFile();
	editorWindow->Unlock();
	if (!file.path.empty() && file.kind >= 0)
		currentKind = file.kind;
	if (file.path == currentFile.Path())
		return;
	if (file.path.empty() || currentFile.SetTo(file.path.c_str()) != B_OK)
		currentFile.Unset();
}

// The state the last writer copied is what its file holds now.
void
app::_MarkSaved()
{
	if (fCopied && editorWindow->Lock()) {
		editorWindow->MarkSaved(fCopiedState);
		editorWindow->Unlock();
	}
	fCopied = false;
}

// "Save As Resource..." makes the picked file a new resource file holding the language:
// what else the file holds goes. The user is asked first, with what would go named; a
// file that holds nothing more, or no resources at all, is replaced as the panel asked.
bool
app::_ConfirmReplace(const char* target)
{
	if (!BEntry(target).Exists())
		return true;
	int32 slot = 0;
	if (editorWindow->Lock()) {
		slot = (int32)editorWindow->GetLanguageIndex();
		editorWindow->Unlock();
	}
	BResources resources(target, false);
	if (resources.InitCheck() != B_OK)
		return true;
	const char* name = strrchr(target, '/');
	std::string text = ReplaceQuestionText(name != NULL ? name + 1 : target,
										   CountReplacedResources(&resources, slot));
	if (text.empty())
		return true;
	ErrorBox* box = new ErrorBox(SIGNAL_ORANGE, REPLACE_FILE_TITLE, text.c_str(),
								 REPLACE_FILE_CANCEL_LABEL, REPLACE_FILE_LABEL, "");
	box->SetShortcut(0, B_ESCAPE);
	box->SetShortcut(1, 'r');
	return box->Go() == 1;
}

// Before anything else, once: each copy left by an editor that is gone is offered in turn,
// the newest first, until one is restored; the others stay for the next start. A copy
// that cannot be read is set aside and reported.
void
app::_OfferRecovery()
{
	if (fRecoveryOffered || recoveryStore == NULL)
		return;
	fRecoveryOffered = true;
	std::vector<AbandonedCopy> copies = recoveryStore->FindAbandoned();
	bool restored = false;
	for (AbandonedCopy& abandoned : copies) {
		if (restored) {
			recoveryStore->LetGo(&abandoned);
			continue;
		}
		RecoveryCopy copy;
		status_t status = recoveryStore->Read(abandoned, &copy);
		if (status != B_OK) {
			std::string path = abandoned.path;
			std::string aside;
			if (status == B_BAD_DATA)
				recoveryStore->SetAside(&abandoned, &aside);
			else
				recoveryStore->LetGo(&abandoned);
			std::string text = RecoveryDamagedText(path, aside);
			ErrorBox* box = new ErrorBox(SIGNAL_RED, RECOVERY_DAMAGED_TITLE, text.c_str(),
										 ERROR_BOX_OK_LABEL, "", "");
			box->Go();
			continue;
		}
		std::string text = RecoveryOfferText(copy, time(NULL));
		ErrorBox* box = new ErrorBox(SIGNAL_BLUE, RECOVERY_OFFER_TITLE, text.c_str(),
									 RECOVERY_RESTORE_LABEL, RECOVERY_DISCARD_LABEL, "");
		box->SetShortcut(0, 'r');
		box->SetShortcut(1, 'd');
		switch (box->Go()) {
		case 0:
			_Restore(copy);
			recoveryStore->Adopt(&abandoned);
			restored = true;
			break;
		case 1:
			recoveryStore->Discard(&abandoned);
			break;
		default:
			// Closed without an answer: the copy stays for the next start.
			recoveryStore->LetGo(&abandoned);
			break;
		}
	}
}

// The table comes back as one step, with its file as the current file, and stays
// unsaved: it holds what no save has written.
void
app::_Restore(const RecoveryCopy& copy)
{
	if (copy.file.empty() || currentFile.SetTo(copy.file.c_str()) != B_OK)
		currentFile.Unset();
	if (copy.kind >= 0)
		currentKind = copy.kind;
	BAutolock lock(editorWindow);
	if (!lock.IsLocked())
		return;
	editorWindow->BeginChange();
	editorWindow->SetCurrentFile(copy.file.c_str(), copy.kind);
	editorWindow->MakeEmpty();
	{
		AddingEntries adding(editorWindow, (size_t)copy.CountEntries());
		for (int32 i = 0; i < copy.CountEntries(); i++)
			editorWindow->AddToList(copy.ItemAt(i), copy.LabelAt(i));
	}
	editorWindow->SetLanguageName(copy.name.c_str());
	editorWindow->SetLanguageSlotText(copy.slot.c_str());
	editorWindow->EndChange();
}
