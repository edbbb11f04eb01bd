#ifndef _APPLICATION_H
#define _APPLICATION_H

// The application object: the process's main looper, known as be_app, with a MIME
// signature. Run handles the messages queued so far, then the files named on the command
// line (one B_REFS_RECEIVED per file, each carrying the bool B_COMMAND_LINE_REFS_FIELD),
// then ReadyToRun, then everything else until the application quits.
// Windows register with it while they exist (CountWindows, WindowAt).
//
// Its launch flags come from the 'APPF' resource of its executable (B_MULTIPLE_LAUNCH
// without one). A single- or exclusive-launch application listens for messages from
// other programs of the same user under its signature (BMessenger(signature) reaches
// it). When one of its signature is listening already, the constructor hands the files
// named on the command line to that one (one B_REFS_RECEIVED per file, marked the same
// way), asks it to bring its windows forward (with the desktop's activation token for
// this start, when there is one) and ends the process with status 0.

#include <Looper.h>
#include <Messenger.h>

class BWindow;
struct app_info;

// The field that marks an open reply as the files named on a command line, this
// process's or a later start's: an application may read those by their kind rather than
// as its last open command said. The kit's own, not the platform's.
#define B_COMMAND_LINE_REFS_FIELD "be:command_line"

namespace BPrivate {
class LinkServer;
class MainThreadLoop;
} // namespace BPrivate

class BApplication : public BLooper {
public:
	BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;

	// What counts as the command line: the program's name, then the files it was started
	// with. A program that reads options of its own hands on the rest (getopt's operands)
	// before it makes its application object, so that no option is taken for a file;
	// without it, every argument of the process is a file name.
	static void SetCommandLine(int argc, const char* const* argv);

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	// Runs the loop on the calling thread, or, with a display that needs the main
	// thread, runs the display there and the loop on a thread of its own. Returns the
	// loop's thread once the loop has ended and every window has quit.
	virtual thread_id Run();
	// Ends the loop; the application object stays until its creator deletes it.
	virtual void Quit();
	// Asks every window; true when all of them agreed and have quit.
	virtual bool QuitRequested();
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();
	virtual void AppActivated(bool active);

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

	bool IsLaunching() const; // until ReadyToRun has returned
	status_t GetAppInfo(app_info* info) const;

private:
	BApplication(const BApplication&);
	BApplication& operator=(const BApplication&);

	void InitData(const char* signature, status_t* error);
	void PostCommandLineRefs();
	void StartLaunchLink();
	void StopLaunchLink();
	void RunLoop();
	static status_t LoopThreadEntry(void* application);
	void QuitWindows();

	char* fSignature;
	status_t fInitStatus;
	BPrivate::MainThreadLoop* fMainThreadLoop;
	uint32 fFlags;
	BPrivate::LinkServer* fLinkServer;
	std::atomic<bool> fLaunching;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif // _APPLICATION_H
