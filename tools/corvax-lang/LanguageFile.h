#ifndef _LANGUAGE_FILE_H
#define _LANGUAGE_FILE_H

// The files the command tool reads and writes, and how it tells them apart: a message
// file, a resource file or application (its languages picked by slot or name, the lowest
// slot otherwise, as the editor picks one), or a gettext catalog. Every table is read,
// and every file written, with the same storage functions as the editor's readers and
// writers, so that both see one table alike.

#include <LanguageMessage.h>
#include <LanguageResource.h>

#include <File.h>
#include <Resources.h>

#include <memory>
#include <string>
#include <vector>

enum language_file_kind {
	LANGUAGE_MESSAGE_FILE,
	LANGUAGE_RESOURCES, // a resource file or an application
	LANGUAGE_CATALOG    // a gettext catalog (.po)
};

// Which language of a resource file a command means: a slot, a name, or neither (the
// lowest slot that holds one).
struct LanguageChoice {
	bool hasSlot = false;
	int32 slot = 0;
	bool hasName = false;
	std::string name;
};

// One language as read, with what is known of its name and slot.
struct LanguageTable {
	LanguageEntryList entries;
	bool hasSlot = false;
	int32 slot = 0;
	bool hasName = false;
	std::string name;
};

class LanguageFile {
public:
	// Opens and identifies the file; false with `error` set when it cannot be read or is
	// of no known kind. A file whose name ends in .po or .pot, or any file when `catalog`
	// is set, is read as a catalog.
	bool Open(const std::string& path, std::string* error, bool catalog = false);

	const std::string& Path() const { return fPath; }
	language_file_kind Kind() const { return fKind; }
	// The same file as another (the same device and inode).
	bool SameFile(const LanguageFile& other) const;

	// The languages of a resource file, by slot; a message file and a catalog hold one
	// language without a slot.
	std::vector<LanguageSlotInfo> Languages();

	// The language the choice names; false with `error` set when there is none or it
	// cannot be read.
	bool Read(const LanguageChoice& choice, LanguageTable* table, std::string* error);
	// The lowest language of the file other than the slot `except` (-1: any); false when
	// the file has none, with `error` set only when one exists but cannot be read.
	bool ReadOther(int32 except, LanguageTable* table, std::string* error);

	// The language of a slot, as the editor reads a language resource.
	bool ReadSlot(int32 slot, LanguageTable* table, std::string* error);

	BResources* Resources() { return fResources.get(); }

private:
	std::string fPath;
	language_file_kind fKind = LANGUAGE_MESSAGE_FILE;
	BFile fFile;
	std::unique_ptr<BResources> fResources;
	dev_t fDevice = 0;
	ino_t fInode = 0;
	// A message file or catalog, read at Open.
	LanguageTable fTable;
};

// The text of a status for a one-line message: "permission denied".
std::string StatusText(status_t status);

// Writing. Each writes one whole file through the storage functions that the editor uses
// for its saves; false with `error` set when the file could not be written.
bool WriteMessageFileAt(const std::string& path, const LanguageEntryList& entries,
						std::string* error);
bool WriteCatalogAt(const std::string& path, const std::string& catalog, std::string* error);
// "Save Into App...": the language as the language resource of a slot, everything else
// in the file kept. A file that does not exist becomes a resource file.
bool PutLanguageInto(const std::string& path, int32 slot, const std::string& name,
					 const LanguageEntryList& entries, std::string* error);

#endif // _LANGUAGE_FILE_H
