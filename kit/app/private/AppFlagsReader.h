#ifndef _APP_FLAGS_READER_H
#define _APP_FLAGS_READER_H

// How the application object learns its launch flags: from the 'APPF' resource of its
// own executable (type 'APPF', ID 1, name "BEOS:APP_FLAGS", a uint32), read through the
// storage kit's BResources, which sits below this kit. Private to the application kit.

#include <SupportDefs.h>

namespace BPrivate {

// The flags of the executable at path: B_MULTIPLE_LAUNCH when it holds none that can be
// read (no resources, no such resource, one of the wrong name or size).
uint32 read_app_flags(const char* path);

} // namespace BPrivate

#endif // _APP_FLAGS_READER_H
