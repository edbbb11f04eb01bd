/*
 * Tests the life of a BApplication: the order of its hooks, its signature and information, its
 * window list, the ways its loop ends and the thread it runs on. TestApplication logs the hooks it
 * overrides, and the tests compare that log once RunBounded has returned. RunBounded puts a
 * Watchdog beside the loop, so a loop that does not end becomes a failed test and not a hang.
 * FakeWindow and FakeMainThreadLoop take the places of a window class and a display. Messages are
 * mostly posted before Run, so the queue and not timing settles the expected order.
 */
#include <Application.h>
#include <EntryRef.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>

#include <ApplicationImage.h>
#include <MainThreadLoop.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "LooperTestSupport.h"

namespace {

const char* kSignature = "application/x-vnd.corvax-application-test";

std::string
Code(uint32 what)
{
	// Takes the highest byte first, which is the order a multi-character constant is read in:
	// 'USER' is 0x55534552 and gives "USER".
	char code[5] = {char(what >> 24), char(what >> 16), char(what >> 8), char(what), '\0'};
	return code;
}


// Records which hook saw what, in order.
class TestApplication : public BApplication {
public:
	TestApplication() : BApplication(kSignature) {}

	void MessageReceived(BMessage* message) override
	{
		Log(Code(message->what));
		BApplication::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		Log("QuitRequested");
		return BApplication::QuitRequested();
	}

	void ReadyToRun() override
	{
		Log("ReadyToRun");
		// find_thread(NULL) names the calling thread, so this records the thread the loop's hooks
		// run on.
		readyThread = find_thread(NULL);
		// By default the application ends itself here, after the messages queued before Run. A
		// test that ends the loop in another way clears the flag before Run.
		if (quitWhenReady)
			Quit();
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		std::string line = "argv";
		for (int32 i = 0; i < argc; i++)
			line += std::string(" ") + argv[i];
		Log(line);
	}

	void RefsReceived(BMessage* message) override
	{
		type_code type;
		int32 count = 0;
		message->GetInfo("refs", &type, &count);
		Log("refs " + std::to_string(count));
		// Taken inside the hook, because the launching state is over by the time Run returns.
		launchingInRefs = IsLaunching();
	}

	void AboutRequested() override { Log("about"); }

	void AppActivated(bool active) override { Log(active ? "active" : "inactive"); }

	std::vector<std::string> Events()
	{
		// Returns a copy made under the lock, since the loop may run on another thread than the
		// test's.
		std::lock_guard<std::mutex> guard(fLock);
		return fEvents;
	}

	bool quitWhenReady = true;
	std::atomic<thread_id> readyThread{-1};
	std::atomic<bool> launchingInRefs{false};

private:
	void Log(const std::string& event)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEvents.push_back(event);
	}

	std::mutex fLock;
	std::vector<std::string> fEvents;
};


// Runs the application, ending its loop if it has not ended by itself in time.
class Watchdog {
public:
	Watchdog(BApplication* application) : fApplication(application)
	{
		// Started in the constructor's body, when fStop and fFired, which the thread uses, are
		// already built although they are declared after fThread.
		fThread = spawn_thread(Watch, "watchdog", B_NORMAL_PRIORITY, this);
		resume_thread(fThread);
	}

	~Watchdog()
	{
		// The thread works on this object, so it is told to stop and waited for before the members
		// go.
		fStop.Raise();
		ThreadEnds(fThread);
	}

	bool Fired() const { return fFired.load(); }

private:
	static status_t Watch(void* data)
	{
		Watchdog* watchdog = (Watchdog*)data;
		// A false answer means that no stop came in time. The flag is set before Quit, so it is
		// already up when Run returns because of it.
		if (!watchdog->fStop.Wait()) {
			watchdog->fFired = true;
			watchdog->fApplication->Quit();
		}
		return B_OK;
	}

	BApplication* fApplication;
	thread_id fThread;
	Signal fStop;
	std::atomic<bool> fFired{false};
};


