/*
 * Maps a status code to a sentence for the user through one switch. The sentences are literals, so
 * callers need not free them, and WithWriteError builds a new string from the caller's text and
 * the sentence.
 */
#include "WriteError.h"

#include <Errors.h>

const char*
WriteErrorText(status_t status)
{
	switch (status) {
	case B_DEVICE_FULL:
		return "No space is left on the disk.";
	case B_PERMISSION_DENIED:
		return "Permission denied.";
	case B_BUSY:
		return "The file is busy.";
	case B_READ_ONLY_DEVICE:
		return "The disk is read-only.";
	case B_NOT_ALLOWED:
		return "The file may not be written.";
	case B_IO_ERROR:
		return "The disk reported an input/output error.";
	case B_ENTRY_NOT_FOUND:
		return "The file or its folder does not exist.";
	case B_FILE_ERROR:
		return "The file is not a resource file.";
	case B_NO_MEMORY:
		return "There is not enough memory.";
	case B_NAME_TOO_LONG:
		return "The name is too long.";
	case B_LINK_LIMIT:
		return "The links to the file lead round in a circle.";
	case B_NOT_A_DIRECTORY:
		return "A part of the path is not a folder.";
	case B_IS_A_DIRECTORY:
		return "The name is a folder's.";
	case B_NO_MORE_FDS:
		return "Too many files are open.";
	default:
		return "The file could not be written.";
	}
}

std::string
WithWriteError(const char* text, status_t status)
{
	// text must not be NULL, as a std::string is built from it. "Not saved." with B_BUSY gives
	// "Not saved.", a line break and "The file is busy."
	return std::string(text) + "\n" + WriteErrorText(status);
}
