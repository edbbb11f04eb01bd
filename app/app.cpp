#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "ProgramAddresses.h"
#include "ProgramVersion.h"

#include <AboutWindow.h>

#include <SaveTarget.h>

#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Path.h>
#include <Resources.h>
#include <Window.h>

#include <cstdio>

app::app()
	: BApplication(APP_SIGNATURE), editorWindow(new EditorWindow()),
	  openPanel(new BFilePanel(B_OPEN_PANEL, NULL, NULL, 0, false)),
	  savePanel(new BFilePanel(B_SAVE_PANEL, NULL, NULL, 0, false)), saveState(SAVE_MESSAGE_FILE),
	  openType(OPEN_MESSAGE_FILE)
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
	editorWindow->Show();
}

bool
app::QuitRequested()
{
	while (CountWindows() > 0) {
		BWindow* window = WindowAt(0);
		if (window != NULL && window->Lock())
			window->Quit();
		else
			snooze(1000); // a window on its way out leaves the list in a moment
	}
	return true;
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
	switch (message->what) {
	case MSG_SAVE_FILE:
		_EndEditMode();
		saveState = SAVE_FILE;
		_ShowPanel(savePanel, SAVE_FILE_PANEL_TITLE);
		break;
	case MSG_SAVE_MESSAGE_FILE:
		_EndEditMode();
		saveState = SAVE_MESSAGE_FILE;
		_ShowPanel(savePanel, SAVE_MESSAGE_FILE_PANEL_TITLE);
		break;
	case MSG_OPEN_MESSAGE_FILE:
		_EndEditMode();
		openType = OPEN_MESSAGE_FILE;
		_ShowPanel(openPanel, OPEN_MESSAGE_FILE_PANEL_TITLE);
		break;
	case MSG_SAVE_AS_RESOURCE:
		_EndEditMode();
		if (currentFile.InitCheck() == B_OK) {
			_SaveAsResource();
			break;
		}
		saveState = SAVE_RESOURCE_FILE;
		_ShowPanel(savePanel, SAVE_AS_RESOURCE_PANEL_TITLE);
		break;
	case MSG_OPEN_RESOURCE:
		_EndEditMode();
		openType = OPEN_RESOURCE;
		_ShowPanel(openPanel, OPEN_RESOURCE_PANEL_TITLE);
		break;
	case MSG_IMPORT_HEADER:
		_EndEditMode();
		openType = OPEN_HEADER;
		_ShowPanel(openPanel, IMPORT_HEADER_PANEL_TITLE);
		break;
	case MSG_SAVE_INTO_APP:
		_EndEditMode();
		saveState = SAVE_INTO_APP;
		_ShowPanel(savePanel, SAVE_INTO_APP_PANEL_TITLE);
		break;
	case MSG_SYNCHRONIZE:
		_EndEditMode();
		openType = OPEN_SYNCHRONIZE;
		_ShowPanel(openPanel, SYNCHRONIZE_PANEL_TITLE);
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
	if (editorWindow->Lock()) {
		editorWindow->EndEditMode();
		editorWindow->Unlock();
	}
}

void
app::_ShowPanel(BFilePanel* panel, const char* title)
{
	BWindow* window = panel->Window();
	if (window != NULL && window->Lock()) {
		window->SetTitle(title);
		window->Unlock();
	}
	panel->Show();
}

// "Save As Resource..." with a current file writes the language into that file without
// asking: only the language's own resource changes. The file is found by its path, so a
// file that another program replaced since it was opened is the one written.
void
app::_SaveAsResource()
{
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

void
app::_RememberCurrentFile(const BFile* file, const BPath& path)
{
	if (file->InitCheck() != B_OK || path.InitCheck() != B_OK ||
		currentFile.SetTo(path.Path()) != B_OK) {
		currentFile.Unset();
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

	switch (openType) {
	case OPEN_MESSAGE_FILE:
		_RememberCurrentFile(file, path);
		LoadFrom(file);
		break;
	case OPEN_RESOURCE: {
		_RememberCurrentFile(file, path);
		BResources* resources = new BResources(file, false);
		LoadFromResource(resources);
		delete resources;
		break;
	}
	case OPEN_HEADER:
		_RememberCurrentFile(file, path);
		ImportHeaderFile(file);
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
