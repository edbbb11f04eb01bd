#include <FileReplacement.h>

#include "FileReplacementHook.h"

#include <File.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace BPrivate {

namespace {

file_replacement_hook sHook = NULL;

} // namespace

void
set_file_replacement_hook(file_replacement_hook hook)
{
	sHook = hook;
}

} // namespace BPrivate

namespace {

using BPrivate::file_replacement_step;

const size_t kCopyChunkSize = 1024 * 1024;
const int kMaxLinkHops = 40;
// Room left in a name for the dot, the separators and the random part.
const size_t kLeafRoom = NAME_MAX - 24;

void
Step(file_replacement_step step)
{
	if (BPrivate::sHook != NULL)
		BPrivate::sHook(step);
}

status_t
StatusForErrno()
{
	// Over quota is as full as full, for whoever is told.
	if (errno == EDQUOT)
		return B_DEVICE_FULL;
	return status_for_errno(errno);
}

std::string
FolderOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == 0 || slash == std::string::npos)
		return "/";
	return path.substr(0, slash);
}

std::string
LeafOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters or digits, different each time.
std::string
RandomPart()
{
	static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
	unsigned char bytes[6];
	if (getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != (ssize_t)sizeof(bytes)) {
		static unsigned int sCounter = 0;
		unsigned int seed = (unsigned int)getpid() * 2654435761u + (unsigned int)time(NULL) +
							__atomic_add_fetch(&sCounter, 1, __ATOMIC_RELAXED) * 40503u;
		for (unsigned char& byte : bytes)
			byte = (unsigned char)(rand_r(&seed) >> 7);
	}
	std::string part;
	for (unsigned char byte : bytes)
		part += kLetters[byte % (sizeof(kLetters) - 1)];
	return part;
}

// Makes path absolute and follows the links of its last part, up to the file or to the
// place where a file is missing (whose folder must exist).
status_t
ResolveTarget(const char* path, std::string* resolved, struct stat* st, bool* exists)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	std::string current = path;
	if (current[0] != '/') {
		char folder[PATH_MAX];
		if (getcwd(folder, sizeof(folder)) == NULL)
			return StatusForErrno();
		current = std::string(folder) + "/" + current;
	}
	for (int hops = 0;; hops++) {
		if (hops > kMaxLinkHops)
			return B_LINK_LIMIT;
		std::string leaf = LeafOf(current);
		if (leaf.empty() || leaf == "." || leaf == "..")
			return B_IS_A_DIRECTORY;
		if (lstat(current.c_str(), st) != 0) {
			if (errno != ENOENT)
				return StatusForErrno();
			struct stat folder;
			if (stat(FolderOf(current).c_str(), &folder) != 0)
				return StatusForErrno();
			if (!S_ISDIR(folder.st_mode))
				return B_NOT_A_DIRECTORY;
			*exists = false;
			*resolved = current;
			return B_OK;
		}
		if (S_ISLNK(st->st_mode)) {
			char target[PATH_MAX];
			ssize_t length = readlink(current.c_str(), target, sizeof(target));
			if (length < 0)
				return StatusForErrno();
			if ((size_t)length >= sizeof(target) || length == 0)
				return B_NAME_TOO_LONG;
			target[length] = '\0';
			if (target[0] == '/')
				current = target;
			else
				current = FolderOf(current) + "/" + target;
			continue;
		}
		if (S_ISDIR(st->st_mode))
			return B_IS_A_DIRECTORY;
		if (!S_ISREG(st->st_mode))
			return B_NOT_ALLOWED;
		*exists = true;
		*resolved = current;
		return B_OK;
	}
}

// Whether this process may open the file for writing (a running program counts as
// writable: it is replaced by a rename, never written in place).
status_t
CheckWritable(const std::string& path)
{
	if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
		return B_OK;
	if (errno == ETXTBSY)
		return B_OK;
	return StatusForErrno();
}

