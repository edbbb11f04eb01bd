#include "HeaderLine.h"

#include <utility>

namespace {

const char kDefine[] = "#define";

void
RemoveFirst(std::string* text, const std::string& what)
{
	if (what.empty())
		return;
	std::string::size_type at = text->find(what);
	if (at != std::string::npos)
		text->erase(at, what.size());
}

} // namespace

header_line_result
ParseHeaderLine(const std::string& line, LanguageEntry* entry)
{
	if (line.find('\xff') != std::string::npos)
		return HEADER_LINE_STOP;
	if (line.size() < 10 || line.find(kDefine) == std::string::npos ||
		line.find('"') == std::string::npos)
		return HEADER_LINE_SKIPPED;

	std::string item = line;
	RemoveFirst(&item, kDefine);
	item.erase(item.find('"'));
	std::string name;
	for (char c : item) {
		if (c != '\t' && c != ' ' && c != '\b')
			name += c;
	}

	std::string label = line;
	RemoveFirst(&label, name);
	RemoveFirst(&label, kDefine);
	// Neither removal can take a double quote away: the item holds none.
	label.erase(0, label.find('"') + 1);
	std::string::size_type last = label.rfind('"');
	if (last != std::string::npos)
		label.erase(last);
	else if (!label.empty() && label.back() == '\r')
		label.pop_back();

	if (entry != NULL) {
		entry->item = std::move(name);
		entry->label = std::move(label);
	}
	return HEADER_LINE_ENTRY;
}
