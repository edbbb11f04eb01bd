#ifndef _TEXT_FORMAT_H
#define _TEXT_FORMAT_H

// How the command tool prints texts for scripts: tab-separated lines, whose fields escape
// tab, line feed, carriage return and backslash as \t \n \r \\, and JSON strings.

#include <string>

// Appends the text with \t \n \r \\ escaped, so that it stays one field of one line.
void AppendEscaped(std::string* out, const std::string& text);

// Appends the text as a JSON string, quotes included. Bytes that are not UTF-8 become
// U+FFFD, since JSON holds nothing else.
void AppendJsonString(std::string* out, const std::string& text);

#endif // _TEXT_FORMAT_H
