// The application link between programs of one user: a message sent by another program
// reaches the application's looper as any message does; peers of another user, malformed
// or oversized frames and silent peers are dropped with one line on the error stream,
// and none of them stops the server from serving the next peer.

#include "LinkServer.h"
#include "LinkAddress.h"
#include "LinkClient.h"
#include "LinkFrame.h"
#include "LooperTestSupport.h"
#include "MessageRecorder.h"
#include "TestFiles.h"

#include <EntryRef.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace BPrivate;

namespace {

const char* kSignature = "application/x-vnd.corvax-link-test";


// A connection of the test's own, speaking bytes of its choosing.
class RawPeer {
public:
	explicit RawPeer(const std::string& path) : fFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
	{
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
		fConnected = connect(fFd, (sockaddr*)&address, sizeof(address)) == 0;
	}
	~RawPeer() { close(fFd); }

	bool Connected() const { return fConnected; }

	bool Send(const std::vector<uint8>& bytes)
	{
		return send(fFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
	}
	void EndSending() { shutdown(fFd, SHUT_WR); }

	// The next bytes from the server, up to `size`, waiting at most timeout; "" once the
	// server has closed the connection, and "timeout" when nothing came.
	std::string Receive(size_t size, int timeoutMilliseconds = 10000)
	{
		pollfd polled = {fFd, POLLIN, 0};
		if (poll(&polled, 1, timeoutMilliseconds) <= 0)
			return "timeout";
		std::string bytes(size, '\0');
		ssize_t received = recv(fFd, &bytes[0], size, 0);
		bytes.resize(received > 0 ? size_t(received) : 0);
		return bytes;
	}

	// The server's answer to one frame, or 1 when there was none.
	status_t Reply()
	{
		std::string bytes = Receive(kLinkReplySize);
		status_t status = 1;
		if (bytes.size() != kLinkReplySize ||
			DecodeLinkReply((const uint8*)bytes.data(), &status) != B_OK)
			return 1;
		return status;
	}

private:
	int fFd;
	bool fConnected;
};


std::vector<uint8>
Frame(const BMessage& message)
{
	std::vector<uint8> frame;
	EXPECT_EQ(EncodeLinkFrame(message, &frame), B_OK);
	return frame;
}


std::vector<uint8>
Header(const char* magic, uint32 length)
{
	std::vector<uint8> header(magic, magic + 4);
	for (int i = 0; i < 4; i++)
		header.push_back(uint8(length >> (8 * i)));
	return header;
}


std::vector<uint8>
Flat(const BMessage& message)
{
	std::vector<uint8> flat(message.FlattenedSize());
	EXPECT_EQ(message.Flatten((char*)flat.data(), flat.size()), B_OK);
	return flat;
}


std::vector<uint8>
Concat(std::vector<uint8> a, const std::vector<uint8>& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}


class LinkServerTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fRuntime.Path().empty());
		setenv("XDG_RUNTIME_DIR", fRuntime.Path().c_str(), 1);
		int errors[2];
		ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
		fErrorsRead = errors[0];
		fErrors = fdopen(errors[1], "w");
		fOptions.errors = fErrors;
		fTarget = new MessageRecorder("link target");
		fTarget->Run();
	}

	void TearDown() override
	{
		fServer.Stop();
		fTarget->Stop();
		if (fErrors != NULL)
			fclose(fErrors);
		close(fErrorsRead);
	}

	void StartServer()
	{
		ASSERT_EQ(fServer.Start(kSignature, BMessenger(fTarget), fOptions), B_OK);
	}

	// The next line the server wrote on its error stream, waiting at most timeout.
	std::string NextErrorLine(int timeoutMilliseconds = 10000)
	{
		long deadline = NowMilliseconds() + timeoutMilliseconds;
		while (fErrorText.find('\n') == std::string::npos) {
			long left = deadline - NowMilliseconds();
			pollfd polled = {fErrorsRead, POLLIN, 0};
			if (left <= 0 || poll(&polled, 1, int(left)) <= 0)
				return "";
			char buffer[512];
			ssize_t bytes = read(fErrorsRead, buffer, sizeof(buffer));
			if (bytes <= 0)
				return "";
			fErrorText.append(buffer, bytes);
		}
		size_t end = fErrorText.find('\n');
		std::string line = fErrorText.substr(0, end);
		fErrorText.erase(0, end + 1);
		return line;
	}

	// Stops the server, so that it has written every line it will, and reads the rest of
	// its error stream: true when there is none.
	bool NoMoreErrorLines()
	{
		fServer.Stop();
		pollfd polled = {fErrorsRead, POLLIN, 0};
		while (poll(&polled, 1, 0) > 0) {
			char buffer[512];
			ssize_t bytes = read(fErrorsRead, buffer, sizeof(buffer));
			if (bytes <= 0)
				break;
			fErrorText.append(buffer, bytes);
		}
		return fErrorText.empty();
	}

	// Stops the server, so that it has handed on everything it will, and waits until the
	// target has handled all of it: the messages the target got.
	std::vector<BMessage> Delivered()
	{
		fServer.Stop();
		EXPECT_TRUE(fTarget->Sync());
		return fTarget->Messages();
	}

	static long NowMilliseconds() { return long(system_time() / 1000); }

	// A good peer gets its command through: the server still serves.
	void ExpectServing(uint32 what)
	{
		RawPeer peer(fServer.SocketPath());
		ASSERT_TRUE(peer.Connected());
		ASSERT_TRUE(peer.Send(Frame(BMessage(what))));
		EXPECT_EQ(peer.Reply(), B_OK);
		ASSERT_TRUE(fTarget->WaitFor(what));
		EXPECT_EQ(fTarget->Messages().back().what, what);
	}

	TemporaryFolder fRuntime;
	TemporaryFolder fFiles;
	LinkServerOptions fOptions;
	LinkServer fServer;
	MessageRecorder* fTarget = NULL;
	FILE* fErrors = NULL;
	int fErrorsRead = -1;
	std::string fErrorText;
};


