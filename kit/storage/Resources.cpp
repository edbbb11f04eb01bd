#include <Resources.h>

#include "ResourceContainer.h"
#include "ResourceFileReader.h"
#include "ResourceFileWriter.h"
#include "ResourceFormat.h"

#include <Entry.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

using BPrivate::ResourceContainer;
using BPrivate::ResourceItem;

BResources::BResources()
	: fContainer(new ResourceContainer), fSectionStart(0), fStatus(B_OK), fHasFile(false),
	  fReadOnly(true), fNeedsWrapper(false), fModified(false)
{
}


BResources::BResources(const BFile* file, bool clobber) : BResources()
{
	SetTo(file, clobber);
}


BResources::BResources(const char* path, bool clobber) : BResources()
{
	SetTo(path, clobber);
}


BResources::BResources(const entry_ref* ref, bool clobber) : BResources()
{
	SetTo(ref, clobber);
}


BResources::~BResources()
{
	Unset();
	delete fContainer;
}


void
BResources::_DropRetired()
{
	for (ResourceContainer* container : fRetired)
		delete container;
	fRetired.clear();
}


void
BResources::_RememberFileState()
{
	struct stat st;
	fFileState.known = fHasFile && fFile.GetStat(&st) == B_OK;
	if (!fFileState.known)
		return;
	fFileState.size = st.st_size;
	fFileState.modified = st.st_mtim;
	fFileState.changed = st.st_ctim;
}


// Another program may have written the file since the set read it; a set with changes of
// its own keeps them instead, and the next Sync writes them over the file.
void
BResources::_RereadIfChanged()
{
	if (!fFileState.known || fStatus != B_OK || fModified)
		return;
	struct stat st;
	if (fFile.GetStat(&st) != B_OK)
		return;
	if (st.st_size == fFileState.size && st.st_mtim.tv_sec == fFileState.modified.tv_sec &&
		st.st_mtim.tv_nsec == fFileState.modified.tv_nsec &&
		st.st_ctim.tv_sec == fFileState.changed.tv_sec &&
		st.st_ctim.tv_nsec == fFileState.changed.tv_nsec)
		return;

	_RememberFileState();
	BPrivate::ResourceLocation location;
	status_t status = BPrivate::identify_resource_file(&fFile, st.st_size, &location);
	ResourceContainer* container = new (std::nothrow) ResourceContainer;
	if (container == NULL)
		return;
	if (status == B_OK && location.hasContainer)
		status =
			BPrivate::read_resource_container(&fFile, location.sectionStart, st.st_size, container);
	if (status != B_OK) {
		// Caught halfway through a write, or no longer a resource file: keep what was
		// read before; a later write changes the file's time and brings a new try.
		delete container;
		return;
	}
	fRetired.push_back(fContainer);
	fContainer = container;
	fSectionStart = location.sectionStart;
	fNeedsWrapper = location.kind == BPrivate::kEmptyFile;
}


status_t
BResources::SetTo(const BFile* file, bool clobber)
{
	Unset();
	if (file == NULL)
		return fStatus = B_OK; // a set without a file, as if never given one

	fHasFile = true;
	status_t status = file->InitCheck();
	if (status != B_OK)
		return fStatus = status;
	fFile = *file;
	status = fFile.InitCheck();
	if (status != B_OK)
		return fStatus = status;
	if (!fFile.IsReadable()) {
		fFile.Unset();
		return fStatus = B_NOT_ALLOWED;
	}
	// Writes in place need real positions, which an at-end file does not give.
	fReadOnly = !fFile.IsWritable() || (fFile.fMode & B_OPEN_AT_END) != 0;

	off_t size;
	status = fFile.GetSize(&size);
	if (status != B_OK)
		return fStatus = status;

	BPrivate::ResourceLocation location;
	status = BPrivate::identify_resource_file(&fFile, size, &location);
	if (clobber && !fReadOnly) {
		// Executables and resource files keep what comes before their resources; anything
		// else becomes a plain resource file.
		bool keepWrapper = status == B_OK && (location.kind == BPrivate::kPlainResourceFile ||
											  location.kind == BPrivate::kPpcResourceFile ||
											  location.kind == BPrivate::kElfExecutable ||
											  location.kind == BPrivate::kPefExecutable);
		return fStatus = _Clobber(keepWrapper, location.sectionStart);
	}

	if (status == B_OK && location.hasContainer)
		status = BPrivate::read_resource_container(&fFile, location.sectionStart, size, fContainer);
	if (status != B_OK) {
		fContainer->MakeEmpty();
		// A read-only file is never erased, whatever clobber asked: the set is empty and
		// refuses changes.
		return fStatus = clobber ? B_OK : status;
	}

	fSectionStart = location.sectionStart;
	fNeedsWrapper = location.kind == BPrivate::kEmptyFile;
	if (location.kind == BPrivate::kOddMagicResourceFile) {
		fprintf(stderr, "BResources: the resource file's magic is not the platform's; "
						"its resources are read but the file is not written\n");
		fReadOnly = true;
	}
	_RememberFileState();
	return fStatus = B_OK;
}


