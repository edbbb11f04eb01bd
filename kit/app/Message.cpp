/*
 * Implements a message as a command code plus a body of named fields, each holding items of one
 * type; the body is created when the first field is added. The typed Add, Find and Replace methods
 * settle type code and size and then go through AddData, FindData and ReplaceData, which check the
 * arguments and work on the body. Flattening prepares a writer, which knows the size, before it
 * writes a byte. Unflattening takes the size from the header, parses into a body and leaves the
 * message cleared on failure. Nested messages are kept as flattened items and parsed again when
 * found, compared or printed.
 */
#include <Message.h>

#include "MessageBody.h"
#include "MessageFlattening.h"
#include "MessageFormats.h"

#include <DataIO.h>
#include <EntryRef.h>
#include <String.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

using BPrivate::FlatSink;
using BPrivate::MessageBody;
using BPrivate::R5Writer;

namespace {

// The kit reports with status codes; an allocation that fails becomes B_NO_MEMORY.
template <typename Function>
status_t
Guarded(Function function)
{
	// Just std::bad_alloc is translated; other exceptions pass through. Lambdas given to this must
	// return one type on all paths, which is why some status constants in them are cast to
	// status_t.
	try {
		return function();
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

// Names that the stored format cannot hold are refused where they come in.
status_t
CheckName(const char* name, size_t* length)
{
	// An empty name passes, and so does one of exactly B_FIELD_NAME_LENGTH bytes. The length
	// excludes the NUL and is left unset for a NULL name.
	if (name == NULL)
		return B_BAD_VALUE;
	*length = strlen(name);
	return *length <= B_FIELD_NAME_LENGTH ? B_OK : B_BAD_VALUE;
}

// Shared by the fixed-size Find methods. The value is written on success alone, so a caller's
// default survives a failed look-up.
template <typename T>
status_t
FindFixed(const BMessage& message, const char* name, type_code type, int32 index, T* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message.FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	// AddData accepts any size under any type code, so the size has to be checked here: an 8-byte
	// item stored as B_INT32_TYPE gives B_BAD_DATA when read as an int32.
	if (size != (ssize_t)sizeof(T))
		return B_BAD_DATA;
	// Copied bytewise, so the stored item need not be aligned for T.
	memcpy(value, data, sizeof(T));
	return B_OK;
}

// entry_ref as messages carry it: device (int32), directory (int64), then the leaf name
// with its NUL when there is one.
const size_t kFlatRefHeaderSize = 12;

} // namespace

// No body is allocated yet; the const methods treat a missing body as a message without fields.
BMessage::BMessage() : what(0)
{
}

BMessage::BMessage(uint32 command) : what(command)
{
}

// The body is duplicated, not shared, so later changes to one message do not show in the other.
BMessage::BMessage(const BMessage& other)
	: what(other.what), fBody(other.fBody ? new MessageBody(*other.fBody) : NULL)
{
}

BMessage::~BMessage()
{
}

BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		// The copy is made before anything is changed: if the allocation throws, this message
		// keeps its old contents.
		std::unique_ptr<MessageBody> body(other.fBody ? new MessageBody(*other.fBody) : NULL);
		what = other.what;
		fBody = std::move(body);
	}
	return *this;
}

// Creates the body on first use. The allocation may throw, so AddData calls this inside Guarded.
MessageBody&
BMessage::_Body()
{
	if (!fBody)
		fBody.reset(new MessageBody);
	return *fBody;
}

// Gives up the storage as well as the fields, unlike MakeEmpty, which keeps the body object and
// the command code.
void
BMessage::_Clear()
{
	what = 0;
	fBody.reset();
}

// --- Fields ---

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
				  int32* countFound) const
{
	// The const local selects the overload below, which does the work. On failure the name is set
	// to NULL, while the other outputs stay as they were.
	const char* name;
	status_t status = GetInfo(typeRequested, index, &name, typeFound, countFound);
	if (nameFound != NULL)
		*nameFound = status == B_OK ? (char*)name : NULL;
	return status;
}

status_t
BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
				  type_code* typeFound, int32* countFound) const
{
	// For B_ANY_TYPE the index is the field's position. For a given type it counts fields of that
	// type: with fields int32, string, int32, index 1 of B_INT32_TYPE is the field at position 2.
	int32 fieldIndex = index;
	if (typeRequested == B_ANY_TYPE) {
		// CountNames gives 0 without a body, so no index gets past this check to the dereference
		// of fBody below.
		if (index < 0 || index >= CountNames(B_ANY_TYPE))
			return B_BAD_INDEX;
	} else {
		// Tells a type that does not occur at all, B_BAD_TYPE, from an index beyond the fields of
		// that type, B_BAD_INDEX. It also covers a missing body.
		if (CountNames(typeRequested) == 0)
			return B_BAD_TYPE;
		fieldIndex = fBody->FieldOfType(typeRequested, index);
		if (fieldIndex < 0)
			return B_BAD_INDEX;
	}
	const MessageBody::Field& field = fBody->FieldAt(fieldIndex);
	if (nameFound != NULL)
		*nameFound = fBody->NameOf(field);
	if (typeFound != NULL)
		*typeFound = field.type;
	if (countFound != NULL)
		*countFound = field.count;
	return B_OK;
}

// Here the name selects the field, and the count is the number of items in it. Outputs passed as
// NULL are skipped, and on failure none is written.
status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	const MessageBody::Field& field = fBody->FieldAt(fieldIndex);
	if (typeFound != NULL)
		*typeFound = field.type;
	if (countFound != NULL)
		*countFound = field.count;
	return B_OK;
}

