// qvr-hello: a client application that reads its languages from its own resources.
//
//   qvr-hello                 prints "ID name" for each language, in slot order
//   qvr-hello NAME ITEM...    loads the language NAME and prints "item=label" per item
//
// An unknown language or one that does not load is reported on standard error, and the
// exit status is then 1.

#include <Application.h>
#include <QVR.h>

#include <cstdio>

int
main(int argc, char** argv)
{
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
