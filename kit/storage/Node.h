#ifndef _NODE_H
#define _NODE_H

// A node of the file system, held open by a descriptor of its own. BFile adds reading
// and writing; a plain BNode is opened for reading and serves to look at the node.

#include <StorageDefs.h>

#include <string>
#include <sys/stat.h>

struct entry_ref;
class BEntry;

class BNode {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	BNode(const BNode& node);
	virtual ~BNode();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	void Unset();

	status_t InitCheck() const;

	status_t GetStat(struct stat* st) const;
	// Writes what the system holds of the node to the disk.
	status_t Sync();

	BNode& operator=(const BNode& node);
	// Same node: same device and inode.
	bool operator==(const BNode& node) const;
	bool operator!=(const BNode& node) const;

protected:
	// Opens path with the host's flags; the descriptor is never inherited by programs
	// this process starts.
	status_t _Open(const char* path, int flags);
	status_t _Adopt(const BNode& node);
	void _Close();

	int fFd;
	status_t fStatus;
	// The absolute path the node was opened by, for writers that replace the file by its
	// name (BResources::Sync); empty when unset.
	std::string fPath;
};

#endif // _NODE_H
