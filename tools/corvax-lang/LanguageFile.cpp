/*
 * Opens a language file of one of three kinds, hands its texts out as a LanguageTable, and writes
 * the same kinds back. Open has to succeed first: it settles the kind, and for a catalog or
 * message file it parses the whole content into fTable at once. For a resource file it only sets
 * up fResources, from which the read methods fetch on request. Read reduces a slot, a name or
 * neither to one slot number and leaves the fetching to ReadSlot. The write functions at the end
 * take a path and share no state with an open LanguageFile.
 */
#include "LanguageFile.h"

#include <LanguageDefs.h>
#include <LanguageSlot.h>
#include <MessageFile.h>
#include <PoCatalog.h>

#include <Entry.h>
#include <FileReplacement.h>
#include <Message.h>

#include <cstring>
#include <sys/stat.h>

namespace {

bool
EndsWith(const std::string& text, const char* end)
{
	// The length test has to come first: the subtraction is unsigned and would wrap for a text
	// shorter than the ending. For "de.po" and ".po" it compares from 5 - 3 = 2. Case counts, so
	// "DE.PO" does not match.
	size_t length = strlen(end);
	return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// The whole file, read with its size known beforehand.
status_t
ReadWholeFile(BFile* file, std::string* bytes)
{
	off_t size = 0;
	status_t status = file->GetSize(&size);
	if (status != B_OK)
		return status;
	bytes->resize((size_t)size);
	size_t done = 0;
	// One ReadAt may deliver less than asked for, so each round continues at the offset reached so
	// far.
	while (done < bytes->size()) {
		ssize_t read = file->ReadAt(done, &(*bytes)[done], bytes->size() - done);
		if (read < 0)
			return (status_t)read;
		// The file ended before its announced size; without this stop the loop would never finish.
		if (read == 0)
			break;
		done += (size_t)read;
	}
	// Drops the unread tail: with 100 bytes announced and 60 read, 40 zero bytes would otherwise
	// pass as content.
	bytes->resize(done);
	return B_OK;
}

} // namespace

std::string
StatusText(status_t status)
{
	switch (status) {
	case B_ENTRY_NOT_FOUND:
	case B_FILE_NOT_FOUND:
		return "no such file";
	case B_PERMISSION_DENIED:
		return "permission denied";
	case B_NOT_ALLOWED:
		return "the file is read-only";
	case B_READ_ONLY_DEVICE:
		return "the disk is read-only";
	case B_DEVICE_FULL:
		return "the disk is full";
	case B_IS_A_DIRECTORY:
		return "it is a folder";
	case B_NOT_A_DIRECTORY:
		return "a part of the path is not a folder";
	case B_NAME_TOO_LONG:
		return "the name is too long";
	case B_BUSY:
		return "the file is busy";
	case B_NO_MEMORY:
		return "out of memory";
	case B_IO_ERROR:
		return "input/output error";
	case B_BAD_DATA:
		return "the data are damaged";
	case B_FILE_ERROR:
		return "the file holds no resources";
	default:
		return "error " + std::to_string(status);
	}
}

bool
LanguageFile::Open(const std::string& path, std::string* error, bool catalog)
{
	fPath = path;
	struct stat info;
	// stat follows symbolic links, so the device and inode kept below are those of the target.
	if (stat(path.c_str(), &info) != 0) {
		*error = StatusText(status_for_errno(errno));
		return false;
	}
	if (S_ISDIR(info.st_mode)) {
		*error = StatusText(B_IS_A_DIRECTORY);
		return false;
	}
	fDevice = info.st_dev;
	fInode = info.st_ino;
	status_t status = fFile.SetTo(path.c_str(), B_READ_ONLY);
	if (status != B_OK) {
		*error = StatusText(status);
		return false;
	}

	// Name or flag decides before the content is looked at, and there is no way back: a .po file
	// that does not parse is an error and is not tried as another kind.
	if (catalog || EndsWith(path, ".po") || EndsWith(path, ".pot")) {
		fKind = LANGUAGE_CATALOG;
		std::string bytes;
		status = ReadWholeFile(&fFile, &bytes);
		if (status != B_OK) {
			*error = StatusText(status);
			return false;
		}
		PoCatalogHeader header;
		std::string problem;
		if (ReadPoCatalog(bytes.data(), bytes.size(), &fTable.entries, &header, &problem) != B_OK) {
			*error = problem;
			return false;
		}
		// An empty language name in the header counts as no name.
		fTable.hasName = !header.languageName.empty();
		fTable.name = header.languageName;
		fTable.hasSlot = header.hasSlot;
		fTable.slot = header.slot;
		return true;
	}

	// A flattened message first: no resource file or executable begins like one.
	fFile.Seek(0, SEEK_SET);
	if (ReadMessageFile(&fFile, &fTable.entries) == B_OK) {
		fKind = LANGUAGE_MESSAGE_FILE;
		return true;
	}
	// Nothing that a failed attempt put in the list may remain in the table.
	fTable.entries.clear();

	fKind = LANGUAGE_RESOURCES;
	// The false keeps the existing content instead of clobbering it.
	fResources.reset(new BResources(&fFile, false));
	if (fResources->InitCheck() != B_OK) {
		*error = "not a message file, resource file, application or catalog";
		return false;
	}
	return true;
}

// Compares what Open recorded, not the paths, so a relative path, a hard link or a symbolic link
// to one file all match. Both objects must have been opened.
bool
LanguageFile::SameFile(const LanguageFile& other) const
{
	return fDevice == other.fDevice && fInode == other.fInode;
}

std::vector<LanguageSlotInfo>
LanguageFile::Languages()
{
	if (fKind != LANGUAGE_RESOURCES)
		return {};
	return ListLanguageSlots(fResources.get());
}

// Needs a file of the resource kind, as Open leaves fResources unset for the others; Read and
// ReadOther test the kind before they call.
bool
LanguageFile::ReadSlot(int32 slot, LanguageTable* table, std::string* error)
{
	BMessage message;
	std::string name;
	status_t status = ReadLanguageResource(fResources.get(), slot, &message, &name);
	if (status == B_ENTRY_NOT_FOUND) {
		*error = "no language in slot " + std::to_string(slot);
		return false;
	}
	if (status != B_OK) {
		*error = "the language of slot " + std::to_string(slot) + " is damaged";
		return false;
	}
	*table = LanguageTable();
	// The table is reset only once the resource has been read, so a failure above leaves the
	// caller's table as it was.
	ListStringFields(message, &table->entries);
	table->hasSlot = true;
	table->slot = slot;
	table->hasName = true;
	table->name = name;
	return true;
}

bool
LanguageFile::Read(const LanguageChoice& choice, LanguageTable* table, std::string* error)
{
	if (fKind != LANGUAGE_RESOURCES) {
		// A choice is refused rather than ignored, even for a catalog whose header gives a slot or
		// name.
		if (choice.hasSlot || choice.hasName) {
			*error = "holds one language without a slot or name to choose by";
			return false;
		}
		*table = fTable;
		return true;
	}
	int32 slot;
	// The slot wins when a choice has both a slot and a name.
	if (choice.hasSlot) {
		slot = choice.slot;
	} else if (choice.hasName) {
		slot = LanguageSlotNamed(fResources.get(), choice.name.c_str());
		if (slot < 0) {
			*error = "no language named \"" + choice.name + "\"";
			return false;
		}
	} else {
		slot = LowestLanguageSlot(fResources.get());
		if (slot < 0) {
			*error = "holds no language in slots 0 to " + std::to_string(LANGUAGE_SLOT_COUNT - 1);
			return false;
		}
	}
	return ReadSlot(slot, table, error);
}

bool
LanguageFile::ReadOther(int32 except, LanguageTable* table, std::string* error)
{
	if (fKind != LANGUAGE_RESOURCES) {
		if (except >= 0)
			return false;
		*table = fTable;
		return true;
	}
	// Takes the first slot that differs from `except`: with slots 0 and 3 and `except` 0 it reads
	// slot 3. The result is the lowest only because the list comes ordered by slot.
	for (const LanguageSlotInfo& info : Languages()) {
		if (info.slot != except)
			return ReadSlot(info.slot, table, error);
	}
	// `error` stays untouched here, so a caller that passes it in empty can tell "no other
	// language" from "unreadable".
	return false;
}

// Every file is written whole through the storage kit's safe-write path: a write that
// fails leaves the old file as it was.
bool
WriteMessageFileAt(const std::string& path, const LanguageEntryList& entries, std::string* error)
{
	status_t status = WriteMessageFile(entries, path.c_str());
	if (status != B_OK) {
		*error = StatusText(status);
		return false;
	}
	return true;
}

bool
WriteCatalogAt(const std::string& path, const std::string& catalog, std::string* error)
{
	status_t status = WriteFileSafely(path.c_str(), catalog.data(), catalog.size());
	if (status != B_OK) {
		*error = StatusText(status);
		return false;
	}
	return true;
}

bool
PutLanguageInto(const std::string& path, int32 slot, const std::string& name,
				const LanguageEntryList& entries, std::string* error)
{
	// As "Save Into App..." writes its target: one that is missing becomes a resource
	// file, one that is there keeps everything else it holds. The set reads the file
	// without holding it open for writing, so a running program can be written.
	BResources resources;
	status_t status = BEntry(path.c_str()).Exists() ? resources.SetTo(path.c_str(), false)
													: resources.SetToEmpty(path.c_str());
	// At this point B_IO_ERROR is reported as the wrong kind of file, not with the general wording
	// of StatusText.
	if (status != B_OK) {
		*error = status == B_IO_ERROR ? "not a resource file or application" : StatusText(status);
		return false;
	}
	BMessage message;
	BuildLanguageMessage(entries, &message);
	// Sync, which writes the set to the file, is called only once the language has been added;
	// status keeps the first failure of the two.
	status = AddLanguageResource(&resources, slot, name.c_str(), message);
	if (status == B_OK)
		status = resources.Sync();
	if (status != B_OK) {
		*error = StatusText(status);
		return false;
	}
	return true;
}
