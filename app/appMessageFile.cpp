// The message-file reader and writer of the application object.

#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"

#include <ErrorBox.h>
#include <MessageFile.h>

#include <File.h>
#include <Message.h>

#include <cstdlib>

// Copies the entries out under the window's lock, then writes them without it. A file
// that cannot be written (not created, read-only, a full disk) is reported once the
// lock is given back.
void
app::SaveTo(BFile* file)
{
	LanguageEntryList entries;
	if (editorWindow->Lock()) {
		entries.reserve((size_t)editorWindow->CountItems());
		for (long i = 0; i < editorWindow->CountItems(); i++) {
			const char* item;
			const char* label;
			editorWindow->GetEntryAt(i, &item, &label);
			entries.push_back(LanguageEntry{item, label});
		}
		editorWindow->Unlock();
	}

	if (WriteMessageFile(entries, file) != B_OK) {
		ErrorBox* box = new ErrorBox(SIGNAL_RED, MESSAGE_FILE_WRITE_ERROR_TITLE,
									 MESSAGE_FILE_WRITE_ERROR_TEXT, ERROR_BOX_OK_LABEL, "", "");
		box->Go();
	}
}

// Empties the list, reads the file without the lock, then fills the list in one hold of
// it, each row made straight from the message's texts. A file that holds no message
// leaves the list empty; the language's name and slot stay as they are.
void
app::LoadFrom(BFile* file)
{
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}

	// A file of another kind simply reads as no entries: the message stays empty.
	BMessage message;
	message.Unflatten(file);

	if (editorWindow->Lock()) {
		EditorWindow* window = editorWindow;
		VisitMessageFields(message, [window](const char* item, const char* label) {
			window->AddToList(item, label);
		});
		editorWindow->Unlock();
	}
}
