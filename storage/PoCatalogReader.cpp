// Reading a gettext catalog: any catalog that gettext's own tools read, written by this
// program, by msgmerge or by Poedit. Every string is read against the bytes really
// there; a syntax error ends the reading with the line it is on.

#include "PoCatalog.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string_view>
#include <vector>

namespace {

// One entry as parsed, its strings still in the catalog's charset. The has flags tell a keyword
// that is absent from one with an empty string: only an entry without msgctxt can be the header.
struct CatalogMessage {
	bool hasContext = false;
	std::string context;
	bool hasId = false;
	std::string id;
	std::vector<std::string> strings; // msgstr, or msgstr[0], msgstr[1], ...
	bool hasString = false;
	bool fuzzy = false;
	// The line of the entry's first keyword, kept because conversion errors are found after
	// parsing, when the parser's own line count has moved on.
	size_t line = 0;
};

// Collects one entry at a time in fMessage; the next entry's first keyword, or the end of the
// data, closes it. The data are viewed, not copied, so they must outlive the parser, and the
// position is not rewound: one parser serves one Parse.
class CatalogParser {
public:
	CatalogParser(const char* data, size_t size) : fData(data, size) {}

	status_t Parse(std::vector<CatalogMessage>* messages, std::string* error);

private:
	bool _NextLine(std::string_view* line);
	status_t _Fail(const std::string& what);
	status_t _ReadStrings(std::string_view rest, std::string* value);
	status_t _ReadString(std::string_view* rest, std::string* value);
	status_t _Finish(std::vector<CatalogMessage>* messages);

	std::string_view fData;
	size_t fPosition = 0;
	size_t fLine = 0;
	std::string* fError = NULL;

