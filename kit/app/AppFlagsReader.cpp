#include "AppFlagsReader.h"

#include <File.h>
#include <OrderedBytes.h>
#include <Resources.h>
#include <Roster.h>

#include <cstring>

namespace BPrivate {

namespace {

const type_code kAppFlagsType = 'APPF';
const int32 kAppFlagsID = 1;
const char kAppFlagsName[] = "BEOS:APP_FLAGS";

} // namespace

// The resource's data is in the container's order, which for an executable of this
// system is little endian, the only order the kit writes.
uint32
read_app_flags(const char* path)
{
	if (path == NULL)
		return B_MULTIPLE_LAUNCH;
	BFile file(path, B_READ_ONLY);
	BResources resources(&file);
	if (resources.InitCheck() != B_OK)
		return B_MULTIPLE_LAUNCH;
	const char* name = NULL;
	size_t size = 0;
	if (!resources.GetResourceInfo(kAppFlagsType, kAppFlagsID, &name, &size) || name == NULL ||
		strcmp(name, kAppFlagsName) != 0)
		return B_MULTIPLE_LAUNCH;
	const uint8* data = (const uint8*)resources.LoadResource(kAppFlagsType, kAppFlagsID, &size);
	if (data == NULL || size != 4)
		return B_MULTIPLE_LAUNCH;
	return ReadFlat32(data, FlatOrder::kLittle);
}

} // namespace BPrivate