bool
FolderWritable(const std::string& folder)
{
	return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// mkdir -p, private to the user.
status_t
MakeFolders(const std::string& folder)
{
	struct stat st;
	if (stat(folder.c_str(), &st) == 0)
		return S_ISDIR(st.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
	std::string parent = FolderOf(folder);
	if (parent != folder) {
		status_t status = MakeFolders(parent);
		if (status != B_OK)
			return status;
	}
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return StatusForErrno();
	return B_OK;
}

// Where a copy of the old bytes goes when the file's own folder takes none.
std::string
CopiesFolder()
{
	std::string base;
	const char* state = getenv("XDG_STATE_HOME");
	const char* home = getenv("HOME");
	if (state != NULL && state[0] == '/')
		base = state;
	else if (home != NULL && home[0] == '/')
		base = std::string(home) + "/.local/state";
	if (!base.empty()) {
		std::string folder = base + "/corvax-saved-copies";
		if (MakeFolders(folder) == B_OK && FolderWritable(folder))
			return folder;
	}
	const char* temporary = getenv("TMPDIR");
	return temporary != NULL && temporary[0] == '/' ? temporary : "/tmp";
}

// Creates a file that did not exist under a fresh name "<folder>/<prefix><random>".
int
CreateUniqueFile(const std::string& folder, const std::string& prefix, mode_t mode,
				 std::string* path)
{
	for (int tries = 0; tries < 100; tries++) {
		std::string candidate = folder + "/" + prefix + RandomPart();
		int fd;
		do {
			fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
		} while (fd < 0 && errno == EINTR);
		if (fd >= 0) {
			*path = candidate;
			return fd;
		}
		if (errno != EEXIST)
			return -1;
	}
	errno = EEXIST;
	return -1;
}

// An unnamed file in the folder, where the file system makes them and this process can
// name them later; -1 with errno EOPNOTSUPP where it cannot.
int
CreateUnnamedFile(const std::string& folder, mode_t mode)
{
#ifdef O_TMPFILE
	if (access("/proc/self/fd", X_OK) != 0) {
		errno = EOPNOTSUPP;
		return -1;
	}
	int fd;
	do {
		fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0 && (errno == EISDIR || errno == EINVAL || errno == ENOENT))
		errno = EOPNOTSUPP; // a kernel or file system without unnamed files
	return fd;
#else
	errno = EOPNOTSUPP;
	return -1;
#endif
}

status_t
WriteAll(int fd, off_t position, const void* buffer, size_t size, file_replacement_step step)
{
	const uint8* bytes = (const uint8*)buffer;
	while (size > 0) {
		Step(step);
		size_t chunk = size < kCopyChunkSize ? size : kCopyChunkSize;
		ssize_t written = pwrite(fd, bytes, chunk, position);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return StatusForErrno();
		}
		if (written == 0)
			return B_IO_ERROR;
		bytes += written;
		position += written;
		size -= written;
	}
	return B_OK;
}

// Copies length bytes from the start of one file to the start of another.
status_t
CopyBytes(int from, int to, off_t length, file_replacement_step step)
{
	std::unique_ptr<uint8[]> buffer(new (std::nothrow) uint8[kCopyChunkSize]);
	if (!buffer)
		return B_NO_MEMORY;
	off_t position = 0;
	while (position < length) {
		size_t chunk = (size_t)std::min<off_t>(length - position, kCopyChunkSize);
		ssize_t got = pread(from, buffer.get(), chunk, position);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return StatusForErrno();
		}
		if (got == 0)
			return B_IO_ERROR; // the file got shorter under us
		status_t status = WriteAll(to, position, buffer.get(), got, step);
		if (status != B_OK)
			return status;
		position += got;
	}
	return B_OK;
}

status_t
FlushFile(int fd)
{
	if (fsync(fd) != 0)
		return StatusForErrno();
	return B_OK;
}

