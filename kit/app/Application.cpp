#include <Application.h>

#include <EntryRef.h>
#include <Message.h>
#include <Roster.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <mutex>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "AppFlagsReader.h"
#include "ApplicationImage.h"
#include "CommandLine.h"
#include "LinkClient.h"
#include "LinkServer.h"
#include "LooperList.h"
#include "MainThreadLoop.h"

using BPrivate::LooperList;

BApplication* be_app = NULL;
BMessenger be_app_messenger;


namespace {

// How long the end of the loop waits for the windows' threads. They have all been told
// to quit; one that is not gone by then hangs, and the program ends without it.
const bigtime_t kWindowThreadsTimeout = 10000000;


bool
is_token_character(char c)
{
	return c > ' ' && c < 0x7f && strchr("()<>@,;:\\\"/[]?=", c) == NULL;
}


// A MIME type "application/<subtype>", as application signatures are.
bool
is_application_signature(const char* signature)
{
	static const char kSupertype[] = "application/";
	if (signature == NULL || strlen(signature) >= B_MIME_TYPE_LENGTH ||
		strncasecmp(signature, kSupertype, sizeof(kSupertype) - 1) != 0)
		return false;
	const char* subtype = signature + sizeof(kSupertype) - 1;
	if (*subtype == '\0')
		return false;
	for (const char* c = subtype; *c != '\0'; c++) {
		if (!is_token_character(*c))
			return false;
	}
	return true;
}

} // namespace


static status_t running_image_path(std::string* path);


// The files named on the command line, one B_REFS_RECEIVED each, in their order and
// marked as such: every file is offered, and each is read as the application reads an
// open reply.
static std::vector<BMessage>
command_line_refs()
{
	std::vector<BMessage> replies;
	std::vector<std::string> arguments;
	if (BPrivate::read_command_line(&arguments) != B_OK || arguments.size() < 2)
		return replies;
	std::string program = arguments[0];
	size_t slash = program.rfind('/');
	if (slash != std::string::npos)
		program.erase(0, slash + 1);
	arguments.erase(arguments.begin());
	for (const std::string& argument : arguments) {
		BMessage refs(B_REFS_RECEIVED);
		if (BPrivate::add_refs_for_names({argument}, &refs, stderr, program.c_str()) > 0) {
			refs.AddBool(B_COMMAND_LINE_REFS_FIELD, true);
			replies.push_back(refs);
		}
	}
	return replies;
}


// What a later start asks of the running application besides its files: to bring its
// windows forward, with the token the desktop gave the start (a launcher's startup
// notification on X11, an activation token on Wayland) when there is one.
static BMessage
activation_request()
{
	BMessage request(_ACTIVATE_LAUNCHED_);
	const char* startupId = getenv("DESKTOP_STARTUP_ID");
	if (startupId != NULL && startupId[0] != '\0')
		request.AddString("startup_id", startupId);
	const char* token = getenv("XDG_ACTIVATION_TOKEN");
	if (token != NULL && token[0] != '\0')
		request.AddString("activation_token", token);
	return request;
}


