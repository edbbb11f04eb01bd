#include <Resources.h>

#include "ResourceContainer.h"
#include "ResourceFileReader.h"
#include "ResourceFileWriter.h"
#include "ResourceFormat.h"

#include <ByteOrder.h>
#include <Entry.h>
#include <FileReplacement.h>
#include <Path.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::ResourceContainer;
using BPrivate::ResourceItem;

namespace {

// The bytes of a resource in the host's order, read from the file without keeping them.
bool
SameBytes(BPositionIO* file, off_t sectionStart, bool bigEndian, const ResourceItem& item,
		  const uint8* bytes)
{
	ResourceItem probe;
	probe.type = item.type;
	probe.size = item.size;
	probe.inFile = item.inFile;
	probe.offset = item.offset;
	if (BPrivate::load_resource_data(file, sectionStart, bigEndian, &probe) != B_OK)
		return false;
	return memcmp(probe.data.get(), bytes, item.size) == 0;
}

// The file this process was started from. The system denies every open of it for writing
// while the program runs (ETXTBSY), and so every write in place and every cut.
bool
IsRunningExecutable(const struct stat& st)
{
	static const struct Executable {
		bool known;
		dev_t device;
		ino_t node;
	} sExecutable = [] {
		struct stat own;
		if (stat("/proc/self/exe", &own) != 0 || !S_ISREG(own.st_mode))
			return Executable{false, 0, 0};
		return Executable{true, own.st_dev, own.st_ino};
	}();
	return sExecutable.known && S_ISREG(st.st_mode) && st.st_dev == sExecutable.device &&
		   st.st_ino == sExecutable.node;
}

std::string
AbsolutePath(const char* path)
{
	if (path[0] == '/')
		return path;
	char folder[PATH_MAX];
	if (getcwd(folder, sizeof(folder)) == NULL)
		return path;
	return std::string(folder) + "/" + path;
}

// Executables and resource files keep what comes before their resources when they are
// emptied; anything else becomes a plain resource file.
bool
KeepsWrapper(status_t identified, const BPrivate::ResourceLocation& location)
{
	return identified == B_OK &&
		   (location.kind == BPrivate::kPlainResourceFile ||
			location.kind == BPrivate::kPpcResourceFile ||
			location.kind == BPrivate::kElfExecutable || location.kind == BPrivate::kPefExecutable);
}

} // namespace

BResources::BResources()
	: fContainer(new ResourceContainer), fSectionStart(0), fStatus(B_OK),
	  fWriteStatus(B_NOT_ALLOWED), fHasFile(false), fNeedsWrapper(false), fModified(false),
	  fSyncFailed(false)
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
	for (ResourceItem* item : fRetired)
		delete item;
	fRetired.clear();
}

void
BResources::_RememberFileState()
{
	struct stat st;
	fFileState.known = fHasFile && fFile.GetStat(&st) == B_OK;
	if (!fFileState.known)
		return;
	fFileState.device = st.st_dev;
	fFileState.node = st.st_ino;
	fFileState.size = st.st_size;
	fFileState.modified = st.st_mtim;
	fFileState.changed = st.st_ctim;
}