// Differs from the overload above in the last pointer's type alone, so a bare NULL as third
// argument is ambiguous; callers pass a typed pointer.
status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	const MessageBody::Field& field = fBody->FieldAt(fieldIndex);
	if (typeFound != NULL)
		*typeFound = field.type;
	if (fixedSize != NULL)
		*fixedSize = field.fixedSize;
	return B_OK;
}

// Counts fields, not items: three values added under one name and type count as one.
int32
BMessage::CountNames(type_code type) const
{
	if (!fBody)
		return 0;
	return type == B_ANY_TYPE ? fBody->CountFields() : fBody->CountFieldsOfType(type);
}

bool
BMessage::IsEmpty() const
{
	return CountNames(B_ANY_TYPE) == 0;
}

// The command code stays, and so does the body object, which later additions use again.
status_t
BMessage::MakeEmpty()
{
	if (fBody)
		fBody->MakeEmpty();
	return B_OK;
}

status_t
BMessage::Rename(const char* oldEntry, const char* newEntry)
{
	size_t length;
	// The new name has to meet the same limit as the name of an added field; the old one is just
	// looked up.
	if (oldEntry == NULL || CheckName(newEntry, &length) != B_OK)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(oldEntry) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	// With fields a and b, renaming a to a succeeds without a change, while renaming a to b is
	// refused with B_NAME_IN_USE, so a rename does not create duplicate names.
	int32 existing = fBody->IndexOf(newEntry, length);
	if (existing == fieldIndex)
		return B_OK;
	if (existing >= 0)
		return B_NAME_IN_USE;
	return Guarded([&] { return fBody->RenameField(fieldIndex, newEntry, length); });
}

// --- Comparing and printing ---
//
// Both walk the fields by position rather than by name: a message read from 'HMF1' may
// hold two fields of one name, and a lookup by name reaches only the first.

static const MessageBody kNoFields;

// Declared ahead because SameItem and SameBodies call each other for nested messages.
static bool SameBodies(const MessageBody& a, const MessageBody& b, bool ignoreFieldOrder, bool deep,
					   int32 depth);

static bool
SameItem(type_code type, const uint8* a, size_t aSize, const uint8* b, size_t bSize, bool deep,
		 int32 depth)
{
	// Nested messages are parsed, so that two with equal contents match even if their bytes
	// differ. At the depth limit, or when either side cannot be parsed, the raw bytes decide.
	if (deep && type == B_MESSAGE_TYPE && depth < BPrivate::kMaxNestingDepth) {
		MessageBody first;
		MessageBody second;
		uint32 firstWhat;
		uint32 secondWhat;
		bool readable =
			Guarded([&] {
				status_t status = BPrivate::UnflattenMessage(a, aSize, first, &firstWhat);
				return status == B_OK ? BPrivate::UnflattenMessage(b, bSize, second, &secondWhat)
									  : status;
			}) == B_OK;
		if (readable) {
			// Field order is ignored inside nested messages whatever the caller asked for the
			// outer one, and here the command codes have to agree as well.
			return firstWhat == secondWhat && SameBodies(first, second, true, true, depth + 1);
		}
	}
	// The sizes are compared first, which keeps memcmp within both items.
	return aSize == bSize && memcmp(a, b, aSize) == 0;
}

// The field of b that matches the index-th of a: the one at the same place, or the one of
// the same name that comes as often before it.
static int32
MatchingField(const MessageBody& a, int32 index, const MessageBody& b, bool ignoreFieldOrder)
{
	const MessageBody::Field& field = a.FieldAt(index);
	const char* name = a.NameOf(field);
	// The index is valid in b because SameBodies has already found both field counts equal.
	if (!ignoreFieldOrder) {
		const MessageBody::Field& other = b.FieldAt(index);
		bool sameName = other.nameLength == field.nameLength &&
						memcmp(b.NameOf(other), name, field.nameLength) == 0;
		return sameName ? index : -1;
	}
	// With unique names on both sides one look-up is enough; the counting below is needed only for
	// duplicates.
	if (!a.HasDuplicateNames() && !b.HasDuplicateNames())
		return b.IndexOf(name, field.nameLength);
	// Pairs the n-th field of a name in a with the n-th of that name in b. For a = x, y, x and
	// index 2, one x comes earlier; in b = x, x, y the first x lowers the counter from 1 to 0 and
	// the second, at position 1, is the match.
	int32 earlier = 0;
	for (int32 i = 0; i < index; i++) {
		const MessageBody::Field& other = a.FieldAt(i);
		earlier += other.nameLength == field.nameLength &&
				   memcmp(a.NameOf(other), name, field.nameLength) == 0;
	}
	for (int32 i = 0; i < b.CountFields(); i++) {
		const MessageBody::Field& other = b.FieldAt(i);
		// The decrement comes last in the condition, so fields with other names do not use up the
		// counter.
		if (other.nameLength == field.nameLength &&
			memcmp(b.NameOf(other), name, field.nameLength) == 0 && earlier-- == 0) {
			return i;
		}
	}
	return -1;
}

