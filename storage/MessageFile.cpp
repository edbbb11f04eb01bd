/*
 * Turns entries, a message or a writer's buffer into flattened bytes and back. The overloads
 * taking a path end in WriteFileSafely, so the bytes are complete in memory before the file is
 * touched; the stream overload flattens straight into the stream.
 */
#include "MessageFile.h"

#include <DataIO.h>
#include <FileReplacement.h>
#include <FlatMessageWriter.h>

#include <string>

status_t
WriteMessageFile(const LanguageEntryList& entries, const char* path)
{
	BMessage message;
	BuildLanguageMessage(entries, &message);
	return WriteMessageFile(message, path);
}

status_t
WriteMessageFile(const BMessage& message, const char* path)
{
	ssize_t size = message.FlattenedSize();
	// A negative size is an error code, and must be returned before the cast to size_t makes it
	// huge.
	if (size < 0)
		return (status_t)size;
	std::string flat((size_t)size, '\0');
	status_t status = message.Flatten(&flat[0], size);
	if (status != B_OK)
		return status;
	return WriteFileSafely(path, flat.data(), flat.size());
}

status_t
WriteMessageFile(const BFlatMessageWriter& writer, const char* path)
{
	// These bytes stay the writer's; nothing is freed here.
	const void* data;
	size_t size;
	status_t status = writer.GetFlattened(&data, &size);
	if (status != B_OK)
		return status;
	return WriteFileSafely(path, data, size);
}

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
