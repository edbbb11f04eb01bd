#ifndef _MESSAGE_ACCESS_H
#define _MESSAGE_ACCESS_H

// Read access to the fields of a message in their order, for kit code that walks all of
// them at once and would otherwise look each one up again by name.

#include <Message.h>
#include <MessageBody.h>

namespace BPrivate {

struct MessageAccess {
	// The message's fields, or NULL for a message that never had any.
	static const MessageBody* Body(const BMessage& message) { return message.fBody.get(); }
};

} // namespace BPrivate

#endif // _MESSAGE_ACCESS_H
