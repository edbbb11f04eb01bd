// The message-file reader and writer of the application object.

#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "TableChange.h"

#include <ErrorBox.h>
#include <MessageFile.h>
#include <WriteError.h>

#include <File.h>
#include <Message.h>

#include <cstdlib>

// Copies the entries out under the window's lock, then writes them without it, as the
// whole new contents of the file (the storage kit's safe-write path). A file that cannot
// be written (not created, read-only, a full disk) is reported, with the cause, once the
// lock is given back; the file is then as it was.
void
app::SaveTo(const char* path)
{
	LanguageEntryList entries;
	fCopied = false;
	if (editorWindow->Lock()) {
		fCopiedState = editorWindow->SavePoint();
		fCopied = true;
		entries.reserve((size_t)editorWindow->CountItems());
		for (long i = 0; i < editorWindow->CountItems(); i++) {
			const char* item;
			const char* label;
			editorWindow->GetEntryAt(i, &item, &label);
			entries.push_back(LanguageEntry{item, label});
		}
		editorWindow->Unlock();
	}

	status_t status = WriteMessageFile(entries, path);
	if (status == B_OK)
		_MarkSaved();
	else {
		std::string text = WithWriteError(MESSAGE_FILE_WRITE_ERROR_TEXT, status);
		ErrorBox* box = new ErrorBox(SIGNAL_RED, MESSAGE_FILE_WRITE_ERROR_TITLE, text.c_str(),
									 ERROR_BOX_OK_LABEL, "", "");
		box->Go();
	}
}

// Empties the list, reads the file without the lock, then fills the list in one hold of
// it, each row made straight from the message's texts. A file that holds no message
// leaves the list empty; the language's name and slot stay as they are. All of it is one
// step of the window's history.
void
app::LoadFrom(BFile* file)
{
	TableChange change(editorWindow);
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}

	// A file of another kind simply reads as no entries: the message stays empty.
	BMessage message;
	message.Unflatten(file);

	if (editorWindow->Lock()) {
		EditorWindow* window = editorWindow;
		AddingEntries adding(window, (size_t)message.CountNames(B_ANY_TYPE));
		VisitMessageFields(message, [window](const char* item, const char* label) {
			window->AddToList(item, label);
		});
		editorWindow->Unlock();
	}
}