// Another program may have written the file since the set read it, in place or by putting
// a new file under its name; a set with changes of its own keeps them instead, and the
// next Sync writes them over the file.
void
BResources::_RereadIfChanged()
{
	if (!fFileState.known || fStatus != B_OK || fModified)
		return;
	struct stat st;
	if ((fPath.empty() || stat(fPath.c_str(), &st) != 0) && fFile.GetStat(&st) != B_OK)
		return;
	if (st.st_dev == fFileState.device && st.st_ino == fFileState.node &&
		st.st_size == fFileState.size && st.st_mtim.tv_sec == fFileState.modified.tv_sec &&
		st.st_mtim.tv_nsec == fFileState.modified.tv_nsec &&
		st.st_ctim.tv_sec == fFileState.changed.tv_sec &&
		st.st_ctim.tv_nsec == fFileState.changed.tv_nsec)
		return;

	// Whatever comes of it, this state of the file is not tried again.
	BFile replaced;
	BFile* file = &fFile;
	struct stat own;
	if (fFile.GetStat(&own) != B_OK || own.st_dev != st.st_dev || own.st_ino != st.st_ino) {
		if (replaced.SetTo(fPath.c_str(), B_READ_ONLY) != B_OK || replaced.GetStat(&st) != B_OK)
			return;
		file = &replaced;
	}
	fFileState.known = true;
	fFileState.device = st.st_dev;
	fFileState.node = st.st_ino;
	fFileState.size = st.st_size;
	fFileState.modified = st.st_mtim;
	fFileState.changed = st.st_ctim;

	BPrivate::ResourceLocation location;
	status_t status = BPrivate::identify_resource_file(file, st.st_size, &location);
	ResourceContainer* container = new (std::nothrow) ResourceContainer;
	if (container == NULL)
		return;
	if (status == B_OK && location.hasContainer)
		status =
			BPrivate::read_resource_container(file, location.sectionStart, st.st_size, container);
	if (status != B_OK) {
		// Caught halfway through a write in place, or no longer a resource file: keep
		// what was read before; a later write changes the file's time and brings a new try.
		delete container;
		return;
	}
	if (file != &fFile)
		fFile = replaced;
	_TakeReading(container, location.sectionStart);
	fNeedsWrapper = location.kind == BPrivate::kEmptyFile;
}

// Makes a new reading of the file the set's own. What was handed out of the reading
// before and is still in the file unchanged moves over, so that its addresses stay and
// stay current; the rest of what was handed out is kept until the next reading.
void
BResources::_TakeReading(ResourceContainer* reading, off_t sectionStart)
{
	_DropRetired();
	for (int32 i = 0; i < fContainer->CountItems(); i++) {
		ResourceItem* old = fContainer->ItemAt(i);
		if (old == NULL || !old->handedOut)
			continue;
		ResourceItem* match = reading->Find(old->type, old->id);
		int32 index = -1;
		for (int32 j = 0; match != NULL && j < reading->CountItems(); j++) {
			if (reading->ItemAt(j) == match)
				index = j;
		}
		bool same = match != NULL && !match->handedOut && match->name == old->name &&
					match->size == old->size;
		if (same && old->Bytes() != NULL)
			same = SameBytes(&fFile, sectionStart, reading->BigEndian(), *match, old->Bytes());
		std::unique_ptr<ResourceItem> taken = fContainer->Exchange(i, NULL);
		if (same) {
			taken->inFile = true;
			taken->offset = match->offset;
			reading->Exchange(index, std::move(taken));
		} else
			fRetired.push_back(taken.release());
	}
	delete fContainer;
	fContainer = reading;
	fSectionStart = sectionStart;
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
	// The set never writes through the caller's descriptor, but the caller's mode says
	// whether it meant the file to be written; an at-end file cannot be rewritten.
	status_t writeStatus =
		file->IsWritable() && (file->fMode & B_OPEN_AT_END) == 0 ? B_OK : B_NOT_ALLOWED;
	return _SetTo(*file, clobber, writeStatus);
}

status_t
BResources::_SetTo(const BFile& file, bool clobber, status_t writeStatus)
{
	fFile = file;
	status_t status = fFile.InitCheck();
	if (status != B_OK)
		return fStatus = status;
	if (!fFile.IsReadable()) {
		fFile.Unset();
		return fStatus = B_NOT_ALLOWED;
	}
	fPath = file.fPath;
	fWriteStatus = fPath.empty() ? B_NOT_ALLOWED : writeStatus;

	off_t size;
	status = fFile.GetSize(&size);
	if (status != B_OK)
		return fStatus = status;

	BPrivate::ResourceLocation location;
	status = BPrivate::identify_resource_file(&fFile, size, &location);
	if (clobber && fWriteStatus == B_OK)
		return fStatus = _Clobber(KeepsWrapper(status, location), location.sectionStart);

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
		fWriteStatus = B_NOT_ALLOWED;
	}
	_RememberFileState();
	return fStatus = B_OK;
}

