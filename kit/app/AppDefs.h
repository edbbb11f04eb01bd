#ifndef _APP_DEFS_H
#define _APP_DEFS_H

// Constants of the application kit. The command codes of the system messages
// (B_QUIT_REQUESTED, B_REFS_RECEIVED, ...) are declared with BMessage.

#include <Message.h>

// How many messages a looper's queue is meant for; the queue itself is not bounded.
#define B_LOOPER_PORT_DEFAULT_CAPACITY 200

#endif // _APP_DEFS_H