static bool
SameBodies(const MessageBody& a, const MessageBody& b, bool ignoreFieldOrder, bool deep,
		   int32 depth)
{
	// With equal counts and a separate partner in b for each field of a, b can have no field left
	// over, so walking a is enough.
	if (a.CountFields() != b.CountFields())
		return false;
	for (int32 i = 0; i < a.CountFields(); i++) {
		int32 match = MatchingField(a, i, b, ignoreFieldOrder);
		if (match < 0)
			return false;
		const MessageBody::Field& field = a.FieldAt(i);
		const MessageBody::Field& other = b.FieldAt(match);
		// The counts must agree before the items are fetched, since the same item number is used
		// on both sides. The fixed-size flag is not compared.
		if (field.type != other.type || field.count != other.count)
			return false;
		for (int32 item = 0; item < field.count; item++) {
			const uint8* first;
			const uint8* second;
			size_t firstSize;
			size_t secondSize;
			a.ItemAt(field, item, &first, &firstSize);
			b.ItemAt(other, item, &second, &secondSize);
			if (!SameItem(field.type, first, firstSize, second, secondSize, deep, depth))
				return false;
		}
	}
	return true;
}

bool
BMessage::HasSameData(const BMessage& other, bool ignoreFieldOrder, bool deep) const
{
	if (this == &other)
		return true;
	// The command codes of the two outer messages are left out of the comparison. The shared empty
	// body stands in for a missing one, so a message that has no body equals one whose fields were
	// removed.
	return SameBodies(fBody ? *fBody : kNoFields, other.fBody ? *other.fBody : kNoFields,
					  ignoreFieldOrder, deep, 0);
}

static void
PrintTypeCode(type_code type)
{
	// Most significant byte first, so 0x4C4F4E47 prints as 'LONG'. A single unprintable byte
	// switches the whole code to hexadecimal: 1 prints as 0x00000001.
	char code[4] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
	bool printable = true;
	for (char c : code)
		printable = printable && isprint((unsigned char)c);
	// The precision of 4 matters because the array has no terminating NUL.
	if (printable)
		printf("'%.4s'", code);
	else
		printf("0x%08" PRIx32, type);
}

// Numeric items are printed as lists when they hold several values of their type.
template <typename T>
static void
PrintNumbers(const char* label, const char* format, const uint8* data, size_t size)
{
	printf("%s(", label);
	// Eight bytes of int32 print as two values. Trailing bytes too few for a whole value are left
	// out, and an item shorter than T prints empty parentheses.
	for (size_t at = 0; at + sizeof(T) <= size; at += sizeof(T)) {
		T value;
		// Items need not be aligned for T, so each value is copied out before it is used.
		memcpy(&value, data + at, sizeof(T));
		if (at > 0)
			printf(", ");
		printf(format, value);
	}
	printf(")\n");
}

// Declared ahead because PrintItem calls it for nested messages, and it calls PrintItem for each
// item.
static void PrintMessage(const MessageBody& body, uint32 what, int32 depth);

static void
PrintItem(type_code type, const uint8* data, size_t size, int32 depth)
{
	// Cases that print the item return; those that cannot make sense of its bytes break out to the
	// hexadecimal dump at the end.
	switch (type) {
	case B_STRING_TYPE:
		printf("string(\"%s\", %zu bytes)\n", (const char*)data, size);
		return;
	case B_INT8_TYPE:
		return PrintNumbers<int8>("int8", "%" PRId8, data, size);
	case B_UINT8_TYPE:
		return PrintNumbers<uint8>("uint8", "%" PRIu8, data, size);
	case B_INT16_TYPE:
		return PrintNumbers<int16>("int16", "%" PRId16, data, size);
	case B_UINT16_TYPE:
		return PrintNumbers<uint16>("uint16", "%" PRIu16, data, size);
	case B_INT32_TYPE:
		return PrintNumbers<int32>("int32", "%" PRId32, data, size);
	case B_UINT32_TYPE:
		return PrintNumbers<uint32>("uint32", "%" PRIu32, data, size);
	case B_INT64_TYPE:
		return PrintNumbers<int64>("int64", "%" PRId64, data, size);
	case B_UINT64_TYPE:
		return PrintNumbers<uint64>("uint64", "%" PRIu64, data, size);
	case B_BOOL_TYPE:
		// The first byte alone decides, and any value but zero is true.
		printf("bool(%s)\n", size > 0 && data[0] != 0 ? "true" : "false");
		return;
	case B_FLOAT_TYPE:
		return PrintNumbers<float>("float", "%g", data, size);
	case B_DOUBLE_TYPE:
		return PrintNumbers<double>("double", "%g", data, size);
	// Points and rectangles are printed as the floats they consist of, two and four of them.
	case B_POINT_TYPE:
		return PrintNumbers<float>("BPoint", "%g", data, size);
	case B_RECT_TYPE:
		return PrintNumbers<float>("BRect", "%g", data, size);
	case B_REF_TYPE:
		// An item too short for device and directory goes to the dump instead.
		if (size >= kFlatRefHeaderSize) {
			int32 device;
			int64 directory;
			memcpy(&device, data, 4);
			memcpy(&directory, data + 4, 8);
			// The precision limits the name to the bytes after the header, so it cannot run past
			// the item even without a NUL. An item of exactly 12 bytes prints an empty name.
			printf("entry_ref(device=%" PRId32 ", directory=%" PRId64 ", name=\"%.*s\")\n", device,
				   directory, (int)(size - kFlatRefHeaderSize),
				   (const char*)(data + kFlatRefHeaderSize));
			return;
		}
		break;
	case B_MESSAGE_TYPE:
		// The depth limit bounds the recursion; a message nested deeper, or one that cannot be
		// parsed, is dumped as bytes.
		if (depth < BPrivate::kMaxNestingDepth) {
			MessageBody nested;
			uint32 what;
			if (Guarded([&] { return BPrivate::UnflattenMessage(data, size, nested, &what); }) ==
				B_OK) {
				PrintMessage(nested, what, depth + 1);
				return;
			}
		}
		break;
	default:
		break;
	}
	printf("data(");
	PrintTypeCode(type);
	printf(", %zu bytes:", size);
	// Shows at most 16 bytes; from the 17th on, dots take their place.
	for (size_t i = 0; i < size && i < 16; i++)
		printf(" %02x", data[i]);
	printf("%s)\n", size > 16 ? " ..." : "");
}