// A folder's entries to the disk; file systems that cannot flush a folder say EINVAL.
status_t
FlushFolder(const std::string& folder)
{
	int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return StatusForErrno();
	status_t status = B_OK;
	if (fsync(fd) != 0 && errno != EINVAL)
		status = StatusForErrno();
	close(fd);
	return status;
}

// Sets the size and flushes: the last steps of writing a file in place.
status_t
FinishInPlace(int fd, off_t size)
{
	int result;
	do {
		result = ftruncate(fd, size);
	} while (result != 0 && errno == EINTR);
	if (result != 0)
		return StatusForErrno();
	return FlushFile(fd);
}

} // namespace

status_t
WriteFileSafely(const char* path, const void* data, size_t size)
{
	if (data == NULL && size > 0)
		return B_BAD_VALUE;
	BFileReplacement replacement(path);
	status_t status = replacement.InitCheck();
	if (status != B_OK)
		return status;
	ssize_t written = replacement.WriteAt(0, data, size);
	if (written < 0)
		return (status_t)written;
	return replacement.Commit();
}

status_t
CheckFileReplaceable(const char* path)
{
	std::string resolved;
	struct stat st;
	bool exists = false;
	status_t status = ResolveTarget(path, &resolved, &st, &exists);
	if (status != B_OK)
		return status;
	if (exists)
		return CheckWritable(resolved);
	if (FolderWritable(FolderOf(resolved)))
		return B_OK;
	return StatusForErrno();
}

BFileReplacement::BFileReplacement()
	: fFd(-1), fPosition(0), fStatus(B_NO_INIT), fExisted(false), fInPlace(false), fCommitted(false)
{
	memset(&fOld, 0, sizeof(fOld));
	memset(&fNew, 0, sizeof(fNew));
}

BFileReplacement::BFileReplacement(const char* path) : BFileReplacement()
{
	SetTo(path);
}

BFileReplacement::~BFileReplacement()
{
	_Reset();
}

status_t
BFileReplacement::SetTo(const char* path)
{
	_Reset();
	fCopyPath.clear();
	status_t status = ResolveTarget(path, &fPath, &fOld, &fExisted);
	if (status == B_OK && fExisted)
		status = CheckWritable(fPath);
	if (status != B_OK) {
		fPath.clear();
		return fStatus = status;
	}
	fFolder = FolderOf(fPath);
	fLeaf = LeafOf(fPath);
	// A rename would give the other names of the file the old bytes.
	fInPlace = fExisted && fOld.st_nlink > 1;

	status = _MakeNewFile();
	if (status != B_OK) {
		_Reset();
		return fStatus = status;
	}
	return fStatus = B_OK;
}

// The new file goes to the file's folder, so that a rename can put it in place. A folder
// that takes no new file leaves the in-place case, with the new bytes kept aside until
// Commit.
status_t
BFileReplacement::_MakeNewFile()
{
	// An existing file's new bytes stay private until Commit gives them its mode; a new
	// file gets the usual mode of a new file.
	mode_t mode = fExisted ? 0600 : 0666;
	std::string prefix = "." + fLeaf.substr(0, kLeafRoom) + ".";
	fFd = CreateUnnamedFile(fFolder, mode);
	if (fFd < 0 && errno == EOPNOTSUPP)
		fFd = CreateUniqueFile(fFolder, prefix, mode, &fTempPath);
	if (fFd >= 0)
		return B_OK;
	if (!fExisted || (errno != EACCES && errno != EPERM))
		return StatusForErrno();

	fInPlace = true;
	std::string copies = CopiesFolder();
	fFd = CreateUnnamedFile(copies, 0600);
	if (fFd < 0 && errno == EOPNOTSUPP)
		fFd = CreateUniqueFile(copies, fLeaf.substr(0, kLeafRoom) + ".new-", 0600, &fTempPath);
	if (fFd < 0)
		return StatusForErrno();
	return B_OK;
}

status_t
BFileReplacement::InitCheck() const
{
	return fStatus;
}

const char*
BFileReplacement::Path() const
{
	return fPath.c_str();
}

