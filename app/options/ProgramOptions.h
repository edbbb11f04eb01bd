#ifndef PROGRAM_OPTIONS_H
#define PROGRAM_OPTIONS_H

// The options of a program of the project that takes no others: --help and --version, read
// with getopt_long as every program reads its options, answered as they all answer them.

#include <ProgramVersion.h>

#include <cstdio>
#include <getopt.h>

// What --help says: "Usage: PROGRAM OPERANDS", the description (lines ending in a line
// feed), then the two options.
struct ProgramHelp {
	const char* program;
	const char* operands;
	const char* description;
};

// Reads the options, leaving optind at the first operand; false with the exit status when
// the program ends here (0 after --help or --version, 2 after an unknown option).
inline bool
ReadHelpAndVersion(int argc, char** argv, const ProgramHelp& help, int* exitStatus)
{
	static const option kOptions[] = {
		{"help", no_argument, NULL, 'h'},
		{"version", no_argument, NULL, 'V'},
		{NULL, 0, NULL, 0},
	};
	for (;;) {
		int option = getopt_long(argc, argv, "hV", kOptions, NULL);
		if (option == -1)
			return true;
		switch (option) {
		case 'h':
			printf("Usage: %s %s\n%s\n"
				   "  -h, --help     show this help and exit\n"
				   "  -V, --version  show the version and exit\n",
				   help.program, help.operands, help.description);
			*exitStatus = 0;
			return false;
		case 'V':
			printf("%s (%s) %s\n", help.program, PROGRAM_NAME, PROGRAM_VERSION_TEXT);
			*exitStatus = 0;
			return false;
		default:
			fprintf(stderr, "Try '%s --help' for more information.\n", help.program);
			*exitStatus = 2;
			return false;
		}
	}
}

#endif // PROGRAM_OPTIONS_H