static void
PrintMessage(const MessageBody& body, uint32 what, int32 depth)
{
	printf("BMessage(");
	PrintTypeCode(what);
	printf(") {\n");
	for (int32 i = 0; i < body.CountFields(); i++) {
		const MessageBody::Field& field = body.FieldAt(i);
		for (int32 item = 0; item < field.count; item++) {
			const uint8* data;
			size_t size;
			body.ItemAt(field, item, &data, &size);
			// An empty string padded to the given width makes the indent: 4 columns for the fields
			// of the outer message, 8 for those of a message nested in it.
			printf("%*s%s", (int)(depth + 1) * 4, "", body.NameOf(field));
			// The item number appears only when the field holds more than one item.
			if (field.count > 1)
				printf("[%" PRId32 "]", item);
			printf(" = ");
			PrintItem(field.type, data, size, depth);
		}
	}
	printf("%*s}\n", (int)depth * 4, "");
}

void
BMessage::PrintToStream() const
{
	PrintMessage(fBody ? *fBody : kNoFields, what, 0);
}

// --- Flattening ---

ssize_t
BMessage::FlattenedSize() const
{
	// Runs the same preparation as Flatten but writes nothing. A failure comes back as a negative
	// status in place of the size.
	R5Writer writer(fBody.get(), what);
	status_t status = Guarded([&] { return writer.Prepare(); });
	return status != B_OK ? status : (ssize_t)writer.Size();
}

status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	// The size is cast to an unsigned type below, where a negative one would pass for a huge
	// buffer.
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	return Guarded([&] {
		R5Writer writer(fBody.get(), what);
		status_t status = writer.Prepare();
		if (status != B_OK)
			return status;
		// Checked before the first byte is written, so a buffer that is too small is left
		// untouched.
		if ((size_t)size < writer.Size())
			return (status_t)B_BUFFER_OVERFLOW;
		// The sink gets the message's exact size, not the possibly larger size of the buffer.
		FlatSink sink((uint8*)buffer, writer.Size());
		return writer.Write(sink);
	});
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	return Guarded([&] {
		R5Writer writer(fBody.get(), what);
		status_t status = writer.Prepare();
		if (status != B_OK)
			return status;
		// A stream cannot be rolled back: when writing fails midway, the bytes already written
		// stay in it.
		FlatSink sink(stream);
		status = writer.Write(sink);
		// Set even when writing failed, so the caller learns how far it got. When the preparation
		// fails the size is not touched.
		if (size != NULL)
			*size = (ssize_t)sink.Written();
		return status;
	});
}

status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL) {
		_Clear();
		return B_BAD_VALUE;
	}
	// The caller vouches for the bytes: read the header as far as the format needs it to
	// tell the size, then the message within that size.
	const uint8* bytes = (const uint8*)flatBuffer;
	size_t headerSize;
	uint64 size;
	// Four bytes are tried first. If they do not settle the size but the format names a longer
	// header, the second call looks at that many bytes.
	status_t status = BPrivate::DeclaredFlatSize(bytes, 4, &headerSize, &size);
	if (status != B_OK && headerSize > 4)
		status = BPrivate::DeclaredFlatSize(bytes, headerSize, &headerSize, &size);
	// A larger value would turn negative in the cast to ssize_t below.
	if (status == B_OK && size > (uint64)SSIZE_MAX)
		status = B_BAD_VALUE;
	if (status != B_OK) {
		_Clear();
		return status;
	}
	return Unflatten(flatBuffer, (ssize_t)size);
}

status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	if (flatBuffer == NULL || size < 0) {
		_Clear();
		return B_BAD_VALUE;
	}
	// A message read again keeps its storage, so that loading one language after another
	// does not fault in fresh memory each time; bytes that lie in that storage themselves
	// are read into a new body.
	uint32 newWhat = 0;
	std::unique_ptr<MessageBody> body;
	// The source lies in the body's own storage when, for example, FindMessage is asked to put a
	// nested message into the very message that holds it. Emptying the body first would then
	// destroy the bytes still to be read.
	bool reuse = fBody && !fBody->Holds(flatBuffer, (size_t)size);
	status_t status = Guarded([&] {
		if (reuse)
			fBody->MakeEmpty();
		else
			body.reset(new MessageBody);
		return BPrivate::UnflattenMessage((const uint8*)flatBuffer, (size_t)size,
										  reuse ? *fBody : *body, &newWhat);
	});
	// When the storage is reused the old fields are already gone by now, so a failure clears the
	// message instead of restoring it.
	if (status != B_OK) {
		_Clear();
		return status;
	}
	what = newWhat;
	// The old body is released here, after parsing, because the source bytes may have been inside
	// it.
	if (!reuse)
		fBody = std::move(body);
	return B_OK;
}

// Reads exactly size bytes; the end of the stream before that is a truncated message.
static status_t
ReadFully(BDataIO* stream, uint8* buffer, size_t size)
{
	// A stream may deliver fewer bytes than asked for, so reading goes on until all have arrived.
	// A size of 0 succeeds without touching the stream.
	while (size > 0) {
		ssize_t bytesRead = stream->Read(buffer, size);
		// A negative count is the stream's error code and is passed on as it is.
		if (bytesRead < 0)
			return (status_t)bytesRead;
		if (bytesRead == 0)
			return B_BAD_VALUE;
		buffer += bytesRead;
		size -= (size_t)bytesRead;
	}
	return B_OK;
}

