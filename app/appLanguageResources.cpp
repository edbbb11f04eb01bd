// The readers and writers of language resources, the synchronization with an
// application and the C header import.

#include "app.h"

#include "EditorWindow.h"
#include "TableChange.h"

#include <ErrorBox.h>
#include <HeaderFile.h>
#include <LanguageDefs.h>
#include <LanguageMessage.h>
#include <LanguageResource.h>
#include <LanguageSlot.h>
#include <WriteError.h>

#include <BufferIO.h>
#include <File.h>
#include <FlatMessageWriter.h>
#include <Message.h>
#include <OS.h>
#include <Resources.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char kResourceErrorTitle[] = "BResource Error";
const char kResourceErrorText[] =
	"The resource cannot be added to the file. Probably, the file is read-only.";
const char kNotFoundTitle[] = "Resource not found";
const char kNotFoundTextStart[] = "The resource with the ID ";
const char kNotFoundTextEnd[] = " has not been found in the specified resource file. Please make "
								"sure you are loading a valid resource file.";
const char kMessageErrorTitle[] = "BMessage Error";
const char kMessageErrorText[] =
	"The BMessage could not be Unflattened(). The file seems to be corrupted.";
// A Sync that fails: the program's own text, in the style of the ones above.
const char kResourceWriteErrorText[] =
	"The resources could not be written to the file, which is as it was before.";

// Shown while no window lock is held; the box goes away by itself once answered.
void
ShowError(const char* title, const char* text)
{
	ErrorBox* box = new ErrorBox(SIGNAL_RED, title, text, "OK", "", "");
	box->Go();
}

} // namespace

// Copies the entries, name and slot out under the window's lock and writes the language
// without it. Without the lock nothing is known of the language: writing an empty one
// would replace whatever slot 0 of the file holds, so the save fails instead. The box
// names the cause under the text of its case. The entries go straight into the flattened
// language message, as SaveTo writes them.
status_t
app::SaveToResource(BResources* resources)
{
	BFlatMessageWriter writer(0);
	std::string name;
	int32 slot = 0;
	fCopied = false;
	if (!editorWindow->Lock()) {
		ShowError(kResourceErrorTitle, kResourceErrorText);
		return B_ERROR;
	}
	status_t status;
	{
		fCopiedState = editorWindow->SavePoint();
		fCopied = true;
		status = _CopyEntries(&writer);
		char* language = editorWindow->GetLanguageName();
		name = language != NULL ? language : "";
		free(language);
		slot = (int32)editorWindow->GetLanguageIndex();
		editorWindow->Unlock();
	}

	if (status == B_OK)
		status = AddLanguageResource(resources, slot, name.c_str(), writer);
	if (status != B_OK) {
		// A set that could not be made says why in its InitCheck; "not resources" is the
		// set's own B_FILE_ERROR.
		status_t cause = status;
		if (status == B_FILE_ERROR && resources != NULL && resources->InitCheck() != B_OK &&
			resources->InitCheck() != B_IO_ERROR)
			cause = resources->InitCheck();
		ShowError(kResourceErrorTitle, WithWriteError(kResourceErrorText, cause).c_str());
	}
	return status;
}

// The set's changes reach the file here; whatever stops them is the user's to know, and
// the file then is as it was.
void
app::_SaveResources(BResources* resources)
{
	if (SaveToResource(resources) != B_OK)
		return;
	status_t status = resources->Sync();
	if (status == B_OK)
		_MarkSaved();
	else
		ShowError(kResourceErrorTitle, WithWriteError(kResourceWriteErrorText, status).c_str());
}

