#ifndef _PATH_H
#define _PATH_H

// An absolute path as text. A path given relative, or holding ".", "..", "//" or a
// trailing "/", is normalised through the file system, which needs its directory to
// exist; an absolute clean path is taken as it stands (its entry need not exist).

#include <StorageDefs.h>

struct entry_ref;
class BEntry;

class BPath {
public:
	BPath();
	BPath(const BPath& path);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path, const char* leaf = NULL, bool normalize = false);
	void Unset();

	// Appends a relative path.
	status_t Append(const char* path, bool normalize = false);

	// NULL when unset.
	const char* Path() const;
	// The last component; empty for the root, NULL when unset.
	const char* Leaf() const;
	// B_ENTRY_NOT_FOUND for the root.
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& path) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& path) const;
	bool operator!=(const char* path) const;
	BPath& operator=(const BPath& path);
	BPath& operator=(const char* path);

private:
	status_t _Adopt(const char* path);

	char* fName;
	status_t fStatus;
};

#endif // _PATH_H
