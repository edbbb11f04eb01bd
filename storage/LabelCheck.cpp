/*
 * Compares translated labels with the labels they were translated from and reports where they
 * differ. CheckLabels indexes the reference by item, walks the table once, and has CheckLabel
 * judge each entry as a set of kind bits that it turns into LabelProblem records; a last walk over
 * the reference finds the items the table lacks. Conversions are parsed by ReadConversions,
 * reduced by SignatureOf to argument types by position, and compared in that form, so that
 * reordered but equivalent texts match. The views passed around point into the caller's strings,
 * which must stay unchanged during a call.
 */
#include "LabelCheck.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// MissingEntries in LanguageResource.cpp writes this mark from a constant of its own, and
// DescribeLabelProblem spells it out again; the three must stay the same.
const char kUnfinishedMark[] = "TRANSLATE:";
// sizeof counts the closing NUL, hence 11 - 1 = 10 characters.
const size_t kUnfinishedMarkLength = sizeof(kUnfinishedMark) - 1;

bool
IsMarked(std::string_view label)
{
	// compare cuts the count down to the label's length, so a label shorter than the mark is
	// simply unequal and nothing is read past its end.
	return label.compare(0, kUnfinishedMarkLength, kUnfinishedMark) == 0;
}

// The text a translator wrote, without the mark of an unfinished label.
std::string_view
Text(std::string_view label)
{
	// Removes one mark at most; a label that is nothing but the mark yields an empty text.
	if (IsMarked(label))
		label.remove_prefix(kUnfinishedMarkLength);
	return label;
}

bool
IsSpace(char c)
{
	// isspace is undefined for negative values other than EOF, which the bytes of UTF-8 text are
	// where char is signed.
	return isspace((unsigned char)c) != 0;
}

// One conversion as printf reads it: where it stands, what it takes.
struct Conversion {
	size_t start;
	size_t length;
	// The arguments it takes in order: a numbered position (from 1) or 0 for "the next
	// one", each with its type. A conversion without argument (%%, %m) has none and is
	// kept under `literal`.
	struct Argument {
		int position;
		// The length modifier followed by the base type: "%ld" gives "lint", "%s" gives "string".
		std::string type;
	};
	std::vector<Argument> arguments;
	char literal;
};

// Moves *at past a run of digits and tells whether there was one; without digits *value is 0.
bool
ReadNumber(const std::string& text, size_t* at, int* value)
{
	size_t start = *at;
	long number = 0;
	while (*at < text.size() && isdigit((unsigned char)text[*at])) {
		// Stops growing at six digits, so a long run cannot overflow: 1234567 gives 123456, yet
		// its last digit is still consumed.
		if (number < 100000)
			number = number * 10 + (text[*at] - '0');
		(*at)++;
	}
	*value = (int)number;
	return *at > start;
}

// An optional "m$" after a '*' or at the start: the argument's position.
int
ReadPosition(const std::string& text, size_t* at)
{
	size_t start = *at;
	int position = 0;
	// Digits without a '$' are a width or a flag, so they are given back: in "%5d" the 5 is read
	// here first, then again by ReadField.
	if (ReadNumber(text, at, &position) && *at < text.size() && text[*at] == '$' && position > 0) {
		(*at)++;
		return position;
	}
	*at = start;
	return 0;
}

// Width or precision: digits, or '*' taking an int argument.
void
ReadField(const std::string& text, size_t* at, Conversion* conversion)
{
	if (*at < text.size() && text[*at] == '*') {
		(*at)++;
		int position = ReadPosition(text, at);
		// Added before the converted value's own argument, as printf takes them: "%*.*f" lists
		// int, int, double.
		conversion->arguments.push_back(Conversion::Argument{position, "int"});
		return;
	}
	int ignored;
	// The result does not matter, as both fields may be left out and "%.f" is valid.
	ReadNumber(text, at, &ignored);
}

