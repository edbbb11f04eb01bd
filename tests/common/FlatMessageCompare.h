#ifndef _FLAT_MESSAGE_COMPARE_H
#define _FLAT_MESSAGE_COMPARE_H

// What the flattened-message reader makes of some bytes, set against what
// BMessage::Unflatten makes of the same bytes: the same refusal with the same status, or
// the same fields in the same order (a later field of a repeated name merged into the
// first where the format merges them), of the same types, counts and first strings, and
// the same for every message nested in them. Shared by the reader's tests and its fuzz
// target, which stops at the first difference.

#include <FlatMessageReader.h>
#include <Message.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace test {

// The walk as a caller that indexes names makes it: every field, and the status the
// message ends with, repeated names included.
inline status_t
WalkFlatMessage(const uint8* data, size_t size, std::vector<flat_field>* fields,
				std::string* problem)
{
	BFlatMessageReader reader(data, size);
	status_t status = reader.InitCheck();
	if (status != B_OK)
		return status;
	if (reader.MessageSize() > size)
		*problem = "the message claims more bytes than there are";
	size_t maxFields = reader.MaxFieldCount();
	std::unordered_map<std::string, size_t> firsts;
	status_t repeated = B_OK;
	const uint8* end = data + size;
	auto inside = [&](const void* start, size_t length) {
		const uint8* bytes = (const uint8*)start;
		return bytes >= data && bytes <= end && length <= (size_t)(end - bytes);
	};
	flat_field field;
	while ((status = reader.GetNextField(&field)) == B_OK) {
		std::string name(field.name, field.nameLength);
		if (!inside(field.name, field.nameLength) || name.find('\0') != std::string::npos ||
			field.nameHash != BFlatMessageReader::HashName(field.name, field.nameLength) ||
			field.count <= 0) {
			*problem = "field " + name + " is not sound";
		}
		if ((field.type == B_STRING_TYPE) != (field.string != NULL) ||
			(field.string != NULL && (!inside(field.string, field.stringLength + 1) ||
									  field.string[field.stringLength] != '\0'))) {
			*problem = "the first string of " + name + " is not sound";
		}
		if (field.fixedSize && field.itemSize == 0)
			*problem = "fixed-size field " + name + " without an item size";
		auto first = firsts.emplace(name, fields->size());
		if (!first.second && reader.MergesRepeatedNames() && repeated == B_OK)
			repeated =
				BFlatMessageReader::RepeatedNameStatus((*fields)[first.first->second], field);
		fields->push_back(field);
	}
	if (fields->size() > maxFields)
		*problem = "more fields than MaxFieldCount allows for";
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	if (reader.GetNextField(&field) != B_ENTRY_NOT_FOUND)
		*problem = "the walk goes on after its end";
	return repeated;
}

// An empty text when GetNextStrings, in batches of batch fields, hands out the fields of
// the one-at-a-time walk in short and ends with its status, or what differs.
inline std::string
ShortWalkDiffers(const uint8* data, size_t size, size_t batch)
{
	BFlatMessageReader reader(data, size);
	std::vector<flat_field> expected;
	flat_field field;
	status_t end;
	while ((end = reader.GetNextField(&field)) == B_OK)
		expected.push_back(field);

	BFlatMessageReader shortReader(data, size);
	std::vector<flat_string> got;
	std::vector<flat_string> fields(batch);
	status_t status;
	do {
		size_t read = 0;
		status = shortReader.GetNextStrings(fields.data(), batch, &read);
		if (status == B_OK && read != batch)
			return "a batch came short with B_OK";
		if (read > batch || got.size() + read > expected.size())
			return "the short walk hands out more fields";
		got.insert(got.end(), fields.begin(), fields.begin() + read);
	} while (status == B_OK);
	if (status != end)
		return "the short walk ends with " + std::to_string(status) + ", the walk with " +
			   std::to_string(end);
	if (got.size() != expected.size())
		return "the short walk hands out " + std::to_string(got.size()) + " fields, the walk " +
			   std::to_string(expected.size());
	for (size_t i = 0; i < got.size(); i++) {
		const flat_field& want = expected[i];
		bool isString = want.string != NULL;
		if (got[i].name != want.name || got[i].nameLength != want.nameLength ||
			got[i].nameHash != want.nameHash || got[i].string != want.string ||
			got[i].stringSize != (isString ? want.stringLength + 1 : 0) ||
			got[i].swapped != want._swapped) {
			return "field " + std::to_string(i) + " differs in short";
		}
	}
	return "";
}

