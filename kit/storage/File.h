#ifndef _FILE_H
#define _FILE_H

// A regular file opened with one of the platform's open modes (StorageDefs.h). A BFile
// keeps its own position: a copy is an independent handle on the same file, with a
// descriptor of its own, whose reads and seeks do not move the original. A copy of an
// unset file is unset.

#include <DataIO.h>
#include <Node.h>

class BFile : public BNode, public BPositionIO {
public:
	BFile();
	BFile(const BFile& file);
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const char* path, uint32 openMode);
	virtual ~BFile();

	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const char* path, uint32 openMode);
	void Unset();

	bool IsReadable() const;
	bool IsWritable() const;

	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	// In B_OPEN_AT_END mode every write goes to the end of the file, whatever position.
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;

	BFile& operator=(const BFile& file);

private:
	friend class BResources; // needs the mode: it cannot write in place at-end files

	uint32 fMode;
	off_t fPosition;
};

#endif // _FILE_H
