#ifndef _MESSAGE_DELIVERY_H
#define _MESSAGE_DELIVERY_H

// What a message that was sent carries besides its data: the handler it goes to, where
// its reply goes, whether its sender waits for that reply, and for a reply the message
// it answers. A sender that waits does so on a reply slot, which has a token of its own
// so that a messenger (the message's return address) can reach it like a looper. Private
// to the application kit.

#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace BPrivate {

struct LooperState;

// Where a waiting sender receives its one reply.
struct ReplySlot {
	ReplySlot();
	~ReplySlot();

	// Takes the reply; false (the caller keeps it) when one came already or the sender
	// stopped waiting.
	bool Fill(BMessage* reply);
	// The reply, or NULL when the time ran out; the slot is closed either way.
	BMessage* Wait(bigtime_t timeout);

	std::mutex lock;
	std::condition_variable condition;
	BMessage* reply = NULL;
	std::atomic<bool> filled{false};
	bool closed = false;
	int32 token;
};

struct MessageDelivery {
	MessageDelivery();
	// A sender that still waits is answered with B_NO_REPLY.
	~MessageDelivery();

	int32 handlerToken;       // a handler of the target looper, or B_PREFERRED_TOKEN
	BMessenger returnAddress; // unset: replies go to the application
	std::shared_ptr<ReplySlot> waitingSource;
	bool replied = false;
	bool isReply = false;
	std::unique_ptr<BMessage> previous; // for a reply: a copy of the message it answers

	// Queues a copy of message for the target, which is a looper or a waiting sender.
	static status_t Send(const BMessenger& target, const BMessage& message,
						 const BMessenger& returnAddress, const BMessage* answered);
	// Sends a copy and waits for its reply.
	static status_t SendAndWait(const BMessenger& target, const BMessage& message, BMessage* reply,
								bigtime_t replyTimeout, const BMessage* answered);
	// Queues a copy for a looper whose state the caller already has.
	static status_t Post(LooperState& state, const BMessage& message, int32 handlerToken,
						 const BMessenger& returnAddress);

	static status_t Reply(BMessage* message, BMessage* reply, const BMessenger& replyTo,
						  BMessage* replyToReply, bigtime_t replyTimeout);

	// A sender still waits under this token.
	static bool IsWaitingSource(int32 token);

	// How many messages wait in the queue of a looper of this process; -1 for any other
	// target. Takes no looper's lock, only the queue's own.
	static int32 CountWaiting(const BMessenger& target);

	// The delivery of a message, for the looper that handles it.
	static MessageDelivery* Of(const BMessage* message) { return message->fDelivery.get(); }

private:
	static status_t Deliver(const BMessenger& target, BMessage* copy,
							const std::shared_ptr<MessageDelivery>& delivery);
};

} // namespace BPrivate

#endif // _MESSAGE_DELIVERY_H
