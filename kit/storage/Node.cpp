/*
 * Opens a file system node and keeps its descriptor, status and path in step. The setters that
 * take a ref or an entry first turn it into a path, and all of them end in _Open, while copying
 * goes through _Adopt, which duplicates the descriptor. Both close the old descriptor first, so a
 * failed call leaves the object without a node and fStatus holding the error.
 */
#include <Node.h>

#include <Entry.h>
#include <Path.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

BNode::BNode() : fFd(-1), fStatus(B_NO_INIT)
{
}

BNode::BNode(const entry_ref* ref) : fFd(-1), fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry) : fFd(-1), fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BNode::BNode(const char* path) : fFd(-1), fStatus(B_NO_INIT)
{
	SetTo(path);
}

BNode::BNode(const BNode& node) : fFd(-1), fStatus(B_NO_INIT)
{
	_Adopt(node);
}

BNode::~BNode()
{
	_Close();
}

status_t
BNode::SetTo(const entry_ref* ref)
{
	if (ref == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BPath path;
	status_t status = path.SetTo(ref);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.Path());
}

status_t
BNode::SetTo(const BEntry* entry)
{
	if (entry == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BPath path;
	status_t status = entry->GetPath(&path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.Path());
}

status_t
BNode::SetTo(const char* path)
{
	return _Open(path, O_RDONLY);
}

void
BNode::Unset()
{
	_Close();
	fStatus = B_NO_INIT;
}

status_t
BNode::InitCheck() const
{
	return fStatus;
}

status_t
BNode::GetStat(struct stat* st) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (st == NULL)
		return B_BAD_VALUE;
	if (fstat(fFd, st) != 0)
		return status_for_errno(errno);
	return B_OK;
}

status_t
BNode::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	if (fsync(fFd) != 0)
		return status_for_errno(errno);
	return B_OK;
}

BNode&
BNode::operator=(const BNode& node)
{
	if (this != &node)
		_Adopt(node);
	return *this;
}

bool
BNode::operator==(const BNode& node) const
{
	// Without two open nodes there is nothing to stat: two unset or failed nodes are equal
	// whatever their errors, and one open node never equals a failed one.
	if (fStatus != B_OK || node.fStatus != B_OK)
		return fStatus != B_OK && node.fStatus != B_OK;
	struct stat mine;
	struct stat theirs;
	if (fstat(fFd, &mine) != 0 || fstat(node.fFd, &theirs) != 0)
		return false;
	return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool
BNode::operator!=(const BNode& node) const
{
	return !(*this == node);
}

status_t
BNode::_Open(const char* path, int flags)
{
	_Close();
	if (path == NULL)
		return fStatus = B_BAD_VALUE;
	int fd;
	do {
		fd = open(path, flags | O_CLOEXEC, 0666);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0)
		return fStatus = status_for_errno(errno);
	fFd = fd;
	fPath = path;
	// A later chdir would change what a relative name means, so "a.txt" opened in "/home" is kept
	// as "/home/a.txt". If getcwd fails, the relative name stays.
	if (path[0] != '/') {
		char folder[PATH_MAX];
		if (getcwd(folder, sizeof(folder)) != NULL)
			fPath = std::string(folder) + "/" + path;
	}
	return fStatus = B_OK;
}

status_t
BNode::_Adopt(const BNode& node)
{
	_Close();
	if (node.fStatus != B_OK)
		return fStatus = node.fStatus;
	// The duplicate can be closed independently, but it shares its file offset with the original.
	int fd = fcntl(node.fFd, F_DUPFD_CLOEXEC, 0);
	if (fd < 0)
		return fStatus = status_for_errno(errno);
	fFd = fd;
	fPath = node.fPath;
	return fStatus = B_OK;
}

// Leaves fStatus alone, so the caller must set it afterwards.
void
BNode::_Close()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fPath.clear();
}
