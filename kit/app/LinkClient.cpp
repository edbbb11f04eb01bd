/*
 * Sends a message to the application that serves a signature and brings back its status, over a
 * new connection for each call. ConnectLink opens the socket and checks whose it is; link_send
 * then writes one frame with SendAll and reads the fixed-size reply with ReceiveAll, while
 * link_team only connects to learn the process. The sockets do not block, so waiting happens in
 * wait_for against a deadline. Apart from this, a process-wide table under sSignaturesLock gives
 * signatures small numbers.
 */
#include "LinkClient.h"

#include <Message.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "LinkAddress.h"
#include "LinkFrame.h"

namespace BPrivate {

namespace {

const bigtime_t kDefaultTimeout = 10000000;
// Signatures are few in a process; past this many a new one is not remembered.
const size_t kMaxRememberedSignatures = 256;

// On success the caller owns the socket and must close it; on failure nothing stays open. `team`
// may be NULL.
status_t
ConnectLink(const char* signature, int* socketFd, team_id* team)
{
	std::string path;
	status_t status = link_socket_path(signature, false, &path);
	if (status != B_OK)
		return B_ERROR;
	sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);

	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return status_for_errno(errno);
	if (connect(fd, (const sockaddr*)&address, sizeof(address)) != 0) {
		int error = errno;
		close(fd);
		// A non-blocking connect gives EAGAIN when the listener's backlog is full: the application
		// is there, but busy. Other failures become B_ERROR.
		return error == EAGAIN ? B_BUSY : B_ERROR;
	}
	uid_t uid;
	pid_t pid;
	status = link_peer(fd, &uid, &pid);
	// The path alone does not prove who listens, so the peer's user is compared before anything is
	// sent.
	if (status == B_OK && uid != getuid())
		status = B_PERMISSION_DENIED;
	if (status != B_OK) {
		close(fd);
		return status;
	}
	*socketFd = fd;
	if (team != NULL)
		*team = pid;
	return B_OK;
}

// Waits for the socket to be ready for `events` until deadline.
status_t
wait_for(int fd, short events, bigtime_t deadline)
{
	for (;;) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return B_TIMED_OUT;
		pollfd polled = {fd, events, 0};
		// Rounded up to whole milliseconds: 1 microsecond left gives 1, not 0, which would make
		// poll return at once and the loop spin until the deadline.
		int result = poll(&polled, 1, (int)((left + 999) / 1000));
		if (result < 0 && errno == EINTR)
			continue;
		if (result < 0)
			return status_for_errno(errno);
		// An error or hang-up also counts as ready; the caller's next send or recv then reports
		// it.
		if (result > 0)
			return B_OK;
	}
}

status_t
SendAll(int fd, const uint8* data, size_t size, bigtime_t deadline)
{
	while (size > 0) {
		ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
		if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
			status_t status = wait_for(fd, POLLOUT, deadline);
			if (status != B_OK)
				return status;
			continue;
		}
		if (sent < 0)
			return status_for_errno(errno);
		data += sent;
		size -= (size_t)sent;
	}
	return B_OK;
}

status_t
ReceiveAll(int fd, uint8* data, size_t size, bigtime_t deadline)
{
	while (size > 0) {
		ssize_t received = recv(fd, data, size, 0);
		if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
			status_t status = wait_for(fd, POLLIN, deadline);
			if (status != B_OK)
				return status;
			continue;
		}
		if (received < 0)
			return status_for_errno(errno);
		// The peer closed before the reply was whole.
		if (received == 0)
			return B_BAD_REPLY;
		data += received;
		size -= (size_t)received;
	}
	return B_OK;
}

std::mutex sSignaturesLock;
std::vector<std::string>* sSignatures = NULL; // never freed: messengers may outlive statics

} // namespace

status_t
link_team(const char* signature, team_id* team)
{
	int fd;
	status_t status = ConnectLink(signature, &fd, team);
	if (status == B_OK)
		close(fd);
	return status;
}

status_t
link_send(const char* signature, const BMessage& message, bigtime_t timeout)
{
	std::vector<uint8> frame;
	// Encoded before connecting, so that a message that cannot travel opens no connection.
	status_t status = EncodeLinkFrame(message, &frame);
	if (status != B_OK)
		return status;
	int fd;
	status = ConnectLink(signature, &fd, NULL);
	if (status != B_OK)
		return status;
	if (timeout < 0 || timeout > kDefaultTimeout)
		timeout = kDefaultTimeout;
	// One deadline covers both sending and receiving. With a timeout of 0 the frame still goes out
	// if the socket takes it at once, but the first need to wait ends in B_TIMED_OUT.
	bigtime_t deadline = system_time() + timeout;
	uint8 reply[kLinkReplySize];
	status = SendAll(fd, frame.data(), frame.size(), deadline);
	if (status == B_OK)
		status = ReceiveAll(fd, reply, sizeof(reply), deadline);
	close(fd);
	if (status != B_OK)
		return status;
	status_t answer;
	status = DecodeLinkReply(reply, &answer);
	// A failure to read the reply comes first; otherwise the result is the status the other
	// application put into it.
	return status != B_OK ? status : answer;
}

// The number is the index in the table. Entries are not removed or reordered, so it stays valid
// for link_signature. Case is ignored, as in link_socket_name, where both spellings lead to the
// same socket.
int32
remember_link_signature(const char* signature)
{
	std::lock_guard<std::mutex> guard(sSignaturesLock);
	if (sSignatures == NULL)
		sSignatures = new std::vector<std::string>;
	for (size_t i = 0; i < sSignatures->size(); i++) {
		if (strcasecmp((*sSignatures)[i].c_str(), signature) == 0)
			return (int32)i;
	}
	if (sSignatures->size() >= kMaxRememberedSignatures)
		return B_NO_MEMORY;
	sSignatures->push_back(signature);
	return (int32)(sSignatures->size() - 1);
}

bool
link_signature(int32 number, std::string* signature)
{
	std::lock_guard<std::mutex> guard(sSignaturesLock);
	if (sSignatures == NULL || number < 0 || (size_t)number >= sSignatures->size())
		return false;
	*signature = (*sSignatures)[number];
	return true;
}

} // namespace BPrivate
