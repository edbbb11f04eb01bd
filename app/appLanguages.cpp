// Several languages side by side: the language the user chooses of a file, the reference
// language shown beside the table, and what the application remembers of the current
// file (its kind and its path, which the window's title names).

#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "ReferenceLanguage.h"
#include "TableChange.h"

#include <ErrorBox.h>
#include <LanguageChooser.h>
#include <LanguageResource.h>
#include <LanguageSlot.h>
#include <LanguageSummary.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Path.h>
#include <Resources.h>

#include <cstdio>
#include <string>

namespace {

const char kMessageErrorTitle[] = "BMessage Error";
const char kMessageErrorText[] =
	"The BMessage could not be Unflattened(). The file seems to be corrupted.";
const char kNoLanguageTitle[] = "No Language";
const char kNoLanguageText[] = "The file holds no language that can be shown as the reference.";

void
ShowError(const char* title, const char* text)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, title, text, "OK", "", "");
	box->Go();
}

std::vector<LanguageChoice>
ChoicesOf(const std::vector<LanguageSummary>& languages, int32 leaveOut)
{
	std::vector<LanguageChoice> choices;
	for (const LanguageSummary& language : languages) {
		if (language.slot != leaveOut)
			choices.push_back(LanguageChoice{language.slot, language.name, language.entries,
											 language.unfinished});
	}
	return choices;
}

} // namespace

// Like LoadFromResource, for a slot the user chose: the list is emptied first, then the
// slot and the resource's name go into the header and the entries into the list. All of
// it is one step of the window's history.
void
app::LoadLanguage(BResources* resources, int32 slot)
{
	TableChange change(editorWindow);
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}
	BMessage message;
	std::string name;
	status_t status = ReadLanguageResource(resources, slot, &message, &name);
	if (status == B_ENTRY_NOT_FOUND) {
		std::string text = "The resource with the ID " + std::to_string(LanguageResourceID(slot)) +
						   " has not been found in the specified resource file. Please make sure "
						   "you are loading a valid resource file.";
		ShowError("Resource not found", text.c_str());
		return;
	}
	if (editorWindow->Lock()) {
		editorWindow->SetLanguageIndex(slot);
		editorWindow->SetLanguageName(name.c_str());
		editorWindow->Unlock();
	}
	if (status != B_OK) {
		ShowError(kMessageErrorTitle, kMessageErrorText);
		return;
	}
	if (editorWindow->Lock()) {
		EditorWindow* window = editorWindow;
		AddingEntries adding(window, (size_t)message.CountNames(B_STRING_TYPE));
		VisitStringFields(message, [window](const char* item, const char* label) {
			window->AddToList(item, label);
		});
		editorWindow->Unlock();
	}
}

// "Open Language...": a file of several languages shows the chooser, and nothing changes
// until the user picks one; a file of one opens it at once; a file of none is reported as
// "Open Resource..." reports it.
void
app::_OpenLanguage(BFile* file, const BPath& path)
{
	BResources* resources = new BResources(file, false);
	std::vector<LanguageSlotInfo> languages = ListLanguageSlots(resources);
	if (languages.size() > 1) {
		_ShowChooser(resources, path.Path() != NULL ? path.Path() : "", LANGUAGE_TO_OPEN, -1);
	} else {
		// One step of the history, as every open, and what the file holds.
		TableChange change(editorWindow);
		_RememberCurrentFile(file, path, OPEN_RESOURCE);
		if (languages.empty())
			LoadFromResource(resources);
		else
			LoadLanguage(resources, languages[0].slot);
		change.End(true);
		_ReferenceFromOpenedFile(resources, languages.empty() ? -1 : languages[0].slot);
	}
	delete resources;
}

void
app::_ShowChooser(BResources* resources, const char* path, int8 purpose, int32 leaveOut)
{
	std::vector<LanguageChoice> choices = ChoicesOf(SummarizeLanguages(resources), leaveOut);
	fChooserPath = path;
	fChooserPurpose = purpose;
	if (fChooserPath.Length() == 0)
		return;
	BMessage* pick = new BMessage(MSG_LANGUAGE_CHOSEN);
	pick->AddString("path", path);
	pick->AddInt8("purpose", purpose);
	BMessage* other =
		purpose == LANGUAGE_AS_REFERENCE ? new BMessage(MSG_REFERENCE_FROM_FILE) : NULL;
	LanguageChooser* chooser = new LanguageChooser(
		purpose == LANGUAGE_TO_OPEN ? OPEN_LANGUAGE_CHOOSER_TITLE : REFERENCE_CHOOSER_TITLE,
		choices, be_app_messenger, pick, other);
	chooser->Go();
}