	CatalogMessage fMessage;
	// A "#, fuzzy" comment comes while fMessage still holds the entry before it, so the flag waits
	// here until the next entry's first keyword takes it.
	bool fPendingFuzzy = false;
	// Where continuation lines go: the string last begun, or NULL.
	std::string* fContinued = NULL;
};

// Gives the next line without its line feed or a carriage return before it. After a last line
// without a line feed the position is one past the size, which the test with >= still takes as the
// end.
bool
CatalogParser::_NextLine(std::string_view* line)
{
	if (fPosition >= fData.size())
		return false;
	size_t end = fData.find('\n', fPosition);
	if (end == std::string_view::npos)
		end = fData.size();
	*line = fData.substr(fPosition, end - fPosition);
	if (!line->empty() && line->back() == '\r')
		line->remove_suffix(1);
	fPosition = end + 1;
	fLine++;
	return true;
}

// Returns B_BAD_DATA so that a caller can report and leave in one statement. The line named is the
// one last read, counted from 1.
status_t
CatalogParser::_Fail(const std::string& what)
{
	if (fError != NULL)
		*fError = "line " + std::to_string(fLine) + ": " + what;
	return B_BAD_DATA;
}

// The value of a hexadecimal digit in either case, or -1, which ends the digit loop of the \x
// escape.
int
HexValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// One quoted string at the start of `rest` (after blanks), its escapes resolved and
// appended to value; `rest` is left after its closing quote.
status_t
CatalogParser::_ReadString(std::string_view* rest, std::string* value)
{
	size_t at = 0;
	while (at < rest->size() && ((*rest)[at] == ' ' || (*rest)[at] == '\t'))
		at++;
	if (at >= rest->size() || (*rest)[at] != '"')
		return _Fail("a quoted string was expected");
	at++;
	for (;;) {
		if (at >= rest->size())
			return _Fail("the string is not closed");
		char c = (*rest)[at++];
		if (c == '"')
			break;
		if (c != '\\') {
			value->push_back(c);
			continue;
		}
		if (at >= rest->size())
			return _Fail("the string is not closed");
		char e = (*rest)[at++];
		switch (e) {
		case 'n':
			value->push_back('\n');
			break;
		case 't':
			value->push_back('\t');
			break;
		case 'r':
			value->push_back('\r');
			break;
		case 'a':
			value->push_back('\a');
			break;
		case 'b':
			value->push_back('\b');
			break;
		case 'f':
			value->push_back('\f');
			break;
		case 'v':
			value->push_back('\v');
			break;
		case '\\':
		case '"':
		case '\'':
		case '?':
			value->push_back(e);
			break;
		case 'x': {
			int byte = 0;
			int digits = 0;
			while (at < rest->size() && HexValue((*rest)[at]) >= 0) {
				// \x takes as many hexadecimal digits as follow, and the mask keeps the low 8 bits
				// at every step, so a long run cannot overflow: \x1F41 goes through 0x1F and 0xF4
				// to 0x41, "A".
				byte = (byte * 16 + HexValue((*rest)[at++])) & 0xFF;
				digits++;
			}
			if (digits == 0)
				return _Fail("\\x without hexadecimal digits");
			value->push_back((char)byte);
			break;
		}
		default:
			if (e >= '0' && e <= '7') {
				// An octal escape takes at most three digits: \1012 is "A" (octal 101, 65)
				// followed by the character "2". Three digits can reach 511, hence the mask below.
				int byte = e - '0';
				for (int digits = 1;
					 digits < 3 && at < rest->size() && (*rest)[at] >= '0' && (*rest)[at] <= '7';
					 digits++)
					byte = byte * 8 + ((*rest)[at++] - '0');
				value->push_back((char)(byte & 0xFF));
				break;
			}
			return _Fail(std::string("unknown escape sequence \\") + e);
		}
	}
	// The caller's view moves on only after a closed string; on an error it stays, though value
	// may already have part of the text.
	rest->remove_prefix(at);
	return B_OK;
}

// The quoted strings of the rest of a line, joined; nothing but blanks may follow them.
status_t
CatalogParser::_ReadStrings(std::string_view rest, std::string* value)
{
	// The body runs before the test, so a keyword with no string after it is an error. Strings are
	// joined with nothing between them: "ab" "cd" gives abcd.
	do {
		status_t status = _ReadString(&rest, value);
		if (status != B_OK)
			return status;
		while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
			rest.remove_prefix(1);
	} while (!rest.empty() && rest.front() == '"');
	if (!rest.empty())
		return _Fail("unexpected text after the string");
	return B_OK;
}

// Closes the entry being collected and hands it over. With no keyword read there is nothing to
// close, which is how an empty catalog, or one of comments only, passes without error.
status_t
CatalogParser::_Finish(std::vector<CatalogMessage>* messages)
{
	// The pointer leads into fMessage, whose strings are about to be moved away.
	fContinued = NULL;
	if (!fMessage.hasContext && !fMessage.hasId && !fMessage.hasString)
		return B_OK;
	if (!fMessage.hasId)
		return _Fail("an entry without msgid");
	if (!fMessage.hasString)
		return _Fail("an entry without msgstr");
	messages->push_back(std::move(fMessage));
	// Moving empties the strings but leaves the flags set; without a fresh object the next msgid
	// would seem to follow a finished entry.
	fMessage = CatalogMessage();
	return B_OK;
}

// The keyword must be followed by a blank, a quote or the end of the line, so "msgid" does not
// match a msgid_plural line. The rest is set only on a match.
bool
StartsWithKeyword(std::string_view line, const char* keyword, std::string_view* rest)
{
	size_t length = strlen(keyword);
	if (line.compare(0, length, keyword) != 0)
		return false;
	if (line.size() > length && line[length] != ' ' && line[length] != '\t' && line[length] != '"')
		return false;
	*rest = line.substr(length);
	return true;
}

// Compares whole flags, so a longer word that merely contains "fuzzy" does not count. Trailing
// separators leave an empty flag, which matches nothing and ends the loop.
bool
HasFuzzyFlag(std::string_view flags)
{
	// "#, fuzzy, c-format": flags separated by commas and blanks.
	size_t at = 0;
	while (at < flags.size()) {
		while (at < flags.size() && (flags[at] == ',' || isspace((unsigned char)flags[at])))
			at++;
		size_t end = at;
		while (end < flags.size() && flags[end] != ',' && !isspace((unsigned char)flags[end]))
			end++;
		if (flags.substr(at, end - at) == "fuzzy")
			return true;
		at = end;
	}
	return false;
}

// Sorts every line by its first character after the blanks: comment, continuation string or
// keyword. The first error ends the parsing, and messages then holds the entries closed before it.
status_t
CatalogParser::Parse(std::vector<CatalogMessage>* messages, std::string* error)
{
	fError = error;
	// A byte order mark that some editors put first.
	if (fData.compare(0, 3, "\xEF\xBB\xBF") == 0)
		fPosition = 3;

	std::string_view line;
	while (_NextLine(&line)) {
		size_t blanks = 0;
		while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t'))
			blanks++;
		line.remove_prefix(blanks);
		if (line.empty())
			continue;

		if (line[0] == '#') {
			// Obsolete entries give nothing, and the flags before one are its own.
			if (line.size() > 1 && line[1] == '~') {
				fPendingFuzzy = false;
				continue;
			}
			if (line.size() > 1 && line[1] == ',') {
				if (HasFuzzyFlag(line.substr(2)))
					fPendingFuzzy = true;
			}
			// Comments, references and previous strings ("#|") are the translator's.
			fContinued = NULL;
			continue;
		}

		if (line[0] == '"') {
			if (fContinued == NULL)
				return _Fail("a string that belongs to no keyword");
			status_t status = _ReadStrings(line, fContinued);
			if (status != B_OK)
				return status;
			continue;
		}

		std::string_view rest;
		if (StartsWithKeyword(line, "msgctxt", &rest) || StartsWithKeyword(line, "msgid", &rest)) {
			// The fourth character tells the two keywords apart: "c" in msgctxt, "i" in msgid.
			bool context = line[3] == 'c';
			// The keyword starts a new entry when the present one cannot take it: its msgstr is
			// read, it has that keyword already, or a msgctxt comes after the msgid. A msgid after
			// its own msgctxt joins the entry. An entry cut short this way fails in _Finish for
			// its missing part.
			if (fMessage.hasString || (context && fMessage.hasId) ||
				(context && fMessage.hasContext) || (!context && fMessage.hasId)) {
				status_t status = _Finish(messages);
				if (status != B_OK)
					return status;
			}
			// Only the entry's first keyword sets its line and takes the waiting flag; a msgid
			// after msgctxt must not overwrite them.
			if (!fMessage.hasContext && !fMessage.hasId) {
				fMessage.line = fLine;
				fMessage.fuzzy = fPendingFuzzy;
				fPendingFuzzy = false;
			}
			std::string* target = context ? &fMessage.context : &fMessage.id;
			(context ? fMessage.hasContext : fMessage.hasId) = true;
			fContinued = target;
			status_t status = _ReadStrings(rest, target);
			if (status != B_OK)
				return status;
			continue;
		}
		if (StartsWithKeyword(line, "msgid_plural", &rest)) {
			if (!fMessage.hasId || fMessage.hasString)
				return _Fail("msgid_plural without msgid");
			// The table has no plural forms; the plural's text is not kept.
			std::string plural;
			fContinued = NULL;
			status_t status = _ReadStrings(rest, &plural);
			if (status != B_OK)
				return status;
			continue;
		}
		// Compared by prefix, not with StartsWithKeyword, since a "[" may follow directly.
		if (line.compare(0, 6, "msgstr") == 0) {
			rest = line.substr(6);
			size_t form = 0;
			if (!rest.empty() && rest[0] == '[') {
				size_t close = rest.find(']');
				if (close == std::string_view::npos || close == 1)
					return _Fail("a plural form's number is not closed");
				for (size_t i = 1; i < close; i++) {
					if (!isdigit((unsigned char)rest[i]))
						return _Fail("a plural form's number is no number");
					form = form * 10 + (rest[i] - '0');
					// Tested after every digit, so the number stays small enough never to
					// overflow, however many digits there are.
					if (form > 1000)
						return _Fail("too many plural forms");
				}
				rest.remove_prefix(close + 1);
			} else if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t' && rest[0] != '"') {
				return _Fail("unknown keyword");
			}
			if (!fMessage.hasId)
				return _Fail("msgstr without msgid");
			// Forms must come as 0, 1, 2 without gaps. A plain msgstr counts as form 0, so a
			// second one in the same entry is refused here too.
			if (form != fMessage.strings.size())
				return _Fail("the plural forms are not in order");
			fMessage.strings.emplace_back();
			fMessage.hasString = true;
			// Adding a form may move the earlier strings in memory, so the pointer is always set
			// anew to the last one.
			fContinued = &fMessage.strings.back();
			status_t status = _ReadStrings(rest, fContinued);
			if (status != B_OK)
				return status;
			continue;
		}
		return _Fail("unknown keyword");
	}
	// The last entry has no following keyword to close it.
	return _Finish(messages);
}

