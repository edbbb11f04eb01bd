/*
 * Carries messages to loopers and to senders waiting for a reply, all inside one process. Each
 * send attaches a MessageDelivery to a copy of the message; Deliver then finds the looper or the
 * reply slot that the target's port number names. A waiting sender registers a slot, puts its
 * token into the return address and sleeps until Fill hands it an answer. The delivery lives as
 * long as something holds it, and its destructor answers B_NO_REPLY to a sender still waiting. The
 * BMessage methods read that delivery or store messengers as data.
 */
#include "MessageDelivery.h"

#include <Deadline.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "LooperList.h"

namespace BPrivate {

namespace {

const bigtime_t kWatchTime = 50;

// Senders that wait for a reply, by the token their return address carries.
class ReplySlots {
public:
	static ReplySlots& Default()
	{
		// Never deleted, so threads still sending while the process exits find it intact.
		static ReplySlots* slots = new ReplySlots;
		return *slots;
	}

	void Add(const std::shared_ptr<ReplySlot>& slot)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fSlots[slot->token] = slot;
	}

	// The shared pointer keeps the slot alive for a replier even if the waiting sender removes it
	// meanwhile.
	std::shared_ptr<ReplySlot> Find(int32 token)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fSlots.find(token);
		return found == fSlots.end() ? nullptr : found->second;
	}

	void Remove(int32 token)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fSlots.erase(token);
	}

private:
	std::mutex fLock;
	std::unordered_map<int32, std::shared_ptr<ReplySlot>> fSlots;
};


// How a messenger is stored in a message: a fixed-size item of 24 bytes, the size the
// platform's messengers have, with room to spare.
struct FlatMessenger {
	int32 port;
	int32 handlerToken;
	int32 team;
	// Written as zeros and ignored when read.
	int32 reserved[3];
};
static_assert(sizeof(FlatMessenger) == 24, "stored messengers are 24 bytes");

} // namespace


ReplySlot::ReplySlot() : token(LooperList::NewToken())
{
}


// Wait clears reply when it hands the message over, so only an uncollected one is deleted here.
ReplySlot::~ReplySlot()
{
	delete reply;
}


// The first answer wins. The slot owns the message only if this returns true; otherwise the caller
// still has to delete it.
bool
ReplySlot::Fill(BMessage* message)
{
	std::lock_guard<std::mutex> guard(lock);
	if (closed || reply != NULL)
		return false;
	reply = message;
	// Pairs with the acquire load in Wait, which looks at this flag without the lock.
	filled.store(true, std::memory_order_release);
	condition.notify_all();
	return true;
}


// As a looper does with its queue, a waiting sender watches for a while before it sleeps:
// a looper that answers at once is heard at once.
BMessage*
ReplySlot::Wait(bigtime_t timeout)
{
	// Taken before the watching starts, so the time spent watching counts towards the timeout.
	Deadline deadline = Deadline::After(timeout);
	// A timeout of 10 watches for 10 microseconds, one of 1000 for 50, and zero or less not at
	// all.
	bigtime_t watchUntil = system_time() + std::min(timeout, kWatchTime);
	while (!filled.load(std::memory_order_acquire) && system_time() < watchUntil)
		std::this_thread::yield();

	std::unique_lock<std::mutex> guard(lock);
	while (reply == NULL && !deadline.Passed())
		deadline.Wait(condition, guard);
	// Closed even after a timeout, so that a late Fill is refused instead of leaving a message
	// nobody collects. The caller owns what is returned; NULL means no answer came in time.
	closed = true;
	BMessage* message = reply;
	reply = NULL;
	return message;
}


MessageDelivery::MessageDelivery() : handlerToken(B_PREFERRED_TOKEN)
{
}


// Runs when the last holder lets go, usually because the looper deleted the message. A sender
// still waiting then gets B_NO_REPLY instead of sleeping until its timeout.
MessageDelivery::~MessageDelivery()
{
	if (!waitingSource || replied)
		return;
	BMessage* noReply = new BMessage(B_NO_REPLY);
	// This delivery has no waitingSource, so deleting noReply cannot set off another answer.
	std::shared_ptr<MessageDelivery> delivery = std::make_shared<MessageDelivery>();
	delivery->isReply = true;
	noReply->fDelivery = std::move(delivery);
	if (!waitingSource->Fill(noReply))
		delete noReply;
}


