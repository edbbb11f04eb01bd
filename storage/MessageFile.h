#ifndef _MESSAGE_FILE_H
#define _MESSAGE_FILE_H

// The message file: one language message in flattened form, from the start of a plain
// file, with nothing before or after it. The file's name, slot and anything else of the
// language are not part of it.

#include "LanguageMessage.h"

class BDataIO;
class BFlatMessageWriter;

// Writes the language message of the entries as the whole new contents of the file at
// path, through the storage kit's safe-write path (FileReplacement.h): the file holds the
// new message, or stays as it was and the status says why (WriteError.h words it). This is
// how a message file is saved.
status_t WriteMessageFile(const LanguageEntryList& entries, const char* path);

// The same for a language message made already, by BuildLanguageMessage or from texts
// the caller holds: the message is flattened as it stands.
status_t WriteMessageFile(const BMessage& message, const char* path);

// The same for a language message written by a BFlatMessageWriter (`what` 0, the entries'
// strings in list order, as BuildLanguageMessage adds them): its bytes are written where
// they lie, without a copy.
status_t WriteMessageFile(const BFlatMessageWriter& writer, const char* path);

// Writes the language message of the entries to the stream at its position. B_OK when
// every byte was written; otherwise the stream's error (the file was not open, the disk
// is full), and the stream then holds part of the message or nothing. For streams that are
// not a user's file (memory, a pipe).
status_t WriteMessageFile(const LanguageEntryList& entries, BDataIO* file);

// Reads one flattened message from the stream and lists every field of it, whatever its
// type (ListMessageFields). When the stream holds no message (it was not open, it is
// empty, it holds other data, the message is damaged) the list is empty and the status
// tells why.
status_t ReadMessageFile(BDataIO* file, LanguageEntryList* entries);

#endif // _MESSAGE_FILE_H
