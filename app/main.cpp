// The Corvax Language Manager: an editor for the language tables of applications.

#include "app.h"

#include "ProgramVersion.h"

#include <getopt.h>

#include <cstdio>
#include <vector>

namespace {

const char* const kProgram = "CorvaxLanguageManager";

// Reads the options; false with the exit status when the program ends here. The files
// that remain are all the application object takes from the command line.
bool
ReadOptions(int argc, char** argv, int* exitStatus)
{
	static const option kOptions[] = {
		{"help", no_argument, NULL, 'h'},
		{"version", no_argument, NULL, 'V'},
		{NULL, 0, NULL, 0},
	};
	for (;;) {
		int option = getopt_long(argc, argv, "hV", kOptions, NULL);
		if (option == -1)
			break;
		switch (option) {
		case 'h':
			printf("Usage: %s [OPTION]... [FILE]...\n"
				   "Edit the language tables of applications. The first FILE opens by its kind:\n"
				   "a C header is imported, a resource file or application has its language\n"
				   "opened, any other file is read as a message file. When the editor already\n"
				   "runs for this user, the files go to it.\n"
				   "\n"
				   "  -h, --help     show this help and exit\n"
				   "  -V, --version  show the version and exit\n",
				   kProgram);
			*exitStatus = 0;
			return false;
		case 'V':
			printf("%s (%s) %s\n", kProgram, PROGRAM_NAME, PROGRAM_VERSION_TEXT);
			*exitStatus = 0;
			return false;
		default:
			fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
			*exitStatus = 2;
			return false;
		}
	}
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