// The conversion beginning with the '%' at `start`; false when none begins there.
bool
ReadConversion(const std::string& text, size_t start, Conversion* conversion)
{
	// When this returns false the conversion may be half filled, and the caller must drop it.
	conversion->start = start;
	conversion->arguments.clear();
	conversion->literal = 0;
	size_t at = start + 1;
	if (at < text.size() && text[at] == '%') {
		conversion->length = 2;
		conversion->literal = '%';
		return true;
	}
	int position = ReadPosition(text, &at);
	// A space is a flag, so "100% done" contains the conversion "% d", which takes an int.
	while (at < text.size() && strchr("-+ #0'I", text[at]) != NULL)
		at++;
	ReadField(text, &at, conversion);
	if (at < text.size() && text[at] == '.') {
		at++;
		ReadField(text, &at, conversion);
	}
	std::string length;
	// Two letters at most, enough for "hh" and "ll".
	while (at < text.size() && strchr("hlLqjzZt", text[at]) != NULL && length.size() < 2)
		length += text[at++];
	if (length == "q")
		length = "ll";
	// The text ended before a conversion letter, as in "100%".
	if (at >= text.size())
		return false;
	char c = text[at++];
	std::string type;
	switch (c) {
	case 'd':
	case 'i':
		type = "int";
		break;
	case 'o':
	case 'u':
	case 'x':
	case 'X':
		type = "unsigned";
		break;
	case 'e':
	case 'E':
	case 'f':
	case 'F':
	case 'g':
	case 'G':
	case 'a':
	case 'A':
		// A double whatever the length, but for long double.
		type = "double";
		if (length != "L")
			length.clear();
		break;
	case 'c':
		type = "char";
		break;
	case 's':
		type = "string";
		break;
	case 'C':
		type = "char";
		length = "l";
		break;
	case 'S':
		type = "string";
		length = "l";
		break;
	case 'p':
		type = "pointer";
		break;
	case 'n':
		type = "count";
		break;
	case 'm':
		// %m prints the text of errno and takes no argument, so a '*' or a position makes it
		// invalid here.
		if (!conversion->arguments.empty() || position != 0)
			return false;
		conversion->length = at - start;
		conversion->literal = 'm';
		return true;
	default:
		return false;
	}
	// The value comes last, after the arguments of width and precision.
	conversion->arguments.push_back(Conversion::Argument{position, length + type});
	conversion->length = at - start;
	return true;
}

std::vector<Conversion>
ReadConversions(const std::string& text)
{
	std::vector<Conversion> conversions;
	for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
		Conversion conversion;
		if (ReadConversion(text, at, &conversion)) {
			at += conversion.length;
			conversions.push_back(conversion);
		} else {
			// Steps over the '%' alone, so that a conversion inside the rejected text is still
			// found: in "50%-%s" the first '%' fails and "%s" is read next.
			at++;
		}
	}
	return conversions;
}

// The argument types by position, and the number of each literal; a position that two
// conversions give different types keeps both, so that it matches nothing else.
struct Signature {
	std::map<int, std::string> arguments;
	std::map<char, int> literals;

	bool operator==(const Signature& other) const
	{
		return arguments == other.arguments && literals == other.literals;
	}
};

Signature
SignatureOf(const std::string& text)
{
	Signature signature;
	// Counts only arguments without a number. "%2$s %1$d" and "%d %s" both become 1: int, 2:
	// string.
	int next = 1;
	for (const Conversion& conversion : ReadConversions(text)) {
		if (conversion.literal != 0)
			signature.literals[conversion.literal]++;
		for (const Conversion::Argument& argument : conversion.arguments) {
			int position = argument.position > 0 ? argument.position : next++;
			// A new position starts out with an empty type. Using it again with the same type
			// changes nothing, so "%1$s %1$s" equals "%1$s", while "%1$d %1$s" gives "int|string".
			std::string& type = signature.arguments[position];
			if (type.empty())
				type = argument.type;
			else if (type != argument.type)
				type += "|" + argument.type;
		}
	}
	return signature;
}

std::string
JoinConversions(const std::string& text)
{
	std::string joined;
	for (const std::string& conversion : LabelConversions(text)) {
		if (!joined.empty())
			joined += ' ';
		joined += conversion;
	}
	return joined;
}

LabelProblem
Problem(label_problem_kind kind, size_t index, const std::string& item)
{
	LabelProblem problem;
	problem.kind = kind;
	problem.index = index;
	problem.item = item;
	return problem;
}

} // namespace

std::vector<std::string>
LabelConversions(const std::string& label)
{
	std::vector<std::string> written;
	for (const Conversion& conversion : ReadConversions(label))
		written.push_back(label.substr(conversion.start, conversion.length));
	return written;
}

bool
SameConversions(const std::string& label, const std::string& reference)
{
	return SignatureOf(label) == SignatureOf(reference);
}

uint32
CheckLabel(std::string_view label)
{
	uint32 kinds = 0;
	// Tests the label as stored: a bare mark counts as unfinished, not as empty.
	if (label.empty())
		kinds |= LABEL_PROBLEM_BIT(LABEL_EMPTY);
	if (IsMarked(label))
		kinds |= LABEL_PROBLEM_BIT(LABEL_UNFINISHED);
	return kinds;
}

uint32
CheckLabel(std::string_view label, std::string_view referenceLabel)
{
	uint32 kinds = CheckLabel(label);
	// An empty label is the right translation of an empty one.
	if (referenceLabel.empty())
		kinds &= ~LABEL_PROBLEM_BIT(LABEL_EMPTY);
	std::string_view text = Text(label);
	std::string_view original = Text(referenceLabel);
	// front and back need a character to look at. Only one character at each end is compared, so
	// one leading space matches two.
	if (!text.empty() && !original.empty()) {
		if (IsSpace(text.front()) != IsSpace(original.front()))
			kinds |= LABEL_PROBLEM_BIT(LABEL_LEADING_SPACE);
		if (IsSpace(text.back()) != IsSpace(original.back()))
			kinds |= LABEL_PROBLEM_BIT(LABEL_TRAILING_SPACE);
	}
	// Texts without a '%' take no arguments, which most labels are: no need to read them.
	if ((text.find('%') != std::string_view::npos ||
		 original.find('%') != std::string_view::npos) &&
		!SameConversions(std::string(text), std::string(original)))
		kinds |= LABEL_PROBLEM_BIT(LABEL_CONVERSIONS);
	// Kinds can combine: an empty label against "%d" has both LABEL_EMPTY and LABEL_CONVERSIONS.
	return kinds;
}

