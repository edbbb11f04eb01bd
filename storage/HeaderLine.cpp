#include "HeaderLine.h"

#include <cstring>
#include <utility>

namespace {

const char kDefine[] = "#define";
const size_t kDefineLength = sizeof(kDefine) - 1;

// The needles are short and their first byte is seldom in a line more than once or twice,
// so each place of it is tried in turn.
const char*
Find(const char* text, size_t length, const char* what, size_t whatLength)
{
	if (whatLength == 0 || whatLength > length)
		return whatLength == 0 ? text : NULL;
	const char* last = text + (length - whatLength);
	for (const char* at = text; at <= last; at++) {
		at = (const char*)memchr(at, what[0], (size_t)(last - at) + 1);
		if (at == NULL)
			return NULL;
		if (memcmp(at + 1, what + 1, whatLength - 1) == 0)
			return at;
	}
	return NULL;
}

void
RemoveFirst(std::string* text, std::string_view what)
{
	if (what.empty())
		return;
	std::string::size_type at = text->find(what);
	if (at != std::string::npos)
		text->erase(at, what.size());
}

// Whether "#define" occurs in the text once the bytes from `at` to `at + length` are
// taken out of it: before them, after them, or across the place where they were.
bool
DefineLeftAfterRemoving(const char* text, size_t textLength, size_t at, size_t length)
{
	if (Find(text, at, kDefine, kDefineLength) != NULL)
		return true;
	const char* after = text + at + length;
	size_t afterLength = textLength - at - length;
	if (Find(after, afterLength, kDefine, kDefineLength) != NULL)
		return true;
	char join[2 * (kDefineLength - 1)];
	size_t before = at < kDefineLength - 1 ? at : kDefineLength - 1;
	size_t behind = afterLength < kDefineLength - 1 ? afterLength : kDefineLength - 1;
	memcpy(join, text + at - before, before);
	memcpy(join + before, after, behind);
	return Find(join, before + behind, kDefine, kDefineLength) != NULL;
}

} // namespace

// Each "#define" and each occurrence of the item holds no double quote, so it lies wholly
// before the line's first double quote or wholly after it. Taken out before it, it leaves
// the label alone; only when the first one lies after it is the label's text changed,
// which a header seldom does, and that text is then worked on as a copy.
header_line_result
ParseHeaderLine(std::string_view line, std::string* item, std::string* label)
{
	const char* text = line.data();
	size_t length = line.size();
	// An empty line's view may point nowhere, which the byte searches must not be given.
	if (length == 0)
		return HEADER_LINE_SKIPPED;
	if (memchr(text, '\xff', length) != NULL)
		return HEADER_LINE_STOP;
	if (length < 10)
		return HEADER_LINE_SKIPPED;
	const char* quote = (const char*)memchr(text, '"', length);
	if (quote == NULL || Find(text, length, kDefine, kDefineLength) == NULL)
		return HEADER_LINE_SKIPPED;

	size_t head = (size_t)(quote - text);
	const char* define = Find(text, head, kDefine, kDefineLength);
	item->resize(head);
	char* name = &(*item)[0];
	size_t nameLength = 0;
	for (size_t i = 0; i < head; i++) {
		if (define != NULL && text + i == define) {
			i += kDefineLength - 1;
			continue;
		}
		char c = text[i];
		if (c != '\t' && c != ' ' && c != '\b')
			name[nameLength++] = c;
	}
	item->resize(nameLength);

	bool nameInLabel = false;
	bool defineInHead = define != NULL;
	if (nameLength > 0) {
		const char* found = Find(text, head, item->data(), nameLength);
		if (found != NULL)
			defineInHead = DefineLeftAfterRemoving(text, head, (size_t)(found - text), nameLength);
		else
			nameInLabel = true;
	}

	std::string_view rest(quote + 1, length - head - 1);
	std::string changed;
	if (nameInLabel || !defineInHead) {
		changed.assign(rest);
		if (nameInLabel)
			RemoveFirst(&changed, *item);
		if (!defineInHead)
			RemoveFirst(&changed, std::string_view(kDefine, kDefineLength));
		rest = changed;
	}
	size_t last = rest.rfind('"');
	if (last != std::string_view::npos)
		rest = rest.substr(0, last);
	else if (!rest.empty() && rest.back() == '\r')
		rest.remove_suffix(1);
	label->assign(rest);
	return HEADER_LINE_ENTRY;
}

header_line_result
ParseHeaderLine(const std::string& line, LanguageEntry* entry)
{
	std::string item;
	std::string label;
	header_line_result result = ParseHeaderLine(std::string_view(line), &item, &label);
	if (result == HEADER_LINE_ENTRY && entry != NULL) {
		entry->item = std::move(item);
		entry->label = std::move(label);
	}
	return result;
}
