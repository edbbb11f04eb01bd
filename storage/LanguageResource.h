#ifndef _LANGUAGE_RESOURCE_H
#define _LANGUAGE_RESOURCE_H

// Picking one language out of a resource set, and bringing a table up to date with it.
// These functions know nothing of windows: the editor copies its entries out under the
// window's lock and applies what they return.

#include <LanguageMessage.h>
#include <Resources.h>

#include <string>

// The lowest slot from 0 to LANGUAGE_SLOT_COUNT - 1 whose language resource holds data,
// or -1 when none does. This is the language picked wherever a file is read without a
// slot being named.
int32 LowestLanguageSlot(BResources* resources);

// The entries that synchronizing `table` with `source` appends, in the order they are
// appended: every source entry whose item (compared byte for byte) neither the table nor
// an entry appended before it has, its label prefixed with "TRANSLATE:". For every source
// entry that is appended, the line "missing: <item>\n" is added to `missing`, in the same
// order. Entries of the table are never changed.
LanguageEntryList MissingEntries(const LanguageEntryList& table, const LanguageEntryList& source,
								 std::string* missing);

#endif // _LANGUAGE_RESOURCE_H
