#ifndef _RESOURCES_H
#define _RESOURCES_H

// The resources of a file: a plain resource file, or an executable whose resources
// follow its code. A set works on its own copy of the file (a descriptor of its own), so
// the caller may delete its BFile at once. Changes stay in memory until Sync; deleting a
// set with changes syncs it, unless its last Sync failed (whoever called it has heard).
//
// Sync writes through the storage kit's safe-write path (FileReplacement.h): a whole new
// file, put in place of the old one by its name only once it is complete and on disk, so
// that an interrupted or failed Sync leaves the old file byte for byte and a program that
// runs from the file keeps running. What the set does not change keeps its bytes: an
// executable's code, every resource not touched (copied as it lies), the layout of the
// rest. Afterwards the set reads from the new file. A link is followed, and the file it
// names is replaced; several hard links or a folder that takes no new file mean the file
// is written in place after a copy of it is made (see FileReplacement.h). A file that is
// no longer under its name (deleted, moved away) is not made anew: Sync fails with
// B_ENTRY_NOT_FOUND.
//
// A set over a file that holds no resources and is not empty (a text file, a broken
// container) is unusable: InitCheck tells why, lookups find nothing and changes fail
// with B_FILE_ERROR. A set over a BFile opened read-only (or to append) reads, and its
// changes fail with B_NOT_ALLOWED. A set made from a path or a reference opens the file
// for reading only, and it may change the file when the safe-write path may replace it;
// otherwise its changes fail with the reason (B_PERMISSION_DENIED, B_READ_ONLY_DEVICE,
// ...).
//
// A set without changes of its own follows the file: when another program has rewritten
// the file since the set read it, or has put another file under its name (as this kit's
// own Sync does), the next lookup reads the file found under that name, so that answers
// reflect the file at the time of the call.
//
// Data returned by LoadResource and names returned by GetResourceInfo belong to the set.
// They stay valid until the set is deleted or set to another file, or the set itself
// removes or replaces that resource. When the set reads the file again because another
// program changed it, those of a resource that the file still holds unchanged stay where
// they are; those of a resource that is gone or changed stay valid until the set reads
// the file again once more, and are freed then. So a set that follows a changing file
// keeps at most one earlier reading, and only of what it handed out.

#include <File.h>

#include <ctime>
#include <string>
#include <vector>

namespace BPrivate {
class ResourceContainer;
struct ResourceItem;
} // namespace BPrivate

class BResources {
public:
	BResources();
	// clobber false keeps the file's resources; clobber true makes the file an empty
	// resource file at once, through the safe-write path (an executable keeps its code
	// and loses its resources).
	BResources(const BFile* file, bool clobber = false);
	BResources(const char* path, bool clobber = false);
	BResources(const entry_ref* ref, bool clobber = false);
	virtual ~BResources();

	status_t SetTo(const BFile* file, bool clobber = false);
	status_t SetTo(const char* path, bool clobber = false);
	status_t SetTo(const entry_ref* ref, bool clobber = false);
	// Not the platform's: the set starts empty as with clobber true, but the file (which
	// need not exist) stays as it is until a change of the set is synced; that one Sync
	// then writes the emptied set with what was added, an executable keeping its code as
	// clobber keeps it. A save that makes a file a new resource file so leaves the old
	// file whole when it fails.
	status_t SetToEmpty(const char* path);
	void Unset();
	status_t InitCheck() const;

	const BFile& File() const;

	const void* LoadResource(type_code type, int32 id, size_t* _size);
	const void* LoadResource(type_code type, const char* name, size_t* _size);
	// Not the platform's: the data LoadResource gives, on the same terms (it stays as long,
	// GetResourceInfo and RemoveResource know its address), but read where it lies in the
	// file when nobody can change it there: the bytes are then the file's own pages in the
	// system's cache, mapped read-only, neither copied nor held in memory of the set's.
	// That is so only when all of these hold:
	// - the file is the running program's own, the executable the system started this
	//   process from: the system refuses to open that file for writing while the program
	//   runs, so its bytes can be neither changed in place nor cut (putting another file
	//   under its name, as Sync and installers do, leaves the mapped bytes as they were;
	//   the program's own code is mapped from the same file in the same way);
	//   a program started through the dynamic loader ("ld.so program") is not such a file;
	// - the set's container is in the host's byte order, so that no data is swapped;
	// - the data is not empty, not loaded already, and not changed in the set.
	// Otherwise, or when the system cannot map the file, the data is loaded as LoadResource
	// loads it. Later LoadResource calls give the same mapped bytes. They must not be
	// written, which the mapping enforces.
	const void* MapResource(type_code type, int32 id, size_t* _size);

	status_t Sync();

	// Copies the data. A resource of the same type and ID is replaced; the new one
	// comes last in the set (and in the file after Sync). A name of "" is no name.
	status_t AddResource(type_code type, int32 id, const void* data, size_t length,
						 const char* name = NULL);
	bool HasResource(type_code type, int32 id);
	bool HasResource(type_code type, const char* name);

	// By position in the set, by position among resources of one type, by type and ID,
	// by type and name, and by the address LoadResource returned. Any out pointer may
	// be NULL. An unnamed resource has the name "".
	bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
						 const char** nameFound, size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound, const char** nameFound,
						 size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andID, const char** nameFound,
						 size_t* lengthFound);
	bool GetResourceInfo(type_code byType, const char* andName, int32* idFound,
						 size_t* lengthFound);
	bool GetResourceInfo(const void* byPointer, type_code* typeFound, int32* idFound,
						 size_t* lengthFound, const char** nameFound);

	status_t RemoveResource(const void* resource);
	status_t RemoveResource(type_code type, int32 id);

private:
	BResources(const BResources&);
	BResources& operator=(const BResources&);

	status_t _SetTo(const BFile& file, bool clobber, status_t writeStatus);
	status_t _Clobber(bool keepWrapper, off_t sectionStart);
	status_t _CheckWritable() const;
	const void* _Load(BPrivate::ResourceItem* item, size_t* _size);
	void _Map(BPrivate::ResourceItem* item);
	void _RememberFileState();
	void _RereadIfChanged();
	void _TakeReading(BPrivate::ResourceContainer* reading, off_t sectionStart);
	void _DropRetired();

	BFile fFile;       // the file as the set last read or wrote it
	std::string fPath; // the name the file is followed and written by
	BPrivate::ResourceContainer* fContainer;
	off_t fSectionStart;
	status_t fStatus;
	status_t fWriteStatus; // B_OK when changes may be written, otherwise why not
	bool fHasFile;
	bool fNeedsWrapper; // the first Sync writes the plain magic in front
	bool fModified;
	bool fSyncFailed;

	// What the file looked like when the set last read or wrote it.
	struct FileState {
		bool known = false;
		dev_t device = 0;
		ino_t node = 0;
		off_t size = 0;
		timespec modified = {};
		timespec changed = {};
	} fFileState;
	// Data and names handed out from the reading before the last one, of resources that
	// reading no longer holds unchanged.
	std::vector<BPrivate::ResourceItem*> fRetired;
};

#endif // _RESOURCES_H