BApplication::BApplication(const char* signature)
	: BLooper(signature), fSignature(NULL), fInitStatus(B_NO_INIT), fMainThreadLoop(NULL),
	  fFlags(B_MULTIPLE_LAUNCH), fLinkServer(NULL), fLaunching(true)
{
	InitData(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	: BLooper(signature), fSignature(NULL), fInitStatus(B_NO_INIT), fMainThreadLoop(NULL),
	  fFlags(B_MULTIPLE_LAUNCH), fLinkServer(NULL), fLaunching(true)
{
	InitData(signature, error);
}


BApplication::~BApplication()
{
	StopLaunchLink();
	if (be_app == this) {
		LooperList::Default().SetApplication(BMessenger(), NULL);
		be_app_messenger = BMessenger();
		be_app = NULL;
		BPrivate::MainThreadLoop::ApplicationDeleted();
	}
	free(fSignature);
}


void
BApplication::InitData(const char* signature, status_t* error)
{
	if (be_app != NULL)
		fInitStatus = B_NOT_ALLOWED;
	else if (!is_application_signature(signature))
		fInitStatus = B_BAD_VALUE;
	else
		fInitStatus = B_OK;

	if (error != NULL)
		*error = fInitStatus;
	else if (fInitStatus == B_NOT_ALLOWED)
		fprintf(stderr, "BApplication: there is an application object already\n");
	else if (fInitStatus != B_OK)
		fprintf(stderr, "BApplication: \"%s\" is no application signature\n",
				signature != NULL ? signature : "");
	if (fInitStatus != B_OK)
		return;

	fSignature = strdup(signature);
	be_app = this;
	be_app_messenger = BMessenger(this);
	LooperList::Default().SetApplication(be_app_messenger, fSignature);
	std::string image;
	if (running_image_path(&image) == B_OK)
		fFlags = BPrivate::read_app_flags(image.c_str());
	// Before the display starts: a second launch ends here without showing anything.
	StartLaunchLink();
	BPrivate::MainThreadLoop::ApplicationCreated();
}


void
BApplication::SetCommandLine(int argc, const char* const* argv)
{
	std::vector<std::string> arguments;
	for (int i = 0; i < argc && argv != NULL && argv[i] != NULL; i++)
		arguments.push_back(argv[i]);
	BPrivate::set_command_line(arguments);
}


status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}


void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}

	switch (message->what) {
	case B_ARGV_RECEIVED: {
		// The strings of "argv" are the arguments; "argc" may not be trusted to match.
		type_code type;
		int32 count = 0;
		if (message->GetInfo("argv", &type, &count) != B_OK || type != B_STRING_TYPE)
			count = 0;
		std::vector<char*> argv;
		for (int32 i = 0; i < count; i++) {
			const char* argument;
			if (message->FindString("argv", i, &argument) == B_OK)
				argv.push_back(strdup(argument));
		}
		argv.push_back(NULL);
		ArgvReceived((int32)argv.size() - 1, argv.data());
		for (char* argument : argv)
			free(argument);
		break;
	}
	case B_REFS_RECEIVED:
		RefsReceived(message);
		break;
	case B_READY_TO_RUN:
		ReadyToRun();
		fLaunching = false;
		break;
	case B_ABOUT_REQUESTED:
		AboutRequested();
		break;
	case _ACTIVATE_LAUNCHED_: {
		// Each shown window comes forward; the first, the main window as a rule, last,
		// so that it ends up active.
		LooperList& list = LooperList::Default();
		for (int32 i = list.CountWindows() - 1; i >= 0; i--) {
			BMessenger window(NULL, list.WindowLooperAt(i));
			if (window.IsValid())
				window.SendMessage(message);
		}
		break;
	}
	case B_APP_ACTIVATED: {
		bool active = true;
		message->FindBool("active", &active);
		AppActivated(active);
		break;
	}
	default:
		BLooper::DispatchMessage(message, handler);
		break;
	}
}


// The files named on the command line reach the loop as files passed at launch do: one
// B_REFS_RECEIVED before ReadyToRun. They are looked at only when the loop is about to
// run; a program that never runs the loop uses its arguments for something else.
void
BApplication::PostCommandLineRefs()
{
	for (BMessage& refs : command_line_refs())
		PostMessage(&refs);
}


// One application of a signature runs at a time unless it launches B_MULTIPLE_LAUNCH.
// The first takes the signature's socket and serves it until its loop ends; a later one
// finds it taken, gives the running one its files and ends. When the files cannot be
// handed over, the later one runs on its own rather than lose them.
void
BApplication::StartLaunchLink()
{
	if ((fFlags & B_LAUNCH_MASK) == B_MULTIPLE_LAUNCH)
		return;
	fLinkServer = new BPrivate::LinkServer;
	status_t status = fLinkServer->Start(fSignature, be_app_messenger);
	if (status == B_OK)
		return;
	delete fLinkServer;
	fLinkServer = NULL;
	if (status != B_NAME_IN_USE) {
		fprintf(stderr, "%s: other programs cannot reach this application (error %d)\n", fSignature,
				(int)status);
		return;
	}

	for (const BMessage& refs : command_line_refs()) {
		status = BPrivate::link_send(fSignature, refs, B_INFINITE_TIMEOUT);
		if (status != B_OK) {
			fprintf(stderr, "%s: the running application did not take the files (error %d)\n",
					fSignature, (int)status);
			return;
		}
	}
	// Starting it again, from a launcher say, visibly does something: the running one
	// comes forward. A running one that cannot be asked is no reason to start another.
	BPrivate::link_send(fSignature, activation_request(), B_INFINITE_TIMEOUT);
	fflush(stdout);
	exit(0);
}


void
BApplication::StopLaunchLink()
{
	if (fLinkServer == NULL)
		return;
	fLinkServer->Stop();
	delete fLinkServer;
	fLinkServer = NULL;
}


thread_id
BApplication::Run()
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	if (fRunCalled)
		return B_NOT_ALLOWED;
	fRunCalled = true;
	PostCommandLineRefs();
	PostMessage(B_READY_TO_RUN);

	BPrivate::MainThreadLoop* mainThreadLoop = BPrivate::MainThreadLoop::Current();
	if (mainThreadLoop != NULL && mainThreadLoop->NeedsMainThread()) {
		fMainThreadLoop = mainThreadLoop;
		fState->running = true;
		thread_id thread = spawn_thread(LoopThreadEntry, "application", B_NORMAL_PRIORITY, this);
		if (thread < 0) {
			fState->running = false;
			return thread;
		}
		fState->thread = thread;
		resume_thread(thread);
		mainThreadLoop->RunEventLoop();
		wait_for_thread(thread, NULL);
		return thread;
	}

	fState->thread = find_thread(NULL);
	fState->running = true;
	RunLoop();
	return fState->thread.load();
}