// The header's fields, "Name: value" per line.
std::string
HeaderField(const std::string& header, const char* name)
{
	size_t length = strlen(name);
	size_t start = 0;
	while (start < header.size()) {
		size_t end = header.find('\n', start);
		if (end == std::string::npos)
			end = header.size();
		std::string_view line(header.data() + start, end - start);
		// The colon must follow the name directly, so "Language" passes over "Language-Team: x".
		// The first matching line wins; a missing field and an empty one both give an empty
		// string.
		if (line.size() > length && line.compare(0, length, name) == 0 && line[length] == ':') {
			line.remove_prefix(length + 1);
			while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
				line.remove_prefix(1);
			while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
				line.remove_suffix(1);
			return std::string(line);
		}
		start = end + 1;
	}
	return "";
}

// The charset named in Content-Type, cut at a semicolon or blank: "text/plain; charset=ISO-8859-2"
// gives "ISO-8859-2". Empty when none is named, which IsUTF8Charset accepts as needing no
// conversion.
std::string
CharsetOf(const std::string& header)
{
	std::string type = HeaderField(header, "Content-Type");
	size_t at = type.find("charset=");
	if (at == std::string::npos)
		return "";
	std::string charset = type.substr(at + 8);
	size_t end = charset.find_first_of("; \t");
	if (end != std::string::npos)
		charset.erase(end);
	return charset;
}