bool
BFileReplacement::Existed() const
{
	return fExisted;
}

bool
BFileReplacement::InPlace() const
{
	return fInPlace;
}

ssize_t
BFileReplacement::Read(void* buffer, size_t size)
{
	ssize_t bytesRead = ReadAt(fPosition, buffer, size);
	if (bytesRead > 0)
		fPosition += bytesRead;
	return bytesRead;
}

ssize_t
BFileReplacement::Write(const void* buffer, size_t size)
{
	ssize_t written = WriteAt(fPosition, buffer, size);
	if (written > 0)
		fPosition += written;
	return written;
}

ssize_t
BFileReplacement::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStatus != B_OK || fCommitted)
		return fCommitted ? B_NOT_ALLOWED : fStatus;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	ssize_t bytesRead;
	do {
		bytesRead = pread(fFd, buffer, size, position);
	} while (bytesRead < 0 && errno == EINTR);
	if (bytesRead < 0)
		return StatusForErrno();
	return bytesRead;
}

// A write that fails makes the whole replacement fail: Commit reports it even when the
// caller did not look.
ssize_t
BFileReplacement::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStatus != B_OK || fCommitted)
		return fCommitted ? B_NOT_ALLOWED : fStatus;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (size > SSIZE_MAX)
		size = SSIZE_MAX;
	status_t status = WriteAll(fFd, position, buffer, size, BPrivate::kReplacementWrite);
	if (status != B_OK)
		return fStatus = status;
	return (ssize_t)size;
}

off_t
BFileReplacement::Seek(off_t position, uint32 seekMode)
{
	if (fStatus != B_OK)
		return fStatus;
	off_t base;
	switch (seekMode) {
	case SEEK_SET:
		base = 0;
		break;
	case SEEK_CUR:
		base = fPosition;
		break;
	case SEEK_END: {
		off_t size;
		status_t status = GetSize(&size);
		if (status != B_OK)
			return status;
		base = size;
		break;
	}
	default:
		return B_BAD_VALUE;
	}
	if ((position > 0 && base > LLONG_MAX - position) || base + position < 0)
		return B_BAD_VALUE;
	fPosition = base + position;
	return fPosition;
}

off_t
BFileReplacement::Position() const
{
	if (fStatus != B_OK)
		return fStatus;
	return fPosition;
}

status_t
BFileReplacement::SetSize(off_t size)
{
	if (fStatus != B_OK || fCommitted)
		return fCommitted ? B_NOT_ALLOWED : fStatus;
	if (size < 0)
		return B_BAD_VALUE;
	int result;
	do {
		result = ftruncate(fFd, size);
	} while (result != 0 && errno == EINTR);
	if (result != 0)
		return fStatus = StatusForErrno();
	return B_OK;
}

status_t
BFileReplacement::GetSize(off_t* size) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (size == NULL)
		return B_BAD_VALUE;
	struct stat st;
	if (fstat(fFd, &st) != 0)
		return StatusForErrno();
	*size = st.st_size;
	return B_OK;
}

status_t
BFileReplacement::Commit()
{
	if (fCommitted)
		return B_OK;
	status_t status = fStatus;
	if (status == B_OK && fExisted && !fInPlace)
		status = _CarryOver();
	if (status == B_OK) {
		Step(BPrivate::kReplacementFlush);
		status = FlushFile(fFd);
	}
	if (status == B_OK && !fInPlace) {
		status = _Name();
		if (status == B_OK)
			status = _Rename();
	}
	if (status == B_OK && fInPlace)
		status = _WriteInPlace();
	if (status != B_OK) {
		std::string copy = fCopyPath;
		_Reset();
		fCopyPath = copy;
		return fStatus = status;
	}
	// In place the new bytes were copied out of their own file: it goes now.
	if (fInPlace && !fTempPath.empty())
		unlink(fTempPath.c_str());
	fTempPath.clear();
	fCommitted = true;
	return B_OK;
}