// An empty text when the reader and Unflatten agree on the bytes, or what differs.
inline std::string
ReaderDiffersFromUnflatten(const uint8* data, size_t size, int depth = 0)
{
	for (size_t batch : {1, 3, 8}) {
		std::string shortWalk = ShortWalkDiffers(data, size, batch);
		if (!shortWalk.empty())
			return shortWalk;
	}
	BMessage message;
	status_t expected = message.Unflatten((const char*)data, (ssize_t)size);
	std::vector<flat_field> fields;
	std::string problem;
	status_t status = WalkFlatMessage(data, size, &fields, &problem);
	if (!problem.empty())
		return problem;
	if (status != expected) {
		return "the reader gives " + std::to_string(status) + ", Unflatten " +
			   std::to_string(expected);
	}
	if (status != B_OK)
		return "";
	BFlatMessageReader reader(data, size);
	if (reader.What() != message.what)
		return "what differs";

	// The fields as the message holds them: where the format merges, one per name with the
	// counts added up.
	struct Expected {
		const flat_field* first;
		int32 count;
	};
	std::vector<Expected> expectedFields;
	std::unordered_map<std::string, size_t> byName;
	for (const flat_field& field : fields) {
		auto found =
			byName.emplace(std::string(field.name, field.nameLength), expectedFields.size());
		if (!found.second && reader.MergesRepeatedNames())
			expectedFields[found.first->second].count += field.count;
		else
			expectedFields.push_back(Expected{&field, field.count});
	}
	if (message.CountNames(B_ANY_TYPE) != (int32)expectedFields.size())
		return "Unflatten holds " + std::to_string(message.CountNames(B_ANY_TYPE)) +
			   " fields, the reader " + std::to_string(expectedFields.size());

	for (size_t i = 0; i < expectedFields.size(); i++) {
		const flat_field& field = *expectedFields[i].first;
		std::string name(field.name, field.nameLength);
		const char* foundName;
		type_code type;
		int32 count;
		if (message.GetInfo(B_ANY_TYPE, (int32)i, &foundName, &type, &count) != B_OK ||
			name != foundName || type != field.type || count != expectedFields[i].count) {
			return "field " + std::to_string(i) + " (" + name + ") differs";
		}
		// A later field of a repeated name is out of reach by name.
		if (byName[name] != i)
			continue;
		bool fixedSize;
		if (message.GetInfo(name.c_str(), &type, &fixedSize) != B_OK ||
			fixedSize != field.fixedSize) {
			return "field " + name + " differs in being fixed-size";
		}
		const void* item;
		ssize_t itemSize;
		if (field.type == B_STRING_TYPE &&
			(message.FindData(name.c_str(), B_STRING_TYPE, 0, &item, &itemSize) != B_OK ||
			 (size_t)itemSize != field.stringLength + 1 ||
			 memcmp(item, field.string, itemSize) != 0)) {
			return "the first string of " + name + " differs";
		}
		if (field.type == B_MESSAGE_TYPE && depth < 4) {
			for (int32 index = 0; index < count; index++) {
				if (message.FindData(name.c_str(), B_MESSAGE_TYPE, index, &item, &itemSize) !=
					B_OK) {
					return "nested message " + name + " cannot be found";
				}
				std::string nested =
					ReaderDiffersFromUnflatten((const uint8*)item, (size_t)itemSize, depth + 1);
				if (!nested.empty())
					return "in " + name + ": " + nested;
			}
		}
	}
	return "";
}

} // namespace test

#endif // _FLAT_MESSAGE_COMPARE_H
