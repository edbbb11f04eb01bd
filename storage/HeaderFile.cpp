#include "HeaderFile.h"

#include <HeaderLine.h>

#include <DataIO.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// What one Read asks for: a large header is read in few calls, and lines are found in
// each block with memchr rather than byte by byte.
const size_t kBlockSize = 16384;

} // namespace

size_t
ReadHeaderFile(BDataIO* input, const HeaderEntrySink& add)
{
	return ReadHeaderTexts(
		input, [&add](const char* item, size_t itemLength, const char* label, size_t labelLength) {
			add(LanguageEntry{std::string(item, itemLength), std::string(label, labelLength)});
		});
}

size_t
ReadHeaderTexts(BDataIO* input, const HeaderTextSink& add)
{
	if (input == NULL)
		return 0;
	char block[kBlockSize];
	const char* next = block;
	const char* end = block;
	bool more = true;
	std::string line;
	std::string item;
	std::string label;
	size_t number = 0;
	while (more) {
		line.clear();
		number++;
		// A line that lies whole in the block is read where it lies.
		std::string_view text;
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
				if (line.empty()) {
					text = std::string_view(next, (size_t)(feed - next));
				} else {
					line.append(next, (size_t)(feed - next));
					text = line;
				}
				next = feed + 1;
				break;
			}
			line.append(next, (size_t)(end - next));
			next = end;
			text = line;
		}
		header_line_result result = ParseHeaderLine(text, &item, &label);
		if (result == HEADER_LINE_STOP)
			return number;
		if (result == HEADER_LINE_ENTRY)
			add(item.data(), item.size(), label.data(), label.size());
	}
	return 0;
}