TEST_F(LinkServerTest, CommandArrivesAsSentWithNothingAdded)
{
	StartServer();
	ASSERT_EQ(link_send(kSignature, BMessage('EW06'), B_INFINITE_TIMEOUT), B_OK);
	ASSERT_TRUE(fTarget->WaitFor('EW06'));
	std::vector<BMessage> messages = Delivered();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, uint32('EW06'));
	EXPECT_TRUE(messages[0].IsEmpty());
	EXPECT_TRUE(NoMoreErrorLines());
}


TEST_F(LinkServerTest, MessengerOfTheSignatureSendsOverTheLink)
{
	StartServer();
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	ASSERT_EQ(status, B_OK);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	BMessage save(B_SAVE_REQUESTED);
	entry_ref directory;
	ASSERT_EQ(ref_for_path(fFiles.Path().c_str(), &directory), B_OK);
	save.AddRef("directory", &directory);
	save.AddString("name", "French");
	ASSERT_EQ(messenger.SendMessage(&save), B_OK);
	ASSERT_TRUE(fTarget->WaitFor(B_SAVE_REQUESTED));

	BMessage received = fTarget->Messages().at(0);
	EXPECT_EQ(received.what, uint32(B_SAVE_REQUESTED));
	entry_ref ref;
	ASSERT_EQ(received.FindRef("directory", &ref), B_OK);
	EXPECT_EQ(ref, directory);
	EXPECT_STREQ(received.GetString("name", ""), "French");
	EXPECT_EQ(received.CountNames(B_ANY_TYPE), 2);

	BMessage reply;
	EXPECT_EQ(messenger.SendMessage(&save, &reply), B_NOT_SUPPORTED);
	fServer.Stop();
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_NE(messenger.SendMessage(&save), B_OK);
}


