#ifndef _MAIN_THREAD_LOOP_H
#define _MAIN_THREAD_LOOP_H

// The seam through which a display server that must own the process's main thread takes
// it. When one is installed and needs the main thread, BApplication::Run runs it on the
// calling thread and moves the application's message loop to a thread of its own; when
// that loop has ended, Run stops the display's loop and returns. Without one, Run runs
// the application's loop on the calling thread. Private to the kit.

namespace BPrivate {

class MainThreadLoop {
public:
	virtual ~MainThreadLoop();

	// The loop that BApplication::Run uses; NULL until one is installed. The kit does
	// not own it.
	static MainThreadLoop* Current();
	static void SetCurrent(MainThreadLoop* loop);

	// A program with windows gets its display with its application object, on the main
	// thread (the display's toolkit must start there before any thread draws), and loses
	// it when the application object goes. The kit that makes windows registers how; a
	// program without windows registers nothing.
	typedef void (*Hook)();
	static void SetApplicationHooks(Hook install, Hook remove);
	static void ApplicationCreated();
	static void ApplicationDeleted();

	virtual bool NeedsMainThread() const = 0;
	// Runs on the thread that called BApplication::Run until QuitEventLoop is called;
	// returns at once when that came first.
	virtual void RunEventLoop() = 0;
	// From any thread.
	virtual void QuitEventLoop() = 0;
};

} // namespace BPrivate

#endif // _MAIN_THREAD_LOOP_H