// Where a message read from a stream goes, grown as its bytes arrive: the storage of its
// new body, for 'FOB1', whose items then stay where they were read; a buffer of its own
// for the other formats.
class StreamBuffer {
public:
	// Starts out with a buffer of its own; once ReadInto sets fBody, the other methods work on the
	// body's storage instead.
	StreamBuffer() : fBody(NULL), fData(NULL), fSize(0) {}
	~StreamBuffer() { free(fData); }
	// A copy would free the same buffer a second time.
	StreamBuffer(const StreamBuffer&) = delete;
	StreamBuffer& operator=(const StreamBuffer&) = delete;

	// The bytes so far go to the body's storage, and so do the ones that follow.
	void ReadInto(MessageBody* body)
	{
		// Meant to be called once, early: it moves what was read so far, four bytes in
		// BMessage::Unflatten, to the room the body has just added.
		memcpy(body->GrowStored(fSize), fData, fSize);
		free(fData);
		// Cleared so that the destructor does not free the buffer again.
		fData = NULL;
		fBody = body;
	}

	// Fetch this anew after each Resize or ReadInto, as either may move the bytes.
	uint8* Data() const { return fBody != NULL ? (uint8*)fBody->Stored() : fData; }
	size_t Size() const { return fBody != NULL ? fBody->StoredSize() : fSize; }

	// Grows to size bytes, of which the new ones are not set; false when out of memory.
	bool Resize(size_t size)
	{
		if (fBody != NULL) {
			// The body is told how much to add, not the new total, so size must not be below what
			// is already stored.
			fBody->GrowStored(size - fBody->StoredSize());
			return true;
		}
		uint8* data = (uint8*)realloc(fData, size);
		// A failed realloc leaves the old block valid and still held in fData, so the destructor
		// frees it.
		if (data == NULL)
			return false;
		fData = data;
		fSize = size;
		return true;
	}

private:
	// Not owned. NULL as long as the bytes are kept in fData.
	MessageBody* fBody;
	// Owned, from realloc; NULL before the first Resize and after ReadInto.
	uint8* fData;
	// Size of fData. Out of date once fBody is set, which is why Size asks the body then.
	size_t fSize;
};

status_t
BMessage::Unflatten(BDataIO* stream)
{
	if (stream == NULL) {
		_Clear();
		return B_BAD_VALUE;
	}
	status_t status = Guarded([&] {
		// The stream has no length of its own: take the size from the header, and let the
		// buffer grow only as bytes arrive, so that a header that claims far more than the
		// stream holds costs no more memory than the stream does.
		const size_t kFirstChunk = 65536;
		// Parsed apart from the present body, which is replaced after everything has succeeded.
		std::unique_ptr<MessageBody> body(new MessageBody);
		StreamBuffer bytes;
		if (!bytes.Resize(4))
			return (status_t)B_NO_MEMORY;
		status_t result = ReadFully(stream, bytes.Data(), 4);
		if (result != B_OK)
			return result;
		// Read in one fixed byte order, so the two constants tell the little-endian and the
		// big-endian form of the same magic apart.
		uint32 magic = BPrivate::ReadFlat32(bytes.Data(), BPrivate::FlatOrder::kLittle);
		bool inPlace = magic == BPrivate::MessageFormat::kR5MagicLittle ||
					   magic == BPrivate::MessageFormat::kR5MagicBig;
		// Done before the rest of the header is read, so that all further bytes land in the body
		// directly.
		if (inPlace)
			bytes.ReadInto(body.get());
		size_t headerSize;
		uint64 size;
		result = BPrivate::DeclaredFlatSize(bytes.Data(), 4, &headerSize, &size);
		// Four bytes have already been taken from the stream, so just the rest of the header is
		// read, behind them.
		if (result != B_OK && headerSize > 4) {
			if (!bytes.Resize(headerSize))
				return (status_t)B_NO_MEMORY;
			result = ReadFully(stream, bytes.Data() + 4, headerSize - 4);
			if (result != B_OK)
				return result;
			result = BPrivate::DeclaredFlatSize(bytes.Data(), headerSize, &headerSize, &size);
		}
		if (result != B_OK)
			return result;
		// A size below what has been read would wrap around in the subtractions that follow.
		if (size < bytes.Size() || size > (uint64)SSIZE_MAX)
			return (status_t)B_BAD_VALUE;
		// A stream that tells how many bytes it still holds, and holds the message's, gets
		// the buffer at its size at once.
		BPositionIO* positioned = dynamic_cast<BPositionIO*>(stream);
		off_t streamSize;
		// The -1 for a stream without positions also keeps the next condition from using a NULL
		// pointer.
		off_t position = positioned != NULL ? positioned->Position() : -1;
		// Compares what the stream still holds with what is still missing. At position 100 of a
		// 1000-byte stream, with 12 bytes of a 200-byte message read, 900 are left and 188 are
		// needed.
		if (position >= 0 && positioned->GetSize(&streamSize) == B_OK && streamSize >= position &&
			(uint64)(streamSize - position) >= size - bytes.Size()) {
			size_t have = bytes.Size();
			if (!bytes.Resize((size_t)size))
				return (status_t)B_NO_MEMORY;
			result = ReadFully(stream, bytes.Data() + have, (size_t)size - have);
			if (result != B_OK)
				return result;
		}
		// Skipped when the branch above has already read the whole message.
		while (bytes.Size() < size) {
			size_t have = bytes.Size();
			// Reads at least 64 KiB at a time and then doubles, up to what is missing: from 12
			// bytes the buffer grows to 65548 and then to 131096. This keeps the number of
			// reallocations low for large messages.
			size_t chunk = size_t(std::min<uint64>(size - have, std::max(have, kFirstChunk)));
			if (!bytes.Resize(have + chunk))
				return (status_t)B_NO_MEMORY;
			result = ReadFully(stream, bytes.Data() + have, chunk);
			if (result != B_OK)
				return result;
		}

		uint32 newWhat = 0;
		// In the first case the body already holds the bytes and parses its own storage; in the
		// second they are read from the separate buffer.
		result = inPlace ? BPrivate::UnflattenStoredMessage(*body, &newWhat)
						 : BPrivate::UnflattenMessage(bytes.Data(), bytes.Size(), *body, &newWhat);
		if (result == B_OK) {
			what = newWhat;
			fBody = std::move(body);
		}
		return result;
	});
	// Covers failures of the stream, the format and memory alike: whatever the message held before
	// is gone.
	if (status != B_OK)
		_Clear();
	return status;
}

