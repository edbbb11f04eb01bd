// A client of the language manager driven from its command line, so that a test can ask
// a manager inside a real executable, whose own resources hold the languages, one
// question after another. Each argument is one step and prints one line:
//
//   at:ID      1 or 0: LanguageAt(ID)
//   name:ID    [LanguageName(ID)]
//   lid:NAME   GetLIDByName(NAME)
//   load:ID    ok, or error
//   L:ITEM     copy:LABEL, or const:LABEL when L gave the constant text
//   twice:ITEM distinct when two calls give two copies of one text
//   touch:PATH creates PATH (tells the test that the manager exists)
//   wait:PATH  waits up to ten seconds for PATH to exist

#include <Application.h>
#include <QVR.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int
main(int argc, char** argv)
{
	BApplication application("application/x-vnd.corvax-qvr-probe");
	QVR manager;

	for (int i = 1; i < argc; i++) {
		std::string step(argv[i]);
		size_t colon = step.find(':');
		std::string op = step.substr(0, colon);
		std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
		long id = strtol(arg.c_str(), NULL, 10);
		if (op == "at") {
			printf("%d\n", manager.LanguageAt(id) ? 1 : 0);
		} else if (op == "name") {
			printf("[%s]\n", manager.LanguageName(id));
		} else if (op == "lid") {
			printf("%ld\n", manager.GetLIDByName(arg.c_str()));
		} else if (op == "load") {
			printf("%s\n", manager.LoadLanguage(id) == B_OK ? "ok" : "error");
		} else if (op == "L") {
			const char* label = manager.L(arg.c_str());
			printf("%s:%s\n", label == QVR::NoString ? "const" : "copy", label);
			QVR::Release(label);
		} else if (op == "twice") {
			const char* first = manager.L(arg.c_str());
			const char* second = manager.L(arg.c_str());
			bool distinct = first != second && strcmp(first, second) == 0;
			printf("%s\n", distinct ? "distinct" : "same");
			QVR::Release(first);
			QVR::Release(second);
		} else if (op == "touch") {
			FILE* file = fopen(arg.c_str(), "w");
			if (file != NULL)
				fclose(file);
			printf("touched\n");
		} else if (op == "wait") {
			int tries = 0;
			while (access(arg.c_str(), F_OK) != 0 && tries++ < 1000)
				usleep(10000);
			printf("%s\n", tries <= 1000 ? "waited" : "gave up");
		} else {
			printf("unknown step %s\n", argv[i]);
		}
		fflush(stdout);
	}
	return 0;
}