status_t
BResources::SetTo(const char* path, bool clobber)
{
	Unset();
	if (path == NULL)
		return fStatus = B_BAD_VALUE;
	fHasFile = true;
	// Read through a descriptor that never stands in the way of starting the program.
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return fStatus = status;
	return _SetTo(file, clobber, CheckFileReplaceable(path));
}

status_t
BResources::SetTo(const entry_ref* ref, bool clobber)
{
	if (ref == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BPath path;
	status_t status = path.SetTo(ref);
	if (status != B_OK) {
		Unset();
		fHasFile = true;
		return fStatus = status;
	}
	return SetTo(path.Path(), clobber);
}

status_t
BResources::SetToEmpty(const char* path)
{
	Unset();
	if (path == NULL)
		return fStatus = B_BAD_VALUE;
	fHasFile = true;
	fWriteStatus = CheckFileReplaceable(path);
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status == B_ENTRY_NOT_FOUND) {
		fPath = AbsolutePath(path);
		fNeedsWrapper = true;
		fSectionStart = BPrivate::kPlainResourceSectionStart;
		return fStatus = B_OK;
	}
	if (status != B_OK)
		return fStatus = status;
	fFile = file;
	fPath = file.fPath;
	off_t size;
	status = fFile.GetSize(&size);
	if (status != B_OK)
		return fStatus = status;
	BPrivate::ResourceLocation location;
	status = BPrivate::identify_resource_file(&fFile, size, &location);
	bool keepWrapper = KeepsWrapper(status, location);
	fNeedsWrapper = !keepWrapper;
	fSectionStart = keepWrapper ? location.sectionStart : BPrivate::kPlainResourceSectionStart;
	// The file is not followed: the set is to replace it, not to read it.
	return fStatus = B_OK;
}

