/*
 * Turns raw text into two printable forms, both appended to what the caller's string already
 * holds. AppendEscaped changes four byte values and passes the rest through, malformed UTF-8
 * included, while AppendJsonString tests every non-ASCII sequence with SequenceLength.
 */
#include "TextFormat.h"

#include <cstdio>

void
AppendEscaped(std::string* out, const std::string& text)
{
	// Runs without a byte to escape go out whole: nearly every text is one such run.
	size_t start = 0;
	for (size_t at = 0; at < text.size(); at++) {
		const char* escape;
		switch (text[at]) {
		case '\t':
			escape = "\\t";
			break;
		case '\n':
			escape = "\\n";
			break;
		case '\r':
			escape = "\\r";
			break;
		case '\\':
			escape = "\\\\";
			break;
		default:
			// Continues the for loop, so the byte stays in the current run.
			continue;
		}
		// For "a", tab, "b" this writes "a" and \t and moves start to 2; the append after the loop
		// adds "b".
		out->append(text, start, at - start).append(escape);
		start = at + 1;
	}
	out->append(text, start, std::string::npos);
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t
SequenceLength(const std::string& text, size_t at)
{
	unsigned char c = (unsigned char)text[at];
	size_t length;
	unsigned int lowest;
	if (c < 0x80)
		return 1;
	// C0, C1 and bytes from F5 up begin no valid sequence.
	if (c >= 0xC2 && c <= 0xDF) {
		length = 2;
		lowest = 0x80;
	} else if (c >= 0xE0 && c <= 0xEF) {
		length = 3;
		lowest = 0x800;
	} else if (c >= 0xF0 && c <= 0xF4) {
		length = 4;
		lowest = 0x10000;
	} else {
		return 0;
	}
	if (at + length > text.size())
		return 0;
	// Keeps the payload bits of the first byte: E2 82 AC gives 2, then 0x82, then 0x20AC.
	unsigned int code = c & (0xFF >> (length + 1));
	for (size_t i = 1; i < length; i++) {
		unsigned char next = (unsigned char)text[at + i];
		if ((next & 0xC0) != 0x80)
			return 0;
		code = (code << 6) | (next & 0x3F);
	}
	// Refuses overlong forms (E0 80 AF would be 0x2F, below 0x800) and surrogates.
	if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
		return 0;
	return length;
}

} // namespace

void
AppendJsonString(std::string* out, const std::string& text)
{
	out->push_back('"');
	for (size_t at = 0; at < text.size();) {
		unsigned char c = (unsigned char)text[at];
		if (c >= 0x80) {
			size_t length = SequenceLength(text, at);
			if (length == 0) {
				out->append("\xEF\xBF\xBD");
				// Moves on by one byte only, so a cut-off E2 82 gives two marks.
				at++;
			} else {
				out->append(text, at, length);
				at += length;
			}
			continue;
		}
		at++;
		switch (c) {
		case '"':
			out->append("\\\"");
			break;
		case '\\':
			out->append("\\\\");
			break;
		case '\n':
			out->append("\\n");
			break;
		case '\r':
			out->append("\\r");
			break;
		case '\t':
			out->append("\\t");
			break;
		case '\b':
			out->append("\\b");
			break;
		case '\f':
			out->append("\\f");
			break;
		default:
			if (c < 0x20) {
				char escape[8];
				snprintf(escape, sizeof(escape), "\\u%04x", c);
				out->append(escape);
			} else {
				out->push_back((char)c);
			}
		}
	}
	out->push_back('"');
}