void
BFileReplacement::Abort()
{
	_Reset();
}

status_t
BFileReplacement::OpenResult(BFile* file) const
{
	if (file == NULL)
		return B_BAD_VALUE;
	if (!fCommitted)
		return B_NO_INIT;
	status_t status = file->SetTo(fPath.c_str(), B_READ_ONLY);
	struct stat st;
	if (status == B_OK && file->GetStat(&st) == B_OK && st.st_dev == fNew.st_dev &&
		st.st_ino == fNew.st_ino) {
		return B_OK;
	}
	// Another program has put a file of its own there since: the set reads on from the
	// one written here.
	if (fInPlace || fFd < 0)
		return file->SetTo(fPath.c_str(), B_READ_ONLY);
	char name[64];
	snprintf(name, sizeof(name), "/proc/self/fd/%d", fFd);
	return file->SetTo(name, B_READ_ONLY);
}

const char*
BFileReplacement::CopyPath() const
{
	return fCopyPath.c_str();
}

// Owner and group first: changing them may clear set-user-ID bits that the mode then
// sets again. Attributes this process may not set (those of the system's namespaces) are
// left; a disk that has no room for an attribute fails the save.
status_t
BFileReplacement::_CarryOver()
{
	if (fchown(fFd, fOld.st_uid, fOld.st_gid) != 0)
		(void)!fchown(fFd, (uid_t)-1, fOld.st_gid);
	// Someone else's file that this process may write: a new file would be this
	// process's own, so the old one is written in place and keeps its owner and group.
	struct stat now;
	if (fstat(fFd, &now) != 0)
		return StatusForErrno();
	if (now.st_uid != fOld.st_uid || now.st_gid != fOld.st_gid) {
		fInPlace = true;
		return B_OK;
	}
	if (fchmod(fFd, fOld.st_mode & 07777) != 0)
		return StatusForErrno();

	int old = open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
	if (old < 0)
		return B_OK; // written but not readable: it has no attributes this process could copy
	status_t status = B_OK;
	ssize_t listSize = flistxattr(old, NULL, 0);
	std::unique_ptr<char[]> names;
	if (listSize > 0) {
		names.reset(new (std::nothrow) char[listSize]);
		if (!names)
			status = B_NO_MEMORY;
		else
			listSize = flistxattr(old, names.get(), listSize);
	}
	for (ssize_t offset = 0; status == B_OK && names && offset < listSize;) {
		const char* name = names.get() + offset;
		offset += strlen(name) + 1;
		ssize_t valueSize = fgetxattr(old, name, NULL, 0);
		if (valueSize < 0)
			continue;
		std::unique_ptr<char[]> value(new (std::nothrow) char[valueSize > 0 ? valueSize : 1]);
		if (!value) {
			status = B_NO_MEMORY;
			break;
		}
		valueSize = fgetxattr(old, name, value.get(), valueSize);
		if (valueSize < 0)
			continue;
		if (fsetxattr(fFd, name, value.get(), valueSize, 0) != 0 &&
			(errno == ENOSPC || errno == EDQUOT || errno == EIO)) {
			status = StatusForErrno();
		}
	}
	close(old);
	return status;
}