TEST_F(LinkServerTest, SecondServerOfASignatureFindsTheFirst)
{
	StartServer();
	LinkServer second;
	EXPECT_EQ(second.Start(kSignature, BMessenger(fTarget), fOptions), B_NAME_IN_USE);
	ExpectServing('EW01');

	std::string path = fServer.SocketPath();
	fServer.Stop();
	struct stat info;
	EXPECT_NE(lstat(path.c_str(), &info), 0) << "the socket is removed when the server stops";
	EXPECT_EQ(second.Start(kSignature, BMessenger(fTarget), fOptions), B_OK);
}


TEST_F(LinkServerTest, SocketLeftByAnEndedServerIsTakenOver)
{
	std::string path;
	ASSERT_EQ(link_socket_path(kSignature, true, &path), B_OK);
	// Bound and never listened on: what a server that was killed leaves behind.
	int stale = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	ASSERT_EQ(bind(stale, (sockaddr*)&address, sizeof(address)), 0);
	close(stale);

	StartServer();
	ExpectServing('EW02');
}


TEST_F(LinkServerTest, PeerOfAnotherUserIsRefused)
{
	fOptions.allowedUser = getuid() + 1;
	StartServer();
	RawPeer peer(fServer.SocketPath());
	ASSERT_TRUE(peer.Connected());
	peer.Send(Frame(BMessage('EW06')));
	EXPECT_EQ(peer.Receive(kLinkReplySize), "") << "closed without an answer";
	EXPECT_NE(NextErrorLine().find("another user"), std::string::npos);
	EXPECT_TRUE(NoMoreErrorLines());
	EXPECT_TRUE(Delivered().empty());
}


struct HostileCase {
	const char* name;
	std::vector<uint8> bytes;
	const char* says; // in the error line
};

void
PrintTo(const HostileCase& value, std::ostream* stream)
{
	*stream << value.name;
}

class LinkServerHostile : public LinkServerTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(LinkServerHostile, DroppedWithOneLineAndTheNextPeerIsServed)
{
	StartServer();
	{
		RawPeer peer(fServer.SocketPath());
		ASSERT_TRUE(peer.Connected());
		peer.Send(GetParam().bytes);
		peer.EndSending();
		std::string line = NextErrorLine();
		EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
		EXPECT_NE(line.find(kSignature), std::string::npos) << line;
	}
	ExpectServing('EW09');
	EXPECT_TRUE(NoMoreErrorLines());
	std::vector<BMessage> delivered = Delivered();
	ASSERT_EQ(delivered.size(), 1u) << "only the good peer's message";
	EXPECT_EQ(delivered[0].what, uint32('EW09'));
}

BMessage
WithPointer()
{
	BMessage message('EW06');
	message.AddPointer("p", &message);
	return message;
}

BMessage
WithRawRef()
{
	BMessage message(B_REFS_RECEIVED);
	entry_ref ref(1, 2, "file");
	message.AddRef("refs", &ref);
	return message;
}

BMessage
WithRelativePath()
{
	BMessage message(B_REFS_RECEIVED);
	message.AddString("_link_path:refs", "relative/file");
	return message;
}

std::vector<uint8>
Garbage()
{
	std::vector<uint8> bytes(300);
	for (size_t i = 0; i < bytes.size(); i++)
		bytes[i] = uint8(i * 37 + 11);
	return bytes;
}

INSTANTIATE_TEST_SUITE_P(
	Frames, LinkServerHostile,
	testing::Values(
		HostileCase{"TruncatedFrame", Header("LNK1", 100), "ended within"},
		HostileCase{"TruncatedPayload", Concat(Header("LNK1", 100), std::vector<uint8>(50, 0)),
					"ended within"},
		HostileCase{"OversizedLength", Header("LNK1", 0x7fffffff), "more than the link takes"},
		HostileCase{"BadMagic", Concat(Header("LNK2", 4), {1, 2, 3, 4}), "magic"},
		HostileCase{"Garbage", Garbage(), "magic"},
		HostileCase{"PayloadNoMessage", Concat(Header("LNK1", 4), {1, 2, 3, 4}),
					"no flattened message"},
		HostileCase{"PayloadLongerThanItsMessage",
					Concat(Header("LNK1", uint32(Flat(BMessage('EW06')).size() + 2)),
						   Concat(Flat(BMessage('EW06')), {0, 0})),
					"not one whole"},
		HostileCase{"LoopsOwnQuit", Frame(BMessage(_QUIT_)), "sends itself"},
		HostileCase{"PointerField",
					Concat(Header("LNK1", uint32(Flat(WithPointer()).size())), Flat(WithPointer())),
					"no meaning in another process"},
		HostileCase{"ReferenceNotAsPath",
					Concat(Header("LNK1", uint32(Flat(WithRawRef()).size())), Flat(WithRawRef())),
					"no meaning in another process"},
		HostileCase{"RelativePath", Frame(WithRelativePath()), "absolute path"}),
	[](const testing::TestParamInfo<HostileCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});