thread_id
RunBounded(BApplication* application)
{
	Watchdog watchdog(application);
	thread_id thread = application->Run();
	// Checked while the watchdog still exists. The thread Run named is handed on, as the display
	// tests compare it.
	EXPECT_FALSE(watchdog.Fired()) << "the application did not quit by itself";
	return thread;
}


// A looper that joins the window list as a window class does.
class FakeWindow : public BLooper {
public:
	FakeWindow(const char* name, std::atomic<int>* alive) : BLooper(name), fAlive(alive)
	{
		// Joins the list on construction, so a window counts even if its looper is never run.
		AddToWindowList(AsWindow());
		(*fAlive)++;
	}

	~FakeWindow() override
	{
		// Leaves the list before alive falls, so a test that sees alive at 0 finds the window off
		// the list as well.
		RemoveFromWindowList();
		(*fAlive)--;
	}

	// The result is a FakeWindow under BWindow's type: good for comparing with WindowAt, but not
	// for calling BWindow's own methods.
	BWindow* AsWindow() { return reinterpret_cast<BWindow*>(static_cast<BLooper*>(this)); }

	bool QuitRequested() override { return agree.load(); }

	// Atomic, because the test's or the application's thread sets it while the window's own thread
	// may read it.
	std::atomic<bool> agree{true};

private:
	std::atomic<int>* fAlive;
};


// A display's event loop as the application sees it.
class FakeMainThreadLoop : public BPrivate::MainThreadLoop {
public:
	FakeMainThreadLoop(bool needsMainThread) : fNeedsMainThread(needsMainThread)
	{
		// Registers itself as the current loop, so it must be built before the application runs;
		// the tests declare it ahead of the application, and so it also outlives it.
		SetCurrent(this);
	}

	~FakeMainThreadLoop() override { SetCurrent(NULL); }

	bool NeedsMainThread() const override { return fNeedsMainThread; }

	void RunEventLoop() override
	{
		ranOn = find_thread(NULL);
		std::unique_lock<std::mutex> guard(fLock);
		// fQuit stays set, so a quit that comes before the wait is not lost. If none comes, the
		// wait ends by itself and endedByQuit stays false.
		fCondition.wait_for(guard, std::chrono::microseconds(kTestTimeout),
							[this] { return fQuit; });
		endedByQuit = fQuit;
	}

	void QuitEventLoop() override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fQuit = true;
		quitCalls++;
		fCondition.notify_all();
	}

	std::atomic<thread_id> ranOn{-1};
	std::atomic<bool> endedByQuit{false};
	std::atomic<int> quitCalls{0};

private:
	bool fNeedsMainThread;
	std::mutex fLock;
	std::condition_variable fCondition;
	bool fQuit = false;
};

} // namespace


TEST(Application, ReadyToRunComesAfterWhatWasQueuedBeforeRun)
{
	TestApplication application;
	ASSERT_EQ(application.InitCheck(), B_OK);
	EXPECT_TRUE(application.IsLaunching());
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref;
	ASSERT_EQ(BPrivate::ref_for_path(".", &ref), B_OK);
	refs.AddRef("refs", &ref);
	application.PostMessage(&refs);
	// No hook exists for this code, so it shows that plain messages, too, are handled before
	// ReadyToRun.
	application.PostMessage('USER');

	// Without a display the loop runs on the calling thread, and Run returns that thread's ID.
	EXPECT_EQ(RunBounded(&application), find_thread(NULL));
	EXPECT_EQ(application.Events(), (std::vector<std::string>{"refs 1", "USER", "ReadyToRun"}));
	EXPECT_TRUE(application.launchingInRefs.load());
	EXPECT_FALSE(application.IsLaunching());
}


