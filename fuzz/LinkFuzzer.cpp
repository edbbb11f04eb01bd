// Feeds arbitrary bytes, as a peer would send them over the application link, to the
// frame reader in chunks whose sizes the input chooses, and decodes every frame found.
// The reader never holds more than one frame, and a message that decodes carries nothing
// that only another process could make sense of; sent again, it reads back alike.

#include "LinkFrame.h"

#include <Message.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace BPrivate;

static void
Check(bool condition)
{
	if (!condition)
		abort();
}

static void
CheckDecoded(const BMessage& message)
{
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		Check(type != B_POINTER_TYPE && type != B_MESSENGER_TYPE);
	Check(message.what != _QUIT_ && message.what != B_READY_TO_RUN);

	std::vector<uint8> frame;
	if (EncodeLinkFrame(message, &frame) != B_OK)
		return;
	BMessage again;
	std::string error;
	Check(DecodeLinkPayload(frame.data() + kLinkHeaderSize, frame.size() - kLinkHeaderSize, &again,
							&error) == B_OK);
	Check(again.what == message.what);
	Check(again.CountNames(B_ANY_TYPE) == message.CountNames(B_ANY_TYPE));
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	size_t chunk = (size_t)(data[0] % 32) + 1;
	data++;
	size--;

	LinkFrameReader reader;
	size_t at = 0;
	while (at < size) {
		size_t length = size - at < chunk ? size - at : chunk;
		size_t used = 0;
		std::string error;
		if (reader.Add(data + at, length, &used, &error) != B_OK) {
			Check(!error.empty());
			return 0;
		}
		Check(used <= length);
		at += used;
		std::vector<uint8> payload;
		if (reader.TakeFrame(&payload)) {
			Check(payload.size() <= kLinkMaxPayload);
			BMessage message;
			if (DecodeLinkPayload(payload.data(), payload.size(), &message, &error) == B_OK)
				CheckDecoded(message);
			else
				Check(!error.empty() && message.IsEmpty());
		} else {
			Check(used == length);
		}
	}
	return 0;
}