// Empties the list first, so that it stays empty when no language can be read. All of it
// is one step of the window's history.
void
app::LoadFromResource(BResources* resources)
{
	TableChange change(editorWindow);
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}

	int32 found = LowestLanguageSlot(resources);
	if (found >= 0 && editorWindow->Lock()) {
		editorWindow->SetLanguageIndex(found);
		editorWindow->Unlock();
	}

	// Read back from the field: without a language in the searched slots, the slot the
	// user typed may still name one.
	int32 slot = 0;
	if (editorWindow->Lock()) {
		slot = (int32)editorWindow->GetLanguageIndex();
		editorWindow->Unlock();
	}
	int32 id = LanguageResourceID(slot);
	size_t size = 0;
	const void* data =
		resources != NULL ? resources->LoadResource(LANGUAGE_RESOURCE_TYPE, id, &size) : NULL;
	if (data == NULL) {
		std::string text = kNotFoundTextStart + std::to_string(id) + kNotFoundTextEnd;
		ShowError(kNotFoundTitle, text.c_str());
		return;
	}

	const char* name = NULL;
	if (!resources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &name, NULL) || name == NULL)
		name = "";
	if (editorWindow->Lock()) {
		editorWindow->SetLanguageName(name);
		editorWindow->Unlock();
	}

	FlatLanguageMessage message;
	if (message.SetTo(data, size) != B_OK) {
		ShowError(kMessageErrorTitle, kMessageErrorText);
		return;
	}
	// The rows are made straight from the resource's bytes, which the resources keep, in
	// one hold of the lock: the message is checked already, and copying every text out
	// first would cost more.
	if (editorWindow->Lock()) {
		EditorWindow* window = editorWindow;
		AddingEntries adding(window, message.CountEntries(B_STRING_TYPE));
		message.Visit(B_STRING_TYPE, [window](const char* item, size_t itemLength,
											  const char* label, size_t labelLength) {
			window->AddToList(item, itemLength, label, labelLength);
		});
		editorWindow->Unlock();
	}
}

// The caller holds the window's lock.
bool
app::HasItem(const char* item)
{
	if (item == NULL)
		return false;
	for (long i = 0; i < editorWindow->CountItems(); i++) {
		char* rowItem = editorWindow->GetItemAt(i);
		bool same = rowItem != NULL && strcmp(rowItem, item) == 0;
		free(rowItem);
		if (same)
			return true;
	}
	printf("missing: %s\n", item);
	fflush(stdout);
	return false;
}

// Appends what the table lacks in one hold of the window's lock. The merge looks the
// source's items up in an index of the table's, which grows with every entry appended,
// in place of one pass over the rows per source field; no text is copied but the
// marked labels of the rows it makes.
void
app::SynchronizeFrom(BResources* resources)
{
	int32 slot = LowestLanguageSlot(resources);
	size_t size = 0;
	const void* data =
		slot >= 0 ? resources->LoadResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(slot), &size)
				  : NULL;
	FlatLanguageMessage message;
	if (data == NULL || message.SetTo(data, size) != B_OK) {
		ShowError(kMessageErrorTitle, kMessageErrorText);
		return;
	}
	if (!editorWindow->Lock())
		return;
	editorWindow->BeginChange();
	// The rows' own items and the source's bytes, as views: neither is copied, since
	// both stay as they are while the window is locked.
	std::vector<std::string_view> table;
	table.reserve((size_t)editorWindow->CountItems());
	for (long i = 0; i < editorWindow->CountItems(); i++) {
		const char* item;
		const char* label;
		editorWindow->GetEntryAt(i, &item, &label);
		table.push_back(item);
	}
	std::string missing;
	std::vector<LanguageEntryView> added = MissingEntries(table, message, &missing);
	fputs(missing.c_str(), stdout);
	fflush(stdout);
	{
		AddingEntries adding(editorWindow, added.size());
		std::string label;
		for (const LanguageEntryView& entry : added) {
			label.assign(kMissingLabelMark).append(entry.label);
			editorWindow->AddToList(entry.item.data(), entry.item.size(), label.data(),
									label.size());
		}
	}
	editorWindow->EndChange();
	editorWindow->Unlock();
}