TEST(Application, QuitRequestedThatAgreesEndsRun)
{
	TestApplication application;
	// Leaves the queued request as the only thing that can end Run in time.
	application.quitWhenReady = false;
	application.PostMessage(B_QUIT_REQUESTED);
	RunBounded(&application);
	EXPECT_EQ(application.Events(), (std::vector<std::string>{"QuitRequested"}))
		<< "the quit request was queued before Run, so it comes before ReadyToRun";
}


TEST(Application, SystemMessagesReachTheirHooksAndOthersMessageReceived)
{
	TestApplication application;
	application.PostMessage(B_ABOUT_REQUESTED);
	BMessage argv(B_ARGV_RECEIVED);
	argv.AddInt32("argc", 5); // more than there are: the strings count
	argv.AddString("argv", "program");
	argv.AddString("argv", "file");
	application.PostMessage(&argv);
	BMessage activated(B_APP_ACTIVATED);
	activated.AddBool("active", false);
	application.PostMessage(&activated);
	// A message of an unknown sender is handled like any other.
	BMessenger stranger(&application);
	// Sent through a messenger, yet queued behind the three posted messages, so it has to come
	// fourth in the log.
	ASSERT_EQ(stranger.SendMessage('EW05'), B_OK);

	RunBounded(&application);
	EXPECT_EQ(application.Events(), (std::vector<std::string>{"about", "argv program file",
															  "inactive", "EW05", "ReadyToRun"}));
}


TEST(Application, TheApplicationObjectIsBeAppUntilDeleted)
{
	// Declared outside the block so that it outlives the application and can show that a messenger
	// to a deleted one turns invalid.
	BMessenger copy;
	{
		TestApplication application;
		EXPECT_EQ(be_app, &application);
		copy = be_app_messenger;
		EXPECT_TRUE(copy.IsValid());
		BLooper* looper = NULL;
		EXPECT_EQ(copy.Target(&looper), &application);

		status_t status = B_OK;
		// Made while the first one lives: it must fail through both the status argument and
		// InitCheck, and leave be_app alone.
		BApplication second("application/x-vnd.corvax-second", &status);
		EXPECT_EQ(status, B_NOT_ALLOWED);
		EXPECT_EQ(second.InitCheck(), B_NOT_ALLOWED);
		EXPECT_EQ(be_app, &application);
		// A Run that really ran the loop here would return this thread's ID, so any other value
		// shows that it did not.
		EXPECT_NE(second.Run(), find_thread(NULL)) << "an application that failed runs not";
	}
	EXPECT_EQ(be_app, nullptr);
	EXPECT_FALSE(be_app_messenger.IsValid());
	EXPECT_FALSE(copy.IsValid());
}


struct SignatureCase {
	const char* name;
	const char* signature;
	status_t status;
};

// Named in test output by its case, not by its bytes.
void
PrintTo(const SignatureCase& value, std::ostream* stream)
{
	*stream << value.name;
}

class ApplicationSignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(ApplicationSignature, MustBeAnApplicationType)
{
	// Starts at a value that no case expects, so a constructor that never sets it fails the test.
	status_t status = B_ERROR;
	BApplication application(GetParam().signature, &status);
	EXPECT_EQ(status, GetParam().status);
	EXPECT_EQ(application.InitCheck(), GetParam().status);
	// Compares two truths: be_app points to the application exactly when the signature is
	// accepted.
	EXPECT_EQ(be_app == &application, GetParam().status == B_OK);
}

INSTANTIATE_TEST_SUITE_P(
	Signatures, ApplicationSignature,
	testing::Values(SignatureCase{"VendorSubtype", "application/x-vnd.Corvax-Manager", B_OK},
					SignatureCase{"SupertypeInCapitals", "Application/CorvaxLanguageManager", B_OK},
					SignatureCase{"Null", NULL, B_BAD_VALUE},
					SignatureCase{"Empty", "", B_BAD_VALUE},
					SignatureCase{"NoSubtype", "application/", B_BAD_VALUE},
					SignatureCase{"OtherSupertype", "text/plain", B_BAD_VALUE},
					SignatureCase{"Space", "application/with space", B_BAD_VALUE},
					SignatureCase{"TwoSlashes", "application/two/slashes", B_BAD_VALUE}),
	[](const testing::TestParamInfo<SignatureCase>& caseInfo) {
		// Becomes the end of the test's name, so case names must be unique and hold only
		// characters GoogleTest allows there.
		return std::string(caseInfo.param.name);
	});


