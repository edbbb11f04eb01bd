/*
 * Keeps an entry as one heap-allocated absolute path with a status, and answers questions about it
 * from that string. Setting by path goes through an entry_ref, setting by reference turns that
 * back into a path, and both end in _SetToAbsolute, which stores the copy. fPath is non-NULL
 * exactly when fStatus is B_OK, so the methods test the status before they touch the path. Exists
 * and Remove ask the disk at the time of the call, since the stored path says nothing about what
 * is there.
 */
#include <Entry.h>

#include <Path.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

BEntry::BEntry() : fPath(NULL), fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const char* path, bool traverse) : fPath(NULL), fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse) : fPath(NULL), fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const BEntry& entry) : fPath(NULL), fStatus(B_NO_INIT)
{
	*this = entry;
}

BEntry::~BEntry()
{
	free(fPath);
}

status_t
BEntry::InitCheck() const
{
	return fStatus;
}

status_t
BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	if (path == NULL || path[0] == '\0')
		return fStatus = B_BAD_VALUE;

	// The reference resolves the directory part (and "." or ".."), leaving the leaf as
	// written, so that a link as leaf is the link itself.
	entry_ref ref;
	status_t status = BPrivate::ref_for_path(path, &ref);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(&ref, traverse);
}

status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	if (ref == NULL)
		return fStatus = B_BAD_VALUE;
	char path[PATH_MAX];
	status_t status = BPrivate::path_for_ref(*ref, path, sizeof(path));
	if (status != B_OK)
		return fStatus = status;
	return _SetToAbsolute(path, traverse);
}

void
BEntry::Unset()
{
	free(fPath);
	fPath = NULL;
	fStatus = B_NO_INIT;
}

bool
BEntry::Exists() const
{
	struct stat st;
	return fStatus == B_OK && lstat(fPath, &st) == 0;
}

status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (ref == NULL)
		return B_BAD_VALUE;
	return BPrivate::ref_for_path(fPath, ref);
}

status_t
BEntry::GetPath(BPath* path) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == NULL)
		return B_BAD_VALUE;
	return path->SetTo(fPath);
}

status_t
BEntry::GetName(char* name) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (name == NULL)
		return B_BAD_VALUE;
	// The root is its own name, as the text after its only slash would be empty; "/home/notes"
	// gives "notes".
	const char* leaf = strcmp(fPath, "/") == 0 ? fPath : strrchr(fPath, '/') + 1;
	size_t length = strlen(leaf);
	// The terminating null needs a byte of the caller's buffer too, so a leaf of exactly
	// B_FILE_NAME_LENGTH characters is refused.
	if (length >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(name, leaf, length + 1);
	return B_OK;
}

status_t
BEntry::GetParent(BEntry* parent) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (parent == NULL)
		return B_BAD_VALUE;
	if (strcmp(fPath, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	const char* slash = strrchr(fPath, '/');
	// A slash at the very start is itself the parent: "/etc" keeps 1 character, "/", while
	// "/home/user" keeps 5, "/home".
	size_t length = slash == fPath ? 1 : (size_t)(slash - fPath);
	// SetTo frees the old path of parent, which may be this same entry, so it gets a separate
	// copy.
	char* directory = strndup(fPath, length);
	if (directory == NULL)
		return B_NO_MEMORY;
	status_t status = parent->SetTo(directory);
	free(directory);
	return status;
}

status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	struct stat st;
	// lstat does not follow a link, so the link is unlinked and its target stays.
	if (lstat(fPath, &st) != 0)
		return status_for_errno(errno);
	int result = S_ISDIR(st.st_mode) ? rmdir(fPath) : unlink(fPath);
	if (result != 0)
		return status_for_errno(errno);
	return B_OK;
}

BEntry&
BEntry::operator=(const BEntry& entry)
{
	if (this == &entry)
		return *this;
	Unset();
	if (entry.fStatus != B_OK) {
		fStatus = entry.fStatus;
		return *this;
	}
	fPath = strdup(entry.fPath);
	fStatus = fPath != NULL ? B_OK : B_NO_MEMORY;
	return *this;
}

bool
BEntry::operator==(const BEntry& entry) const
{
	// Two entries that are not set count as equal even when their errors differ; a set one never
	// equals an unset one.
	if (fStatus != B_OK || entry.fStatus != B_OK)
		return fStatus != B_OK && entry.fStatus != B_OK;
	return strcmp(fPath, entry.fPath) == 0;
}

bool
BEntry::operator!=(const BEntry& entry) const
{
	return !(*this == entry);
}

status_t
BEntry::_SetToAbsolute(const char* path, bool traverse)
{
	const char* target = path;
	char* resolved = NULL;
	struct stat st;
	// Only a link as leaf is resolved. When lstat fails, the path is stored as it stands, which
	// lets an entry name something not yet created.
	if (traverse && lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
		resolved = realpath(path, NULL);
		if (resolved == NULL) {
			// A link whose target is missing names nothing.
			return fStatus = errno == ELOOP ? B_LINK_LIMIT : B_ENTRY_NOT_FOUND;
		}
		target = resolved;
	}
	fPath = strdup(target);
	free(resolved);
	return fStatus = fPath != NULL ? B_OK : B_NO_MEMORY;
}

status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	return BPrivate::ref_for_path(path, ref);
}
