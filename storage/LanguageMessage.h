#ifndef _LANGUAGE_MESSAGE_H
#define _LANGUAGE_MESSAGE_H

// The language message: one language as a BMessage with `what` 0 and one string field per
// distinct item, named by the item, whose first string is the label. Fields stand in the
// order in which their items first occur in the entry list. A repeated item adds a further
// string to its field; readers take the first one only, so it reads back as one entry,
// with its first label, at the place of its first occurrence.
//
// These functions know nothing of windows: the editor copies its entries out under the
// window's lock and hands them here, and tools and tests use them directly.

#include <Message.h>

#include <functional>
#include <string>
#include <vector>

struct LanguageEntry {
	std::string item;
	std::string label;

	bool operator==(const LanguageEntry& other) const
	{
		return item == other.item && label == other.label;
	}
};

typedef std::vector<LanguageEntry> LanguageEntryList;

// Makes `message` the language message of the entries: `what` 0, the entries' strings in
// list order, nothing else.
void BuildLanguageMessage(const LanguageEntryList& entries, BMessage* message);

// One entry per field of the message, whatever its type, in field order: the item is the
// field's name, the label its first string, or empty when the field holds no string. This
// is how a message file is read.
void ListMessageFields(const BMessage& message, LanguageEntryList* entries);

// One entry per string field, in field order, with the field's first string as the label;
// fields of other types are left out. This is how a language resource is read.
void ListStringFields(const BMessage& message, LanguageEntryList* entries);

// The entries ListStringFields makes, handed to visit(item, label) one by one without
// being copied: the texts are the message's own and last while it stays unchanged.
typedef std::function<void(const char* item, const char* label)> LanguageEntryVisitor;
void VisitStringFields(const BMessage& message, const LanguageEntryVisitor& visit);

// The entries ListMessageFields makes, handed on in the same way.
void VisitMessageFields(const BMessage& message, const LanguageEntryVisitor& visit);

// A language message in flattened form, read where its bytes lie, without making a
// BMessage: SetTo checks the whole message once, and Visit then hands out the same entries,
// in the same order, as ListMessageFields (B_ANY_TYPE) or ListStringFields (B_STRING_TYPE)
// give for the message that BMessage::Unflatten makes of the bytes. Bytes that Unflatten
// refuses are refused with its status, and nothing is handed out.
//
// The texts are views into the bytes, which the caller keeps while it visits: the item
// with its length (not followed by a NUL in every format), the label up to its first NUL,
// as FindString gives it. A message in which a name appears twice is rare and read as
// Unflatten reads it, into a message of the object's own.
class FlatLanguageMessage {
public:
	typedef std::function<void(const char* item, size_t itemLength, const char* label,
							   size_t labelLength)>
		Visitor;

	FlatLanguageMessage();

	status_t SetTo(const void* data, size_t size);
	// The entries Visit hands out for the type: B_ANY_TYPE or B_STRING_TYPE.
	size_t CountEntries(type_code type) const;
	void Visit(type_code type, const Visitor& visit) const;

private:
	const void* fData;
	size_t fSize;
	status_t fStatus;
	size_t fFields;
	size_t fStringFields;
	bool fRepeatedNames; // read into fMessage instead
	BMessage fMessage;
};

#endif // _LANGUAGE_MESSAGE_H