// --- Adding ---

status_t
BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
				  bool isFixedSize, int32 /*count*/)
{
	// The count argument has no effect.
	size_t length;
	status_t status = CheckName(name, &length);
	if (status != B_OK)
		return status;
	// Empty items are refused, so a stored item has at least one byte.
	if (data == NULL || numBytes <= 0)
		return B_BAD_VALUE;
	// Creating the body is part of the guarded call, so running out of memory there is reported as
	// a status too.
	return Guarded(
		[&] { return _Body().AddItem(name, length, type, isFixedSize, data, (size_t)numBytes); });
}

// The object's bytes are stored as they lie in memory, and FindRect copies them back the same way.
status_t
BMessage::AddRect(const char* name, BRect rect)
{
	return AddData(name, B_RECT_TYPE, &rect, sizeof(rect));
}

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	return AddData(name, B_POINT_TYPE, &point, sizeof(point));
}

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	// The NUL is stored with the text, so an empty string is an item of one byte and passes the
	// size check in AddData. Strings vary in length, hence not fixed-size.
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}

status_t
BMessage::AddString(const char* name, const BString& string)
{
	// The length is measured again with strlen, so text after an embedded NUL is not stored.
	return AddString(name, string.String());
}

// This and the other number methods below differ only in type code and width. Repeated calls with
// one name add further items, which the Find methods reach by index.
status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddUInt8(const char* name, uint8 value)
{
	return AddData(name, B_UINT8_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddUInt16(const char* name, uint16 value)
{
	return AddData(name, B_UINT16_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddUInt32(const char* name, uint32 value)
{
	return AddData(name, B_UINT32_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddUInt64(const char* name, uint64 value)
{
	return AddData(name, B_UINT64_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	// Stored as one byte that is 0 or 1, independent of how the compiler represents bool.
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}

status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address itself, not what it points to, so the item means something only within
	// this process. A NULL pointer can be stored, because the data argument is the address of the
	// parameter.
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}

static std::vector<uint8>
FlattenRef(const entry_ref& ref)
{
	// The name etc gives 12 + 4 = 16 bytes and an empty name 13, while a NULL name leaves the bare
	// 12-byte header, so empty and missing stay distinct.
	size_t nameSize = ref.name != NULL ? strlen(ref.name) + 1 : 0;
	std::vector<uint8> flat(kFlatRefHeaderSize + nameSize);
	// Brought to fixed widths first, so the layout does not depend on the platform's dev_t and
	// ino_t.
	int32 device = (int32)ref.device;
	int64 directory = (int64)ref.directory;
	memcpy(flat.data(), &device, 4);
	memcpy(flat.data() + 4, &directory, 8);
	if (nameSize > 0)
		memcpy(flat.data() + kFlatRefHeaderSize, ref.name, nameSize);
	return flat;
}

status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	// The vector may throw, so the whole step is guarded and not just the AddData in it.
	return Guarded([&] {
		std::vector<uint8> flat = FlattenRef(*ref);
		return AddData(name, B_REF_TYPE, flat.data(), flat.size(), false);
	});
}

// A message as a nested item: flattened by this kit's writer.
static status_t
FlattenNested(const BMessage& message, std::vector<char>* flat)
{
	// A negative size is an error code from the writer. The resize may throw, so callers run this
	// inside Guarded.
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	flat->resize((size_t)size);
	return message.Flatten(flat->data(), size);
}

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// The item is a snapshot: later changes to the message do not reach it. As flattening is
	// finished before the body is touched, a message can also be added to itself.
	return Guarded([&] {
		std::vector<char> flat;
		status_t status = FlattenNested(*message, &flat);
		if (status != B_OK)
			return status;
		return AddData(name, B_MESSAGE_TYPE, flat.data(), flat.size(), false);
	});
}

// --- Removing ---

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	// Checked here because RemoveItem returns nothing that could report a bad index.
	if (index < 0 || index >= fBody->FieldAt(fieldIndex).count)
		return B_BAD_INDEX;
	return Guarded([&] {
		fBody->RemoveItem(fieldIndex, index);
		return B_OK;
	});
}

// Removes the field with all its items. Where two fields share the name, the first one goes.
status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	return Guarded([&] {
		fBody->RemoveField(fieldIndex);
		return B_OK;
	});
}

// --- Finding ---

status_t
BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
				   ssize_t* numBytes) const
{
	// The one failure that leaves the output untouched. In all others the data pointer is NULL,
	// while numBytes keeps its old value.
	if (data == NULL)
		return B_BAD_VALUE;
	*data = NULL;
	if (name == NULL)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	const MessageBody::Field& field = fBody->FieldAt(fieldIndex);
	// The type is checked before the index, so a field of another type gives B_BAD_TYPE even when
	// the index is out of range as well.
	if (type != B_ANY_TYPE && field.type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field.count)
		return B_BAD_INDEX;
	const uint8* item;
	size_t size;
	// Hands out a pointer into the body, not a copy. Do not use it after the message has been
	// changed or deleted.
	fBody->ItemAt(field, index, &item, &size);
	*data = item;
	if (numBytes != NULL)
		*numBytes = (ssize_t)size;
	return B_OK;
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
	// The forms without an index mean the first item, here and in the typed methods below.
	return FindData(name, type, 0, data, numBytes);
}

status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}

