#ifndef _WRITE_ERROR_H
#define _WRITE_ERROR_H

// What the user is told when a file could not be written: one short sentence naming the
// cause that a status code of the storage kit stands for ("No space is left on the
// disk."), for the editor's error box and for the tools' one line on standard error.

#include <SupportDefs.h>

#include <string>

// The sentence for status; a general one for codes that name no cause of their own.
const char* WriteErrorText(status_t status);

// text, then the cause on a line of its own: how the boxes of a failed write read.
std::string WithWriteError(const char* text, status_t status);

#endif // _WRITE_ERROR_H