// Takes the copy and the delivery. On failure nothing reaches the target, and a sender
// that would have waited is not answered: it gets the error instead.
status_t
MessageDelivery::Deliver(const BMessenger& target, BMessage* copy,
						 const std::shared_ptr<MessageDelivery>& delivery)
{
	// Stays the result for another team, an unknown port or a queue that refuses the message.
	status_t status = B_BAD_PORT_ID;
	if (target.fTeam == current_team()) {
		if (std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(target.fPort)) {
			// A specific handler must be the looper itself or belong to it; the preferred token
			// passes unchecked.
			if (target.fHandlerToken != B_PREFERRED_TOKEN &&
				target.fHandlerToken != state->handlerToken &&
				LooperList::Default().LooperOfHandler(target.fHandlerToken) != state->looper) {
				status = B_BAD_HANDLER;
			} else {
				delivery->handlerToken = target.fHandlerToken;
				// Set before Post: once queued, the looper's thread may handle and delete the copy
				// at any moment.
				copy->fDelivery = delivery;
				if (state->queue.Post(copy))
					return B_OK;
			}
		} else if (std::shared_ptr<ReplySlot> slot = ReplySlots::Default().Find(target.fPort)) {
			copy->fDelivery = delivery;
			if (slot->Fill(copy))
				return B_OK;
			// The slot exists but already has an answer, or its sender has stopped waiting.
			status = B_DUPLICATE_REPLY;
		}
	}
	// Must come before the delete, or the destructor of the delivery would put B_NO_REPLY into the
	// slot of a sender that is getting the error.
	delivery->waitingSource.reset();
	delete copy;
	return status;
}


// Returns -1 where no looper of this team has the port, which keeps it apart from an empty queue's
// 0.
int32
MessageDelivery::CountWaiting(const BMessenger& target)
{
	if (target.fTeam != current_team())
		return -1;
	std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(target.fPort);
	return state ? state->queue.CountMessages() : -1;
}


status_t
MessageDelivery::Send(const BMessenger& target, const BMessage& message,
					  const BMessenger& returnAddress, const BMessage* answered)
{
	std::shared_ptr<MessageDelivery> delivery = std::make_shared<MessageDelivery>();
	delivery->returnAddress = returnAddress;
	if (answered != NULL) {
		delivery->isReply = true;
		// The answered message is copied, so Previous() works after the original is deleted.
		delivery->previous.reset(new BMessage(*answered));
	}
	return Deliver(target, new BMessage(message), delivery);
}


// Sends with a fresh slot as return address and blocks until it is filled or the timeout passes.
// B_OK only says that an answer came: if the target dropped the message, reply holds B_NO_REPLY.
status_t
MessageDelivery::SendAndWait(const BMessenger& target, const BMessage& message, BMessage* reply,
							 bigtime_t replyTimeout, const BMessage* answered)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	// A looper that waits on its own thread for its own answer would wait forever.
	if (std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(target.fPort)) {
		if (state->running.load() && state->thread.load() == find_thread(NULL))
			return B_MESSAGE_TO_SELF;
	}

	std::shared_ptr<ReplySlot> slot = std::make_shared<ReplySlot>();
	// Registered before delivery, because the answer can arrive before Deliver returns.
	ReplySlots::Default().Add(slot);
	status_t status;
	{
		std::shared_ptr<MessageDelivery> delivery = std::make_shared<MessageDelivery>();
		// The token stands where a port would, so Deliver finds this slot when the answer is sent
		// to the return address.
		delivery->returnAddress.fPort = slot->token;
		delivery->returnAddress.fHandlerToken = B_NULL_TOKEN;
		delivery->returnAddress.fTeam = current_team();
		delivery->waitingSource = slot;
		if (answered != NULL) {
			delivery->isReply = true;
			delivery->previous.reset(new BMessage(*answered));
		}
		// Only the queued message may keep the delivery: deleting it unanswered must
		// reach this sender.
		status = Deliver(target, new BMessage(message), delivery);
	}
	if (status != B_OK) {
		ReplySlots::Default().Remove(slot->token);
		return status;
	}

	BMessage* answer = slot->Wait(replyTimeout);
	// The slot is closed by now, so a replier that found it earlier gets B_DUPLICATE_REPLY.
	ReplySlots::Default().Remove(slot->token);
	if (answer == NULL)
		return replyTimeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	*reply = *answer;
	// Moved over so that the caller can ask the reply for its origin and answer it in turn.
	reply->fDelivery = std::move(answer->fDelivery);
	delete answer;
	return B_OK;
}


// The looper is already known here, so there is no lookup and no check of the handler token. Fails
// only when the queue is closed.
status_t
MessageDelivery::Post(LooperState& state, const BMessage& message, int32 handlerToken,
					  const BMessenger& returnAddress)
{
	std::shared_ptr<MessageDelivery> delivery = std::make_shared<MessageDelivery>();
	delivery->handlerToken = handlerToken;
	delivery->returnAddress = returnAddress;
	BMessage* copy = new BMessage(message);
	copy->fDelivery = std::move(delivery);
	if (state.queue.Post(copy))
		return B_OK;
	delete copy;
	return B_BAD_PORT_ID;
}


