/*
 * Notes the device and node a path leads to, and later asks stat again to tell whether it still
 * leads there. fStatus ties the methods together: SetTo and Unset set it, and IsSameNode answers
 * false unless it is B_OK.
 */
#include "RememberedFile.h"

#include <Errors.h>

#include <cerrno>
#include <sys/stat.h>

RememberedFile::RememberedFile() : fDevice(0), fNode(0), fStatus(B_NO_INIT)
{
}

status_t
RememberedFile::SetTo(const char* path)
{
	// Forgets the earlier file first, so a failed SetTo leaves no old path behind.
	Unset();
	if (path == NULL || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	struct stat st;
	if (stat(path, &st) != 0)
		return fStatus = status_for_errno(errno);
	if (S_ISDIR(st.st_mode))
		return fStatus = B_IS_A_DIRECTORY;
	fPath = path;
	fDevice = st.st_dev;
	fNode = st.st_ino;
	return fStatus = B_OK;
}

void
RememberedFile::Unset()
{
	fPath.clear();
	fDevice = 0;
	fNode = 0;
	fStatus = B_NO_INIT;
}

status_t
RememberedFile::InitCheck() const
{
	return fStatus;
}

const char*
RememberedFile::Path() const
{
	return fPath.c_str();
}

dev_t
RememberedFile::Device() const
{
	return fDevice;
}

ino_t
RememberedFile::Node() const
{
	return fNode;
}

bool
RememberedFile::IsSameNode() const
{
	struct stat st;
	return fStatus == B_OK && stat(fPath.c_str(), &st) == 0 && st.st_dev == fDevice &&
		   st.st_ino == fNode;
}
