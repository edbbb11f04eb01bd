// The message-file reader and writer of the application object.

#include "app.h"

#include "Commands.h"
#include "EditorWindow.h"
#include "TableChange.h"

#include <ErrorBox.h>
#include <MessageFile.h>
#include <WriteError.h>

#include <File.h>
#include <FlatMessageReader.h>
#include <FlatMessageWriter.h>
#include <LargeBlock.h>
#include <Message.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Copies the entries out under the window's lock, then writes them without it, as the
// whole new contents of the file (the storage kit's safe-write path). A file that cannot
// be written (not created, read-only, a full disk) is reported, with the cause, once the
// lock is given back; the file is then as it was.
//
// The texts are copied once, straight into their places in the flattened language
// message (BFlatMessageWriter): a large table costs no allocation per entry while the
// window waits, and no BMessage is made of it. The names are indexed, for repeated items,
// once the lock is given back.
void
app::SaveTo(const char* path)
{
	BFlatMessageWriter writer(0);
	status_t status = B_OK;
	fCopied = false;
	if (editorWindow->Lock()) {
		fCopiedState = editorWindow->SavePoint();
		fCopied = true;
		status = _CopyEntries(&writer);
		editorWindow->Unlock();
	}

	if (status == B_OK)
		status = WriteMessageFile(writer, path);
	if (status == B_OK)
		_MarkSaved();
	else {
		std::string text = WithWriteError(MESSAGE_FILE_WRITE_ERROR_TEXT, status);
		ErrorBox* box = new ErrorBox(SIGNAL_RED, MESSAGE_FILE_WRITE_ERROR_TITLE, text.c_str(),
									 ERROR_BOX_OK_LABEL, "", "");
		box->Go();
	}
}

// The language message as BuildLanguageMessage makes it: each entry's strings in list
// order. An item the message cannot hold (longer than B_FIELD_NAME_LENGTH) is left out, as
// it always was; a copy that runs out of memory is not written at all.
//
// Room for texts of up to about a hundred bytes an entry is asked for once, so that the
// bytes are not moved to larger blocks while the window waits: what stays untouched costs
// no memory. Should it not be had, the copy simply grows as it goes.
status_t
app::_CopyEntries(BFlatMessageWriter* writer)
{
	const size_t kTextBytesPerEntry = 100;
	long count = editorWindow->CountItems();
	if (count > 0 && (size_t)count < SIZE_MAX / 2 / kTextBytesPerEntry)
		(void)writer->Reserve((size_t)count, (size_t)count * kTextBytesPerEntry);
	for (long i = 0; i < count; i++) {
		const char* item;
		const char* label;
		editorWindow->GetEntryAt(i, &item, &label);
		if (writer->AddString(item, label) == B_NO_MEMORY)
			return B_NO_MEMORY;
	}
	return B_OK;
}

namespace {

// The bytes from the file's position to its end, once the first of them show a flattened
// message: a file of another kind is not read further. The bytes are as many as the file
// really holds. A large file's bytes lie in huge pages: fresh small ones would cost more
// to fault in than reading them does.
bool
ReadMessageBytes(BFile* file, std::unique_ptr<char, LargeBlockDeleter>* bytes, size_t* size)
{
	if (file == NULL || file->InitCheck() != B_OK)
		return false;
	off_t position = file->Position();
	off_t end = 0;
	if (position < 0 || file->GetSize(&end) != B_OK || end - position < 4 ||
		(uint64)(end - position) > (uint64)SSIZE_MAX)
		return false;
	size_t rest = (size_t)(end - position);
	bytes->reset((char*)AllocateLargeBlock(rest));
	if (*bytes == NULL)
		return false;
	char* data = bytes->get();
	if (file->Read(data, 4) != 4 || BFlatMessageReader(data, 4).InitCheck() == B_NOT_A_MESSAGE)
		return false;
	size_t have = 4;
	while (have < rest) {
		ssize_t read = file->Read(data + have, rest - have);
		if (read <= 0)
			break;
		have += (size_t)read;
	}
	*size = have;
	return true;
}

} // namespace

// Empties the list, reads and checks the file without the lock, then fills the list in
// one hold of it, each row made straight from the message's bytes: no message is made of
// them, and no field is looked up by its name. A file that holds no message leaves the
// list empty; the language's name and slot stay as they are. All of it is one step of the
// window's history.
void
app::LoadFrom(BFile* file)
{
	TableChange change(editorWindow);
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}

	// A file of another kind simply reads as no entries.
	std::unique_ptr<char, LargeBlockDeleter> bytes;
	size_t size = 0;
	FlatLanguageMessage message;
	if (ReadMessageBytes(file, &bytes, &size))
		message.SetTo(bytes.get(), size);

	if (editorWindow->Lock()) {
		EditorWindow* window = editorWindow;
		AddingEntries adding(window, message.CountEntries(B_ANY_TYPE));
		message.Visit(B_ANY_TYPE, [window](const char* item, size_t itemLength, const char* label,
										   size_t labelLength) {
			window->AddToList(item, itemLength, label, labelLength);
		});
		editorWindow->Unlock();
	}
}
