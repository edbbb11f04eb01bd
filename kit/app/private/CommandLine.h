#ifndef _COMMAND_LINE_H
#define _COMMAND_LINE_H

// The process's own command line, as the application object reads it: the files named
// there reach the application as one B_REFS_RECEIVED message, as files passed at launch
// do. Private to the application kit.

#include <SupportDefs.h>

#include <cstdio>
#include <string>
#include <vector>

class BMessage;

namespace BPrivate {

// The arguments of the running process, the program first: those given to
// set_command_line when a program has read its own options, or else the process's own.
status_t read_command_line(std::vector<std::string>* arguments);

// What read_command_line gives from now on.
void set_command_line(const std::vector<std::string>& arguments);

// Splits the system's record of a command line: arguments ended by NUL bytes, the last
// one possibly not.
void split_command_line(const char* data, size_t size, std::vector<std::string>* arguments);

// Adds a reference to `refs` (the field "refs") for each name that exists; every other
// name is reported on `errors`, after the program's name. Returns the count added.
int32 add_refs_for_names(const std::vector<std::string>& names, BMessage* refs, FILE* errors,
						 const char* program);

} // namespace BPrivate

#endif // _COMMAND_LINE_H
