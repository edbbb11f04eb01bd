#ifndef _HEADER_LINE_H
#define _HEADER_LINE_H

// One line of a C header as the header import reads it: a `#define` line with a
// double-quoted value becomes an entry, the constant's name as the item and the quoted
// text as the label. No escape sequence is interpreted.

#include <LanguageMessage.h>

#include <string>
#include <string_view>

enum header_line_result {
	HEADER_LINE_ENTRY,   // the line gives `*entry`
	HEADER_LINE_SKIPPED, // the line gives no entry; the import goes on
	HEADER_LINE_STOP     // the line holds the byte 0xFF: it and the rest are not imported
};

// `line` is the bytes before the line feed; a carriage return stays part of it. A line
// gives an entry when it is at least 10 bytes long and contains "#define" and a double
// quote. The item is the line without its first "#define", cut at its first double quote,
// with every tab, blank and backspace removed. The label is the line without the first
// occurrence of the item text and then of "#define", from just after its first double
// quote up to its last one. A line with a single double quote gives the rest of the line
// after it, without a carriage return that ends the line.
header_line_result ParseHeaderLine(const std::string& line, LanguageEntry* entry);

// The same, with the entry's texts written into `item` and `label`, whose room is used
// again from line to line; they are changed only when the line gives an entry.
header_line_result ParseHeaderLine(std::string_view line, std::string* item, std::string* label);

#endif // _HEADER_LINE_H
