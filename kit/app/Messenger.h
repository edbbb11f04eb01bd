#ifndef _MESSENGER_H
#define _MESSENGER_H

// The address of a handler in a looper, or of a looper's preferred handler. A messenger
// holds the looper's token, never a pointer: each use looks the looper up and finds
// nothing once it is gone, so a messenger may outlive its target and be copied freely
// between threads.
//
// A messenger made from a signature reaches the running application of that signature:
// in this process its application object; in another process of the same user through
// that application's link, which carries a flattened copy of each message sent. Such a
// remote messenger delivers asynchronous messages only: no reply travels back, and a
// synchronous send is B_NOT_SUPPORTED.

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
class LooperList;
struct MessageDelivery;
} // namespace BPrivate

class BMessenger {
public:
	constexpr BMessenger() : fPort(-1), fHandlerToken(-1), fTeam(-1) {}

	// The running application of the signature; B_ERROR when none runs (for this user).
	BMessenger(const char* signature, team_id team = -1, status_t* result = NULL);
	// The handler in its looper; with a NULL handler, the looper's preferred handler.
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);

	status_t SetTo(const char* signature, team_id team = -1);
	status_t SetTo(const BHandler* handler, const BLooper* looper = NULL);
	void Unset();

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const;

	// The target still exists and takes messages.
	bool IsValid() const;
	bool IsTargetLocal() const;
	team_id Team() const;

	// The target handler (NULL for the preferred handler) and its looper.
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	// Asynchronous: a copy of the message is queued; the reply goes to replyTo, or to the
	// application when none is given. Queueing never blocks, so the timeout is not used.
	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
						 bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
						 bigtime_t timeout = B_INFINITE_TIMEOUT) const;

	// Synchronous: waits for the reply, at most replyTimeout. A message that is deleted
	// without an answer comes back as B_NO_REPLY.
	status_t SendMessage(uint32 command, BMessage* reply) const;
	status_t SendMessage(BMessage* message, BMessage* reply,
						 bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
						 bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

private:
	friend class BLooper;
	friend class BMessage;
	friend class BPrivate::LooperList;
	friend struct BPrivate::MessageDelivery;
	friend bool operator<(const BMessenger& a, const BMessenger& b);

	bool _IsRemote() const;

	int32 fPort;         // token of the looper, or of a sender waiting for a reply; or kRemotePort
	int32 fHandlerToken; // for a remote application: the number of its signature
	team_id fTeam;
};

bool operator<(const BMessenger& a, const BMessenger& b);

#endif // _MESSENGER_H
