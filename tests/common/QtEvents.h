#ifndef QT_EVENTS_H
#define QT_EVENTS_H

// For tests on the main thread of a program with the Qt application object: run Qt's
// events until something holds, or until everything posted to the main thread so far has
// run, always with a bound.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <memory>
#include <unistd.h>

// Handles the main thread's events until `condition` holds; false after the timeout.
inline bool
ProcessUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 10000)
{
	QElapsedTimer timer;
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > timeoutMilliseconds)
			return false;
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		usleep(200);
	}
	return true;
}

// Handles the main thread's events until every call posted to it before this one has
// run: posted calls run in the order posted, so a marker posted now runs after them all.
// What they would have done is done when this returns true.
inline bool
ProcessPosted(int timeoutMilliseconds = 10000)
{
	std::shared_ptr<bool> ran = std::make_shared<bool>(false);
	QMetaObject::invokeMethod(
		QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
	return ProcessUntil([ran] { return *ran; }, timeoutMilliseconds);
}

#endif // QT_EVENTS_H