status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	return FindFixed(*this, name, B_RECT_TYPE, index, rect);
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	return FindFixed(*this, name, B_POINT_TYPE, index, point);
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	// The string found is not copied; it belongs to the message and goes with it.
	if (string == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	*string = status == B_OK ? (const char*)data : NULL;
	return status;
}

status_t
BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}

status_t
BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const char* found;
	status_t status = FindString(name, index, &found);
	// This form copies the text, so the result does not depend on the message any more. On failure
	// the BString keeps its value.
	if (status == B_OK)
		string->SetTo(found);
	return status;
}

status_t
BMessage::FindInt8(const char* name, int8* value) const
{
	return FindInt8(name, 0, value);
}

status_t
BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	return FindFixed(*this, name, B_INT8_TYPE, index, value);
}

status_t
BMessage::FindUInt8(const char* name, uint8* value) const
{
	return FindUInt8(name, 0, value);
}

status_t
BMessage::FindUInt8(const char* name, int32 index, uint8* value) const
{
	return FindFixed(*this, name, B_UINT8_TYPE, index, value);
}

status_t
BMessage::FindInt16(const char* name, int16* value) const
{
	return FindInt16(name, 0, value);
}

status_t
BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return FindFixed(*this, name, B_INT16_TYPE, index, value);
}

status_t
BMessage::FindUInt16(const char* name, uint16* value) const
{
	return FindUInt16(name, 0, value);
}

status_t
BMessage::FindUInt16(const char* name, int32 index, uint16* value) const
{
	return FindFixed(*this, name, B_UINT16_TYPE, index, value);
}

status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	// Types are not converted: a value added with AddInt8 gives B_BAD_TYPE here, although it would
	// fit.
	return FindFixed(*this, name, B_INT32_TYPE, index, value);
}

status_t
BMessage::FindUInt32(const char* name, uint32* value) const
{
	return FindUInt32(name, 0, value);
}

status_t
BMessage::FindUInt32(const char* name, int32 index, uint32* value) const
{
	return FindFixed(*this, name, B_UINT32_TYPE, index, value);
}

status_t
BMessage::FindInt64(const char* name, int64* value) const
{
	return FindInt64(name, 0, value);
}

status_t
BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return FindFixed(*this, name, B_INT64_TYPE, index, value);
}

status_t
BMessage::FindUInt64(const char* name, uint64* value) const
{
	return FindUInt64(name, 0, value);
}

status_t
BMessage::FindUInt64(const char* name, int32 index, uint64* value) const
{
	return FindFixed(*this, name, B_UINT64_TYPE, index, value);
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	// Read as a byte first, since a stored value other than 0 or 1 must not be copied into a bool.
	// A stored 2 comes out as true.
	uint8 byte;
	if (value == NULL)
		return B_BAD_VALUE;
	status_t status = FindFixed(*this, name, B_BOOL_TYPE, index, &byte);
	if (status == B_OK)
		*value = byte != 0;
	return status;
}

status_t
BMessage::FindFloat(const char* name, float* value) const
{
	return FindFloat(name, 0, value);
}

status_t
BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return FindFixed(*this, name, B_FLOAT_TYPE, index, value);
}

status_t
BMessage::FindDouble(const char* name, double* value) const
{
	return FindDouble(name, 0, value);
}

status_t
BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return FindFixed(*this, name, B_DOUBLE_TYPE, index, value);
}

status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	// Gives back the stored address; whether the object still exists is for the caller to know.
	return FindFixed(*this, name, B_POINTER_TYPE, index, pointer);
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	const char* bytes = (const char*)data;
	// Either the bare header or a name that ends in NUL. Without the final NUL, set_name would
	// read past the end of the item.
	if ((size_t)size < kFlatRefHeaderSize ||
		((size_t)size > kFlatRefHeaderSize && bytes[size - 1] != '\0')) {
		return B_BAD_DATA;
	}
	int32 device;
	int64 directory;
	memcpy(&device, bytes, 4);
	memcpy(&directory, bytes + 4, 8);
	// From here on the ref is being changed: if set_name fails, device and directory are already
	// the new ones.
	ref->device = dev_t(device);
	ref->directory = ino_t(directory);
	return ref->set_name((size_t)size > kFlatRefHeaderSize ? bytes + kFlatRefHeaderSize : NULL);
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	// When the item is not found the message passed in stays as it was; when it is found but
	// cannot be parsed, Unflatten clears it.
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	return message->Unflatten((const char*)data, size);
}

// --- Replacing ---

