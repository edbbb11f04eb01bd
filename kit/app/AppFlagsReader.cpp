#include "AppFlagsReader.h"

#include <Roster.h>

#include <atomic>

namespace BPrivate {

static std::atomic<AppFlagsReader> sReader{nullptr};


void
SetAppFlagsReader(AppFlagsReader reader)
{
	sReader.store(reader);
}


uint32
read_app_flags(const char* path)
{
	uint32 flags;
	AppFlagsReader reader = sReader.load();
	if (reader == nullptr || path == NULL || reader(path, &flags) != B_OK)
		return B_MULTIPLE_LAUNCH;
	return flags;
}

} // namespace BPrivate