status_t
BResources::SetTo(const char* path, bool clobber)
{
	if (path == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BFile file(path, B_READ_WRITE);
	if (file.InitCheck() != B_OK)
		file.SetTo(path, B_READ_ONLY);
	return SetTo(&file, clobber);
}


status_t
BResources::SetTo(const entry_ref* ref, bool clobber)
{
	if (ref == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BFile file(ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK)
		file.SetTo(ref, B_READ_ONLY);
	return SetTo(&file, clobber);
}


void
BResources::Unset()
{
	if (fModified && _CheckWritable() == B_OK)
		Sync(); // nobody is left to hear the result
	fContainer->MakeEmpty();
	_DropRetired();
	fFileState = FileState();
	fFile.Unset();
	fSectionStart = 0;
	fStatus = B_OK;
	fHasFile = false;
	fReadOnly = true;
	fNeedsWrapper = false;
	fModified = false;
}


status_t
BResources::InitCheck() const
{
	return fStatus;
}


const BFile&
BResources::File() const
{
	return fFile;
}


const void*
BResources::LoadResource(type_code type, int32 id, size_t* _size)
{
	_RereadIfChanged();
	return _Load(fContainer->Find(type, id), _size);
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* _size)
{
	_RereadIfChanged();
	return _Load(fContainer->Find(type, name), _size);
}


status_t
BResources::Sync()
{
	status_t status = _CheckWritable();
	if (status != B_OK)
		return status;
	if (!fModified)
		return B_OK;

	if (fNeedsWrapper) {
		status = fFile.WriteAtExactly(0, BPrivate::kPlainResourceMagic,
									  sizeof(BPrivate::kPlainResourceMagic));
		if (status != B_OK)
			return status;
		fSectionStart = BPrivate::kPlainResourceSectionStart;
		fNeedsWrapper = false;
	}
	status = BPrivate::write_resource_container(&fFile, fSectionStart, fContainer);
	if (status != B_OK)
		return status;
	fModified = false;
	_RememberFileState();
	return B_OK;
}


status_t
BResources::AddResource(type_code type, int32 id, const void* data, size_t length, const char* name)
{
	_RereadIfChanged();
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (!fHasFile)
		return B_NO_INIT;
	if (data == NULL)
		return B_BAD_VALUE;
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (name == NULL)
		name = "";
	if (strlen(name) >= BPrivate::kMaxNameSize || length > UINT32_MAX)
		return B_BAD_VALUE;
	if (fContainer->Find(type, id) == NULL &&
		fContainer->CountItems() >= (int32)BPrivate::kMaxResourceCount) {
		return B_NO_MEMORY;
	}

	std::unique_ptr<ResourceItem> item(new (std::nothrow) ResourceItem);
	if (!item)
		return B_NO_MEMORY;
	item->data.reset(new (std::nothrow) uint8[length > 0 ? length : 1]);
	if (!item->data)
		return B_NO_MEMORY;
	memcpy(item->data.get(), data, length);
	item->type = type;
	item->id = id;
	item->name = name;
	item->size = length;

	// data may be the loaded bytes of the resource being replaced: copied above.
	fContainer->RemoveItems(type, id);
	fContainer->AddItem(std::move(item));
	fModified = true;
	return B_OK;
}


bool
BResources::HasResource(type_code type, int32 id)
{
	_RereadIfChanged();
	return fContainer->Find(type, id) != NULL;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	_RereadIfChanged();
	return fContainer->Find(type, name) != NULL;
}


bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
							const char** nameFound, size_t* lengthFound)
{
	_RereadIfChanged();
	const ResourceItem* item = fContainer->ItemAt(byIndex);
	if (item == NULL)
		return false;
	if (typeFound != NULL)
		*typeFound = item->type;
	if (idFound != NULL)
		*idFound = item->id;
	if (nameFound != NULL)
		*nameFound = item->name.c_str();
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}


bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
							const char** nameFound, size_t* lengthFound)
{
	_RereadIfChanged();
	const ResourceItem* item = fContainer->FindByTypeIndex(byType, andIndex);
	if (item == NULL)
		return false;
	if (idFound != NULL)
		*idFound = item->id;
	if (nameFound != NULL)
		*nameFound = item->name.c_str();
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}


