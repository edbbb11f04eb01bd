#ifndef _FLAT_MESSAGE_WRITER_COMPARE_H
#define _FLAT_MESSAGE_WRITER_COMPARE_H

// The flattened-message writer set against BMessage: for a sequence of AddString calls, the
// writer's bytes (through each of its ways of handing them out) against what
// BMessage::Flatten writes for the message that the same calls build, and the writer's
// bytes read back through Unflatten and through the flattened-message reader. Shared by
// the writer's tests in the application kit and on the messages of real resource files.

#include <DataIO.h>
#include <FlatMessageReader.h>
#include <FlatMessageWriter.h>
#include <Message.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace test {

// One AddString call. The string may hold NULs: AddString takes it up to the first.
struct StringAdd {
	std::string name;
	std::string string;
};

// A message's strings as AddString calls would make them again: every item of every
// string field, in field order.
inline std::vector<StringAdd>
StringAdds(const BMessage& message)
{
	std::vector<StringAdd> adds;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_STRING_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, B_STRING_TYPE, item, &data, &size) == B_OK && size > 0)
				adds.push_back(StringAdd{name, std::string((const char*)data, (size_t)size - 1)});
		}
	}
	return adds;
}

// The message itself and every message nested in it, at any depth, that reads.
inline void
CollectMessages(const BMessage& message, std::vector<BMessage>* messages)
{
	messages->push_back(message);
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_MESSAGE_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			BMessage nested;
			if (message.FindData(name, B_MESSAGE_TYPE, item, &data, &size) == B_OK &&
				nested.Unflatten((const char*)data, size) == B_OK)
				CollectMessages(nested, messages);
		}
	}
}

// Whether the bytes read as a message in which, nested messages included, no field holds
// a string: such a message has nothing to give the writer.
inline bool
HoldsNoStrings(const void* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return false;
	std::vector<BMessage> messages;
	CollectMessages(message, &messages);
	for (const BMessage& each : messages) {
		if (!StringAdds(each).empty())
			return false;
	}
	return true;
}

inline std::string
Hex(const std::string& bytes, size_t at)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string text;
	size_t end = std::min(bytes.size(), at + 16);
	for (size_t i = at; i < end; i++) {
		text += kDigits[(uint8)bytes[i] >> 4];
		text += kDigits[(uint8)bytes[i] & 0xF];
	}
	return text;
}

// Where two byte strings first differ, or "".
inline std::string
FirstDifference(const std::string& expected, const std::string& actual)
{
	if (expected == actual)
		return "";
	size_t at = 0;
	while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
		at++;
	return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
		   ", first difference at " + std::to_string(at) + ": expected " + Hex(expected, at) +
		   ", got " + Hex(actual, at);
}

// The calls made on a writer, with the C-string form or the form with lengths. The
// lengths form is given the texts followed by another byte than a NUL.
inline status_t
AddToWriter(BFlatMessageWriter& writer, const std::vector<StringAdd>& adds, bool withLengths)
{
	for (const StringAdd& add : adds) {
		status_t status;
		if (withLengths) {
			std::vector<char> name(add.name.begin(), add.name.end());
			std::vector<char> string(add.string.begin(), add.string.end());
			name.push_back('!');
			string.push_back('!');
			status =
				writer.AddString(name.data(), name.size() - 1, string.data(), string.size() - 1);
		} else
			status = writer.AddString(add.name.c_str(), add.string.c_str());
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

// What the writer does otherwise than BMessage with these calls, or "". The writer's
// bytes must be Flatten's through FlattenedSize, both Flatten calls and GetFlattened;
// Unflatten must read them back into a message that flattens to the same bytes, and the
// reader must hand out the message's fields, counts and first strings in order.
inline std::string
WriterDiffersFromFlatten(uint32 what, const std::vector<StringAdd>& adds, bool withLengths)
{
	BMessage message(what);
	for (const StringAdd& add : adds) {
		if (message.AddString(add.name.c_str(), add.string.c_str()) != B_OK)
			return "the message refused " + add.name;
	}
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return "the message does not flatten";
	std::string expected((size_t)size, '\0');
	if (message.Flatten(&expected[0], size) != B_OK)
		return "the message does not flatten";

	BFlatMessageWriter writer(what);
	if (AddToWriter(writer, adds, withLengths) != B_OK)
		return "the writer refused a string";
	if (writer.CountStrings() != adds.size())
		return "the writer counts " + std::to_string(writer.CountStrings()) + " strings";
	if (writer.FlattenedSize() != size)
		return "FlattenedSize " + std::to_string(writer.FlattenedSize()) + ", expected " +
			   std::to_string(size);

	const void* data;
	size_t flatSize;
	if (writer.GetFlattened(&data, &flatSize) != B_OK)
		return "GetFlattened failed";
	std::string difference = FirstDifference(expected, std::string((const char*)data, flatSize));
	if (!difference.empty())
		return "GetFlattened: " + difference;

	std::string buffer((size_t)size + 8, 'x');
	if (writer.Flatten(&buffer[0], (ssize_t)buffer.size()) != B_OK)
		return "Flatten into a buffer failed";
	difference = FirstDifference(expected + "xxxxxxxx", buffer);
	if (!difference.empty())
		return "Flatten into a buffer: " + difference;

	BMallocIO stream;
	ssize_t written = -1;
	if (writer.Flatten(&stream, &written) != B_OK || written != size)
		return "Flatten into a stream failed";
	difference =
		FirstDifference(expected, std::string((const char*)stream.Buffer(), stream.BufferLength()));
	if (!difference.empty())
		return "Flatten into a stream: " + difference;

	BMessage readBack;
	if (readBack.Unflatten((const char*)data, (ssize_t)flatSize) != B_OK)
		return "Unflatten refuses the writer's bytes";
	if (readBack.what != what)
		return "Unflatten reads another what";
	std::string again((size_t)size, '\0');
	if (readBack.FlattenedSize() != size || readBack.Flatten(&again[0], size) != B_OK)
		return "what Unflatten read does not flatten";
	difference = FirstDifference(expected, again);
	if (!difference.empty())
		return "read back through Unflatten: " + difference;

	BFlatMessageReader reader(data, flatSize);
	if (reader.InitCheck() != B_OK || reader.What() != what || reader.MessageSize() != flatSize)
		return "the reader refuses the writer's header";
	flat_field field;
	status_t status;
	int32 index = 0;
	while ((status = reader.GetNextField(&field)) == B_OK) {
		const char* name;
		type_code type;
		int32 count;
		const char* first;
		if (message.GetInfo(B_ANY_TYPE, index++, &name, &type, &count) != B_OK)
			return "the reader finds more fields than the message has";
		if (std::string(field.name, field.nameLength) != name || field.type != type ||
			field.count != count || field.string == NULL ||
			message.FindString(name, &first) != B_OK ||
			std::string(field.string, field.stringLength) != std::string(first, strlen(first)))
			return std::string("the reader reads field ") + name + " otherwise";
	}
	if (status != B_ENTRY_NOT_FOUND)
		return "the reader refuses the writer's bytes";
	if (index != message.CountNames(B_ANY_TYPE))
		return "the reader finds fewer fields than the message has";
	return "";
}

} // namespace test

#endif // _FLAT_MESSAGE_WRITER_COMPARE_H
