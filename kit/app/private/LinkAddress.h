#ifndef _LINK_ADDRESS_H
#define _LINK_ADDRESS_H

// Where the running application of a signature listens for messages from other programs
// of the same user: a local stream socket in a folder that only that user may enter.
// The folder is "corvax-link" in the user's runtime directory ($XDG_RUNTIME_DIR, when it
// is an absolute path to a directory of the user's), or else in /tmp/corvax-<uid>; every
// folder on the way that the kit makes has mode 0700 and is checked, not followed, to be
// a directory of the user's that nobody else may enter. Private to the application kit.

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>

namespace BPrivate {

// The socket's file name for a signature: letters, digits, '.', '-' and '_' of the
// signature in lower case (signatures compare without case), cut short, and a hash of the
// whole signature, so that signatures that read alike still get names of their own.
std::string link_socket_name(const char* signature);

// The folder of the sockets, made when `create` is set. B_NOT_ALLOWED when a folder on
// the way belongs to someone else, is a link, or may be entered by others.
status_t link_folder(bool create, std::string* folder);

// The socket's full path; B_NAME_TOO_LONG when it does not fit a socket address.
status_t link_socket_path(const char* signature, bool create, std::string* path);

// The user and process at the other end of a connected local socket.
status_t link_peer(int socket, uid_t* uid, pid_t* pid);

} // namespace BPrivate

#endif // _LINK_ADDRESS_H