bool
IsUnfinishedLabel(std::string_view label)
{
	return label.empty() || IsMarked(label);
}

std::string_view
UnmarkedLabel(std::string_view label)
{
	return Text(label);
}

LabelProblemList
CheckLabels(const LanguageEntryList& table, const LanguageEntryList* reference)
{
	LabelProblemList problems;

	// The first label of every item of the reference, and whether the table has it.
	struct ReferenceItem {
		const std::string* label;
		bool seen;
	};
	// The keys are views of the reference's own strings. emplace leaves an existing key alone,
	// which is what makes the first label count.
	std::unordered_map<std::string_view, ReferenceItem> referenceItems;
	if (reference != NULL) {
		referenceItems.reserve(reference->size());
		for (const LanguageEntry& entry : *reference)
			referenceItems.emplace(entry.item, ReferenceItem{&entry.label, false});
	}

	std::unordered_map<std::string_view, size_t> seen;
	seen.reserve(table.size());
	for (size_t index = 0; index < table.size(); index++) {
		const LanguageEntry& entry = table[index];
		bool repeated = !seen.emplace(entry.item, index).second;

		const std::string* referenceLabel = NULL;
		// Kept apart from referenceLabel, which stays NULL for a repeated entry even though the
		// reference has its item.
		bool inReference = false;
		if (reference != NULL) {
			auto found = referenceItems.find(entry.item);
			if (found != referenceItems.end()) {
				inReference = true;
				if (!repeated)
					referenceLabel = found->second.label;
				found->second.seen = true;
			}
		}

		uint32 kinds = referenceLabel != NULL ? CheckLabel(entry.label, *referenceLabel)
											  : CheckLabel(entry.label);
		// Listed in the order of the enum, which the header promises for each entry's problems.
		for (label_problem_kind kind : {LABEL_EMPTY, LABEL_UNFINISHED, LABEL_LEADING_SPACE,
										LABEL_TRAILING_SPACE, LABEL_CONVERSIONS}) {
			if ((kinds & LABEL_PROBLEM_BIT(kind)) == 0)
				continue;
			LabelProblem problem = Problem(kind, index, entry.item);
			if (kind == LABEL_CONVERSIONS) {
				problem.conversions = JoinConversions(std::string(Text(entry.label)));
				// referenceLabel is not NULL here, since only the CheckLabel that takes a
				// reference sets this kind.
				problem.referenceConversions = JoinConversions(std::string(Text(*referenceLabel)));
			}
			problems.push_back(problem);
		}
		if (repeated)
			problems.push_back(Problem(LABEL_REPEATED, index, entry.item));
		if (reference != NULL && !inReference)
			problems.push_back(Problem(LABEL_NOT_IN_REFERENCE, index, entry.item));
	}

	if (reference != NULL) {
		// Must follow the whole walk over the table, which sets the seen flags.
		for (size_t index = 0; index < reference->size(); index++) {
			const LanguageEntry& entry = (*reference)[index];
			// The lookup cannot fail, as each reference item was put into the map above.
			ReferenceItem& item = referenceItems.find(entry.item)->second;
			// Once for an item that the reference repeats.
			if (!item.seen && item.label == &entry.label) {
				problems.push_back(Problem(LABEL_MISSING, index, entry.item));
				item.seen = true;
			}
		}
	}
	return problems;
}

std::string
DescribeLabelProblem(const LabelProblem& problem)
{
	switch (problem.kind) {
	case LABEL_EMPTY:
		return "the label is empty";
	case LABEL_UNFINISHED:
		return "the label is still marked \"TRANSLATE:\"";
	case LABEL_LEADING_SPACE:
		return "white space at the start differs from the reference label";
	case LABEL_TRAILING_SPACE:
		return "white space at the end differs from the reference label";
	case LABEL_CONVERSIONS: {
		std::string here = problem.conversions.empty() ? "none" : problem.conversions;
		std::string there =
			problem.referenceConversions.empty() ? "none" : problem.referenceConversions;
		return "the conversions (" + here + ") differ from the reference's (" + there + ")";
	}
	case LABEL_REPEATED:
		return "the item appears more than once";
	case LABEL_NOT_IN_REFERENCE:
		return "the reference has no such item";
	case LABEL_MISSING:
		return "the item of the reference is missing";
	}
	// Reached only by a value outside the enum.
	return "";
}
