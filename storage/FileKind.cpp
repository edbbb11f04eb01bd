/*
 * Matches a file's first eight bytes against known magics and falls back on the suffix of its name
 * only when none fits, so a message named "a.h" is still a message.
 */
#include "FileKind.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool
StartsWith(const void* bytes, size_t size, const char* magic, size_t length, size_t at = 0)
{
	return size >= at + length && memcmp((const char*)bytes + at, magic, length) == 0;
}

bool
HasHeaderName(const char* name)
{
	std::string text = name != NULL ? name : "";
	size_t dot = text.rfind('.');
	// A slash after the last dot puts that dot in a directory's name: "src.h/notes" has no suffix.
	if (dot == std::string::npos || text.find('/', dot) != std::string::npos)
		return false;
	std::string suffix = text.substr(dot + 1);
	return suffix == "h" || suffix == "hh" || suffix == "hpp" || suffix == "hxx";
}

} // namespace

file_kind
FileKindFor(const char* name, const void* bytes, size_t size)
{
	static const char* const kMessageMagics[] = {"FOB1", "1BOF", "HMF1", "FOB2", "2BOF"};
	for (const char* magic : kMessageMagics) {
		if (StartsWith(bytes, size, magic, 4))
			return FILE_KIND_MESSAGE;
	}
	// A resource file: "RS" and two bytes, then the container's magic in either order.
	if (StartsWith(bytes, size, "RS", 2) && (StartsWith(bytes, size, "\x00\x10\x4f\x44", 4, 4) ||
											 StartsWith(bytes, size, "\x44\x4f\x10\x00", 4, 4)))
		return FILE_KIND_RESOURCES;
	// The ELF magic is split in two literals because a hex escape would take in the "E" as another
	// digit.
	if (StartsWith(bytes, size, "Joy!resf", 8) || StartsWith(bytes, size, "Joy!peff", 8) ||
		StartsWith(bytes, size,
				   "\x7f"
				   "ELF",
				   4))
		return FILE_KIND_RESOURCES;
	if (HasHeaderName(name))
		return FILE_KIND_HEADER;
	return FILE_KIND_OTHER;
}

file_kind
FileKindOf(const char* path)
{
	char bytes[8];
	ssize_t size = 0;
	// Non-blocking, so that a named pipe cannot hold the editor up.
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd >= 0) {
		size = read(fd, bytes, sizeof(bytes));
		close(fd);
	}
	// A failed read gives -1, which cast to size_t would pass every length check, so it counts as
	// no bytes.
	return FileKindFor(path, bytes, size > 0 ? (size_t)size : 0);
}