// An unnamed new file gets a name in the folder, for the rename to move.
status_t
BFileReplacement::_Name()
{
	if (!fTempPath.empty())
		return B_OK;
	Step(BPrivate::kReplacementName);
	char source[64];
	snprintf(source, sizeof(source), "/proc/self/fd/%d", fFd);
	std::string prefix = fFolder + "/." + fLeaf.substr(0, kLeafRoom) + ".";
	for (int tries = 0; tries < 100; tries++) {
		std::string candidate = prefix + RandomPart();
		if (linkat(AT_FDCWD, source, AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
			fTempPath = candidate;
			return B_OK;
		}
		if (errno != EEXIST)
			return StatusForErrno();
	}
	return B_FILE_EXISTS;
}

// A rename that the file system refuses for this file (a folder with the sticky bit, a
// file mounted on its own, another device) leaves the in-place case, which Commit takes
// next.
status_t
BFileReplacement::_Rename()
{
	Step(BPrivate::kReplacementRename);
	if (rename(fTempPath.c_str(), fPath.c_str()) != 0) {
		if (fExisted && (errno == EXDEV || errno == EBUSY || errno == EPERM || errno == EACCES)) {
			fInPlace = true;
			return B_OK;
		}
		return StatusForErrno();
	}
	fTempPath.clear();
	if (fstat(fFd, &fNew) != 0)
		return StatusForErrno();
	Step(BPrivate::kReplacementFlushFolder);
	return FlushFolder(fFolder);
}

// The old bytes go to a copy that is on disk before the file is touched; the new bytes
// then go over the file from its start. When that fails, the copy puts the old bytes
// back.
status_t
BFileReplacement::_WriteInPlace()
{
	int old = open(fPath.c_str(), O_RDONLY | O_CLOEXEC);
	if (old < 0)
		return StatusForErrno();
	struct stat oldStat;
	if (fstat(old, &oldStat) != 0) {
		status_t status = StatusForErrno();
		close(old);
		return status;
	}

	std::string copyFolder = FolderWritable(fFolder) ? fFolder : CopiesFolder();
	std::string prefix = copyFolder == fFolder ? "." + fLeaf.substr(0, kLeafRoom) + ".old-"
											   : fLeaf.substr(0, kLeafRoom) + ".old-";
	std::string copyPath;
	int copy = CreateUniqueFile(copyFolder, prefix, 0600, &copyPath);
	if (copy < 0) {
		status_t status = StatusForErrno();
		close(old);
		return status;
	}
	status_t status = CopyBytes(old, copy, oldStat.st_size, BPrivate::kReplacementCopyOld);
	close(old);
	if (status == B_OK)
		status = FlushFile(copy);
	if (status == B_OK)
		status = FlushFolder(copyFolder);
	if (status != B_OK) {
		close(copy);
		unlink(copyPath.c_str());
		return status;
	}

	int target;
	do {
		target = open(fPath.c_str(), O_WRONLY | O_CLOEXEC);
	} while (target < 0 && errno == EINTR);
	if (target < 0) {
		status = StatusForErrno();
		close(copy);
		unlink(copyPath.c_str());
		return status;
	}
	struct stat newStat;
	if (fstat(fFd, &newStat) != 0)
		status = StatusForErrno();
	if (status == B_OK)
		status = CopyBytes(fFd, target, newStat.st_size, BPrivate::kReplacementWriteInPlace);
	if (status == B_OK)
		status = FinishInPlace(target, newStat.st_size);
	if (status != B_OK) {
		// The copy was just flushed: reading it back needs no new room on the disk, and
		// neither does writing it over blocks the file had before.
		status_t restored =
			CopyBytes(copy, target, oldStat.st_size, BPrivate::kReplacementWriteInPlace);
		if (restored == B_OK)
			restored = FinishInPlace(target, oldStat.st_size);
		close(target);
		close(copy);
		if (restored == B_OK)
			unlink(copyPath.c_str());
		else
			fCopyPath = copyPath;
		return status;
	}
	fstat(target, &fNew);
	close(target);
	close(copy);
	unlink(copyPath.c_str());
	return B_OK;
}

void
BFileReplacement::_Reset()
{
	if (fFd >= 0)
		close(fFd);
	if (!fCommitted && !fTempPath.empty())
		unlink(fTempPath.c_str());
	fFd = -1;
	fTempPath.clear();
	fPath.clear();
	fFolder.clear();
	fLeaf.clear();
	memset(&fOld, 0, sizeof(fOld));
	memset(&fNew, 0, sizeof(fNew));
	fPosition = 0;
	fStatus = B_NO_INIT;
	fExisted = false;
	fInPlace = false;
	fCommitted = false;
}
