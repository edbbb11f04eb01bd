// The Corvax Language Manager: an editor for the language tables of applications.

#include "app.h"

#include <ProgramOptions.h>

#include <cstdio>
#include <vector>

namespace {

const char* const kProgram = "CorvaxLanguageManager";

// Reads the options; false with the exit status when the program ends here. The files
// that remain are all the application object takes from the command line.
bool
ReadOptions(int argc, char** argv, int* exitStatus)
{
	static const ProgramHelp kHelp = {
		kProgram, "[OPTION]... [FILE]...",
		"Edit the language tables of applications. The first FILE opens by its kind:\n"
		"a C header is imported, a resource file or application has its language\n"
		"opened, any other file is read as a message file. When the editor already\n"
		"runs for this user, the files go to it.\n"};
	if (!ReadHelpAndVersion(argc, argv, kHelp, exitStatus))
		return false;
	std::vector<const char*> files{argv[0]};
	for (int i = optind; i < argc; i++)
		files.push_back(argv[i]);
	BApplication::SetCommandLine((int)files.size(), files.data());
	return true;
}

} // namespace

int
main(int argc, char** argv)
{
	// The program's lines on standard output ("dir=", "missing:") are read by the tools
	// that run it as they come, also through a pipe or from a file: each goes out whole,
	// at once.
	setvbuf(stdout, NULL, _IOLBF, 0);
	int exitStatus = 0;
	if (!ReadOptions(argc, argv, &exitStatus))
		return exitStatus;
	app* application = new app();
	application->Run();
	delete application;
	return 0;
}
