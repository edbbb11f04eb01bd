// main of the test programs with windows: the Qt application object must exist on the
// main thread before any thread touches a font, and must outlive every looper. Test
// discovery runs these programs at build time, so they pick the offscreen platform
// themselves unless told otherwise.

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

int
main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplication application(argc, argv);
	return RUN_ALL_TESTS();
}
