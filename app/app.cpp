#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "ProgramAddresses.h"
#include "ProgramVersion.h"

#include <AboutWindow.h>

#include <FileKind.h>
#include <LanguageResource.h>
#include <SaveTarget.h>
#include <WindowSettings.h>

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

app::app()
	: BApplication(APP_SIGNATURE), editorWindow(new EditorWindow()),
	  openPanel(new BFilePanel(B_OPEN_PANEL, NULL, NULL, 0, false)),
	  savePanel(new BFilePanel(B_SAVE_PANEL, NULL, NULL, 0, false)), saveState(SAVE_MESSAGE_FILE),
	  openType(OPEN_MESSAGE_FILE), currentKind(OPEN_MESSAGE_FILE),
	  fChooserPurpose(LANGUAGE_TO_OPEN), fReferenceAutomatic(false)
{
}

// The window destroys itself when it quits. The panels are the application's own
// objects: their windows have quit with the others by now, and deleting them frees the
// rest.
app::~app()
{
	delete openPanel;
	delete savePanel;
}

void
app::ReadyToRun()
{
	_RestoreWindowSettings();
	editorWindow->Show();
}

bool
app::QuitRequested()
{
	_SaveWindowSettings();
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
	if (!editorWindow->Lock())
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
	editorWindow->Unlock();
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
// box ends it, so no pointer to it is kept.
void
app::AboutRequested()
{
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
		if (command->what == MSG_SAVE_AS_RESOURCE && currentFile.InitCheck() == B_OK) {
			_SaveAsResource();
			return;
		}
		if (command->save) {
			saveState = command->purpose;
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

// The window's title names the current file; a note about the file before goes.
void
app::_RememberCurrentFile(const BFile* file, const BPath& path, int8 kind)
{
	currentKind = kind;
	bool remembered = file->InitCheck() == B_OK && path.InitCheck() == B_OK &&
					  currentFile.SetTo(path.Path()) == B_OK;
	if (!remembered)
		currentFile.Unset();
	if (editorWindow->Lock()) {
		editorWindow->SetCurrentFile(remembered ? currentFile.Path() : NULL);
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

	switch (_OpenTypeFor(message, entry)) {
	case OPEN_MESSAGE_FILE:
		_RememberCurrentFile(file, path, OPEN_MESSAGE_FILE);
		LoadFrom(file);
		_ReferenceFromOpenedFile(NULL, -1);
		break;
	case OPEN_RESOURCE: {
		_RememberCurrentFile(file, path, OPEN_RESOURCE);
		BResources* resources = new BResources(file, false);
		LoadFromResource(resources);
		_ReferenceFromOpenedFile(resources, LowestLanguageSlot(resources));
		delete resources;
		break;
	}
	case OPEN_HEADER:
		_RememberCurrentFile(file, path, OPEN_HEADER);
		ImportHeaderFile(file);
		_ReferenceFromOpenedFile(NULL, -1);
		break;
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