status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
					  ssize_t numBytes)
{
	// Replaces existing items and does not add: an unknown name gives B_NAME_NOT_FOUND, and an
	// index equal to the count gives B_BAD_INDEX.
	if (name == NULL || data == NULL || numBytes <= 0)
		return B_BAD_VALUE;
	int32 fieldIndex = fBody ? fBody->IndexOf(name) : -1;
	if (fieldIndex < 0)
		return B_NAME_NOT_FOUND;
	const MessageBody::Field& field = fBody->FieldAt(fieldIndex);
	// An exact match is required. B_ANY_TYPE is no wildcard here, unlike in FindData.
	if (field.type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field.count)
		return B_BAD_INDEX;
	// The new size may differ from the old one, as with strings; whether the field takes it shows
	// in the status of ReplaceItem.
	return Guarded([&] { return fBody->ReplaceItem(fieldIndex, index, data, (size_t)numBytes); });
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}

status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	return ReplaceData(name, B_RECT_TYPE, index, &rect, sizeof(rect));
}

status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	return ReplaceData(name, B_POINT_TYPE, index, &point, sizeof(point));
}

status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	// Includes the NUL, as AddString does, so that readers find a terminated string.
	return ReplaceData(name, B_STRING_TYPE, index, string, strlen(string) + 1);
}

status_t
BMessage::ReplaceString(const char* name, const BString& string)
{
	return ReplaceString(name, 0, string.String());
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceString(name, index, string.String());
}

status_t
BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t
BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return ReplaceData(name, B_INT8_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceUInt8(const char* name, uint8 value)
{
	return ReplaceUInt8(name, 0, value);
}

status_t
BMessage::ReplaceUInt8(const char* name, int32 index, uint8 value)
{
	return ReplaceData(name, B_UINT8_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t
BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return ReplaceData(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceUInt16(const char* name, uint16 value)
{
	return ReplaceUInt16(name, 0, value);
}

status_t
BMessage::ReplaceUInt16(const char* name, int32 index, uint16 value)
{
	return ReplaceData(name, B_UINT16_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt32(const char* name, int32 value)
{
	return ReplaceInt32(name, 0, value);
}

status_t
BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	// The type has to be the one the field was added with: on a field made by AddUInt32 this gives
	// B_BAD_TYPE, even though the size is the same.
	return ReplaceData(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceUInt32(const char* name, uint32 value)
{
	return ReplaceUInt32(name, 0, value);
}

status_t
BMessage::ReplaceUInt32(const char* name, int32 index, uint32 value)
{
	return ReplaceData(name, B_UINT32_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t
BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return ReplaceData(name, B_INT64_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceUInt64(const char* name, uint64 value)
{
	return ReplaceUInt64(name, 0, value);
}

status_t
BMessage::ReplaceUInt64(const char* name, int32 index, uint64 value)
{
	return ReplaceData(name, B_UINT64_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	// The same one-byte form that AddBool stores and FindBool expects.
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
}

status_t
BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t
BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return ReplaceData(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t
BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return ReplaceData(name, B_DOUBLE_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	// Replaces the stored address; the object it pointed to is not touched or freed.
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	return Guarded([&] {
		// The same layout as in AddRef, so the item may grow or shrink with the length of the
		// name.
		std::vector<uint8> flat = FlattenRef(*ref);
		return ReplaceData(name, B_REF_TYPE, index, flat.data(), flat.size());
	});
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// The new bytes are complete before the old item is touched, so a failure to flatten leaves
	// the field unchanged, and a message may even replace an item of its own.
	return Guarded([&] {
		std::vector<char> flat;
		status_t status = FlattenNested(*message, &flat);
		if (status != B_OK)
			return status;
		return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), flat.size());
	});
}

// --- Testing and shortcuts ---

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	// FindData insists on a place for the pointer, though it is not used here.
	const void* data;
	return FindData(name, type, index, &data, NULL) == B_OK;
}

bool
BMessage::HasRect(const char* name, int32 index) const
{
	return HasData(name, B_RECT_TYPE, index);
}

bool
BMessage::HasPoint(const char* name, int32 index) const
{
	return HasData(name, B_POINT_TYPE, index);
}

bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

bool
BMessage::HasInt32(const char* name, int32 index) const
{
	// Tests name, type and index but not the size, so FindInt32 can still report B_BAD_DATA for an
	// item of an odd size.
	return HasData(name, B_INT32_TYPE, index);
}

bool
BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool
BMessage::HasRef(const char* name, int32 index) const
{
	// True does not promise that FindRef succeeds, since the layout of the item is not looked at.
	return HasData(name, B_REF_TYPE, index);
}

bool
BMessage::HasMessage(const char* name, int32 index) const
{
	// The nested bytes are not parsed, so FindMessage may still fail on them.
	return HasData(name, B_MESSAGE_TYPE, index);
}

bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	return GetString(name, 0, defaultValue);
}

const char*
BMessage::GetString(const char* name, int32 index, const char* defaultValue) const
{
	const char* string;
	// Returns either a pointer into the message or the caller's own default, so the result lasts
	// no longer than whichever of the two it is.
	return FindString(name, index, &string) == B_OK ? string : defaultValue;
}

int32
BMessage::GetInt32(const char* name, int32 defaultValue) const
{
	return GetInt32(name, 0, defaultValue);
}

int32
BMessage::GetInt32(const char* name, int32 index, int32 defaultValue) const
{
	int32 value;
	// Any failure gives the default: a missing name, another type, an index out of range or a
	// wrong size. Use FindInt32 where the caller has to tell these apart.
	return FindInt32(name, index, &value) == B_OK ? value : defaultValue;
}

bool
BMessage::GetBool(const char* name, bool defaultValue) const
{
	bool value;
	// The local is read only after FindBool has succeeded and thus set it.
	return FindBool(name, 0, &value) == B_OK ? value : defaultValue;
}
