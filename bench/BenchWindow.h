#ifndef BENCH_WINDOW_H
#define BENCH_WINDOW_H

// What the benchmarks of windows share: a window shown on the test display and drawn once,
// quit at the end, with the count of the frames it has presented; and their main, which
// makes Qt's application object on the main thread before anything draws (fonts need it)
// and picks the offscreen platform unless told otherwise.

#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <Display.h>
#include <TestDisplay.h>

#include "WindowPrivate.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>

template <typename WindowType = BWindow>
struct ShownWindow {
	// `make` builds the window once the test display is the screen.
	explicit ShownWindow(const std::function<WindowType*()>& make)
	{
		BPrivate::Display::SetCurrent(&display);
		window = make();
		window->Show();
		token = BPrivate::WindowPrivate::TokenOf(window);
		display.WaitForFrames(token, 0, 5000000);
	}

	~ShownWindow()
	{
		if (window->Lock())
			window->Quit();
		BPrivate::Display::SetCurrent(NULL);
	}

	uint64 Frames()
	{
		BPrivate::TestDisplay::WindowInfo info;
		return display.GetWindow(token, &info) ? info.frames : 0;
	}

	BPrivate::TestDisplay display;
	WindowType* window = NULL;
	int32 token = -1;
};

inline int
RunWindowBenchmarks(int argc, char** argv)
{
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	QGuiApplication application(argc, argv);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}

#endif // BENCH_WINDOW_H
