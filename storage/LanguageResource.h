#ifndef _LANGUAGE_RESOURCE_H
#define _LANGUAGE_RESOURCE_H

// Picking one language out of a resource set, and bringing a table up to date with it.
// These functions know nothing of windows: the editor copies its entries out under the
// window's lock and applies what they return.

#include <LanguageMessage.h>
#include <Resources.h>

class BFlatMessageWriter;

#include <string>
#include <string_view>
#include <vector>

// The lowest slot from 0 to LANGUAGE_SLOT_COUNT - 1 whose language resource holds data,
// or -1 when none does. This is the language picked wherever a file is read without a
// slot being named.
int32 LowestLanguageSlot(BResources* resources);

// The lowest slot from 0 to LANGUAGE_SLOT_COUNT - 1 whose language resource holds data and
// bears exactly this name (compared byte for byte), or -1 when none does.
int32 LanguageSlotNamed(BResources* resources, const char* name);

// What a language resource of a set is, without its entries.
struct LanguageSlotInfo {
	int32 slot;
	int32 id;
	std::string name;
};

// Every slot from 0 to LANGUAGE_SLOT_COUNT - 1 whose language resource holds data, in
// ascending order.
std::vector<LanguageSlotInfo> ListLanguageSlots(BResources* resources);

// The language message of a slot, and the resource's name when `name` is given. B_OK;
// B_ENTRY_NOT_FOUND when the slot holds no language resource; the message's own error
// when its data are no flattened message (the message is then empty).
status_t ReadLanguageResource(BResources* resources, int32 slot, BMessage* message,
							  std::string* name = NULL);

// Adds the language message as the language resource of a slot: type 'MSGG', ID
// LanguageResourceID(slot), the flattened message as data and `name` as the resource's
// name. One already under that ID is replaced; the set is not synced. The slot is used as
// given, also outside 0 to LANGUAGE_SLOT_COUNT - 1.
status_t AddLanguageResource(BResources* resources, int32 slot, const char* name,
							 const BMessage& message);
// The same for a language message written by a BFlatMessageWriter: its bytes go to the set
// as they lie in the writer.
status_t AddLanguageResource(BResources* resources, int32 slot, const char* name,
							 const BFlatMessageWriter& writer);

// The entries that synchronizing `table` with `source` appends, in the order they are
// appended: every source entry whose item (compared byte for byte) neither the table nor
// an entry appended before it has, its label prefixed with "TRANSLATE:". For every source
// entry that is appended, the line "missing: <item>\n" is added to `missing`, in the same
// order. Entries of the table are never changed.
LanguageEntryList MissingEntries(const LanguageEntryList& table, const LanguageEntryList& source,
								 std::string* missing);

// An entry as views of texts that lie elsewhere.
struct LanguageEntryView {
	std::string_view item;
	std::string_view label;
};

// The mark MissingEntries puts before the label of every entry it appends: "TRANSLATE:".
extern const char kMissingLabelMark[];

// MissingEntries for tables too large to copy: `table` holds the table's items, and the
// source entries are the ones `source` hands out for B_STRING_TYPE. The entries appended
// are the same, in the same order, with the same lines added to `missing`, but each is
// handed back as a view of the source's own texts with its label not marked yet: it is
// appended as kMissingLabelMark followed by that label. The views last as long as the
// source's bytes.
std::vector<LanguageEntryView> MissingEntries(const std::vector<std::string_view>& table,
											  const FlatLanguageMessage& source,
											  std::string* missing);

#endif // _LANGUAGE_RESOURCE_H
