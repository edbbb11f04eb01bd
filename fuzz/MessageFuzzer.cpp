// Feeds arbitrary bytes to both Unflatten forms (bounded buffer and stream). What loads
// must be written again and read back to the same message, and writing that once more
// must give the same bytes: a file this kit writes reads back as it was.

#include <DataIO.h>
#include <Message.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

static void
Check(bool condition)
{
	if (!condition)
		abort();
}

// Touches every item, nested messages included, as a program reading the data would.
static void
Walk(const BMessage& message)
{
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		// A later field of a repeated name cannot be reached by its name.
		type_code firstType;
		int32 firstCount;
		Check(message.GetInfo(name, &firstType, &firstCount) == B_OK);
		if (firstType != type || firstCount != count)
			continue;
		for (int32 item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			Check(message.FindData(name, type, item, &data, &size) == B_OK);
			Check(size > 0);
			if (type == B_STRING_TYPE) {
				const char* string;
				Check(message.FindString(name, item, &string) == B_OK);
				Check(strlen(string) < (size_t)size);
			} else if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				nested.FindMessage(name, item, &nested);
			}
		}
	}
}

static std::vector<char>
Flat(const BMessage& message, status_t* status)
{
	std::vector<char> bytes;
	ssize_t size = message.FlattenedSize();
	if (size < 0) {
		*status = (status_t)size;
		return bytes;
	}
	bytes.resize((size_t)size);
	*status = message.Flatten(bytes.data(), size);
	return bytes;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = (const char*)data;

	BMessage message;
	status_t status = message.Unflatten(bytes, (ssize_t)size);

	BMemoryIO stream(data, size);
	BMessage streamed;
	status_t streamStatus = streamed.Unflatten(&stream);
	Check((status == B_OK) == (streamStatus == B_OK));
	if (status != B_OK) {
		Check(message.IsEmpty() && streamed.IsEmpty());
		return 0;
	}
	Check(message.HasSameData(streamed, false, false) && message.what == streamed.what);
	Check(message.HasSameData(streamed, true, true));
	Walk(message);

	status_t flattenStatus;
	std::vector<char> flat = Flat(message, &flattenStatus);
	if (flattenStatus != B_OK)
		return 0;

	BMessage again;
	Check(again.Unflatten(flat.data(), (ssize_t)flat.size()) == B_OK);
	Check(again.what == message.what);
	Check(again.HasSameData(message, false, true));

	std::vector<char> flatAgain = Flat(again, &flattenStatus);
	Check(flattenStatus == B_OK && flatAgain == flat);
	return 0;
}
