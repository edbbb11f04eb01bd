#include "HeaderFile.h"

#include <HeaderLine.h>

#include <DataIO.h>

#include <string>
#include <utility>

size_t
ReadHeaderFile(BDataIO* input, const HeaderEntrySink& add)
{
	if (input == NULL)
		return 0;
	std::string line;
	bool more = true;
	size_t number = 0;
	while (more) {
		line.clear();
		number++;
		for (;;) {
			char byte;
			if (input->Read(&byte, 1) != 1) {
				more = false;
				break;
			}
			if (byte == '\n')
				break;
			line += byte;
		}
		LanguageEntry entry;
		header_line_result result = ParseHeaderLine(line, &entry);
		if (result == HEADER_LINE_STOP)
			return number;
		if (result == HEADER_LINE_ENTRY)
			add(std::move(entry));
	}
	return 0;
}
