// A program that the resource tests copy, give resources and start, so that a set can
// read the resources of the running program's own file. Its first argument is the file
// (its own, as the test started it); each further argument is one step and prints one
// line:
//
//   map:ID     where MapResource put resource 'TEXT' ID (mapped, or copied) and its text
//   load:ID    same when LoadResource gives the address the last map gave, else other
//   info       the ID GetResourceInfo finds by the last map's address, or none
//   text       the text at the last map's address, read again
//   earlier    the text at the address the map before the last one gave
//   write      busy when the file cannot be opened for writing because it runs
//   touch:PATH creates PATH (tells the test that the step before it is done)
//   wait:PATH  waits up to ten seconds for PATH to exist

#include <Resources.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const type_code kTextType = 'TEXT';

// Whether address lies in a read-only mapping of the file at path.
bool
MappedFrom(const void* address, const std::string& path)
{
	FILE* maps = fopen("/proc/self/maps", "r");
	if (maps == NULL)
		return false;
	bool found = false;
	char line[4096];
	while (!found && fgets(line, sizeof(line), maps) != NULL) {
		uintptr_t start, end;
		char permissions[8];
		int pathStart = 0;
		if (sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %*s %*s %*s %n", &start, &end, permissions,
				   &pathStart) < 3 ||
			(uintptr_t)address < start || (uintptr_t)address >= end || pathStart == 0)
			continue;
		std::string name(line + pathStart);
		while (!name.empty() && name.back() == '\n')
			name.pop_back();
		found = name == path && strncmp(permissions, "r--", 3) == 0;
	}
	fclose(maps);
	return found;
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	std::string self = argv[1];
	BResources resources(self.c_str());
	const char* mapped = NULL;
	size_t mappedSize = 0;
	const char* earlier = NULL;
	size_t earlierSize = 0;

	for (int i = 2; i < argc; i++) {
		std::string step(argv[i]);
		size_t colon = step.find(':');
		std::string op = step.substr(0, colon);
		std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
		int32 id = (int32)strtol(arg.c_str(), NULL, 10);
		if (op == "map") {
			earlier = mapped;
			earlierSize = mappedSize;
			mapped = (const char*)resources.MapResource(kTextType, id, &mappedSize);
			if (mapped == NULL)
				printf("none\n");
			else
				printf("%s:%.*s\n", MappedFrom(mapped, self) ? "mapped" : "copied", (int)mappedSize,
					   mapped);
		} else if (op == "load") {
			size_t size = 0;
			const void* loaded = resources.LoadResource(kTextType, id, &size);
			printf("%s\n", loaded == mapped && size == mappedSize ? "same" : "other");
		} else if (op == "info") {
			int32 found = 0;
			if (resources.GetResourceInfo(mapped, NULL, &found, NULL, NULL))
				printf("%d\n", (int)found);
			else
				printf("none\n");
		} else if (op == "text") {
			printf("%.*s\n", (int)mappedSize, mapped);
		} else if (op == "earlier") {
			printf("%.*s\n", (int)earlierSize, earlier);
		} else if (op == "write") {
			int fd = open(self.c_str(), O_WRONLY);
			printf("%s\n", fd < 0 && errno == ETXTBSY ? "busy" : "writable");
			if (fd >= 0)
				close(fd);
		} else if (op == "touch") {
			FILE* file = fopen(arg.c_str(), "w");
			if (file != NULL)
				fclose(file);
			printf("touched\n");
		} else if (op == "wait") {
			int tries = 0;
			while (access(arg.c_str(), F_OK) != 0 && tries++ < 1000)
				usleep(10000);
			printf("%s\n", tries <= 1000 ? "waited" : "gave up");
		} else {
			printf("unknown step %s\n", argv[i]);
		}
		fflush(stdout);
	}
	return 0;
}
