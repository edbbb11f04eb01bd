#ifndef _RECOVERY_COPY_H
#define _RECOVERY_COPY_H

// A copy of the table being edited, kept while it has changes that no save has written, so
// that a quit, a crash or a killed editor loses none of them: its entries in their order,
// the language's name and the slot field's text as typed, the file the table came from and
// what it was read as, and when the copy was taken.
//
// On disk it is a flattened message of the kit's own ('CLMr'), read back through the kit's
// checks of flattened data: fields "version" (int32, 1), "count" (int32), "item" and
// "label" (strings, one per entry, in the table's order), "name" and "slot" (strings),
// "file" (string, empty for none), "kind" (int8) and "time" (int64, seconds since 1970).
// The entries are two lists rather than a language message: a language message names its
// fields by the items, so it holds no empty item nor one longer than a field name, and
// keeps only the first of a repeated item; the copy must give back the table as it was.
//
// Taking a copy is done in slices under the window's lock, so its texts are gathered in
// blocks that never move: adding an entry never copies the ones before it.

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

#define RECOVERY_COPY_WHAT 'CLMr'
#define RECOVERY_COPY_VERSION 1

class RecoveryCopy {
public:
	RecoveryCopy();

	void Clear();
	// Room for that many entries, so that the list of them does not grow while adding.
	void Reserve(size_t entries);
	void AddEntry(const char* item, const char* label);
	int32 CountEntries() const;
	const char* ItemAt(int32 index) const;
	const char* LabelAt(int32 index) const;
	// The bytes the entries' texts take.
	size_t TextBytes() const;

	std::string name;
	std::string slot;
	std::string file; // "" for none
	int8 kind;        // what the file was read as (the application's open type), -1 for none
	int64 time;       // when the copy was taken, in seconds since 1970

private:
	const char* _Store(const char* text);

	std::vector<std::unique_ptr<char[]>> fBlocks;
	size_t fBlockLeft;
	char* fBlockEnd;
	std::vector<const char*> fTexts; // item, label, item, label, ...
	size_t fTextBytes;
};

// The copy as the bytes of its file.
status_t FlattenRecoveryCopy(const RecoveryCopy& copy, std::string* bytes);

// Reads a copy from the bytes of its file. B_BAD_DATA for bytes that are no flattened
// message, or no copy of this version, or a copy whose fields do not agree; the copy is
// then empty.
status_t ReadRecoveryCopy(const void* data, size_t size, RecoveryCopy* copy);

#endif // _RECOVERY_COPY_H
