#ifndef _PO_CATALOG_H
#define _PO_CATALOG_H

// A language as a gettext catalog (a .po file), for translators who work with gettext's
// tools and editors. One catalog entry per entry of the table, in table order:
//
//   msgctxt  the item: items are unique where source texts are not (two items may share
//            the label "Open"), and the context keeps them apart, so that every
//            translation returns to its own item and gettext's tools match entries by it
//   msgid    the reference label, the text translated from; the item itself when the
//            reference has none for it. It begins and ends with a line feed where the
//            label does, as msgfmt --check demands of a translation; nothing reads it back
//   msgstr   the label; a label still marked "TRANSLATE:" is a fuzzy entry without the
//            mark, and reads back with it
//
// The header carries the language's name and slot (X-Corvax-Language-Name and
// X-Corvax-Language-Slot) beside the fields that gettext's tools and Poedit expect. The
// catalog is UTF-8, its strings broken into lines where msgcat breaks them, so that
// msgcat, msgmerge and Poedit leave a file as it was written.

#include <LanguageMessage.h>

#include <SupportDefs.h>

#include <string>

struct PoCatalogHeader {
	std::string project;      // Project-Id-Version
	std::string revisionDate; // PO-Revision-Date, as "2026-01-31 12:00+0000"
	std::string language;     // Language: a code such as "fr" or "pt_BR", or empty
	std::string generator;    // X-Generator
	std::string languageName; // X-Corvax-Language-Name
	bool hasSlot = false;     // X-Corvax-Language-Slot
	int32 slot = 0;
};

// The catalog text of the table. `reference` (NULL for none) gives the msgids by item,
// its first label for an item that it repeats. B_BAD_DATA when a text is not valid UTF-8,
// which no catalog may hold; `error` then says which item.
status_t WritePoCatalog(const LanguageEntryList& table, const LanguageEntryList* reference,
						const PoCatalogHeader& header, std::string* catalog, std::string* error);

// The table of a catalog, in the order of its entries: the item from msgctxt (from msgid
// in a catalog without contexts), the label from msgstr (the first form of a plural
// entry), marked "TRANSLATE:" when the entry is fuzzy. The header entry and obsolete
// entries ("#~") give no entry; a repeated item stays repeated. A catalog in another
// charset than UTF-8 is converted. B_BAD_DATA on a syntax error, with `error` naming the
// line.
status_t ReadPoCatalog(const char* data, size_t size, LanguageEntryList* table,
					   PoCatalogHeader* header, std::string* error);

// The Language code for a language's name, when the name is a code itself ("fr",
// "pt_BR") or a common language's English or own name ("French", "Deutsch"); otherwise
// empty.
std::string PoLanguageCode(const std::string& languageName);

#endif // _PO_CATALOG_H