bool
BResources::GetResourceInfo(type_code byType, int32 andID, const char** nameFound,
							size_t* lengthFound)
{
	_RereadIfChanged();
	const ResourceItem* item = fContainer->Find(byType, andID);
	if (item == NULL)
		return false;
	if (nameFound != NULL)
		*nameFound = item->name.c_str();
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}


bool
BResources::GetResourceInfo(type_code byType, const char* andName, int32* idFound,
							size_t* lengthFound)
{
	_RereadIfChanged();
	const ResourceItem* item = fContainer->Find(byType, andName);
	if (item == NULL)
		return false;
	if (idFound != NULL)
		*idFound = item->id;
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}


bool
BResources::GetResourceInfo(const void* byPointer, type_code* typeFound, int32* idFound,
							size_t* lengthFound, const char** nameFound)
{
	const ResourceItem* item = fContainer->FindByData(byPointer);
	if (item == NULL)
		return false;
	if (typeFound != NULL)
		*typeFound = item->type;
	if (idFound != NULL)
		*idFound = item->id;
	if (lengthFound != NULL)
		*lengthFound = item->size;
	if (nameFound != NULL)
		*nameFound = item->name.c_str();
	return true;
}


status_t
BResources::RemoveResource(const void* resource)
{
	status_t status = _CheckWritable();
	if (status != B_OK)
		return status;
	ResourceItem* item = fContainer->FindByData(resource);
	if (item == NULL)
		return B_BAD_VALUE;
	fContainer->RemoveItem(item);
	fModified = true;
	return B_OK;
}


status_t
BResources::RemoveResource(type_code type, int32 id)
{
	_RereadIfChanged();
	status_t status = _CheckWritable();
	if (status != B_OK)
		return status;
	if (fContainer->RemoveItems(type, id) == 0)
		return B_BAD_VALUE;
	fModified = true;
	return B_OK;
}


status_t
BResources::_Clobber(bool keepWrapper, off_t sectionStart)
{
	status_t status;
	if (!keepWrapper) {
		status = fFile.SetSize(0);
		if (status == B_OK) {
			status = fFile.WriteAtExactly(0, BPrivate::kPlainResourceMagic,
										  sizeof(BPrivate::kPlainResourceMagic));
		}
		if (status != B_OK)
			return status;
		sectionStart = BPrivate::kPlainResourceSectionStart;
	}
	fContainer->MakeEmpty();
	status = BPrivate::write_resource_container(&fFile, sectionStart, fContainer);
	if (status != B_OK)
		return status;
	fSectionStart = sectionStart;
	_RememberFileState();
	return B_OK;
}


status_t
BResources::_CheckWritable() const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (!fHasFile)
		return B_NO_INIT;
	if (fReadOnly)
		return B_NOT_ALLOWED;
	return B_OK;
}


const void*
BResources::_Load(ResourceItem* item, size_t* _size)
{
	if (item == NULL)
		return NULL;
	if (BPrivate::load_resource_data(&fFile, fSectionStart, fContainer->BigEndian(), item) !=
		B_OK) {
		return NULL;
	}
	if (_size != NULL)
		*_size = item->size;
	return item->data.get();
}
