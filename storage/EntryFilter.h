#ifndef _ENTRY_FILTER_H
#define _ENTRY_FILTER_H

// Which entries a translator's filter lets through: those whose item or label contains a
// text, compared without regard to case in any script (both sides fully case-folded, so
// that "STRASSE" finds "Straße" and "ΣΟΦΙΑ" finds "σοφία"), and, when asked, only those
// still to translate (an empty label, or one still marked "TRANSLATE:"). The empty text
// lets every entry through. Texts are UTF-8; bytes that are not compare as themselves.
//
// Matching folds each text into a buffer the filter keeps, so one filter is used by one
// thread at a time.

#include <string>
#include <string_view>

struct UCaseMap;

class EntryFilter {
public:
	EntryFilter();
	~EntryFilter();

	void SetText(std::string_view text);
	void SetUnfinishedOnly(bool unfinishedOnly);
	const std::string& FoldedText() const;
	bool UnfinishedOnly() const;
	// Whether it lets anything less than every entry through.
	bool IsActive() const;

	bool Matches(std::string_view item, std::string_view label) const;

	// Whether every entry this filter lets through, `previous` let through as well: then
	// only the entries `previous` let through need to be asked again. True when this text
	// contains the previous one and the unfinished rule is the same or newly added.
	bool Narrows(const EntryFilter& previous) const;

	// The text as the filter compares it: folded to no case.
	std::string Fold(std::string_view text) const;

private:
	EntryFilter(const EntryFilter&);
	EntryFilter& operator=(const EntryFilter&);

	bool _Contains(std::string_view text) const;
	void _Fold(std::string_view text, std::string* folded) const;

	UCaseMap* fCaseMap; // NULL if ICU could not make one: then only ASCII folds
	std::string fFolded;
	bool fFoldedIsAscii;
	bool fUnfinishedOnly;
	mutable std::string fScratch;
};

#endif // _ENTRY_FILTER_H
