#ifndef _ENTRY_REF_H
#define _ENTRY_REF_H

// A reference to a directory entry: the device and inode of its directory plus the leaf
// name. It is a plain value that messages carry; turning it into a path is the job of
// BEntry (Entry.h), which includes this header.

#include <SupportDefs.h>

struct entry_ref {
	entry_ref();
	entry_ref(dev_t dev, ino_t dir, const char* name);
	entry_ref(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	bool operator!=(const entry_ref& ref) const;
	bool operator<(const entry_ref& ref) const;
	entry_ref& operator=(const entry_ref& ref);

	dev_t device;
	ino_t directory;
	char* name; // owned; NULL when unset
};

// Translation between paths and references, shared by the storage kit (BEntry,
// get_ref_for_path) and the application kit (the running executable's reference).
// A reference names its directory by device and inode; the path of that directory is
// found again from what the process has seen, and checked against the inode before use.
namespace BPrivate {

// A reference for path; the leaf need not exist, its directory must
// (B_ENTRY_NOT_FOUND otherwise). A relative path counts from the working directory.
status_t ref_for_path(const char* path, entry_ref* ref);

// The absolute path of ref's entry. B_ENTRY_NOT_FOUND when the directory is unknown or
// gone, B_BAD_VALUE for an unset reference. Writes at most size bytes, NUL included
// (B_NAME_TOO_LONG when it does not fit).
status_t path_for_ref(const entry_ref& ref, char* path, size_t size);

} // namespace BPrivate

#endif // _ENTRY_REF_H
