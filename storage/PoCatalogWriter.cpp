// Writing a language as a gettext catalog, laid out as gettext's own msgcat lays it out:
// an entry's strings are escaped the same way and broken into lines at the same places,
// with the line breaking of the same Unicode library, so that a catalog passes through
// msgcat and msgmerge unchanged and a translator's diff shows only what was translated.

#include "PoCatalog.h"

#include <unilbrk.h>
#include <unistr.h>

#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// msgcat's page width, less one column for the closing quote; continued lines begin with
// the opening quote in column 0.
const int kPageWidth = 79;
const int kLineWidth = kPageWidth - 1 - 1;

const char kUnfinishedMark[] = "TRANSLATE:";
const size_t kUnfinishedMarkLength = sizeof(kUnfinishedMark) - 1;

bool
IsValidUTF8(const std::string& text)
{
	return u8_check((const uint8_t*)text.data(), text.size()) == NULL;
}

// Escapes one line-long portion of a string (up to and including its line feed), and for
// every byte of the result notes whether a line may not be broken before it: inside an
// escape sequence, inside a multi-byte character, and before a closing "\n".
void
EscapePortion(std::string_view portion, std::string* escaped, std::string* overrides)
{
	escaped->clear();
	overrides->clear();
	for (char c : portion) {
		char letter = 0;
		switch (c) {
		case '\a':
			letter = 'a';
			break;
		case '\b':
			letter = 'b';
			break;
		case '\f':
			letter = 'f';
			break;
		case '\n':
			letter = 'n';
			break;
		case '\r':
			letter = 'r';
			break;
		case '\t':
			letter = 't';
			break;
		case '\v':
			letter = 'v';
			break;
		case '\\':
		case '"':
			letter = c;
			break;
		}
		if (letter != 0) {
			escaped->push_back('\\');
			escaped->push_back(letter);
			overrides->push_back(UC_BREAK_UNDEFINED);
			overrides->push_back(UC_BREAK_PROHIBITED);
		} else {
			escaped->push_back(c);
			// A continuation byte of UTF-8 never begins a line.
			overrides->push_back(((unsigned char)c & 0xC0) == 0x80 ? UC_BREAK_PROHIBITED
																   : UC_BREAK_UNDEFINED);
		}
	}
	if (!portion.empty() && portion.back() == '\n')
		(*overrides)[overrides->size() - 2] = UC_BREAK_PROHIBITED;
}

// Where the portion is broken, starting at `startColumn`. A portion whose bytes fit
// cannot need a break (no character is wider than its bytes), which spares the line
// breaking of nearly every string.
bool
BreakPortion(const std::string& escaped, const std::string& overrides, int startColumn,
			 std::vector<char>* breaks)
{
	breaks->assign(escaped.size(), UC_BREAK_UNDEFINED);
	if ((int)escaped.size() + startColumn <= kLineWidth)
		return false;
	ulc_width_linebreaks(escaped.data(), escaped.size(), kLineWidth, startColumn, 0,
						 overrides.data(), "UTF-8", breaks->data());
	for (char b : *breaks) {
		if (b == UC_BREAK_POSSIBLE)
			return true;
	}
	return false;
}

// `keyword "value"`, on one line when it fits and holds no inner line feed; otherwise
// `keyword ""` followed by one quoted line per piece.
void
AppendString(std::string* out, const char* keyword, const std::string& value)
{
	std::string escaped;
	std::string overrides;
	std::vector<char> breaks;
	bool firstLine = true;
	size_t keywordLength = strlen(keyword);

	size_t start = 0;
	do {
		size_t end = value.find('\n', start);
		end = end == std::string::npos ? value.size() : end + 1;
		std::string_view portion(value.data() + start, end - start);
		EscapePortion(portion, &escaped, &overrides);

		bool more = end < value.size();
		int startColumn = firstLine ? (int)keywordLength + 1 : 0;
		bool broken = BreakPortion(escaped, overrides, startColumn, &breaks);
		if (firstLine && !escaped.empty() && (more || broken)) {
			out->append(keyword).append(" \"\"\n");
			firstLine = false;
			broken = BreakPortion(escaped, overrides, 0, &breaks);
		}

		if (firstLine) {
			out->append(keyword).push_back(' ');
			firstLine = false;
		}
		out->push_back('"');
		if (!broken) {
			out->append(escaped);
		} else {
			for (size_t i = 0; i < escaped.size(); i++) {
				if (breaks[i] == UC_BREAK_POSSIBLE)
					out->append("\"\n\"");
				out->push_back(escaped[i]);
			}
		}
		out->append("\"\n");
		start = end;
	} while (start < value.size());
}

// msgfmt --check refuses a translation that begins or ends with a line feed where its
// msgid does not, or the other way round. The label must stay as it is; the msgid, which
// nothing reads back, follows it at both ends.
void
MatchLineFeeds(const std::string& label, std::string* source)
{
	if (label.empty())
		return;
	if (label.front() == '\n' && (source->empty() || source->front() != '\n'))
		source->insert(source->begin(), '\n');
	else if (label.front() != '\n')
		source->erase(0, source->find_first_not_of('\n'));
	if (label.back() == '\n') {
		if (source->empty() || source->back() != '\n')
			source->push_back('\n');
	} else {
		size_t last = source->find_last_not_of('\n');
		source->erase(last == std::string::npos ? 0 : last + 1);
	}
}