void
BApplication::Quit()
{
	if (fState->running.load() && fState->thread.load() == find_thread(NULL)) {
		fTerminating = true;
		return;
	}
	// From any other thread, and before Run: the loop ends when it gets here.
	BMessage* quit = new BMessage(_QUIT_);
	if (!fState->queue.Post(quit))
		delete quit;
}


bool
BApplication::QuitRequested()
{
	LooperList& list = LooperList::Default();
	while (BLooper* window = list.WindowLooperAt(0)) {
		// A window may go at any moment: it is locked through the registry.
		if (list.Lock(window, B_INFINITE_TIMEOUT) != B_OK) {
			list.RemoveWindow(window);
			continue;
		}
		if (!window->QuitRequested()) {
			window->Unlock();
			return false;
		}
		window->Quit();
	}
	return true;
}


void
BApplication::ReadyToRun()
{
}


void
BApplication::ArgvReceived(int32 argc, char** argv)
{
	(void)argc;
	(void)argv;
}


void
BApplication::RefsReceived(BMessage* message)
{
	(void)message;
}


void
BApplication::AboutRequested()
{
}


void
BApplication::AppActivated(bool active)
{
	(void)active;
}


int32
BApplication::CountWindows() const
{
	return LooperList::Default().CountWindows();
}


BWindow*
BApplication::WindowAt(int32 index) const
{
	return LooperList::Default().WindowAt(index);
}


bool
BApplication::IsLaunching() const
{
	return fLaunching.load();
}


static std::mutex sImageLock;
static std::string sImageInPlace; // empty: the running executable


void
BPrivate::set_application_image(const char* path)
{
	std::lock_guard<std::mutex> guard(sImageLock);
	sImageInPlace = path != NULL ? path : "";
}


// The file of the program's own image. That is the executable the system started, unless
// the program was started through the dynamic loader ("ld.so program"), which leaves the
// loader as the started executable: the image is found by where its headers are mapped.
static status_t
running_image_path(std::string* path)
{
	{
		std::lock_guard<std::mutex> guard(sImageLock);
		if (!sImageInPlace.empty()) {
			*path = sImageInPlace;
			return B_OK;
		}
	}
	const void* headers = NULL;
	dl_iterate_phdr(
		[](dl_phdr_info* info, size_t, void* data) {
			*static_cast<const void**>(data) = info->dlpi_phdr;
			return 1; // the first object is the program itself
		},
		&headers);
	if (FILE* maps = fopen("/proc/self/maps", "r")) {
		char line[PATH_MAX + 128];
		uintptr_t address = reinterpret_cast<uintptr_t>(headers);
		while (headers != NULL && fgets(line, sizeof(line), maps) != NULL) {
			unsigned long start, end;
			int pathStart = 0;
			if (sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &pathStart) < 2 ||
				address < start || address >= end || pathStart == 0 || line[pathStart] != '/')
				continue;
			path->assign(line + pathStart);
			while (!path->empty() && path->back() == '\n')
				path->pop_back();
			break;
		}
		fclose(maps);
	}
	if (!path->empty())
		return B_OK;

	char buffer[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length < 0)
		return status_for_errno(errno);
	path->assign(buffer, length);
	return B_OK;
}


status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return fInitStatus;
	info->thread = Thread();
	info->team = current_team();
	info->port = fState->token;
	info->flags = fFlags;
	strncpy(info->signature, fSignature, B_MIME_TYPE_LENGTH - 1);
	info->signature[B_MIME_TYPE_LENGTH - 1] = '\0';

	std::string path;
	status_t status = running_image_path(&path);
	if (status != B_OK)
		return status;
	return BPrivate::ref_for_path(path.c_str(), &info->ref);
}


// The loop ends with the lock held. The queue closes, so that senders that wait learn it
// at once, and the windows still open quit while no lock is held, each on its own thread.
// Run returns only once every window's thread is wholly gone, those of the windows that
// quit on their own earlier included: what the display's toolkit keeps for a thread is
// torn down with the thread, and must be before the toolkit itself goes.
void
BApplication::RunLoop()
{
	Loop();
	StopLaunchLink();
	fState->running = false;
	fState->queue.Close();
	UnlockFully();
	QuitWindows();
	if (!LooperList::Default().WaitForWindowThreads(kWindowThreadsTimeout))
		fprintf(stderr, "%s: a window's thread did not end\n", fSignature);
}


status_t
BApplication::LoopThreadEntry(void* data)
{
	BApplication* application = (BApplication*)data;
	application->RunLoop();
	application->fMainThreadLoop->QuitEventLoop();
	return B_OK;
}


void
BApplication::QuitWindows()
{
	LooperList& list = LooperList::Default();
	while (BLooper* window = list.WindowLooperAt(0)) {
		if (list.Lock(window, B_INFINITE_TIMEOUT) == B_OK)
			window->Quit();
		else
			list.RemoveWindow(window);
	}
}