TEST(Application, AppInfoNamesTheRunningExecutableAndTheSignature)
{
	TestApplication application;
	app_info info;
	ASSERT_EQ(application.GetAppInfo(&info), B_OK);
	EXPECT_STREQ(info.signature, kSignature);
	EXPECT_EQ(info.team, current_team());
	EXPECT_EQ(info.thread, application.Thread());

	char path[PATH_MAX];
	// readlink writes no terminator, so one byte is kept free for the one added below.
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	ASSERT_GT(length, 0);
	path[length] = '\0';
	std::string executable(path);
	// For "/build/ApplicationTest" the directory is "/build", and what follows the last slash is
	// the name the ref should hold.
	std::string directory = executable.substr(0, executable.rfind('/'));
	struct stat directoryInfo;
	ASSERT_EQ(stat(directory.c_str(), &directoryInfo), 0);
	ASSERT_NE(info.ref.name, nullptr);
	EXPECT_EQ(std::string(info.ref.name), executable.substr(executable.rfind('/') + 1));
	// An entry_ref names its folder by device and node, so stat of the directory gives the values
	// to compare.
	EXPECT_EQ(info.ref.directory, directoryInfo.st_ino);
	EXPECT_EQ(info.ref.device, directoryInfo.st_dev);

	app_info fromRoster;
	// Spelled with a supertype in capitals on purpose: the roster has to find the signature
	// whatever its case.
	EXPECT_EQ(be_roster->GetAppInfo("APPLICATION/x-vnd.corvax-application-test", &fromRoster),
			  B_OK);
	EXPECT_TRUE(fromRoster.ref == info.ref);
	EXPECT_EQ(be_roster->TeamFor(kSignature), current_team());
	EXPECT_FALSE(be_roster->IsRunning("application/x-vnd.someone-else"));
	EXPECT_EQ(be_roster->GetRunningAppInfo(current_team(), &fromRoster), B_OK);
}


// A file put in place of the image is what the application's information names, until
// the running executable is put back.
TEST(Application, AppInfoNamesAFilePutInPlaceOfTheImage)
{
	TemporaryFolder folder;
	std::string image = folder / "image";
	WriteWholeFile(image, {'R', 'S', 0, 0});
	BPrivate::set_application_image(image.c_str());
	TestApplication application;
	app_info info;
	status_t status = application.GetAppInfo(&info);
	// Put back before the first ASSERT after it, because a failed ASSERT leaves the test at once
	// and the image would stay replaced for the tests that follow.
	BPrivate::set_application_image(NULL);
	ASSERT_EQ(status, B_OK);
	entry_ref expected;
	ASSERT_EQ(BPrivate::ref_for_path(image.c_str(), &expected), B_OK);
	EXPECT_TRUE(info.ref == expected);

	app_info again;
	// Asks the same application object again: the answer must follow the image now set and not one
	// kept from before. The last check needs the test program to be named "ApplicationTest".
	ASSERT_EQ(application.GetAppInfo(&again), B_OK);
	EXPECT_FALSE(again.ref == expected);
	ASSERT_NE(again.ref.name, nullptr);
	EXPECT_STREQ(again.ref.name, "ApplicationTest");
}


