#ifndef _LABEL_CHECK_H
#define _LABEL_CHECK_H

// What a translator must look at in a table, judged on its own and against a reference
// language (the one translated from): empty labels, labels still marked "TRANSLATE:",
// white space at either end that differs from the reference label, printf-style
// conversions that would take other arguments than the reference's, items the reference
// has and the table lacks or the other way round, and items that appear twice.
//
// The command tool prints every problem as one line; the editor marks its rows by kind,
// and treats LABEL_UNFINISHED as work still to do rather than as a fault.

#include <LanguageMessage.h>

#include <SupportDefs.h>

#include <string>
#include <string_view>
#include <vector>

enum label_problem_kind {
	LABEL_EMPTY,            // the label is empty and the reference label is not
	LABEL_UNFINISHED,       // the label still begins with "TRANSLATE:"
	LABEL_LEADING_SPACE,    // white space at the start differs from the reference label's
	LABEL_TRAILING_SPACE,   // white space at the end differs from the reference label's
	LABEL_CONVERSIONS,      // the printf-style conversions differ from the reference's
	LABEL_REPEATED,         // the item appeared before in the table
	LABEL_NOT_IN_REFERENCE, // the reference has no such item
	LABEL_MISSING           // an item of the reference that the table lacks
};

struct LabelProblem {
	label_problem_kind kind;
	// The entry's index in the table; for LABEL_MISSING its index in the reference.
	size_t index;
	std::string item;
	// For LABEL_CONVERSIONS, the two lists of conversions, as written, that differ.
	std::string conversions;
	std::string referenceConversions;

	bool operator==(const LabelProblem& other) const
	{
		return kind == other.kind && index == other.index && item == other.item &&
			   conversions == other.conversions &&
			   referenceConversions == other.referenceConversions;
	}
};

typedef std::vector<LabelProblem> LabelProblemList;

// A set of kinds, one bit each.
#define LABEL_PROBLEM_BIT(kind) (1u << (kind))

// The kinds that mark a row in the editor: what one entry shows by itself or against its
// reference label, and an item that appears twice. Not LABEL_UNFINISHED, which is work
// still to do and counted as such, and not what only the table and the reference as a
// whole show (LABEL_NOT_IN_REFERENCE, LABEL_MISSING), which the command tool reports.
const uint32 kEditorProblemKinds =
	LABEL_PROBLEM_BIT(LABEL_EMPTY) | LABEL_PROBLEM_BIT(LABEL_LEADING_SPACE) |
	LABEL_PROBLEM_BIT(LABEL_TRAILING_SPACE) | LABEL_PROBLEM_BIT(LABEL_CONVERSIONS) |
	LABEL_PROBLEM_BIT(LABEL_REPEATED);

// The kinds one entry's label has by itself (LABEL_EMPTY, LABEL_UNFINISHED), and, given its
// reference label, against it (white space at either end, conversions). CheckLabels judges
// every entry by it; the editor judges one row by it each time the row changes, so that
// an edit costs the same in a table of any size.
uint32 CheckLabel(std::string_view label);
uint32 CheckLabel(std::string_view label, std::string_view referenceLabel);

// Whether a label is still to be translated: empty, or still marked "TRANSLATE:".
bool IsUnfinishedLabel(std::string_view label);

// The label without the "TRANSLATE:" mark at its start, if it has one.
std::string_view UnmarkedLabel(std::string_view label);

// The problems of the table in table order, each entry's in the order of the kinds above;
// then the items missing from it, in reference order. Without a reference (NULL) only what
// a table shows by itself is found: empty and unfinished labels, repeated items. Of an
// item that appears more than once, the reference's first label counts and only the
// table's first entry is compared with it. The "TRANSLATE:" mark is not part of the text
// that is compared.
LabelProblemList CheckLabels(const LanguageEntryList& table, const LanguageEntryList* reference);

// The printf-style conversions of a label as written, in order, `%%` included: "%s",
// "%5.2f", "%1$s", "%%". A '%' that begins no valid conversion stands for itself.
std::vector<std::string> LabelConversions(const std::string& label);

// Whether printf would take the same arguments for both labels and print as many literal
// percent signs: the same argument types (a length modifier counts, width, precision and
// flags do not, %d and %i are one type as are %o, %u, %x and %X) at the same argument
// positions, numbered (%1$s) or in order of appearance.
bool SameConversions(const std::string& label, const std::string& reference);

// One line of English saying what the problem is, without the item: "the label is empty".
std::string DescribeLabelProblem(const LabelProblem& problem);

#endif // _LABEL_CHECK_H
