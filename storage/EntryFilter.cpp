#include "EntryFilter.h"

#include "LabelCheck.h"

#include <unicode/ucasemap.h>

#include <algorithm>

namespace {

char
AsciiFolded(unsigned char c)
{
	return (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

bool
IsAscii(std::string_view text)
{
	for (char c : text) {
		if ((unsigned char)c >= 0x80)
			return false;
	}
	return true;
}

} // namespace

EntryFilter::EntryFilter() : fCaseMap(NULL), fFoldedIsAscii(false), fUnfinishedOnly(false)
{
	UErrorCode error = U_ZERO_ERROR;
	fCaseMap = ucasemap_open(NULL, U_FOLD_CASE_DEFAULT, &error);
	if (U_FAILURE(error)) {
		ucasemap_close(fCaseMap);
		fCaseMap = NULL;
	}
}

EntryFilter::~EntryFilter()
{
	ucasemap_close(fCaseMap);
}

void
EntryFilter::SetText(std::string_view text)
{
	_Fold(text, &fFolded);
	fFoldedIsAscii = !fFolded.empty() && IsAscii(fFolded);
}

void
EntryFilter::SetUnfinishedOnly(bool unfinishedOnly)
{
	fUnfinishedOnly = unfinishedOnly;
}

const std::string&
EntryFilter::FoldedText() const
{
	return fFolded;
}

bool
EntryFilter::UnfinishedOnly() const
{
	return fUnfinishedOnly;
}

bool
EntryFilter::IsActive() const
{
	return fUnfinishedOnly || !fFolded.empty();
}

bool
EntryFilter::Matches(std::string_view item, std::string_view label) const
{
	if (fUnfinishedOnly && !IsUnfinishedLabel(label))
		return false;
	if (fFolded.empty())
		return true;
	return _Contains(item) || _Contains(label);
}

bool
EntryFilter::Narrows(const EntryFilter& previous) const
{
	if (previous.fUnfinishedOnly && !fUnfinishedOnly)
		return false;
	return fFolded.find(previous.fFolded) != std::string::npos;
}

std::string
EntryFilter::Fold(std::string_view text) const
{
	std::string folded;
	_Fold(text, &folded);
	return folded;
}

// An ASCII text (or an ASCII start of a text) is searched where it lies, comparing its
// bytes folded one by one: ASCII folds to ASCII of the same length. Only a text that has
// something else before a match is found is folded as a whole, since some of its other
// characters fold to ASCII (the Kelvin sign to "k").
bool
EntryFilter::_Contains(std::string_view text) const
{
	if (fFoldedIsAscii) {
		const char* folded = fFolded.data();
		size_t length = fFolded.size();
		size_t at = 0;
		for (; at < text.size(); at++) {
			unsigned char c = (unsigned char)text[at];
			if (c >= 0x80)
				break;
			if (AsciiFolded(c) != folded[0] || text.size() - at < length)
				continue;
			size_t matched = 1;
			while (matched < length && (unsigned char)text[at + matched] < 0x80 &&
				   AsciiFolded((unsigned char)text[at + matched]) == folded[matched])
				matched++;
			if (matched == length)
				return true;
		}
		if (at == text.size())
			return false;
	}
	_Fold(text, &fScratch);
	return fScratch.find(fFolded) != std::string::npos;
}

// ASCII, which most items and many labels are, folds byte by byte; the rest goes through
// ICU's full case folding, which may change a text's length ("ß" becomes "ss").
void
EntryFilter::_Fold(std::string_view text, std::string* folded) const
{
	if (IsAscii(text) || fCaseMap == NULL) {
		folded->assign(text.data(), text.size());
		for (char& c : *folded) {
			if (c >= 'A' && c <= 'Z')
				c = (char)(c - 'A' + 'a');
		}
		return;
	}
	// Folding grows a text at most threefold; ask again with the size ICU needs if not.
	folded->resize(std::max<size_t>(16, text.size() * 3));
	for (int attempt = 0; attempt < 2; attempt++) {
		UErrorCode error = U_ZERO_ERROR;
		int32_t length = ucasemap_utf8FoldCase(fCaseMap, &(*folded)[0], (int32_t)folded->size(),
											   text.data(), (int32_t)text.size(), &error);
		if (error == U_BUFFER_OVERFLOW_ERROR && attempt == 0 && length > 0) {
			folded->resize((size_t)length);
			continue;
		}
		if (U_FAILURE(error)) {
			folded->assign(text.data(), text.size());
			return;
		}
		folded->resize((size_t)length);
		return;
	}
}
