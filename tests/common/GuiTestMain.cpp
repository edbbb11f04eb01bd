// main of the test programs with windows: the Qt application object must exist on the
// main thread before any thread touches a font, and must outlive every looper, so every
// window a test left is ended before it goes. Test discovery runs these programs at build
// time, so they pick the offscreen platform themselves unless told otherwise.

#include <QApplication>
#include <QtGlobal>

#include "WindowsGone.h"

#include <gtest/gtest.h>

#include <cstdio>

int
main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplication application(argc, argv);
	int result = RUN_ALL_TESTS();
	if (!QuitEveryWindow()) {
		fprintf(stderr, "a window did not end\n");
		result = 1;
	}
	return result;
}