// The chooser's answer. Only the answer for the file the chooser last listed counts, and
// the file is read again: it is not held open while the user chooses.
void
app::_LanguageChosen(BMessage* message)
{
	const char* path = NULL;
	int32 slot = -1;
	int8 purpose = LANGUAGE_TO_OPEN;
	if (message->FindString("path", &path) != B_OK || path == NULL ||
		message->FindInt32("slot", &slot) != B_OK || message->FindInt8("purpose", &purpose) != B_OK)
		return;
	if (fChooserPath.Length() == 0 || fChooserPath != path || purpose != fChooserPurpose)
		return;
	fChooserPath = "";

	// Read only, as every open reads: the file is not held open for writing.
	BPath chosen(path);
	BFile* file = new BFile(path, B_READ_ONLY);
	BResources* resources = new BResources(file, false);
	if (purpose == LANGUAGE_TO_OPEN) {
		TableChange change(editorWindow);
		_RememberCurrentFile(file, chosen, OPEN_RESOURCE);
		LoadLanguage(resources, slot);
		change.End(true);
		_ReferenceFromOpenedFile(resources, slot);
	} else {
		_SetReferenceFrom(resources, slot, false);
	}
	delete resources;
	delete file;
}

// After a file was opened: the lowest of its other languages becomes the reference; a
// file of one language takes away a reference that came with the file before it, and
// keeps one the user chose.
void
app::_ReferenceFromOpenedFile(BResources* resources, int32 openedSlot)
{
	int32 other = LowestOtherSlot(resources, openedSlot);
	if (openedSlot >= 0 && other >= 0) {
		_SetReferenceFrom(resources, other, true);
		return;
	}
	if (fReferenceAutomatic && editorWindow->Lock()) {
		editorWindow->SetReference(NULL);
		editorWindow->Unlock();
		fReferenceAutomatic = false;
	}
}

// The reference is read without the window's lock and handed over in one hold of it.
void
app::_SetReferenceFrom(BResources* resources, int32 slot, bool automatic)
{
	BMessage message;
	std::string name;
	if (ReadLanguageResource(resources, slot, &message, &name) != B_OK) {
		ShowError(kMessageErrorTitle, kMessageErrorText);
		return;
	}
	ReferenceLanguage* reference = ReferenceLanguage::FromLanguageMessage(message, name.c_str());
	if (editorWindow->Lock()) {
		editorWindow->SetReference(reference);
		editorWindow->Unlock();
		fReferenceAutomatic = automatic;
	} else {
		delete reference;
	}
}

// "Reference Language...": the current file's other languages in the chooser, which can
// also send the user to the open panel; without other languages the panel at once.
void
app::_ChooseReference()
{
	if (currentFile.InitCheck() == B_OK && currentKind == OPEN_RESOURCE) {
		BResources* resources = new BResources(currentFile.Path(), false);
		int32 shown = 0;
		if (editorWindow->Lock()) {
			shown = (int32)editorWindow->GetLanguageIndex();
			editorWindow->Unlock();
		}
		if (LowestOtherSlot(resources, shown) >= 0) {
			_ShowChooser(resources, currentFile.Path(), LANGUAGE_AS_REFERENCE, shown);
			delete resources;
			return;
		}
		delete resources;
	}
	openType = OPEN_REFERENCE;
	_ShowPanel(openPanel, REFERENCE_PANEL_TITLE, PANEL_RESOURCES);
}

// A file picked as the reference: a resource file or application with several languages
// shows the chooser, one with a single language gives it; any other file is read as a
// message file. The current file and the table stay as they are.
void
app::_OpenReference(BFile* file, const BPath& path)
{
	BResources* resources = new BResources(file, false);
	std::vector<LanguageSlotInfo> languages = ListLanguageSlots(resources);
	if (languages.size() > 1)
		_ShowChooser(resources, path.Path() != NULL ? path.Path() : "", LANGUAGE_AS_REFERENCE, -1);
	else if (languages.size() == 1)
		_SetReferenceFrom(resources, languages[0].slot, false);
	delete resources;
	if (!languages.empty())
		return;

	BMessage message;
	file->Seek(0, SEEK_SET);
	if (file->InitCheck() != B_OK || message.Unflatten(file) != B_OK) {
		ShowError(kNoLanguageTitle, kNoLanguageText);
		return;
	}
	ReferenceLanguage* reference =
		ReferenceLanguage::FromMessageFile(message, path.Leaf() != NULL ? path.Leaf() : "");
	if (editorWindow->Lock()) {
		editorWindow->SetReference(reference);
		editorWindow->Unlock();
		fReferenceAutomatic = false;
	} else {
		delete reference;
	}
}
