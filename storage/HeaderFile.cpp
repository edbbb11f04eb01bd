#include "HeaderFile.h"

#include <HeaderLine.h>

#include <DataIO.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// What one Read asks for: a large header is read in few calls, and lines are found in
// each block with memchr rather than byte by byte.
const size_t kBlockSize = 16384;

} // namespace

size_t
ReadHeaderFile(BDataIO* input, const HeaderEntrySink& add)
{
	if (input == NULL)
		return 0;
	char block[kBlockSize];
	const char* next = block;
	const char* end = block;
	bool more = true;
	std::string line;
	size_t number = 0;
	while (more) {
		line.clear();
		number++;
		for (;;) {
			if (next == end) {
				ssize_t read = input->Read(block, sizeof(block));
				if (read <= 0) {
					more = false;
					break;
				}
				next = block;
				end = block + read;
			}
			const char* feed = static_cast<const char*>(memchr(next, '\n', (size_t)(end - next)));
			if (feed != NULL) {
				line.append(next, (size_t)(feed - next));
				next = feed + 1;
				break;
			}
			line.append(next, (size_t)(end - next));
			next = end;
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
