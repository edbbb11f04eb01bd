#include "LinkServer.h"

#include <Message.h>
#include <OS.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LinkAddress.h"
#include "LinkFrame.h"
#include "MessageDelivery.h"

namespace BPrivate {

namespace {

const bigtime_t kClaimLockTimeout = 2000000;
const bigtime_t kStopTimeout = 2000000;
const size_t kReadChunk = 64 * 1024;
const int32 kReadTurns = 16;
// Connections the system holds until the server takes them: enough for a burst of senders
// that arrive while the server is busy with others.
const int kListenBacklog = 128;


status_t
socket_address(const std::string& path, sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	if (path.size() >= sizeof(address->sun_path))
		return B_NAME_TOO_LONG;
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	return B_OK;
}


// Whether a program listens on the socket now. A socket nobody listens on refuses
// (ECONNREFUSED): it was left by an application that ended without removing it.
bool
someone_listens(const sockaddr_un& address)
{
	int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (probe < 0)
		return false;
	int result = connect(probe, (const sockaddr*)&address, sizeof(address));
	int error = errno;
	close(probe);
	// A full backlog (EAGAIN) still means someone listens.
	return result == 0 || error == EAGAIN || error == EINPROGRESS;
}


// One claim at a time per signature: two applications starting together must not both
// take a stale socket for theirs, nor remove the one the other has just bound.
class ClaimLock {
public:
	explicit ClaimLock(const std::string& path) : fFd(-1)
	{
		fFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
		if (fFd < 0)
			return;
		bigtime_t deadline = system_time() + kClaimLockTimeout;
		while (flock(fFd, LOCK_EX | LOCK_NB) != 0) {
			if ((errno != EWOULDBLOCK && errno != EINTR) || system_time() > deadline) {
				close(fFd);
				fFd = -1;
				return;
			}
			snooze(5000);
		}
	}
	~ClaimLock()
	{
		if (fFd >= 0)
			close(fFd); // releases the lock
	}
	bool Held() const { return fFd >= 0; }

private:
	int fFd;
};


status_t
claim_socket(const std::string& path, int* listener, dev_t* device, ino_t* inode)
{
	sockaddr_un address;
	status_t status = socket_address(path, &address);
	if (status != B_OK)
		return status;
	ClaimLock lock(path);
	if (!lock.Held())
		return B_BUSY;

	for (int attempt = 0; attempt < 2; attempt++) {
		int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
		if (fd < 0)
			return status_for_errno(errno);
		if (bind(fd, (const sockaddr*)&address, sizeof(address)) == 0) {
			struct stat info;
			if (listen(fd, kListenBacklog) != 0 || lstat(path.c_str(), &info) != 0) {
				status = status_for_errno(errno);
				close(fd);
				unlink(path.c_str());
				return status;
			}
			*listener = fd;
			*device = info.st_dev;
			*inode = info.st_ino;
			return B_OK;
		}
		int error = errno;
		close(fd);
		if (error != EADDRINUSE)
			return status_for_errno(error);
		if (someone_listens(address))
			return B_NAME_IN_USE;
		// Left behind; only a socket is removed, whatever else is in the way stays.
		struct stat info;
		if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
			return B_FILE_EXISTS;
		unlink(path.c_str());
	}
	return B_NAME_IN_USE;
}


struct Peer {
	int fd;
	bigtime_t deadline;
	bool sentMessage;
	LinkFrameReader reader;
};

} // namespace


struct LinkServerState {
	std::string signature;
	BMessenger target;
	LinkServerOptions options;
	int listener = -1;
	int wakeRead = -1;
	int wakeWrite = -1;
	std::thread thread;

	std::mutex lock;
	std::condition_variable ended;
	bool done = false;

	~LinkServerState()
	{
		for (int fd : {listener, wakeRead, wakeWrite}) {
			if (fd >= 0)
				close(fd);
		}
	}

