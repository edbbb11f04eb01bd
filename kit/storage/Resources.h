#ifndef _RESOURCES_H
#define _RESOURCES_H

// The resources of a file: a plain resource file, or an executable whose resources
// follow its code. A set works on its own copy of the file (a descriptor of its own), so
// the caller may delete its BFile at once. Changes stay in memory until Sync, which
// rewrites the resource part of the file in place; deleting a set with changes syncs it.
//
// A set over a file that holds no resources and is not empty (a text file, a broken
// container) is unusable: InitCheck tells why, lookups find nothing and changes fail
// with B_FILE_ERROR. A set over a read-only file reads, and its changes fail with
// B_NOT_ALLOWED. Data returned by LoadResource and names returned by GetResourceInfo
// belong to the set and stay valid until the set is deleted or set to another file, or
// that resource is removed or replaced.
//
// A set without changes of its own follows the file: when another program has rewritten
// the file since the set read it, the next lookup reads the file again, so that answers
// reflect the file at the time of the call. Data and names handed out before stay valid.

#include <File.h>

#include <ctime>
#include <vector>

namespace BPrivate {
class ResourceContainer;
struct ResourceItem;
} // namespace BPrivate

class BResources {
public:
	BResources();
	// clobber false keeps the file's resources; clobber true makes the file an empty
	// resource file at once (an executable keeps its code and loses its resources).
	BResources(const BFile* file, bool clobber = false);
	BResources(const char* path, bool clobber = false);
	BResources(const entry_ref* ref, bool clobber = false);
	virtual ~BResources();

	status_t SetTo(const BFile* file, bool clobber = false);
	status_t SetTo(const char* path, bool clobber = false);
	status_t SetTo(const entry_ref* ref, bool clobber = false);
	void Unset();
	status_t InitCheck() const;

	const BFile& File() const;

	const void* LoadResource(type_code type, int32 id, size_t* _size);
	const void* LoadResource(type_code type, const char* name, size_t* _size);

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

	status_t _Clobber(bool keepWrapper, off_t sectionStart);
	status_t _CheckWritable() const;
	const void* _Load(BPrivate::ResourceItem* item, size_t* _size);
	void _RememberFileState();
	void _RereadIfChanged();
	void _DropRetired();

	BFile fFile;
	BPrivate::ResourceContainer* fContainer;
	off_t fSectionStart;
	status_t fStatus;
	bool fHasFile;
	bool fReadOnly;
	bool fNeedsWrapper; // the file is empty: the first Sync writes the plain magic
	bool fModified;

	// What the file looked like when the set last read or wrote it.
	struct FileState {
		bool known = false;
		off_t size = 0;
		timespec modified = {};
		timespec changed = {};
	} fFileState;
	// Earlier readings of the file, kept for the data and names they handed out.
	std::vector<BPrivate::ResourceContainer*> fRetired;
};

#endif // _RESOURCES_H
