#ifndef _LABEL_TABLE_COMPARE_H
#define _LABEL_TABLE_COMPARE_H

// The language manager's label table set against what BMessage::Unflatten and FindString
// make of the same bytes: the same refusal with the same status, or for every name of
// the message the same label (as a string) (or none, where the name's first field holds no string),
// and nothing for names the message lacks. Shared by the table's tests and the fuzz
// target of the flattened-message reader.

#include <LabelTable.h>
#include <Message.h>

#include <cstring>
#include <string>

namespace test {

inline std::string
LabelTableDiffersFromFindString(BPrivate::LabelTable& table, const uint8* data, size_t size)
{
	BMessage message;
	status_t expected = message.Unflatten((const char*)data, (ssize_t)size);
	status_t status = table.SetTo(data, size);
	if (status != expected) {
		return "the table gives " + std::to_string(status) + ", Unflatten " +
			   std::to_string(expected);
	}
	if (status != B_OK)
		return table.CountItems() == 0 ? "" : "a refused language leaves items";

	int32 names = 0;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		// A later field of a repeated name is out of reach by name, as it is in the table.
		type_code firstType;
		if (message.GetInfo(name, &firstType) != B_OK)
			return std::string("the message does not find ") + name;
		const void* first = NULL;
		ssize_t firstSize = 0;
		bool hasString = message.FindData(name, B_STRING_TYPE, 0, &first, &firstSize) == B_OK;
		size_t length = 0;
		const char* label = table.Find(name, &length);
		if (hasString != (label != NULL))
			return std::string(hasString ? "no label for " : "a label for ") + name;
		// The label as a string: up to the first NUL of the item.
		if (label != NULL &&
			(length != strlen((const char*)first) || memcmp(label, first, length + 1) != 0)) {
			return std::string("another label for ") + name;
		}
		// The language manager copies the whole item.
		size_t itemSize = 0;
		const char* item = table.FindItem(name, &itemSize);
		if (item != label || (label != NULL && (itemSize != (size_t)firstSize ||
												memcmp(item, first, itemSize) != 0))) {
			return std::string("another item for ") + name;
		}
		std::string longer = std::string(name) + "~";
		if (message.GetInfo(longer.c_str(), &firstType) != B_OK &&
			table.Find(longer.c_str(), &length) != NULL) {
			return "a label for the missing " + longer;
		}
		names++;
	}
	if (table.CountItems() > names)
		return "the table holds more items than the message has names";
	return "";
}

} // namespace test

#endif // _LABEL_TABLE_COMPARE_H