// Hands entries read from a header to the window in small batches, one hold of its lock
// each: the window reacts to every change of its list, and waking it for each line of a
// large header would cost far more than the import itself. The file is never read under
// the lock, and a batch goes out at least every few milliseconds, so the window keeps
// showing the import's progress.
namespace {

class WindowEntrySink {
public:
	explicit WindowEntrySink(EditorWindow* window) : fWindow(window), fLastFlush(system_time()) {}
	~WindowEntrySink() { Flush(); }

	void Add(const char* item, size_t itemLength, const char* label, size_t labelLength)
	{
		// A row's texts end at their first NUL, as they always have for a header.
		itemLength = strnlen(item, itemLength);
		labelLength = strnlen(label, labelLength);
		// The batch's texts lie one after the other in one buffer, which keeps its room
		// from batch to batch: an entry costs no allocation of its own.
		fTexts.append(item, itemLength).append(label, labelLength);
		fLengths.push_back(itemLength);
		fLengths.push_back(labelLength);
		// The clock is asked every few entries only: asking for each costs a few percent
		// of the import.
		if (fLengths.size() >= 2 * kBatch || (fLengths.size() % (2 * kClockEvery) == 0 &&
											  system_time() - fLastFlush > kLongestDelay)) {
			Flush();
		}
	}

	// A lock that cannot be taken skips the entries of this batch.
	void Flush()
	{
		if (!fLengths.empty() && fWindow->Lock()) {
			{
				AddingEntries adding(fWindow, fLengths.size() / 2);
				const char* text = fTexts.data();
				for (size_t i = 0; i < fLengths.size(); i += 2) {
					const char* label = text + fLengths[i];
					fWindow->AddToList(text, fLengths[i], label, fLengths[i + 1]);
					text = label + fLengths[i + 1];
				}
			}
			fWindow->Unlock();
		}
		fTexts.clear();
		fLengths.clear();
		fLastFlush = system_time();
	}

private:
	// Each batch wakes the window, which then draws what it shows, holding its lock
	// meanwhile: a batch is large enough that the window is woken a few times for a
	// large header rather than once for every thousand lines, and the clock still sends
	// one out at least every kLongestDelay.
	static constexpr size_t kBatch = 16384;
	static constexpr size_t kClockEvery = 64;
	static constexpr bigtime_t kLongestDelay = 20000;

	EditorWindow* fWindow;
	std::string fTexts;
	std::vector<size_t> fLengths;
	bigtime_t fLastFlush;
};

} // namespace

// Reads the header in blocks through a buffer, so that a line costs no system call; the
// window is locked only to empty the table and to add entries. The whole
// import is one step of the window's history.
void
app::ImportHeaderFile(BFile* file)
{
	if (file == NULL || file->InitCheck() != B_OK)
		return;
	TableChange change(editorWindow);
	if (editorWindow->Lock()) {
		editorWindow->MakeEmpty();
		editorWindow->Unlock();
	}
	file->Seek(0, SEEK_SET);
	BBufferIO input(file, 65536, false);
	input.Seek(0, SEEK_SET);

	size_t stoppedAt = 0;
	{
		WindowEntrySink sink(editorWindow);
		stoppedAt = ReadHeaderTexts(&input, [&sink](const char* item, size_t itemLength,
													const char* label, size_t labelLength) {
			sink.Add(item, itemLength, label, labelLength);
		});
	}
	// A byte 0xFF (a Latin-1 "\xC3\xBF" in a comment, say) ends the import: the user is
	// told where, since the rest of the header is left out without a sign otherwise.
	if (stoppedAt > 0) {
		std::string note = "The import stopped at line " + std::to_string(stoppedAt) +
						   ", which holds the byte 0xFF; that line and the rest of the header "
						   "were not imported.";
		fprintf(stderr, "%s\n", note.c_str());
		if (editorWindow->Lock()) {
			editorWindow->SetStatusNote(note.c_str());
			editorWindow->Unlock();
		}
	}
}
