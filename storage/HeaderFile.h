#ifndef _HEADER_FILE_H
#define _HEADER_FILE_H

// A whole C header as the header import reads it: line after line, each examined by
// ParseHeaderLine, the entries in the order of their lines. No two entries are merged.

#include <LanguageMessage.h>

#include <functional>

class BDataIO;

typedef std::function<void(LanguageEntry&& entry)> HeaderEntrySink;

// Reads from the stream's position in blocks of a few kilobytes, splitting lines at each
// line feed, and hands every entry to add. Reading ends at the end
// of the stream, at a read error (both like the end of the last line), or at a line that
// holds the byte 0xFF, which is not imported, nor anything after it. Returns the number
// of that line, counted from 1, or 0 when the import went on to the end: whoever imports
// tells the user where it stopped, since the rest of the header is dropped.
size_t ReadHeaderFile(BDataIO* input, const HeaderEntrySink& add);

// The same reading, with each entry handed out as its texts and their lengths; they last
// until add returns, so a large header's entries need not be made one by one.
typedef std::function<void(const char* item, size_t itemLength, const char* label,
						   size_t labelLength)>
	HeaderTextSink;
size_t ReadHeaderTexts(BDataIO* input, const HeaderTextSink& add);

#endif // _HEADER_FILE_H