void
BResources::Unset()
{
	if (fModified && !fSyncFailed && _CheckWritable() == B_OK)
		Sync(); // nobody is left to hear the result
	fContainer->MakeEmpty();
	_DropRetired();
	fFileState = FileState();
	fFile.Unset();
	fPath.clear();
	fSectionStart = 0;
	fStatus = B_OK;
	fWriteStatus = B_NOT_ALLOWED;
	fHasFile = false;
	fNeedsWrapper = false;
	fModified = false;
	fSyncFailed = false;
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

const void*
BResources::MapResource(type_code type, int32 id, size_t* _size)
{
	_RereadIfChanged();
	ResourceItem* item = fContainer->Find(type, id);
	if (item != NULL && item->Bytes() == NULL)
		_Map(item);
	return _Load(item, _size);
}

// The descriptor is the set's own, on the file as it last read it.
void
BResources::_Map(ResourceItem* item)
{
	if (!item->inFile || item->size == 0 || fContainer->BigEndian() != (bool)B_HOST_IS_BENDIAN)
		return;
	struct stat st;
	if (fFile.InitCheck() != B_OK || fFile.GetStat(&st) != B_OK || !IsRunningExecutable(st))
		return;
	// Sizes were checked against the file when it was read, and the file cannot have
	// become shorter since: a mapping past its end would fault on reading.
	off_t start = fSectionStart + (off_t)item->offset;
	if (start < 0 || start > st.st_size || (uint64)(st.st_size - start) < item->size)
		return;
	item->mapped.Map(fFile.fFd, start, item->size);
}

// The new file is complete and on disk before it takes the old one's place; only then
// do the items describe it, and the set reads from it.
status_t
BResources::Sync()
{
	status_t status = _CheckWritable();
	if (status != B_OK)
		return status;
	if (!fModified)
		return B_OK;

	BFileReplacement replacement(fPath.c_str());
	status = replacement.InitCheck();
	// A file that is gone from its name (deleted, or moved away) is not made anew there.
	if (status == B_OK && !replacement.Existed() && fFile.InitCheck() == B_OK)
		status = B_ENTRY_NOT_FOUND;
	std::vector<uint64> offsets;
	if (status == B_OK)
		status =
			BPrivate::write_resource_file(fFile.InitCheck() == B_OK ? &fFile : NULL, fSectionStart,
										  fNeedsWrapper, fContainer, &replacement, &offsets);
	if (status == B_OK)
		status = replacement.Commit();
	fSyncFailed = status != B_OK;
	if (status != B_OK)
		return status;

	BPrivate::apply_resource_offsets(fContainer, offsets);
	if (fNeedsWrapper) {
		fSectionStart = BPrivate::kPlainResourceSectionStart;
		fNeedsWrapper = false;
	}
	// A new file that cannot be read back leaves the set without the data it had not
	// loaded yet; the file itself is whole.
	BFile written;
	if (replacement.OpenResult(&written) == B_OK)
		fFile = written;
	else
		fFile.Unset();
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
	if (fWriteStatus != B_OK)
		return fWriteStatus;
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
	item->data.reset((uint8*)AllocateLargeBlock(length > 0 ? length : 1));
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
	ResourceItem* item = fContainer->ItemAt(byIndex);
	if (item == NULL)
		return false;
	if (typeFound != NULL)
		*typeFound = item->type;
	if (idFound != NULL)
		*idFound = item->id;
	if (nameFound != NULL) {
		*nameFound = item->name.c_str();
		item->handedOut = true;
	}
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
							const char** nameFound, size_t* lengthFound)
{
	_RereadIfChanged();
	ResourceItem* item = fContainer->FindByTypeIndex(byType, andIndex);
	if (item == NULL)
		return false;
	if (idFound != NULL)
		*idFound = item->id;
	if (nameFound != NULL) {
		*nameFound = item->name.c_str();
		item->handedOut = true;
	}
	if (lengthFound != NULL)
		*lengthFound = item->size;
	return true;
}

bool
BResources::GetResourceInfo(type_code byType, int32 andID, const char** nameFound,
							size_t* lengthFound)
{
	_RereadIfChanged();
	ResourceItem* item = fContainer->Find(byType, andID);
	if (item == NULL)
		return false;
	if (nameFound != NULL) {
		*nameFound = item->name.c_str();
		item->handedOut = true;
	}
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
	ResourceItem* item = fContainer->FindByData(byPointer);
	if (item == NULL)
		return false;
	if (typeFound != NULL)
		*typeFound = item->type;
	if (idFound != NULL)
		*idFound = item->id;
	if (lengthFound != NULL)
		*lengthFound = item->size;
	if (nameFound != NULL) {
		*nameFound = item->name.c_str();
		item->handedOut = true;
	}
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

// At once, as the platform does, but through the safe-write path like every write.
status_t
BResources::_Clobber(bool keepWrapper, off_t sectionStart)
{
	fContainer->MakeEmpty();
	fNeedsWrapper = !keepWrapper;
	fSectionStart = keepWrapper ? sectionStart : BPrivate::kPlainResourceSectionStart;
	fModified = true;
	status_t status = Sync();
	if (status != B_OK)
		fModified = false;
	return status;
}

status_t
BResources::_CheckWritable() const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (!fHasFile)
		return B_NO_INIT;
	return fWriteStatus;
}

// Mapped bytes are what loading would give: they are handed out in place of a copy.
const void*
BResources::_Load(ResourceItem* item, size_t* _size)
{
	if (item == NULL)
		return NULL;
	if (item->mapped.Bytes() == NULL &&
		BPrivate::load_resource_data(&fFile, fSectionStart, fContainer->BigEndian(), item) !=
			B_OK) {
		return NULL;
	}
	item->handedOut = true;
	if (_size != NULL)
		*_size = item->size;
	return item->Bytes();
}
