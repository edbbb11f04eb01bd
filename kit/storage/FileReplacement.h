#ifndef _FILE_REPLACEMENT_H
#define _FILE_REPLACEMENT_H

// The storage kit's one way of writing a user's file: the new contents reach the disk
// whole, or the old file stays byte for byte what it was. Message files, resource files
// and applications are all written this way (BResources::Sync uses it too).
//
// A BFileReplacement is a stream that takes the whole new contents of one file, from
// position 0; nothing of the old file is visible through it. Commit puts the new contents
// in place; Abort, a failed Commit or deleting the object without Commit leaves the old
// file as it was and removes whatever was made for the new one.
//
// What happens, by case:
// - A regular file in a folder this process may write: the new bytes go to a new file in
//   the same folder (unnamed where the file system allows it, else ".<name>.XXXXXX"),
//   flushed (fsync), given the old file's mode, owner and group (as far as this process
//   may set them) and extended attributes, renamed over the old name, and the folder is
//   flushed. A program that runs from the file keeps running; it finds the new bytes the
//   next time it starts. Someone who holds the old file open keeps reading the old bytes.
// - A symbolic link (or a chain of them) is followed: its target is replaced and the link
//   stays a link.
// - A file that does not exist yet is created (mode 0666 less the umask), the same way.
// - A file this process may not write (a read-only file, a read-only volume): refused
//   before anything is written, with B_PERMISSION_DENIED or B_READ_ONLY_DEVICE.
// - A file with several hard links, a folder this process may not write while the file
//   itself is writable, someone else's file whose owner or group this process cannot give
//   a new file, or a rename the file system refuses (a sticky folder, a bind mount): a
//   rename would break the links, change the owner or cannot be done, so the file is
//   rewritten in place, but only after a complete copy of its old bytes is on disk: beside the file
//   (".<name>.old-XXXXXX") when the folder is writable, otherwise in the user's folder for
//   such copies ($XDG_STATE_HOME/corvax-saved-copies, by default
//   ~/.local/state/corvax-saved-copies, else the temporary folder). The copy is removed
//   once the file holds the new bytes; when the write in place fails, the old bytes are
//   put back from it and it is removed; only when that fails too does it stay, and
//   CopyPath names it. A running program cannot be written in place: B_BUSY.
// - A folder at the path: B_IS_A_DIRECTORY; anything else that is not a regular file (a
//   device, a pipe): B_NOT_ALLOWED.
//
// Failures are the kit's status codes: B_DEVICE_FULL (no space left, or over quota),
// B_PERMISSION_DENIED, B_BUSY, B_READ_ONLY_DEVICE, B_IO_ERROR, B_ENTRY_NOT_FOUND (the
// folder is missing), B_NO_MEMORY.

#include <DataIO.h>
#include <StorageDefs.h>

#include <string>
#include <sys/stat.h>

class BFile;

// Writes size bytes as the whole new contents of the file at path.
status_t WriteFileSafely(const char* path, const void* data, size_t size);

// Why replacing the file at path would be refused, without writing anything: B_OK (a
// missing file in an existing folder is B_OK too), B_PERMISSION_DENIED,
// B_READ_ONLY_DEVICE, B_ENTRY_NOT_FOUND, B_IS_A_DIRECTORY, B_NOT_ALLOWED or
// B_LINK_LIMIT.
status_t CheckFileReplaceable(const char* path);

class BFileReplacement : public BPositionIO {
public:
	BFileReplacement();
	explicit BFileReplacement(const char* path);
	// Aborts unless committed.
	virtual ~BFileReplacement();

	// Starts the replacement of the file at path: decides the case and makes the file the
	// new bytes go to. A replacement that was going on is aborted first.
	status_t SetTo(const char* path);
	status_t InitCheck() const;

	// The file being replaced, links followed; empty when unset.
	const char* Path() const;
	// Whether there was a file at Path() when SetTo ran.
	bool Existed() const;
	// Whether the in-place case was chosen (or became necessary in Commit).
	bool InPlace() const;

	// The new contents.
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;

	// Flushes the new contents and puts them in place (see the cases above). After B_OK
	// the path names the new bytes and they are on disk; after an error the old file is
	// as it was (a failed write stays failed: the error is that write's).
	status_t Commit();
	// Gives up: the old file stays as it was.
	void Abort();

	// After Commit: opens the file that now holds the new bytes, for reading only.
	status_t OpenResult(BFile* file) const;
	// After a failed Commit in place whose old bytes could not be put back: the complete
	// copy of the old bytes; empty otherwise.
	const char* CopyPath() const;

private:
	BFileReplacement(const BFileReplacement&);
	BFileReplacement& operator=(const BFileReplacement&);

	status_t _MakeNewFile();
	status_t _CarryOver();
	status_t _Name();
	status_t _Rename();
	status_t _WriteInPlace();
	void _Reset();

	std::string fPath;     // the file replaced, links followed
	std::string fFolder;   // its folder
	std::string fLeaf;     // its name in the folder
	std::string fTempPath; // the new file's name; empty while it has none
	std::string fCopyPath; // a copy of the old bytes left behind
	struct stat fOld;      // the old file, when it existed
	struct stat fNew;      // the file that holds the new bytes after Commit
	int fFd;               // the new contents
	off_t fPosition;
	status_t fStatus;
	bool fExisted;
	bool fInPlace;
	bool fCommitted;
};

#endif // _FILE_REPLACEMENT_H