	void Serve();
	void Accept(std::vector<Peer>& peers);
	// Drops one peer to make room for a newcomer.
	void MakeRoom(std::vector<Peer>& peers);
	// False when the peer is done with, for good or ill.
	bool Read(Peer& peer);
	void Report(const char* what, const std::string& why);
};


LinkServerOptions::LinkServerOptions()
	: allowedUser(getuid()), peerDeadline(kLinkFrameDeadline), maxPeers(kLinkMaxPeers),
	  mostWaiting(kLinkMostWaiting), errors(stderr)
{
}


void
LinkServerState::Report(const char* what, const std::string& why)
{
	fprintf(options.errors, "%s: %s from another program: %s\n", signature.c_str(), what,
			why.c_str());
	fflush(options.errors);
}


void
LinkServerState::Serve()
{
	std::vector<Peer> peers;
	for (;;) {
		std::vector<pollfd> polled;
		polled.push_back({wakeRead, POLLIN, 0});
		polled.push_back({listener, POLLIN, 0});
		bigtime_t now = system_time();
		bigtime_t wait = 1000000;
		for (const Peer& peer : peers) {
			polled.push_back({peer.fd, POLLIN, 0});
			wait = std::min(wait, std::max<bigtime_t>(peer.deadline - now, 0));
		}
		int result = poll(polled.data(), polled.size(), int((wait + 999) / 1000));
		if (result < 0 && errno != EINTR)
			break;
		if (polled[0].revents != 0)
			break;

		now = system_time();
		std::vector<Peer> kept;
		for (size_t i = 0; i < peers.size(); i++) {
			Peer& peer = peers[i];
			bool keep = true;
			if (polled[i + 2].revents != 0)
				keep = Read(peer);
			if (keep && now > peer.deadline) {
				// A peer that has had its answer and keeps the line open is simply let go.
				if (!peer.sentMessage || peer.reader.HasPartialFrame())
					Report("dropped a connection", "no whole message in time");
				keep = false;
			}
			if (keep)
				kept.push_back(std::move(peer));
			else
				close(peer.fd);
		}
		peers.swap(kept);
		if (polled[1].revents != 0)
			Accept(peers);
	}
	for (Peer& peer : peers)
		close(peer.fd);

	std::lock_guard<std::mutex> guard(lock);
	done = true;
	ended.notify_all();
}


void
LinkServerState::Accept(std::vector<Peer>& peers)
{
	for (;;) {
		int fd = accept4(listener, NULL, NULL, SOCK_NONBLOCK | SOCK_CLOEXEC);
		if (fd < 0)
			return;
		uid_t uid;
		pid_t pid;
		if (link_peer(fd, &uid, &pid) != B_OK || uid != options.allowedUser) {
			Report("refused a connection", "it belongs to another user");
			close(fd);
			continue;
		}
		if (options.maxPeers <= 0) {
			Report("refused a connection", "no program may connect");
			close(fd);
			continue;
		}
		if ((int32)peers.size() >= options.maxPeers)
			MakeRoom(peers);
		peers.push_back(Peer{fd, system_time() + options.peerDeadline, false, LinkFrameReader()});
		// A sender writes its frame as soon as it is connected: most often it is there
		// already, and the peer is done with before anyone needs its place.
		if (!Read(peers.back())) {
			close(peers.back().fd);
			peers.pop_back();
		}
	}
}


void
LinkServerState::MakeRoom(std::vector<Peer>& peers)
{
	if (peers.empty())
		return;
	// One that has had its answer and sends nothing more, else the one that has waited
	// longest for its whole message: the one whose deadline comes first.
	auto waiting = [](const Peer& peer) {
		return !peer.sentMessage || peer.reader.HasPartialFrame();
	};
	size_t chosen = 0;
	for (size_t i = 1; i < peers.size(); i++) {
		const Peer& peer = peers[i];
		const Peer& best = peers[chosen];
		if (waiting(peer) != waiting(best)) {
			if (!waiting(peer))
				chosen = i;
		} else if (peer.deadline < best.deadline) {
			chosen = i;
		}
	}
	if (waiting(peers[chosen]))
		Report("dropped a connection", "no whole message while other programs waited to connect");
	close(peers[chosen].fd);
	peers.erase(peers.begin() + chosen);
}


bool
LinkServerState::Read(Peer& peer)
{
	std::vector<uint8> buffer(kReadChunk);
	// A bounded share of the thread per turn, so that a fast peer does not starve others.
	for (int32 turn = 0; turn < kReadTurns; turn++) {
		size_t wanted = peer.reader.Wanted();
		ssize_t bytes = recv(peer.fd, buffer.data(), std::min(wanted, buffer.size()), 0);
		if (bytes < 0 && errno == EINTR)
			continue;
		if (bytes < 0)
			return errno == EAGAIN || errno == EWOULDBLOCK;
		if (bytes == 0) {
			if (peer.reader.HasPartialFrame())
				Report("dropped a message", "the connection ended within it");
			return false;
		}
		size_t used;
		std::string error;
		if (peer.reader.Add(buffer.data(), size_t(bytes), &used, &error) != B_OK) {
			Report("dropped a connection", error);
			return false;
		}

		std::vector<uint8> payload;
		if (!peer.reader.TakeFrame(&payload))
			continue;
		BMessage message;
		status_t status = DecodeLinkPayload(payload.data(), payload.size(), &message, &error);
		if (status != B_OK) {
			Report("dropped a message", error);
		} else if (MessageDelivery::CountWaiting(target) >= options.mostWaiting) {
			Report("refused a message", "the application has many waiting to be handled");
			status = B_BUSY;
		} else {
			status = target.SendMessage(&message);
		}
		uint8 reply[kLinkReplySize];
		EncodeLinkReply(status, reply);
		// The reply is small and the peer waits for it; one that does not take it misses it.
		ssize_t sent = send(peer.fd, reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
		(void)sent;
		peer.sentMessage = true;
		peer.deadline = system_time() + options.peerDeadline;
	}
	return true;
}


LinkServer::LinkServer() : fDevice(0), fInode(0)
{
}


LinkServer::~LinkServer()
{
	Stop();
}


status_t
LinkServer::Start(const char* signature, const BMessenger& target, const LinkServerOptions& options)
{
	if (fState)
		return B_NOT_ALLOWED;
	std::string path;
	status_t status = link_socket_path(signature, true, &path);
	if (status != B_OK)
		return status;

	std::shared_ptr<LinkServerState> state = std::make_shared<LinkServerState>();
	state->signature = signature;
	state->target = target;
	state->options = options;
	int wake[2];
	if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
		return status_for_errno(errno);
	state->wakeRead = wake[0];
	state->wakeWrite = wake[1];
	status = claim_socket(path, &state->listener, &fDevice, &fInode);
	if (status != B_OK)
		return status;
	fPath = path;
	try {
		state->thread = std::thread([state] { state->Serve(); });
	} catch (...) {
		unlink(fPath.c_str());
		fPath.clear();
		return B_NO_MEMORY;
	}
	fState = state;
	return B_OK;
}


void
LinkServer::Stop()
{
	if (!fState)
		return;
	std::shared_ptr<LinkServerState> state = fState;
	fState.reset();
	uint8 wake = 1;
	ssize_t written = write(state->wakeWrite, &wake, 1); // the pipe's only byte: it fits
	(void)written;
	bool ended;
	{
		std::unique_lock<std::mutex> guard(state->lock);
		ended = state->ended.wait_for(guard, std::chrono::microseconds(kStopTimeout),
									  [&] { return state->done; });
	}
	if (ended)
		state->thread.join();
	else
		state->thread.detach(); // it holds its own share of the state

	// Only the socket this server bound goes; a later application's stays.
	struct stat info;
	if (lstat(fPath.c_str(), &info) == 0 && info.st_dev == fDevice && info.st_ino == fInode)
		unlink(fPath.c_str());
	fPath.clear();
}


bool
LinkServer::IsServing() const
{
	return fState != NULL;
}

} // namespace BPrivate
