// Launching a program of the kit more than once, and reaching the running one from other
// programs: a single- or exclusive-launch program started again hands its files to the
// one that runs and ends with status 0; a multiple-launch one runs again; a program
// killed without cleaning up leaves nothing in the way of the next; corvax-send delivers
// commands, open and save replies, and says on standard error when it cannot.

#include "LinkAddress.h"
#include "LinkFrame.h"
#include "Subprocess.h"
#include "TestFiles.h"

#include <Resources.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

const long kTimeout = 20000;
// Not a flag value: it tells Program() to add no 'APPF' resource at all, whereas 0 still writes
// one holding 0.
const uint32 kNoFlagsResource = 0xffffffff;


// Gives the path back unchanged when realpath cannot resolve it.
std::string
RealPath(const std::string& path)
{
	char real[PATH_MAX];
	return realpath(path.c_str(), real) != NULL ? real : path;
}


// Every test gets a runtime folder of its own, so programs left from one test are not found by the
// next.
class LaunchTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Starts the children's list afresh with the private runtime folder; the sanitizer options
		// are passed on so that instrumented children run under the same settings as the test.
		fEnvironment = {"XDG_RUNTIME_DIR=" + fRuntime.Path()};
		for (const char* name :
			 {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
			subprocess::PassOn(&fEnvironment, name);
		fFiles.push_back(RealPath(fFolder / "French"));
		fFiles.push_back(RealPath(fFolder / "German"));
		for (const std::string& file : fFiles)
			std::ofstream(file) << "language";
	}

	// A copy of the launch program with the given 'APPF' resource.
	std::string Program(uint32 flags)
	{
		std::string copy = fFolder / "launch-program";
		EXPECT_TRUE(CopyFile(CORVAX_LAUNCH_PROGRAM, copy));
		if (flags != kNoFlagsResource) {
			BResources resources(copy.c_str());
			EXPECT_EQ(resources.InitCheck(), B_OK);
			EXPECT_EQ(resources.AddResource('APPF', 1, &flags, sizeof(flags), "BEOS:APP_FLAGS"),
					  B_OK);
			// The flags must be in the file before a test starts the copy.
			EXPECT_EQ(resources.Sync(), B_OK);
		}
		return copy;
	}

	// Returns once the program has printed "ready", which it does in ReadyToRun, so a second
	// launch meets a running program instead of racing with it. The ASSERTs need a void function,
	// and a failure leaves only this helper, not the calling test.
	void StartFirst(const std::string& program, subprocess::Process* process)
	{
		ASSERT_TRUE(process->Start({program}, fEnvironment));
		ASSERT_TRUE(process->WaitForOutput("ready", kTimeout)) << process->Stderr();
	}

	// Runs corvax-send to its end; its exit status.
	int Send(const std::vector<std::string>& arguments, std::string* errors = NULL)
	{
		subprocess::Process send;
		// The signature is the one LaunchProgram gives to BApplication; the two must stay the same
		// for the command to find it.
		std::vector<std::string> command = {CORVAX_SEND, "--signature",
											"application/x-vnd.corvax-launch-test"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		EXPECT_TRUE(send.Start(command, fEnvironment));
		EXPECT_TRUE(send.Wait(kTimeout));
		if (errors != NULL)
			*errors = send.Stderr();
		return send.ExitStatus();
	}

	TemporaryFolder fRuntime;
	TemporaryFolder fFolder;
	std::vector<std::string> fEnvironment;
	std::vector<std::string> fFiles;
};


struct FlagsCase {
	const char* name;
	uint32 flags;
};

// gtest calls this to show the parameter; without it the struct would be printed as raw bytes.
void
PrintTo(const FlagsCase& value, std::ostream* stream)
{
	*stream << value.name;
}

class SingleLaunch : public LaunchTest, public testing::WithParamInterface<FlagsCase> {};

TEST_P(SingleLaunch, SecondLaunchHandsItsFilesToTheFirstAndEnds)
{
	std::string program = Program(GetParam().flags);
	subprocess::Process first;
	StartFirst(program, &first);
	EXPECT_NE(first.Stdout().find("ready flags=" + std::to_string(GetParam().flags)),
			  std::string::npos)
		<< "app_info carries the flags of the resource";

	subprocess::Process second;
	ASSERT_TRUE(second.Start({program, fFiles[0], fFiles[1]}, fEnvironment));
	ASSERT_TRUE(second.Wait(kTimeout));
	EXPECT_EQ(second.ExitStatus(), 0) << second.Stderr();
	// A program that reached ReadyToRun would have printed its "ready" line.
	EXPECT_EQ(second.Stdout(), "") << "the second never ran";

	// The second may end before the first has printed anything, so wait for the last line
	// expected; the lines before it are then in the output too.
	ASSERT_TRUE(first.WaitForOutput("refs: " + fFiles[1] + "\n", kTimeout)) << first.Stdout();
	// Both files in one message would print "open reply: 2" once instead of this.
	EXPECT_NE(first.Stdout().find("open reply: 1\nrefs: " + fFiles[0] +
								  "\nopen reply: 1\nrefs: " + fFiles[1] + "\n"),
			  std::string::npos)
		<< "one open reply for each file, in order, so that every file is offered: "
		<< first.Stdout();
	EXPECT_EQ(first.Stderr(), "");
}

// 0x4 is the background flag alone; the launch mode bits stay 0, which means single launch.
INSTANTIATE_TEST_SUITE_P(Flags, SingleLaunch,
						 testing::Values(FlagsCase{"Single", 0x0}, FlagsCase{"Exclusive", 0x2},
										 FlagsCase{"SingleInTheBackground", 0x4}),
						 [](const testing::TestParamInfo<FlagsCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });


class MultipleLaunch : public LaunchTest, public testing::WithParamInterface<FlagsCase> {};

TEST_P(MultipleLaunch, SecondLaunchRunsOnItsOwn)
{
	std::string program = Program(GetParam().flags);
	subprocess::Process first;
	StartFirst(program, &first);
	// Holds for both cases: without the resource the program is expected to report 1, multiple
	// launch, as well.
	EXPECT_NE(first.Stdout().find("ready flags=1"), std::string::npos) << first.Stdout();

	subprocess::Process second;
	ASSERT_TRUE(second.Start({program, fFiles[0]}, fEnvironment));
	ASSERT_TRUE(second.WaitForOutput("ready", kTimeout));
	// Not waited for: the file from the command line must reach the program before ReadyToRun, so
	// its line already stands ahead of "ready".
	EXPECT_NE(second.Stdout().find("refs: " + fFiles[0]), std::string::npos);
	std::string errors;
	EXPECT_EQ(Send({"code", "EW06"}, &errors), 1) << "a multiple-launch program does not listen";
}

INSTANTIATE_TEST_SUITE_P(Flags, MultipleLaunch,
						 testing::Values(FlagsCase{"NoFlagsResource", kNoFlagsResource},
										 FlagsCase{"MultipleLaunch", 0x1}),
						 [](const testing::TestParamInfo<FlagsCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });


TEST_F(LaunchTest, SendDeliversWhatAMenuOrAPanelWould)
{
	subprocess::Process running;
	StartFirst(Program(0), &running);

	EXPECT_EQ(Send({"code", "EW06"}), 0);
	EXPECT_TRUE(running.WaitForOutput("message: EW06 fields=0\n", kTimeout)) << running.Stdout();
	EXPECT_EQ(Send({"code", "B_ABOUT_REQUESTED"}), 0);
	EXPECT_TRUE(running.WaitForOutput("about\n", kTimeout));
	EXPECT_EQ(Send({"open", fFiles[1]}), 0);
	EXPECT_TRUE(running.WaitForOutput("refs: " + fFiles[1] + "\n", kTimeout));
	EXPECT_EQ(Send({"save", fFolder.Path(), "Spanish"}), 0);
	// The program prints the path it gets from the entry_ref, so the expected folder is resolved
	// first.
	EXPECT_TRUE(running.WaitForOutput("save: " + RealPath(fFolder.Path()) + " Spanish\n", kTimeout))
		<< running.Stdout();

	EXPECT_EQ(Send({"code", "B_QUIT_REQUESTED"}), 0);
	ASSERT_TRUE(running.Wait(kTimeout));
	EXPECT_EQ(running.ExitStatus(), 0);
	EXPECT_NE(running.Stdout().find("quit\n"), std::string::npos);
	EXPECT_EQ(running.Stderr(), "");

	std::string errors;
	// The command that worked at the start of the test now finds no listener, and must say so in a
	// single line.
	EXPECT_EQ(Send({"code", "EW06"}, &errors), 1) << "the socket went with the program";
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}


// A connection to the running program's link that sends what the test gives it, if
// anything, and then waits.
class IdlePeer {
public:
	explicit IdlePeer(const std::string& path) : fFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
	{
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		// The address is zeroed and the last byte never written, so the path stays terminated; a
		// longer path would be cut.
		strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
		// On a listening stream socket this succeeds once the connection is queued, so Connected()
		// does not mean that the program has accepted it.
		fConnected = connect(fFd, (sockaddr*)&address, sizeof(address)) == 0;
	}
	~IdlePeer() { close(fFd); }
	IdlePeer(const IdlePeer&) = delete;
	IdlePeer& operator=(const IdlePeer&) = delete;

	bool Connected() const { return fConnected; }
	// The program may have closed the connection already; MSG_NOSIGNAL turns the SIGPIPE that
	// would end the test into an error.
	bool Send(const char* bytes) { return send(fFd, bytes, strlen(bytes), MSG_NOSIGNAL) > 0; }

	// Whether the program closes the connection within the time.
	bool ClosedWithin(int milliseconds)
	{
		long deadline = subprocess::NowMilliseconds() + milliseconds;
		// The time left is worked out anew on each turn, so neither an interrupted poll nor
		// incoming bytes lengthen the wait.
		for (long left = milliseconds; left > 0; left = deadline - subprocess::NowMilliseconds()) {
			pollfd polled = {fFd, POLLIN, 0};
			if (poll(&polled, 1, int(left)) <= 0)
				continue;
			char byte;
			// 0 is an orderly close and a negative result a broken connection; both count as
			// closed. A byte that arrives is dropped and the wait goes on.
			if (recv(fFd, &byte, 1, 0) <= 0)
				return true;
		}
		return false;
	}

private:
	int fFd;
	bool fConnected;
};


// Many more connections than the link serves at once, some silent and some stuck within a
// frame, all made just before: the command still arrives, and a silent connection is let
// go at the link's short deadline.
TEST_F(LaunchTest, IdleAndSlowConnectionsDoNotKeepSendOut)
{
	subprocess::Process running;
	StartFirst(Program(0), &running);
	// link_socket_path runs in the test's own process, which therefore needs the same runtime
	// folder as the children.
	setenv("XDG_RUNTIME_DIR", fRuntime.Path().c_str(), 1);
	std::string path;
	ASSERT_EQ(BPrivate::link_socket_path("application/x-vnd.corvax-launch-test", false, &path),
			  B_OK);

	// IdlePeer cannot be copied or moved, hence the pointers; keeping them here holds the sockets
	// open while the command is sent.
	std::vector<std::unique_ptr<IdlePeer>> peers;
	for (int32 i = 0; i < 3 * BPrivate::kLinkMaxPeers; i++) {
		peers.emplace_back(new IdlePeer(path));
		ASSERT_TRUE(peers.back()->Connected());
		// One peer in three, kLinkMaxPeers in all, starts a frame and never finishes it; the
		// others send nothing.
		if (i % 3 == 1) {
			EXPECT_TRUE(peers.back()->Send("LNK1"));
		}
	}
	EXPECT_EQ(Send({"code", "EW06"}), 0);
	EXPECT_TRUE(running.WaitForOutput("message: EW06 fields=0\n", kTimeout)) << running.Stdout();

	// Made only after the command has arrived, so its waiting time is measured from here and not
	// from the crowd above.
	IdlePeer silent(path);
	ASSERT_TRUE(silent.Connected());
	// In milliseconds, while kLinkFrameDeadline is in microseconds.
	EXPECT_TRUE(silent.ClosedWithin(3000)) << "dropped after " << BPrivate::kLinkFrameDeadline
										   << " microseconds, with some time to spare";
	EXPECT_EQ(running.Stdout().find("message: EW06 fields=0\nmessage"), std::string::npos)
		<< "nothing else arrived: " << running.Stdout();
}


struct SendFailure {
	const char* name;
	std::vector<std::string> arguments;
	int status;
};

void
PrintTo(const SendFailure& value, std::ostream* stream)
{
	*stream << value.name;
}

class SendRefuses : public LaunchTest, public testing::WithParamInterface<SendFailure> {};

TEST_P(SendRefuses, WithItsExitStatusAndWordsOnStandardError)
{
	subprocess::Process running;
	StartFirst(Program(0), &running);
	std::string errors;
	EXPECT_EQ(Send(GetParam().arguments, &errors), GetParam().status);
	EXPECT_NE(errors, "");
	EXPECT_EQ(running.Stdout().find("message"), std::string::npos) << "nothing was sent";
}

// Status 1 is for a well-formed command that cannot be carried out, 2 for a command line that is
// itself wrong: "EW060" has five characters where a code has four.
INSTANTIATE_TEST_SUITE_P(
	CommandLines, SendRefuses,
	testing::Values(SendFailure{"MissingFile", {"open", "/nonexistent/French"}, 1},
					SendFailure{"SaveIntoAFile", {"save", "/etc/passwd", "French"}, 1},
					SendFailure{"CodeOfFiveCharacters", {"code", "EW060"}, 2},
					SendFailure{"UnknownVerb", {"print", "x"}, 2},
					SendFailure{"SaveWithoutName", {"save", "/tmp"}, 2}),
	[](const testing::TestParamInfo<SendFailure>& caseInfo) {
		return std::string(caseInfo.param.name);
	});


TEST_F(LaunchTest, KilledProgramLeavesNothingInTheWayOfTheNext)
{
	std::string program = Program(0);
	{
		subprocess::Process killed;
		StartFirst(program, &killed);
		// SIGKILL cannot be caught, so no destructor or exit handler of the program runs and
		// whatever it put in the runtime folder stays.
		kill(killed.Pid(), SIGKILL);
		// Without this the next launch could still find the old process alive.
		killed.Wait(kTimeout);
	}

	subprocess::Process next;
	StartFirst(program, &next);
	subprocess::Process second;
	// "ready" alone would not show that the new program can be reached; a further launch handing
	// over its file does.
	ASSERT_TRUE(second.Start({program, fFiles[0]}, fEnvironment));
	ASSERT_TRUE(second.Wait(kTimeout));
	EXPECT_EQ(second.ExitStatus(), 0) << second.Stderr();
	EXPECT_TRUE(next.WaitForOutput("refs: " + fFiles[0] + "\n", kTimeout)) << next.Stdout();
}

} // namespace
