#ifndef _FILE_REPLACEMENT_HOOK_H
#define _FILE_REPLACEMENT_HOOK_H

// For the kit's own tests only: a function that BFileReplacement calls before each step
// that changes something on disk, so that a test can stop a writer (kill its process, for
// one) at every one of those points in turn and look at what is left.

#include <SupportDefs.h>

namespace BPrivate {

enum file_replacement_step {
	kReplacementWrite,       // one write of new bytes
	kReplacementFlush,       // the new file's fsync
	kReplacementName,        // giving the unnamed new file a name
	kReplacementRename,      // the rename over the old name
	kReplacementFlushFolder, // the folder's fsync after the rename
	kReplacementCopyOld,     // one write of the copy of the old bytes (in place)
	kReplacementWriteInPlace // one write into the old file (in place)
};

typedef void (*file_replacement_hook)(file_replacement_step step);

// NULL switches the hook off. Not thread safe: set it before any writer runs.
void set_file_replacement_hook(file_replacement_hook hook);

} // namespace BPrivate

#endif // _FILE_REPLACEMENT_HOOK_H