// Only a snapshot: the slot may be filled or closed as soon as the lock is released.
bool
MessageDelivery::IsWaitingSource(int32 token)
{
	std::shared_ptr<ReplySlot> slot = ReplySlots::Default().Find(token);
	if (!slot)
		return false;
	std::lock_guard<std::mutex> guard(slot->lock);
	return !slot->closed && slot->reply == NULL;
}


status_t
MessageDelivery::Reply(BMessage* message, BMessage* reply, const BMessenger& replyTo,
					   BMessage* replyToReply, bigtime_t replyTimeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	MessageDelivery* delivery = message->fDelivery.get();
	if (delivery == NULL)
		return B_BAD_REPLY;
	// Only a waiting sender is limited to one answer; others may be sent several.
	if (delivery->waitingSource && delivery->replied)
		return B_DUPLICATE_REPLY;
	BMessenger target = message->ReturnAddress();
	if (target.fPort < 0)
		return B_BAD_REPLY;

	status_t status = replyToReply != NULL
						  ? SendAndWait(target, *reply, replyToReply, replyTimeout, message)
						  : Send(target, *reply, replyTo, message);
	// Set on success only, so a failed reply can be tried again and a sender left without one
	// still hears B_NO_REPLY.
	if (status == B_OK)
		delivery->replied = true;
	return status;
}

} // namespace BPrivate


using BPrivate::FlatMessenger;
using BPrivate::LooperList;
using BPrivate::MessageDelivery;


bool
BMessage::WasDelivered() const
{
	return fDelivery != nullptr;
}


bool
BMessage::IsSourceWaiting() const
{
	return fDelivery && fDelivery->waitingSource && !fDelivery->replied;
}


bool
BMessage::IsSourceRemote() const
{
	return false; // every sender lives in this process
}


// An undelivered message gives an unset messenger. A delivered one without a return address of its
// own names the application, so replies go there.
BMessenger
BMessage::ReturnAddress() const
{
	if (!fDelivery)
		return BMessenger();
	if (fDelivery->returnAddress.fPort >= 0)
		return fDelivery->returnAddress;
	return LooperList::Default().Application();
}


const BMessage*
BMessage::Previous() const
{
	return fDelivery ? fDelivery->previous.get() : NULL;
}


bool
BMessage::WasDropped() const
{
	type_code type;
	return GetInfo("_drop_point_", &type) == B_OK && type == B_POINT_TYPE;
}


BPoint
BMessage::DropPoint(BPoint* offset) const
{
	// Without a stored drop point this default is what the caller gets.
	BPoint point;
	FindPoint("_drop_point_", &point);
	if (offset != NULL) {
		*offset = BPoint();
		FindPoint("_drop_offset_", offset);
	}
	return point;
}


bool
BMessage::IsReply() const
{
	return fDelivery && fDelivery->isReply;
}


status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}


status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	// Left unset when replyTo is NULL, and passed on like that.
	BMessenger messenger;
	if (replyTo != NULL) {
		status_t status = messenger.SetTo(replyTo);
		if (status != B_OK)
			return status;
	}
	return SendReply(reply, messenger, timeout);
}


status_t
BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
	(void)timeout; // queueing never blocks
	return MessageDelivery::Reply(this, reply, replyTo, NULL, B_INFINITE_TIMEOUT);
}


status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}


status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout,
					bigtime_t replyTimeout)
{
	(void)sendTimeout; // queueing never blocks
	return MessageDelivery::Reply(this, reply, BMessenger(), replyToReply, replyTimeout);
}


status_t
BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	FlatMessenger flat = {messenger.fPort, messenger.fHandlerToken, messenger.fTeam, {0, 0, 0}};
	// The last argument marks the items as fixed in size.
	return AddData(name, B_MESSENGER_TYPE, &flat, sizeof(flat), true);
}


status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}


status_t
BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	if (messenger == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSENGER_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Checked before the copy below, which reads a whole FlatMessenger.
	if (size != (ssize_t)sizeof(FlatMessenger))
		return B_BAD_DATA;
	FlatMessenger flat;
	memcpy(&flat, data, sizeof(flat));
	messenger->fPort = flat.port;
	messenger->fHandlerToken = flat.handlerToken;
	messenger->fTeam = flat.team;
	return B_OK;
}


status_t
BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}


status_t
BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	FlatMessenger flat = {messenger.fPort, messenger.fHandlerToken, messenger.fTeam, {0, 0, 0}};
	return ReplaceData(name, B_MESSENGER_TYPE, index, &flat, sizeof(flat));
}


bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}
