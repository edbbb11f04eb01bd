// The Corvax Language Manager: an editor for the language tables of applications.

#include "app.h"

int
main()
{
	app* application = new app();
	application->Run();
	delete application;
	return 0;
}
