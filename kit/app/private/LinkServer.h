#ifndef _LINK_SERVER_H
#define _LINK_SERVER_H

// The listening end of the application link: a thread of its own that takes framed
// messages (LinkFrame.h) from other programs of the same user and posts them to the
// application, as any sender's messages. It never waits for a looper: it only posts.
// Every connection is read without blocking into a buffer of its own and has a short
// deadline for each whole message, and a full table of connections makes room for a
// newcomer (LinkFrame.h says how long and how many), so a silent or slow peer holds up
// neither the application nor other peers, and no crowd of them keeps a sender out. A
// message is refused (B_BUSY) while the application's queue holds many already.
// A peer of another user, or one that sends something malformed, truncated or too big,
// is dropped with one line on the error stream; nothing of it reaches a handler.
// Private to the application kit.

#include <Messenger.h>
#include <SupportDefs.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

namespace BPrivate {

struct LinkServerState;

struct LinkServerOptions {
	LinkServerOptions();

	uid_t allowedUser;      // the only user whose programs are served; this process's user
	bigtime_t peerDeadline; // for a whole message from the moment a peer connects or sent one
	int32 maxPeers;         // served at once; a newcomer takes the place of one that waits
	int32 mostWaiting;      // messages in the target's queue past which more are refused
	FILE* errors;           // where the dropped peers are told of
};

class LinkServer {
public:
	LinkServer();
	~LinkServer(); // stops

	// Takes the socket of `signature` and starts serving it, posting to `target`.
	// B_NAME_IN_USE when an application of that signature already listens there; a
	// socket left by one that ended without removing it is replaced.
	status_t Start(const char* signature, const BMessenger& target,
				   const LinkServerOptions& options = LinkServerOptions());
	// Ends the thread (waiting a bounded time for it) and removes the socket, unless
	// another application has put its own there since.
	void Stop();

	bool IsServing() const;
	const std::string& SocketPath() const { return fPath; }

private:
	LinkServer(const LinkServer&);
	LinkServer& operator=(const LinkServer&);

	std::shared_ptr<LinkServerState> fState;
	std::string fPath;
	dev_t fDevice;
	ino_t fInode;
};

} // namespace BPrivate

#endif // _LINK_SERVER_H
