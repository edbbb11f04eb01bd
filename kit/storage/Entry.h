#ifndef _ENTRY_H
#define _ENTRY_H

// An entry of a directory, named by its absolute path. The entry need not exist (its
// directory must); with traverse set, a symbolic link is followed to what it names, and
// a link that names nothing makes the entry fail with B_ENTRY_NOT_FOUND.

#include <EntryRef.h>
#include <StorageDefs.h>

class BPath;

class BEntry {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry();

	status_t InitCheck() const;

	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	void Unset();

	// Whether something (a link counts) is at the entry's place now.
	bool Exists() const;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	// name must hold B_FILE_NAME_LENGTH bytes.
	status_t GetName(char* name) const;
	// B_ENTRY_NOT_FOUND for the root, which has no parent.
	status_t GetParent(BEntry* parent) const;

	// Removes the file, link or empty directory; the entry stays set, naming nothing.
	status_t Remove();

	BEntry& operator=(const BEntry& entry);
	bool operator==(const BEntry& entry) const;
	bool operator!=(const BEntry& entry) const;

private:
	status_t _SetToAbsolute(const char* path, bool traverse);

	char* fPath; // absolute, directories resolved; NULL when unset
	status_t fStatus;
};

status_t get_ref_for_path(const char* path, entry_ref* ref);

#endif // _ENTRY_H