TEST(Application, WindowListFollowsTheWindowsLives)
{
	TestApplication application;
	std::atomic<int> alive{0};
	EXPECT_EQ(application.CountWindows(), 0);
	FakeWindow* first = new FakeWindow("first", &alive);
	FakeWindow* second = new FakeWindow("second", &alive);
	EXPECT_EQ(application.CountWindows(), 2);
	EXPECT_EQ(application.WindowAt(0), first->AsWindow());
	EXPECT_EQ(application.WindowAt(1), second->AsWindow());
	EXPECT_EQ(application.WindowAt(2), nullptr);
	// These loopers were never run, so they have no thread and can be deleted directly.
	delete first;
	EXPECT_EQ(application.CountWindows(), 1);
	// The list closes the gap: the second window moves from place 1 to 0.
	EXPECT_EQ(application.WindowAt(0), second->AsWindow());
	delete second;
	EXPECT_EQ(application.CountWindows(), 0);
	EXPECT_EQ(alive.load(), 0);
}


namespace {

// Asks to quit twice: the first time a window refuses.
class QuittingApplication : public TestApplication {
public:
	// Does not call TestApplication's version, so nothing quits the loop here; only the request
	// posted at the end does.
	void ReadyToRun() override
	{
		// Called directly rather than by a message, so that the answer and the windows left can be
		// recorded before the refusal is lifted.
		firstAnswer = BApplication::QuitRequested();
		windowsAfterFirst = CountWindows();
		refusing->Lock();
		refusing->agree = true;
		refusing->Unlock();
		PostMessage(B_QUIT_REQUESTED);
	}

	FakeWindow* refusing = NULL;
	// Both results start at values the test does not expect, so a hook that never ran cannot pass.
	std::atomic<bool> firstAnswer{true};
	std::atomic<int32> windowsAfterFirst{-1};
};

} // namespace


TEST(Application, QuitRequestedAsksEveryWindowAndStopsAtARefusal)
{
	QuittingApplication application;
	std::atomic<int> alive{0};
	// Made first and so first in the list: it is asked and quits before the other refuses, which
	// leaves 1 window of 2.
	FakeWindow* agreeing = new FakeWindow("agreeing", &alive);
	FakeWindow* refusing = new FakeWindow("refusing", &alive);
	refusing->agree = false;
	application.refusing = refusing;
	// The thread IDs are kept because the windows delete themselves on quitting, and their
	// pointers cannot be used after Run.
	thread_id agreeingThread = agreeing->Run();
	thread_id refusingThread = refusing->Run();

	RunBounded(&application);
	EXPECT_FALSE(application.firstAnswer.load());
	EXPECT_EQ(application.windowsAfterFirst.load(), 1) << "the agreeing window quit";
	EXPECT_EQ(application.CountWindows(), 0);
	EXPECT_EQ(alive.load(), 0);
	EXPECT_TRUE(ThreadEnds(agreeingThread));
	EXPECT_TRUE(ThreadEnds(refusingThread));
}


TEST(Application, RunQuitsTheWindowsLeftWhenTheLoopEnds)
{
	TestApplication application;
	std::atomic<int> alive{0};
	FakeWindow* running = new FakeWindow("running", &alive);
	running->agree = false; // not asked: the loop is over
	thread_id runningThread = running->Run();
	// Has no thread of its own and no pointer is kept, so only Run can delete it; alive at 0 shows
	// that it did.
	new FakeWindow("never shown", &alive);

	RunBounded(&application);
	EXPECT_EQ(application.CountWindows(), 0);
	EXPECT_EQ(alive.load(), 0);
	// The time limit of 0 leaves no room for waiting: the thread must be gone already when Run
	// returns.
	EXPECT_TRUE(ThreadEnds(runningThread, 0)) << "Run returned before the window's thread ended";
}


namespace {

// What a library keeps for a thread is torn down after the thread's function returned;
// here that takes a while, and says when it is over.
const uint32 kQuitNow = 'QNOW';

std::atomic<bool> sWindowThreadTornDown{false};

struct SlowWindowThreadState {
	~SlowWindowThreadState()
	{
		// 200000 microseconds are 0.2 seconds, long enough for a Run that does not wait to return
		// while the flag is still false.
		snooze(200000);
		sWindowThreadTornDown = true;
	}
};

// Built for a thread when that thread first uses it. Taking its address in MessageReceived is that
// use; without it the window's thread would have no state to tear down.
thread_local SlowWindowThreadState tWindowThreadState;

// A window that quits on its own thread when told, as a box does once it is answered.
class SelfQuittingWindow : public FakeWindow {
public:
	using FakeWindow::FakeWindow;

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kQuitNow) {
			FakeWindow::MessageReceived(message);
			return;
		}
		(void)&tWindowThreadState;
		// On the looper's own thread Quit deletes the window and does not return, so nothing may
		// follow it.
		Quit();
	}
};

} // namespace


