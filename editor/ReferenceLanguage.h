#ifndef _REFERENCE_LANGUAGE_H
#define _REFERENCE_LANGUAGE_H

// The language a translator works from, shown beside the table in a read-only column: its
// label for each item. It is read once when the user picks it and kept by the editor
// window while it is shown; nothing of it is ever written (not by a save, not into any
// file).
//
// A reference may be as large as the table: its texts lie in one block, item and label
// after each other, and an open-addressing index finds an item's label without a copy.
// The rows of the list show the labels where they lie, so the texts stay where they are
// until the reference goes.

#include <LanguageMessage.h>

#include <string>
#include <string_view>
#include <vector>

class ReferenceLanguage {
public:
	// `name` says which language it is, for the user ("French").
	explicit ReferenceLanguage(const char* name = "");

	// The string fields of a language message, each with its first string, as a language
	// resource is read.
	static ReferenceLanguage* FromLanguageMessage(const BMessage& message, const char* name);
	// Every field of a message file, as a message file is read (a field holding no string
	// gives an empty label).
	static ReferenceLanguage* FromMessageFile(const BMessage& message, const char* name);

	// Adds an entry; the first label of an item counts, later ones are ignored. Entries
	// are added before the first lookup.
	void Add(const char* item, const char* label);

	// The item's label, or NULL when the reference has no such item. The text lies in the
	// reference's own block and lasts as long as the reference.
	char* LabelFor(const char* item);
	const char* LabelFor(const char* item) const;

	size_t CountEntries() const { return fEntries.size(); }
	const char* Name() const { return fName.c_str(); }

private:
	struct Entry {
		size_t item; // offsets into fTexts
		size_t label;
		size_t itemLength;
	};

	void _Index() const;
	static size_t _Hash(std::string_view item);
	std::string_view _Item(const Entry& entry) const;

	std::string fName;
	std::vector<char> fTexts; // never moves once a label was looked up
	std::vector<Entry> fEntries;
	mutable std::vector<uint32> fSlots; // entry index + 1; 0 is a free slot
	mutable size_t fIndexed;            // entries in the index
};

#endif // _REFERENCE_LANGUAGE_H
