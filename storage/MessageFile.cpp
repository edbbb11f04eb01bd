#include "MessageFile.h"

#include <DataIO.h>

status_t
WriteMessageFile(const LanguageEntryList& entries, BDataIO* file)
{
	BMessage message;
	BuildLanguageMessage(entries, &message);
	return message.Flatten(file);
}

status_t
ReadMessageFile(BDataIO* file, LanguageEntryList* entries)
{
	BMessage message;
	status_t status = message.Unflatten(file);
	// A failed Unflatten leaves the message empty, so the list is empty too.
	ListMessageFields(message, entries);
	return status;
}