bool
IsUTF8Charset(const std::string& charset)
{
	std::string lower;
	for (char c : charset)
		lower += (char)tolower((unsigned char)c);
	// "CHARSET" is the placeholder of a catalog nobody has set a charset for; plain ASCII
	// is UTF-8 too.
	return lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "charset" ||
		   lower == "ascii" || lower == "us-ascii";
}

// The text converted from the catalog's charset to UTF-8.
status_t
ConvertText(iconv_t converter, std::string* text)
{
	if (text->empty())
		return B_OK;
	std::string converted;
	// A UTF-8 character takes at most four bytes, so the buffer allows four for every input byte
	// and a little over: 10 bytes get 56.
	converted.resize(text->size() * 4 + 16);
	char* in = &(*text)[0];
	size_t inLeft = text->size();
	char* out = &converted[0];
	size_t outLeft = converted.size();
	// One converter serves all strings, so the state left by the one before is cleared first.
	iconv(converter, NULL, NULL, NULL, NULL);
	// The first call converts the text, the second writes out what the converter still holds back.
	// The text is replaced only when both succeed.
	if (iconv(converter, &in, &inLeft, &out, &outLeft) == (size_t)-1 ||
		iconv(converter, NULL, NULL, &out, &outLeft) == (size_t)-1)
		return B_BAD_DATA;
	converted.resize(converted.size() - outLeft);
	text->swap(converted);
	return B_OK;
}

} // namespace