TEST_F(LinkServerTest, SilentPeerDoesNotHoldUpAnother)
{
	fOptions.peerDeadline = 60000000;
	StartServer();
	RawPeer silent(fServer.SocketPath());
	ASSERT_TRUE(silent.Connected());
	RawPeer halfway(fServer.SocketPath());
	ASSERT_TRUE(halfway.Connected());
	ASSERT_TRUE(halfway.Send(Header("LNK1", 64)));

	ExpectServing('EW04');
	EXPECT_TRUE(NoMoreErrorLines());
}


TEST_F(LinkServerTest, SilentPeerIsLetGoAtItsDeadline)
{
	fOptions.peerDeadline = 300000;
	StartServer();
	RawPeer silent(fServer.SocketPath());
	ASSERT_TRUE(silent.Connected());
	EXPECT_NE(NextErrorLine().find("in time"), std::string::npos);
	EXPECT_EQ(silent.Receive(1), "") << "the server closed the connection";
	ExpectServing('EW05');
}


// Every place taken by peers that send nothing, or trickle a frame they never finish, and
// long before their deadline: a sender still gets its message through, in the place of
// the one that waited longest.
TEST_F(LinkServerTest, PeersHoldingEveryPlaceDoNotKeepASenderOut)
{
	fOptions.peerDeadline = 60000000;
	fOptions.maxPeers = 8;
	StartServer();
	const int32 kExtra = 3;
	std::vector<std::unique_ptr<RawPeer>> holding;
	for (int32 i = 0; i < fOptions.maxPeers + kExtra; i++) {
		holding.emplace_back(new RawPeer(fServer.SocketPath()));
		ASSERT_TRUE(holding.back()->Connected());
		if (i % 2 == 1) {
			ASSERT_TRUE(holding.back()->Send(Header("LNK1", 64)));
		}
	}
	// Once every one of them is taken in, the extra ones have made room for the last.
	for (int32 i = 0; i < kExtra; i++)
		EXPECT_NE(NextErrorLine().find("waited"), std::string::npos);

	ASSERT_EQ(link_send(kSignature, BMessage('EW03'), B_INFINITE_TIMEOUT), B_OK);
	ASSERT_TRUE(fTarget->WaitFor('EW03'));
	EXPECT_EQ(fTarget->Messages().back().what, uint32('EW03'));
	EXPECT_NE(NextErrorLine().find("waited"), std::string::npos);
	// The oldest went first: the oldest left is closed now, the newest is still held.
	EXPECT_EQ(holding[kExtra]->Receive(1), "");
	ExpectServing('EW04');
	EXPECT_EQ(holding.back()->Receive(1, 0), "timeout");
}


// Bytes that trickle in do not move the deadline: the frame must be whole in time.
TEST_F(LinkServerTest, TricklingPeerIsLetGoAtItsDeadline)
{
	fOptions.peerDeadline = 300000;
	StartServer();
	RawPeer trickling(fServer.SocketPath());
	ASSERT_TRUE(trickling.Connected());
	std::vector<uint8> frame = Frame(BMessage('EW06'));
	bool closed = false;
	for (size_t i = 0; i < frame.size() - 1 && !closed; i++) {
		if (!trickling.Send({frame[i]}))
			closed = true;
		// A byte every 50 milliseconds, and an eye on whether the server has let it go.
		else if (trickling.Receive(1, 50) == "")
			closed = true;
	}
	EXPECT_TRUE(closed) << "the frame of " << frame.size() << " bytes went in whole";
	EXPECT_NE(NextErrorLine().find("in time"), std::string::npos);
	EXPECT_TRUE(fTarget->Messages().empty());
	ExpectServing('EW05');
}


