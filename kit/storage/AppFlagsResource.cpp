// The application object's launch flags come from the 'APPF' resource of its executable
// (type 'APPF', ID 1, name "BEOS:APP_FLAGS", a uint32). The application kit cannot read
// resources itself, so this file hands it the reader from a static initializer. Nothing
// in a program refers to this file, so the storage kit's link interface names the symbol
// below as undefined: every program that links the storage kit keeps it.

#include <Resources.h>

#include <cstring>

#include "AppFlagsReader.h"

extern "C" {
extern const int corvax_storage_app_flags_reader;
const int corvax_storage_app_flags_reader = 1;
}

namespace {

const type_code kAppFlagsType = 'APPF';
const int32 kAppFlagsID = 1;
const char kAppFlagsName[] = "BEOS:APP_FLAGS";


// The resource's data is in the container's order, which for an executable of this
// system is little endian, the only order the kit writes.
status_t
read_flags_resource(const char* path, uint32* flags)
{
	BFile file(path, B_READ_ONLY);
	BResources resources(&file);
	status_t status = resources.InitCheck();
	if (status != B_OK)
		return status;
	const char* name = NULL;
	size_t size = 0;
	if (!resources.GetResourceInfo(kAppFlagsType, kAppFlagsID, &name, &size) ||
		strcmp(name, kAppFlagsName) != 0)
		return B_NAME_NOT_FOUND;
	const uint8* data = (const uint8*)resources.LoadResource(kAppFlagsType, kAppFlagsID, &size);
	if (data == NULL || size != 4)
		return B_BAD_DATA;
	*flags = uint32(data[0]) | uint32(data[1]) << 8 | uint32(data[2]) << 16 | uint32(data[3]) << 24;
	return B_OK;
}


const bool sReaderSet = [] {
	BPrivate::SetAppFlagsReader(read_flags_resource);
	return true;
}();

} // namespace