std::string
HeaderText(const PoCatalogHeader& header)
{
	std::string text;
	auto field = [&text](const char* name, const std::string& value) {
		text.append(name).append(": ").append(value).push_back('\n');
	};
	field("Project-Id-Version", header.project);
	field("PO-Revision-Date", header.revisionDate);
	field("Last-Translator", "");
	field("Language-Team", "");
	field("Language", header.language);
	field("MIME-Version", "1.0");
	field("Content-Type", "text/plain; charset=UTF-8");
	field("Content-Transfer-Encoding", "8bit");
	if (!header.generator.empty())
		field("X-Generator", header.generator);
	field("X-Corvax-Language-Name", header.languageName);
	if (header.hasSlot)
		field("X-Corvax-Language-Slot", std::to_string(header.slot));
	return text;
}

} // namespace

status_t
WritePoCatalog(const LanguageEntryList& table, const LanguageEntryList* reference,
			   const PoCatalogHeader& header, std::string* catalog, std::string* error)
{
	std::unordered_map<std::string_view, const std::string*> sources;
	if (reference != NULL) {
		sources.reserve(reference->size());
		for (const LanguageEntry& entry : *reference)
			sources.emplace(entry.item, &entry.label);
	}

	// A header field ends at a line feed: a name holding one could not be read back.
	std::string headerText = HeaderText(header);
	if (!IsValidUTF8(headerText) ||
		header.languageName.find_first_of("\r\n") != std::string::npos ||
		header.project.find_first_of("\r\n") != std::string::npos) {
		if (error != NULL)
			*error = "the language's name is not one line of UTF-8 text";
		return B_BAD_DATA;
	}

	std::string& out = *catalog;
	out.clear();
	out.reserve(256 + table.size() * 96);
	out.append("# The language \"").append(header.languageName).append("\"");
	if (header.hasSlot)
		out.append(" of slot ").append(std::to_string(header.slot));
	out.append(", for translation.\n");
	out.append("# Each msgctxt is the item that the application asks for; keep it as it is.\n");
	AppendString(&out, "msgid", "");
	AppendString(&out, "msgstr", headerText);

	std::string source;
	std::string label;
	for (const LanguageEntry& entry : table) {
		// The text to translate from, without the mark of a reference still unfinished
		// itself; the item where there is no such text.
		source.clear();
		auto found = sources.find(entry.item);
		if (found != sources.end()) {
			std::string_view text(*found->second);
			if (text.compare(0, kUnfinishedMarkLength, kUnfinishedMark) == 0)
				text.remove_prefix(kUnfinishedMarkLength);
			source.assign(text);
		}
		if (source.empty())
			source = entry.item;

		bool unfinished = entry.label.compare(0, kUnfinishedMarkLength, kUnfinishedMark) == 0;
		label.assign(entry.label, unfinished ? kUnfinishedMarkLength : 0, std::string::npos);
		MatchLineFeeds(label, &source);

		if (!IsValidUTF8(entry.item) || !IsValidUTF8(label) || !IsValidUTF8(source)) {
			if (error != NULL)
				*error = "the entry \"" + entry.item + "\" holds text that is not valid UTF-8";
			out.clear();
			return B_BAD_DATA;
		}

		out.push_back('\n');
		if (unfinished)
			out.append("#, fuzzy\n");
		AppendString(&out, "msgctxt", entry.item);
		AppendString(&out, "msgid", source);
		AppendString(&out, "msgstr", label);
	}
	return B_OK;
}

std::string
PoLanguageCode(const std::string& languageName)
{
	// A code already: two or three lower-case letters, perhaps a territory.
	const std::string& name = languageName;
	size_t letters = 0;
	while (letters < name.size() && islower((unsigned char)name[letters]))
		letters++;
	if (letters >= 2 && letters <= 3) {
		if (letters == name.size())
			return name;
		if (name.size() == letters + 3 && (name[letters] == '_' || name[letters] == '-') &&
			isupper((unsigned char)name[letters + 1]) && isupper((unsigned char)name[letters + 2]))
			return name.substr(0, letters) + "_" + name.substr(letters + 1);
	}

	static const struct {
		const char* name;
		const char* code;
	} kNames[] = {
		{"Arabic", "ar"},    {"Catalan", "ca"},    {"Català", "ca"},     {"Chinese", "zh"},
		{"Czech", "cs"},     {"Čeština", "cs"},    {"Danish", "da"},     {"Dansk", "da"},
		{"Dutch", "nl"},     {"Nederlands", "nl"}, {"English", "en"},    {"Esperanto", "eo"},
		{"Finnish", "fi"},   {"Suomi", "fi"},      {"French", "fr"},     {"Français", "fr"},
		{"German", "de"},    {"Deutsch", "de"},    {"Greek", "el"},      {"Hebrew", "he"},
		{"Hungarian", "hu"}, {"Magyar", "hu"},     {"Italian", "it"},    {"Italiano", "it"},
		{"Japanese", "ja"},  {"日本語", "ja"},     {"Korean", "ko"},     {"Norwegian", "nb"},
		{"Norsk", "nb"},     {"Polish", "pl"},     {"Polski", "pl"},     {"Portuguese", "pt"},
		{"Português", "pt"}, {"Romanian", "ro"},   {"Română", "ro"},     {"Russian", "ru"},
		{"Русский", "ru"},   {"Slovak", "sk"},     {"Slovenčina", "sk"}, {"Spanish", "es"},
		{"Español", "es"},   {"Swedish", "sv"},    {"Svenska", "sv"},    {"Turkish", "tr"},
		{"Türkçe", "tr"},    {"Ukrainian", "uk"},  {"Українська", "uk"}, {"中文", "zh"},
	};
	for (const auto& known : kNames) {
		if (name == known.name)
			return known.code;
	}
	return "";
}
