/*
 * Addresses a handler or looper by three numbers, port, handler token and team, and passes
 * messages on to it. The SetTo() calls fill in the numbers; later calls look the target up again
 * from them, so a messenger holds no pointer to a looper that may be gone. For an application in
 * another process the port is kRemotePort and the token field holds the number of a remembered
 * signature instead. Sending then goes through the link functions, while local messages go to
 * MessageDelivery.
 */
#include <Messenger.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "LinkClient.h"
#include "LooperList.h"
#include "MessageDelivery.h"

using BPrivate::LooperList;
using BPrivate::LooperState;
using BPrivate::MessageDelivery;

// The port of a messenger whose target is the application of another process.
static const int32 kRemotePort = -2;

BMessenger::BMessenger(const char* signature, team_id team, status_t* result) : BMessenger()
{
	status_t status = SetTo(signature, team);
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
	: BMessenger()
{
	status_t status = SetTo(handler, looper);
	if (result != NULL)
		*result = status;
}

// A negative team accepts any process, with this one tried first. The messenger is unset at the
// start, so a failure does not leave the old target in place.
status_t
BMessenger::SetTo(const char* signature, team_id team)
{
	Unset();
	if (signature == NULL)
		return B_BAD_VALUE;
	if (team < 0 || team == current_team()) {
		BMessenger application = LooperList::Default().Application(signature);
		if (application.fPort >= 0) {
			*this = application;
			return B_OK;
		}
		// The caller asked for this very team, so other processes are not tried.
		if (team == current_team())
			return B_ERROR;
	}

	team_id remoteTeam;
	if (BPrivate::link_team(signature, &remoteTeam) != B_OK)
		return team >= 0 ? (status_t)B_BAD_TEAM_ID : (status_t)B_ERROR;
	if (team >= 0 && team != remoteTeam)
		return B_BAD_TEAM_ID;
	// A negative number is an error code. Otherwise it goes into fHandlerToken, from which
	// IsValid() and SendMessage() get the signature back.
	int32 number = BPrivate::remember_link_signature(signature);
	if (number < 0)
		return number;
	fPort = kRemotePort;
	fHandlerToken = number;
	fTeam = remoteTeam;
	return B_OK;
}

bool
BMessenger::_IsRemote() const
{
	return fPort == kRemotePort;
}

// With a handler, its looper is found through the handler's token, and a looper given as well must
// be that one. With a looper alone, the preferred token stands in for a handler. The fields are
// set only after every check, so a failure leaves the messenger unset.
status_t
BMessenger::SetTo(const BHandler* handler, const BLooper* looper)
{
	Unset();
	int32 handlerToken = BPrivate::B_PREFERRED_TOKEN;
	if (handler != NULL) {
		BLooper* owner = LooperList::Default().LooperOfHandler(handler->fToken);
		if (owner == NULL)
			return B_BAD_HANDLER;
		if (looper != NULL && looper != owner)
			return B_MISMATCHED_VALUES;
		looper = owner;
		handlerToken = handler->fToken;
	} else if (looper == NULL) {
		return B_BAD_VALUE;
	}
	int32 port = LooperList::Default().TokenOf(looper);
	if (port < 0)
		return B_BAD_VALUE;
	fPort = port;
	fHandlerToken = handlerToken;
	fTeam = current_team();
	return B_OK;
}

void
BMessenger::Unset()
{
	*this = BMessenger();
}

bool
BMessenger::operator==(const BMessenger& other) const
{
	// Only the numbers are compared: a messenger for a looper's preferred handler differs from one
	// naming that same handler by its token.
	return fPort == other.fPort && fHandlerToken == other.fHandlerToken && fTeam == other.fTeam;
}

bool
BMessenger::operator!=(const BMessenger& other) const
{
	return !(*this == other);
}

bool
operator<(const BMessenger& a, const BMessenger& b)
{
	// Any strict order that agrees with ==, so that messengers can be keys.
	if (a.fTeam != b.fTeam)
		return a.fTeam < b.fTeam;
	if (a.fPort != b.fPort)
		return a.fPort < b.fPort;
	return a.fHandlerToken < b.fHandlerToken;
}

// The answer can be out of date as soon as it is given, so senders still have to check the status
// of the send.
bool
BMessenger::IsValid() const
{
	if (_IsRemote()) {
		std::string signature;
		team_id team;
		// The signature must still lead to the team found by SetTo(); an application now running
		// as another team makes the messenger invalid.
		return BPrivate::link_signature(fHandlerToken, &signature) &&
			   BPrivate::link_team(signature.c_str(), &team) == B_OK && team == fTeam;
	}
	if (fTeam != current_team())
		return false;
	if (std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(fPort))
		return !state->queue.IsClosed();
	return MessageDelivery::IsWaitingSource(fPort);
}

bool
BMessenger::IsTargetLocal() const
{
	return !_IsRemote() && fTeam == current_team();
}

team_id
BMessenger::Team() const
{
	return fTeam;
}

// A NULL result with a looper set means the preferred handler, or a token no longer found in that
// looper. The looper is not locked here.
BHandler*
BMessenger::Target(BLooper** looper) const
{
	BLooper* targetLooper = NULL;
	BHandler* handler = NULL;
	if (fTeam == current_team()) {
		if (std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(fPort)) {
			targetLooper = state->looper;
			if (fHandlerToken != BPrivate::B_PREFERRED_TOKEN)
				handler = LooperList::Default().HandlerFor(fHandlerToken, targetLooper);
		}
	}
	if (looper != NULL)
		*looper = targetLooper;
	return handler;
}

bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	if (fTeam != current_team())
		return B_BAD_PORT_ID;
	// The shared pointer keeps the looper's state alive while Lock() waits, even if the looper
	// leaves the list.
	std::shared_ptr<LooperState> state = LooperList::Default().LooperFor(fPort);
	if (!state)
		return B_BAD_PORT_ID;
	return LooperList::Default().Lock(state, timeout);
}

status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	BMessenger replyMessenger;
	if (replyTo != NULL) {
		// A reply handler that belongs to no looper fails the call before anything is sent.
		status_t status = replyMessenger.SetTo(replyTo);
		if (status != B_OK)
			return status;
	}
	return SendMessage(message, replyMessenger, timeout);
}

status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (_IsRemote()) {
		// The other process cannot answer a messenger of this one.
		(void)replyTo;
		std::string signature;
		if (!BPrivate::link_signature(fHandlerToken, &signature))
			return B_BAD_PORT_ID;
		return BPrivate::link_send(signature.c_str(), *message, timeout);
	}
	(void)timeout; // queueing never blocks
	// The message goes by reference and is not deleted here, so it stays the caller's.
	return MessageDelivery::Send(*this, *message, replyTo, NULL);
}

status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}

// Waits up to replyTimeout for the answer. Remote targets are refused, as another process cannot
// answer a messenger of this one.
status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
						bigtime_t replyTimeout) const
{
	(void)deliveryTimeout; // queueing never blocks
	if (message == NULL)
		return B_BAD_VALUE;
	if (_IsRemote())
		return B_NOT_SUPPORTED;
	return MessageDelivery::SendAndWait(*this, *message, reply, replyTimeout, NULL);
}
