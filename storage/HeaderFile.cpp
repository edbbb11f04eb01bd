#include "HeaderFile.h"

#include <HeaderLine.h>

#include <DataIO.h>

#include <string>
#include <utility>

void
ReadHeaderFile(BDataIO* input, const HeaderEntrySink& add)
{
	if (input == NULL)
		return;
	std::string line;
	bool more = true;
	while (more) {
		line.clear();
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
			break;
		if (result == HEADER_LINE_ENTRY)
			add(std::move(entry));
	}
}
