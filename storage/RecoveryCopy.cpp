/*
 * Gathers a table's texts into a copy held in memory, and turns that copy into the bytes of a
 * flattened BMessage and back. AddEntry sends both texts through _Store, which copies them into
 * heap blocks, and keeps the returned pointers in one flat list that CountEntries, ItemAt and
 * LabelAt read as pairs. FlattenRecoveryCopy reads the copy through those accessors, while
 * ReadRecoveryCopy unflattens the bytes and lets ReadCopy check the fields and refill the copy
 * through AddEntry. The blocks own the texts, so pointers handed out last until Clear or the end
 * of the copy.
 */
#include "RecoveryCopy.h"

#include <Message.h>

#include <algorithm>
#include <cstring>

namespace {

// Texts are gathered in blocks of this size; a longer text has a block of its own.
const size_t kBlockSize = 64 * 1024;

} // namespace

RecoveryCopy::RecoveryCopy() : kind(-1), time(0), fBlockLeft(0), fBlockEnd(NULL), fTextBytes(0)
{
}

void
RecoveryCopy::Clear()
{
	// The pointers in fTexts lead into these blocks, so both lists must be emptied together.
	fBlocks.clear();
	fBlockLeft = 0;
	fBlockEnd = NULL;
	fTexts.clear();
	fTextBytes = 0;
	name.clear();
	slot.clear();
	file.clear();
	kind = -1;
	time = 0;
}

void
RecoveryCopy::Reserve(size_t entries)
{
	// Two pointers per entry: 100 entries need 200 places.
	fTexts.reserve(entries * 2);
}

const char*
RecoveryCopy::_Store(const char* text)
{
	if (text == NULL)
		text = "";
	// The terminator counts too, so even an empty text takes one byte.
	size_t size = strlen(text) + 1;
	fTextBytes += size;
	// A text is stored in one piece, so what is left of a block too small for it is given up: with
	// 10 bytes left, a text of 12 characters needs 13 and opens a new block.
	if (size > fBlockLeft) {
		size_t blockSize = std::max(kBlockSize, size);
		fBlocks.emplace_back(new char[blockSize]);
		fBlockEnd = fBlocks.back().get();
		fBlockLeft = blockSize;
		if (size > kBlockSize) {
			// A text of its own block: the block being filled goes on after it.
			char* stored = fBlockEnd;
			memcpy(stored, text, size);
			fBlockLeft = 0;
			return stored;
		}
	}
	char* stored = fBlockEnd;
	memcpy(stored, text, size);
	fBlockEnd += size;
	fBlockLeft -= size;
	return stored;
}

void
RecoveryCopy::AddEntry(const char* item, const char* label)
{
	fTexts.push_back(_Store(item));
	fTexts.push_back(_Store(label));
}

int32
RecoveryCopy::CountEntries() const
{
	return (int32)(fTexts.size() / 2);
}

const char*
RecoveryCopy::ItemAt(int32 index) const
{
	// The index is not checked and must be from 0 to CountEntries() - 1. Entry 3 has its item at
	// place 6 and its label at 7.
	return fTexts[(size_t)index * 2];
}

const char*
RecoveryCopy::LabelAt(int32 index) const
{
	return fTexts[(size_t)index * 2 + 1];
}

size_t
RecoveryCopy::TextBytes() const
{
	return fTextBytes;
}

status_t
FlattenRecoveryCopy(const RecoveryCopy& copy, std::string* bytes)
{
	BMessage message(RECOVERY_COPY_WHAT);
	// Each later step runs only while status is B_OK, so the first failure is the one returned,
	// with bytes still untouched.
	status_t status = message.AddInt32("version", RECOVERY_COPY_VERSION);
	if (status == B_OK)
		status = message.AddInt32("count", copy.CountEntries());
	for (int32 i = 0; status == B_OK && i < copy.CountEntries(); i++)
		status = message.AddString("item", copy.ItemAt(i));
	for (int32 i = 0; status == B_OK && i < copy.CountEntries(); i++)
		status = message.AddString("label", copy.LabelAt(i));
	if (status == B_OK)
		status = message.AddString("name", copy.name.c_str());
	if (status == B_OK)
		status = message.AddString("slot", copy.slot.c_str());
	if (status == B_OK)
		status = message.AddString("file", copy.file.c_str());
	if (status == B_OK)
		status = message.AddInt8("kind", copy.kind);
	if (status == B_OK)
		status = message.AddInt64("time", copy.time);
	if (status != B_OK)
		return status;

	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	// Flatten writes straight into the string's storage, so the string must have its full size
	// first.
	bytes->resize((size_t)size);
	return message.Flatten(&(*bytes)[0], size);
}

namespace {

// The count of a field of strings, 0 for a field that is not there; -1 for a field of
// another type.
int32
CountStrings(const BMessage& message, const char* name)
{
	type_code type;
	int32 count = 0;
	// A copy without entries adds no "item" or "label" field, so a missing field has to count as 0
	// to agree with a "count" of 0.
	if (message.GetInfo(name, &type, &count) != B_OK)
		return 0;
	return type == B_STRING_TYPE ? count : -1;
}

status_t
ReadCopy(const BMessage& message, RecoveryCopy* copy)
{
	int32 version = 0;
	if (message.what != RECOVERY_COPY_WHAT || message.FindInt32("version", &version) != B_OK ||
		version != RECOVERY_COPY_VERSION)
		return B_BAD_DATA;
	int32 count = -1;
	// Checked before Reserve, so the room asked for never exceeds the strings the message really
	// holds. A count of 3 with 3 items and 2 labels is refused.
	if (message.FindInt32("count", &count) != B_OK || count < 0 ||
		CountStrings(message, "item") != count || CountStrings(message, "label") != count)
		return B_BAD_DATA;

	copy->Reserve((size_t)count);
	for (int32 i = 0; i < count; i++) {
		const char* item = NULL;
		const char* label = NULL;
		if (message.FindString("item", i, &item) != B_OK ||
			message.FindString("label", i, &label) != B_OK)
			return B_BAD_DATA;
		copy->AddEntry(item, label);
	}

	const char* text = NULL;
	if (message.FindString("name", &text) != B_OK)
		return B_BAD_DATA;
	copy->name = text;
	if (message.FindString("slot", &text) != B_OK)
		return B_BAD_DATA;
	copy->slot = text;
	// What only says where the table came from may be missing.
	if (message.FindString("file", &text) == B_OK)
		copy->file = text;
	int8 kind;
	if (message.FindInt8("kind", &kind) == B_OK)
		copy->kind = kind;
	int64 time;
	if (message.FindInt64("time", &time) == B_OK)
		copy->time = time;
	return B_OK;
}

} // namespace

status_t
ReadRecoveryCopy(const void* data, size_t size, RecoveryCopy* copy)
{
	copy->Clear();
	BMessage message;
	// The upper bound keeps the cast to ssize_t from turning negative.
	if (data == NULL || size == 0 || size > (size_t)SSIZE_MAX ||
		message.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return B_BAD_DATA;
	status_t status = ReadCopy(message, copy);
	// Entries may already be in the copy when a later field, such as "slot", proves missing.
	if (status != B_OK)
		copy->Clear();
	return status;
}
