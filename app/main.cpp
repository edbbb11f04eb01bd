// The Corvax Language Manager: an editor for the language tables of applications.

#include "app.h"

#include <cstdio>

int
main()
{
	// The program's lines on standard output ("dir=", "missing:") are read by the tools
	// that run it as they come, also through a pipe or from a file: each goes out whole,
	// at once.
	setvbuf(stdout, NULL, _IOLBF, 0);
	app* application = new app();
	application->Run();
	delete application;
	return 0;
}