// Nobody waits for the thread of a window that quit on its own; Run does at its end, so
// that the program's toolkit outlives what it keeps for that thread.
TEST(Application, RunReturnsOnceTheThreadsOfWindowsThatQuitThemselvesAreGone)
{
	// The flag is static, so a repeated run of the test would otherwise begin with the earlier
	// result.
	sWindowThreadTornDown = false;
	TestApplication application;
	std::atomic<int> alive{0};
	SelfQuittingWindow* window = new SelfQuittingWindow("answered box", &alive);
	ASSERT_GT(window->Run(), 0);
	window->PostMessage(kQuitNow);
	bigtime_t deadline = system_time() + kTestTimeout;
	// alive falls in the window's destructor, before the thread tears down its state. Run
	// therefore starts with the window gone but its thread most likely still busy, which is the
	// case to be tested.
	while (alive.load() > 0 && system_time() < deadline)
		snooze(1000);
	ASSERT_EQ(alive.load(), 0) << "the window did not quit";

	RunBounded(&application);
	EXPECT_TRUE(sWindowThreadTornDown.load());
}


TEST(Application, QuitFromAnotherThreadEndsRun)
{
	TestApplication application;
	application.quitWhenReady = false;
	struct Quitter {
		static status_t Quit(void* data)
		{
			// Gives Run 10 milliseconds to get its loop going first.
			snooze(10000);
			((BApplication*)data)->Quit();
			return B_OK;
		}
	};
	thread_id thread = spawn_thread(Quitter::Quit, "quitter", B_NORMAL_PRIORITY, &application);
	resume_thread(thread);
	RunBounded(&application);
	// The thread holds a pointer to the application on this stack, so it has to be over before the
	// test ends.
	EXPECT_TRUE(ThreadEnds(thread));
	BMessage reply;
	// Asks for a reply, so the failure must come back at once and not as a wait for an answer.
	EXPECT_EQ(be_app_messenger.SendMessage('LATE', &reply), B_BAD_PORT_ID)
		<< "a loop that ended takes no more messages";
}


TEST(Application, RunHandsTheMainThreadToADisplayThatNeedsIt)
{
	FakeMainThreadLoop display(true);
	TestApplication application;
	// The loop moves to a thread of its own while this one stays in RunEventLoop, so the ID
	// returned must differ from the caller's.
	thread_id loopThread = RunBounded(&application);

	EXPECT_EQ(display.ranOn.load(), find_thread(NULL));
	EXPECT_TRUE(display.endedByQuit.load()) << "Run did not stop the display's loop";
	EXPECT_EQ(display.quitCalls.load(), 1);
	EXPECT_NE(loopThread, find_thread(NULL));
	EXPECT_EQ(application.readyThread.load(), loopThread);
	EXPECT_EQ(application.Thread(), loopThread);
	EXPECT_TRUE(ThreadEnds(loopThread, 0)) << "Run returned before the loop's thread ended";
}


TEST(Application, RunKeepsTheCallingThreadWhenTheDisplayDoesNotNeedIt)
{
	FakeMainThreadLoop display(false);
	TestApplication application;
	EXPECT_EQ(RunBounded(&application), find_thread(NULL));
	EXPECT_EQ(application.readyThread.load(), find_thread(NULL));
	// Still the starting value, which shows that RunEventLoop was never called.
	EXPECT_EQ(display.ranOn.load(), -1);
}
