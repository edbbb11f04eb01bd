#ifndef _APP_FLAGS_READER_H
#define _APP_FLAGS_READER_H

// How the application object learns its launch flags: from the 'APPF' resource of its
// own executable. Reading resources is the storage kit's job, which sits above this kit;
// so the storage kit registers the reader when a program links it, and a program
// without it (or an executable without the resource) launches as B_MULTIPLE_LAUNCH.
// Private to the kits.

#include <SupportDefs.h>

namespace BPrivate {

// Reads the flags of the executable at path into *flags; an error when it holds none.
typedef status_t (*AppFlagsReader)(const char* path, uint32* flags);

void SetAppFlagsReader(AppFlagsReader reader);

// The flags of the executable at path: B_MULTIPLE_LAUNCH when none can be read.
uint32 read_app_flags(const char* path);

} // namespace BPrivate

#endif // _APP_FLAGS_READER_H
