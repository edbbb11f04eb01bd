#ifndef _LINK_CLIENT_H
#define _LINK_CLIENT_H

// The sending end of the application link: reaches the running application of a
// signature in another process of the same user (LinkServer.h) and hands it one message.
// The listening side is checked to be of this user too, so that files and commands go
// to nobody else. Private to the application kit.

#include <OS.h>
#include <SupportDefs.h>

#include <string>

class BMessage;

namespace BPrivate {

// The process listening for `signature`: B_ERROR when none is.
status_t link_team(const char* signature, team_id* team);

// Sends message and waits, at most timeout (B_INFINITE_TIMEOUT: a few seconds, since the
// other side answers as soon as it has posted), for the answer, which is returned: B_OK
// once the message is in the application's queue.
status_t link_send(const char* signature, const BMessage& message, bigtime_t timeout);

// Signatures of remote messengers, kept for the process's lifetime by a small number:
// a messenger is a plain value and holds the number, never the string.
int32 remember_link_signature(const char* signature);
bool link_signature(int32 number, std::string* signature);

} // namespace BPrivate

#endif // _LINK_CLIENT_H