// Parses everything first, then finds the header for its charset, and only then converts and lists
// the entries. The table is empty after any error, and header is filled only on success.
status_t
ReadPoCatalog(const char* data, size_t size, LanguageEntryList* table, PoCatalogHeader* header,
			  std::string* error)
{
	table->clear();
	std::vector<CatalogMessage> messages;
	CatalogParser parser(data, size);
	status_t status = parser.Parse(&messages, error);
	if (status != B_OK)
		return status;

	std::string headerText;
	bool headerSeen = false;
	for (const CatalogMessage& message : messages) {
		// The header is the first entry with an empty msgid and no msgctxt, wherever it stands. An
		// entry with an empty msgctxt is an ordinary one.
		if (!message.hasContext && message.id.empty() && !headerSeen) {
			headerText = message.strings.empty() ? "" : message.strings[0];
			headerSeen = true;
		}
	}

	std::string charset = CharsetOf(headerText);
	iconv_t converter = (iconv_t)-1;
	if (!IsUTF8Charset(charset)) {
		converter = iconv_open("UTF-8", charset.c_str());
		if (converter == (iconv_t)-1) {
			if (error != NULL)
				*error = "the charset " + charset + " is unknown";
			return B_BAD_DATA;
		}
	}

	bool headerTaken = false;
	table->reserve(messages.size());
	for (CatalogMessage& message : messages) {
		// The same test as in the search above, so the same entry is left out. Another like it
		// goes into the table with an empty item.
		if (!message.hasContext && message.id.empty() && !headerTaken) {
			headerTaken = true;
			continue;
		}
		LanguageEntry entry;
		entry.item = message.hasContext ? std::move(message.context) : std::move(message.id);
		std::string label = message.strings.empty() ? "" : std::move(message.strings[0]);
		if (converter != (iconv_t)-1 && (ConvertText(converter, &entry.item) != B_OK ||
										 ConvertText(converter, &label) != B_OK)) {
			// This return bypasses the close at the end, so the converter is closed here. Entries
			// already converted are dropped with the table.
			iconv_close(converter);
			if (error != NULL)
				*error = "line " + std::to_string(message.line) + ": the text is not " + charset;
			table->clear();
			return B_BAD_DATA;
		}
		if (message.fuzzy)
			entry.label = "TRANSLATE:" + label;
		else
			entry.label = std::move(label);
		table->push_back(std::move(entry));
	}

	if (header != NULL) {
		std::string name = HeaderField(headerText, "X-Corvax-Language-Name");
		std::string project = HeaderField(headerText, "Project-Id-Version");
		if (converter != (iconv_t)-1) {
			ConvertText(converter, &name);
			ConvertText(converter, &project);
		}
		*header = PoCatalogHeader();
		header->project = project;
		header->revisionDate = HeaderField(headerText, "PO-Revision-Date");
		header->language = HeaderField(headerText, "Language");
		header->generator = HeaderField(headerText, "X-Generator");
		header->languageName = name;
		std::string slot = HeaderField(headerText, "X-Corvax-Language-Slot");
		char* end = NULL;
		errno = 0;
		long value = strtol(slot.c_str(), &end, 10);
		// The slot must be a number to its last character: "12" is taken, "12a" is not. An empty
		// field needs its own test, as strtol would read it as 0, and the range test matters where
		// long is wider than 32 bits. A refused slot leaves hasSlot false without failing the
		// reading.
		if (!slot.empty() && end != NULL && *end == '\0' && errno == 0 && value >= INT32_MIN &&
			value <= INT32_MAX) {
			header->hasSlot = true;
			header->slot = (int32)value;
		}
	}
	if (converter != (iconv_t)-1)
		iconv_close(converter);
	return B_OK;
}
