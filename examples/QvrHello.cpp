// qvr-hello: a client application that reads its languages from its own resources.
//
//   qvr-hello                 prints "ID name" for each language, in slot order
//   qvr-hello NAME ITEM...    loads the language NAME and prints "item=label" per item
//
// An unknown language or one that does not load is reported on standard error, and the
// exit status is then 1.

#include <Application.h>
#include <QVR.h>

#include <ProgramOptions.h>

#include <cstdio>

namespace {

const char* const kProgram = "qvr-hello";

// Reads the options; false with the exit status when the program ends here.
bool
ReadOptions(int argc, char** argv, int* exitStatus)
{
	static const ProgramHelp kHelp = {
		kProgram, "[NAME ITEM...]",
		"List the languages kept in this program's own resources, or load the\n"
		"language NAME and print \"item=label\" for each ITEM.\n"};
	return ReadHelpAndVersion(argc, argv, kHelp, exitStatus);
}

} // namespace

int
main(int argc, char** argv)
{
	int exitStatus = 0;
	if (!ReadOptions(argc, argv, &exitStatus))
		return exitStatus;
	// What follows counts only the operands.
	argv += optind - 1;
	argc -= optind - 1;

	BApplication application("application/x-vnd.corvax-qvr-hello");
	QVR manager;

	if (argc < 2) {
		for (long id = LANGUAGE_ID_BASE; id < LANGUAGE_ID_BASE + LANGUAGE_SLOT_COUNT; id++) {
			if (manager.LanguageAt(id))
				printf("%ld %s\n", id, manager.LanguageName(id));
		}
		return 0;
	}

	long id = manager.GetLIDByName(argv[1]);
	if (id < 0) {
		fprintf(stderr, "qvr-hello: no language named \"%s\"\n", argv[1]);
		return 1;
	}
	status_t status = manager.LoadLanguage(id);
	if (status != B_OK) {
		fprintf(stderr, "qvr-hello: the language \"%s\" does not load (%d)\n", argv[1],
				(int)status);
		return 1;
	}
	for (int i = 2; i < argc; i++) {
		QVRLabel label(manager.L(argv[i]));
		printf("%s=%s\n", argv[i], label.String());
	}
	return 0;
}
