/*
 * Turns a message into a link frame and back, and codes the short reply. A frame is the magic, the
 * payload size in little endian, and the flattened message. Because an entry_ref means nothing in
 * another process, EncodeLinkFrame replaces each ref field by a string field of paths under a
 * prefixed name, and DecodeLinkPayload turns these back into refs. On the receiving side
 * LinkFrameReader gathers bytes as they arrive: Add them, then TakeFrame once a frame is whole,
 * then decode its payload.
 */
#include "LinkFrame.h"

#include <EntryRef.h>
#include <Message.h>

#include <climits>
#include <cstring>

#include "MessageFlattening.h"

namespace BPrivate {

namespace {

// Byte by byte, so the result does not depend on the machine's byte order: 0x01020304 is stored as
// 04 03 02 01.
void
PutLittle32(uint8* at, uint32 value)
{
	at[0] = (uint8)value;
	at[1] = (uint8)(value >> 8);
	at[2] = (uint8)(value >> 16);
	at[3] = (uint8)(value >> 24);
}

uint32
GetLittle32(const uint8* at)
{
	return (uint32)at[0] | (uint32)at[1] << 8 | (uint32)at[2] << 16 | (uint32)at[3] << 24;
}

bool
IsProcessLocal(type_code type)
{
	return type == B_POINTER_TYPE || type == B_MESSENGER_TYPE;
}

struct FieldInfo {
	std::string name;
	type_code type;
	int32 count;
};

// Both callers list the fields of a message they leave alone and change a copy of it, so the
// indices do not shift while fields are removed and added.
std::vector<FieldInfo>
FieldsOf(const BMessage& message)
{
	std::vector<FieldInfo> fields;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		fields.push_back({name, type, count});
	return fields;
}

} // namespace

status_t
EncodeLinkFrame(const BMessage& message, std::vector<uint8>* frame)
{
	BMessage copy(message);
	for (const FieldInfo& field : FieldsOf(message)) {
		if (IsProcessLocal(field.type))
			return B_BAD_TYPE;
		if (field.type != B_REF_TYPE)
			continue;
		std::string pathField = kLinkPathPrefix + field.name;
		if (pathField.size() > B_FIELD_NAME_LENGTH)
			return B_NAME_TOO_LONG;
		// The ref field goes from the copy only; its items are still read from `message` below.
		copy.RemoveName(field.name.c_str());
		for (int32 i = 0; i < field.count; i++) {
			entry_ref ref;
			char path[PATH_MAX];
			status_t status = message.FindRef(field.name.c_str(), i, &ref);
			if (status == B_OK)
				status = path_for_ref(ref, path, sizeof(path));
			if (status == B_OK)
				status = copy.AddString(pathField.c_str(), path);
			// One ref without a usable path fails the whole message, rather than sending it with
			// fewer files than it had.
			if (status != B_OK)
				return status == B_NAME_TOO_LONG ? status : B_ENTRY_NOT_FOUND;
		}
	}

	ssize_t size = copy.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	// The same limit that _CheckHeader applies on arrival, so an oversized message fails here,
	// before it is sent.
	if ((size_t)size > kLinkMaxPayload)
		return B_BAD_VALUE;
	frame->resize(kLinkHeaderSize + (size_t)size);
	memcpy(frame->data(), kLinkFrameMagic, 4);
	PutLittle32(frame->data() + 4, (uint32)size);
	return copy.Flatten((char*)(frame->data() + kLinkHeaderSize), size);
}

status_t
DecodeLinkPayload(const uint8* payload, size_t size, BMessage* message, std::string* error)
{
	// Emptied first and assigned only at the very end: after a failure the caller holds an empty
	// message, not half of one.
	message->MakeEmpty();
	size_t headerSize = 0;
	uint64 declared = 0;
	status_t status = DeclaredFlatSize(payload, size, &headerSize, &declared);
	// The size the message declares must be the payload's exactly, so neither a cut-off message
	// nor bytes after its end get through.
	if (status != B_OK || declared != size) {
		*error = status == B_NOT_A_MESSAGE ? "the payload is no flattened message"
										   : "the payload is not one whole flattened message";
		return status != B_OK ? status : B_BAD_DATA;
	}
	BMessage received;
	status = received.Unflatten((const char*)payload, (ssize_t)size);
	if (status != B_OK) {
		*error = "the flattened message does not read";
		return status;
	}
	if (received.what == _QUIT_ || received.what == B_READY_TO_RUN) {
		*error = "the message is one the application sends itself";
		return B_NOT_ALLOWED;
	}

	BMessage result(received);
	const size_t prefixLength = sizeof(kLinkPathPrefix) - 1;
	for (const FieldInfo& field : FieldsOf(received)) {
		// EncodeLinkFrame lets none of these types through, so a frame that holds one was not made
		// by it.
		if (IsProcessLocal(field.type) || field.type == B_REF_TYPE) {
			*error = "the message holds data that has no meaning in another process";
			return B_BAD_TYPE;
		}
		if (field.name.compare(0, prefixLength, kLinkPathPrefix) != 0)
			continue;
		std::string refField = field.name.substr(prefixLength);
		if (field.type != B_STRING_TYPE || refField.empty()) {
			*error = "a file of the message is not given by its path";
			return B_BAD_TYPE;
		}
		type_code existing;
		// AddRef would append to a ref field's existing items, mixing them with the files given by
		// path; a plain field of that name is refused as well.
		if (received.GetInfo(refField.c_str(), &existing) == B_OK) {
			*error = "a file field of the message is given twice";
			return B_NAME_IN_USE;
		}
		result.RemoveName(field.name.c_str());
		for (int32 i = 0; i < field.count; i++) {
			const char* path = NULL;
			entry_ref ref;
			status = received.FindString(field.name.c_str(), i, &path);
			// A relative path would be resolved against this process's working directory, not the
			// sender's.
			if (status == B_OK && path[0] != '/')
				status = B_BAD_VALUE;
			if (status == B_OK)
				status = ref_for_path(path, &ref);
			if (status == B_OK)
				status = result.AddRef(refField.c_str(), &ref);
			if (status != B_OK) {
				*error = "a file of the message is not an absolute path to an existing folder";
				return status;
			}
		}
	}
	*message = result;
	return B_OK;
}

void
EncodeLinkReply(status_t status, uint8 reply[kLinkReplySize])
{
	memcpy(reply, kLinkReplyMagic, 4);
	PutLittle32(reply + 4, (uint32)status);
}

status_t
DecodeLinkReply(const uint8 reply[kLinkReplySize], status_t* status)
{
	if (memcmp(reply, kLinkReplyMagic, 4) != 0)
		return B_BAD_REPLY;
	*status = (status_t)GetLittle32(reply + 4);
	return B_OK;
}

LinkFrameReader::LinkFrameReader() : fPayloadSize(0)
{
}

// Counts first up to the end of the header, then to the end of the payload. With a payload of 100
// bytes of which 30 are there, the answer is 70; 0 means that a whole frame waits.
size_t
LinkFrameReader::Wanted() const
{
	if (fBuffer.size() < kLinkHeaderSize)
		return kLinkHeaderSize - fBuffer.size();
	return kLinkHeaderSize + fPayloadSize - fBuffer.size();
}

// Takes bytes up to the end of one frame at most. If *used is less than `size` on B_OK, the caller
// must call TakeFrame and then offer the rest again.
status_t
LinkFrameReader::Add(const uint8* data, size_t size, size_t* used, std::string* error)
{
	*used = 0;
	while (*used < size) {
		size_t wanted = Wanted();
		if (wanted == 0)
			break; // a whole frame waits to be taken
		// A chunk does not reach past the header while that is incomplete, so fPayloadSize is
		// known before the first payload byte is stored.
		size_t chunk = size - *used < wanted ? size - *used : wanted;
		bool hadHeader = fBuffer.size() >= kLinkHeaderSize;
		fBuffer.insert(fBuffer.end(), data + *used, data + *used + chunk);
		*used += chunk;
		if (!hadHeader) {
			status_t status = _CheckHeader(error);
			if (status != B_OK)
				return status;
			if (fBuffer.size() == kLinkHeaderSize)
				fPayloadSize = GetLittle32(fBuffer.data() + 4);
		}
	}
	return B_OK;
}

bool
LinkFrameReader::TakeFrame(std::vector<uint8>* payload)
{
	// A header that announces 0 bytes is a whole frame too, and gives an empty payload.
	if (fBuffer.size() < kLinkHeaderSize || Wanted() != 0)
		return false;
	payload->assign(fBuffer.begin() + kLinkHeaderSize, fBuffer.end());
	fBuffer.clear();
	fPayloadSize = 0;
	return true;
}

// The magic is checked byte by byte as it comes, so that a peer talking something else is
// turned away at once.
status_t
LinkFrameReader::_CheckHeader(std::string* error) const
{
	size_t magicBytes = fBuffer.size() < 4 ? fBuffer.size() : 4;
	if (memcmp(fBuffer.data(), kLinkFrameMagic, magicBytes) != 0) {
		*error = "the frame does not start with the link's magic";
		return B_BAD_DATA;
	}
	// Checked as soon as the header is whole, before any of the payload is gathered.
	if (fBuffer.size() >= kLinkHeaderSize && GetLittle32(fBuffer.data() + 4) > kLinkMaxPayload) {
		*error = "the frame announces more than the link takes";
		return B_BAD_VALUE;
	}
	return B_OK;
}

} // namespace BPrivate
