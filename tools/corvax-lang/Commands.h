#ifndef _COMMANDS_H
#define _COMMANDS_H

// The commands of corvax-lang and what they are given: the operands and options that
// the command line held, already parsed and checked for form.

#include "LanguageFile.h"

#include <string>
#include <vector>

// Exit statuses: success, problems found (check), unusable input or arguments.
enum { EXIT_OK = 0, EXIT_PROBLEMS = 1, EXIT_UNUSABLE = 2 };

struct CommandArguments {
	std::vector<std::string> operands;
	LanguageChoice choice;      // --slot, --name
	LanguageChoice tableChoice; // --table-slot, --table-name
	std::string format;         // --format
	std::string output;         // -o
	std::string against;        // --against
	std::string reference;      // --reference
	std::string from;           // --from
	std::string language;       // --language
};

int ListCommand(const CommandArguments& arguments);
int DumpCommand(const CommandArguments& arguments);
int ImportHeaderCommand(const CommandArguments& arguments);
int PutCommand(const CommandArguments& arguments);
int SyncCommand(const CommandArguments& arguments);
int CheckCommand(const CommandArguments& arguments);
int ExportPoCommand(const CommandArguments& arguments);
int ImportPoCommand(const CommandArguments& arguments);

// "corvax-lang: FILE: what" on standard error; returns EXIT_UNUSABLE.
int Fail(const std::string& file, const std::string& what);

#endif // _COMMANDS_H