// Handles one message at a time, each only once the test lets it.
class GatedLooper : public BLooper {
public:
	GatedLooper() : BLooper("gated looper") {}

	void MessageReceived(BMessage*) override
	{
		entered.Raise();
		gate.Wait();
		handled++;
	}

	Signal entered;
	Signal gate;
	std::atomic<int32> handled{0};
};


// While the application is held up, its queue takes so many messages from the link and
// then the sender hears that it is busy; once it goes on, messages are taken again.
TEST_F(LinkServerTest, BusyApplicationRefusesMoreThanItsQueueTakes)
{
	GatedLooper* gated = new GatedLooper;
	gated->Run();
	fOptions.mostWaiting = 4;
	ASSERT_EQ(fServer.Start(kSignature, BMessenger(gated), fOptions), B_OK);

	ASSERT_EQ(link_send(kSignature, BMessage('EW01'), B_INFINITE_TIMEOUT), B_OK);
	ASSERT_TRUE(gated->entered.Wait()) << "the first one is being handled";
	for (int32 i = 0; i < fOptions.mostWaiting; i++)
		EXPECT_EQ(link_send(kSignature, BMessage('EW02'), B_INFINITE_TIMEOUT), B_OK) << i;
	EXPECT_EQ(link_send(kSignature, BMessage('EW03'), B_INFINITE_TIMEOUT), B_BUSY);
	EXPECT_NE(NextErrorLine().find("many waiting"), std::string::npos);

	for (int32 i = 0; i <= fOptions.mostWaiting; i++)
		gated->gate.Raise();
	for (int32 i = 0; i < fOptions.mostWaiting; i++)
		ASSERT_TRUE(gated->entered.Wait());
	gated->gate.Raise();
	ASSERT_EQ(link_send(kSignature, BMessage('EW04'), B_INFINITE_TIMEOUT), B_OK);
	ASSERT_TRUE(gated->entered.Wait());
	gated->gate.Raise();

	fServer.Stop();
	if (gated->Lock())
		gated->Quit();
}


TEST_F(LinkServerTest, OnePeerSendsSeveralMessages)
{
	StartServer();
	RawPeer peer(fServer.SocketPath());
	ASSERT_TRUE(peer.Connected());
	ASSERT_TRUE(peer.Send(Concat(Frame(BMessage('EW07')), Frame(BMessage('EW08')))));
	EXPECT_EQ(peer.Reply(), B_OK);
	EXPECT_EQ(peer.Reply(), B_OK);
	ASSERT_TRUE(fTarget->WaitFor('EW08'));
	std::vector<BMessage> messages = Delivered();
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0].what, uint32('EW07'));
	EXPECT_EQ(messages[1].what, uint32('EW08'));
}


TEST_F(LinkServerTest, NoApplicationOfTheSignatureIsNoTarget)
{
	status_t status;
	BMessenger messenger(kSignature, -1, &status);
	EXPECT_EQ(status, B_ERROR);
	EXPECT_EQ(link_send(kSignature, BMessage('EW06'), B_INFINITE_TIMEOUT), B_ERROR);
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
}


TEST_F(LinkServerTest, RosterFindsTheServingProcess)
{
	StartServer();
	EXPECT_TRUE(be_roster->IsRunning(kSignature));
	EXPECT_EQ(be_roster->TeamFor(kSignature), current_team());
	status_t status;
	BMessenger wrongTeam(kSignature, current_team() + 1, &status);
	EXPECT_EQ(status, B_BAD_TEAM_ID);
	fServer.Stop();
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
}

} // namespace
