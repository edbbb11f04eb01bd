/*
 * Puts an open mode and a position of its own on top of the descriptor and status it has from
 * BNode. Setting by reference or entry works out a path and hands over to the path form, which
 * opens the file, refuses directories and only then records the mode. Read and Write are ReadAt
 * and WriteAt at fPosition, followed by moving it; the descriptor's own offset plays no part. Byte
 * counts and error codes share one return value, with errors below zero.
 */
#include <File.h>

#include <Entry.h>
#include <Path.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The platform's mode bits in the host's terms; -1 for an access mode that is none of
// read, write or both.
int
HostFlagsForMode(uint32 openMode)
{
	int flags;
	switch (openMode & B_ACCESS_MODE_MASK) {
	case B_READ_ONLY:
		flags = O_RDONLY;
		break;
	case B_WRITE_ONLY:
		flags = O_WRONLY;
		break;
	case B_READ_WRITE:
		flags = O_RDWR;
		break;
	default:
		return -1;
	}
	if ((openMode & B_CREATE_FILE) != 0)
		flags |= O_CREAT;
	if ((openMode & B_FAIL_IF_EXISTS) != 0)
		flags |= O_EXCL;
	if ((openMode & B_ERASE_FILE) != 0)
		flags |= O_TRUNC;
	if ((openMode & B_OPEN_AT_END) != 0)
		flags |= O_APPEND;
	return flags;
}

} // namespace

BFile::BFile() : fMode(0), fPosition(0)
{
}

BFile::BFile(const BFile& file)
	: BNode(file), BPositionIO(), fMode(file.fMode), fPosition(file.fPosition)
{
}

BFile::BFile(const entry_ref* ref, uint32 openMode) : fMode(0), fPosition(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) : fMode(0), fPosition(0)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode) : fMode(0), fPosition(0)
{
	SetTo(path, openMode);
}

BFile::~BFile()
{
}

status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	if (ref == NULL) {
		// Whatever was open before is closed even when the new argument is bad, and the error is
		// stored after Unset so that it is what remains.
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BPath path;
	status_t status = path.SetTo(ref);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.Path(), openMode);
}

status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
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
	return SetTo(path.Path(), openMode);
}

status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	int flags = HostFlagsForMode(openMode);
	if (flags < 0)
		return fStatus = B_BAD_VALUE;
	status_t status = _Open(path, flags);
	if (status != B_OK)
		return status;

	struct stat st;
	// The host opens a directory for reading without complaint, so the type is checked here.
	// Asking the open descriptor rather than the path means the answer is about the very file that
	// was opened.
	if (fstat(fFd, &st) != 0) {
		// errno is turned into a status before Unset, whose own calls may change it.
		status = status_for_errno(errno);
		Unset();
		return fStatus = status;
	}
	if (S_ISDIR(st.st_mode)) {
		Unset();
		return fStatus = B_IS_A_DIRECTORY;
	}
	fMode = openMode;
	fPosition = 0;
	return B_OK;
}

void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
	fPosition = 0;
}

bool
BFile::IsReadable() const
{
	// The mode is 0 after Unset, so the status and not the mode tells whether a file is open.
	if (fStatus != B_OK)
		return false;
	uint32 access = fMode & B_ACCESS_MODE_MASK;
	return access == B_READ_ONLY || access == B_READ_WRITE;
}

bool
BFile::IsWritable() const
{
	if (fStatus != B_OK)
		return false;
	uint32 access = fMode & B_ACCESS_MODE_MASK;
	return access == B_WRITE_ONLY || access == B_READ_WRITE;
}

ssize_t
BFile::Read(void* buffer, size_t size)
{
	ssize_t bytesRead = ReadAt(fPosition, buffer, size);
	// The position moves by what was really read; an error or the end of the file leaves it alone.
	if (bytesRead > 0)
		fPosition += bytesRead;
	return bytesRead;
}

ssize_t
BFile::Write(const void* buffer, size_t size)
{
	ssize_t bytesWritten = WriteAt(fPosition, buffer, size);
	if (bytesWritten < 0)
		return bytesWritten;
	// An appending write lands at the end whatever the position was. With 100 bytes in the file
	// and the position at 0, writing 20 moves it to 120, not 20.
	if ((fMode & B_OPEN_AT_END) != 0) {
		struct stat st;
		if (fstat(fFd, &st) == 0)
			fPosition = st.st_size;
	} else
		fPosition += bytesWritten;
	return bytesWritten;
}

ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (!IsReadable())
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	// The count must fit the signed return value, so a larger request is cut and ends as a short
	// read.
	if (size > SSIZE_MAX)
		size = SSIZE_MAX;
	ssize_t bytesRead;
	do {
		bytesRead = pread(fFd, buffer, size, position);
	} while (bytesRead < 0 && errno == EINTR);
	if (bytesRead < 0)
		return status_for_errno(errno);
	return bytesRead;
}

ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (!IsWritable())
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (size > SSIZE_MAX)
		size = SSIZE_MAX;
	ssize_t bytesWritten;
	do {
		// Only an interrupted call is repeated. A short write is returned as its count, and the
		// caller has to write the rest.
		bytesWritten = pwrite(fFd, buffer, size, position);
	} while (bytesWritten < 0 && errno == EINTR);
	if (bytesWritten < 0)
		return status_for_errno(errno);
	return bytesWritten;
}

off_t
BFile::Seek(off_t position, uint32 seekMode)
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
	// The base is never negative, so only a positive offset can overflow, and that is tested
	// before adding. Base 10 with offset -20 gives -10 and is refused; a place past the end of the
	// file is allowed.
	if ((position > 0 && base > LLONG_MAX - position) || base + position < 0)
		return B_BAD_VALUE;
	fPosition = base + position;
	return fPosition;
}

off_t
BFile::Position() const
{
	if (fStatus != B_OK)
		return fStatus;
	return fPosition;
}

status_t
BFile::SetSize(off_t size)
{
	if (fStatus != B_OK)
		return fStatus;
	if (size < 0)
		return B_BAD_VALUE;
	if (!IsWritable())
		return B_NOT_ALLOWED;
	int result;
	do {
		// The position is not adjusted: after shrinking it may lie past the end, where reads
		// return 0.
		result = ftruncate(fFd, size);
	} while (result != 0 && errno == EINTR);
	if (result != 0)
		return status_for_errno(errno);
	return B_OK;
}

status_t
BFile::GetSize(off_t* size) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (size == NULL)
		return B_BAD_VALUE;
	struct stat st;
	if (fstat(fFd, &st) != 0)
		return status_for_errno(errno);
	*size = st.st_size;
	return B_OK;
}

BFile&
BFile::operator=(const BFile& file)
{
	if (this != &file) {
		// BNode goes first because its outcome, left in fStatus, decides whether the mode and
		// position are taken over or cleared.
		BNode::operator=(file);
		fMode = fStatus == B_OK ? file.fMode : 0;
		fPosition = fStatus == B_OK ? file.fPosition : 0;
	}
	return *this;
}
