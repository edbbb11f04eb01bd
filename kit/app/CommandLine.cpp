/*
 * Gathers a program's arguments and turns file names into refs in a message. read_command_line
 * returns the list stored by set_command_line, or else splits what the kernel keeps for the
 * process under /proc. The stored list is shared under a lock and must be set before the read
 * meant to see it. add_refs_for_names takes names one by one and carries on past those that fail.
 */
#include "CommandLine.h"

#include <EntryRef.h>
#include <Message.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

// Longer command lines than this are cut; the system does not allow them anyway.
static const size_t kMaxCommandLine = 4 * 1024 * 1024;

// The command line a program handed on after reading its options; empty until it does.
static std::mutex sGivenLock;
static std::vector<std::string> sGiven;
static bool sHasGiven = false;

void
set_command_line(const std::vector<std::string>& arguments)
{
	std::lock_guard<std::mutex> hold(sGivenLock);
	sGiven = arguments;
	sHasGiven = true;
}

status_t
read_command_line(std::vector<std::string>* arguments)
{
	arguments->clear();
	{
		std::lock_guard<std::mutex> hold(sGivenLock);
		// The flag decides, not the list's length, so an empty list handed on still replaces the
		// process's own arguments.
		if (sHasGiven) {
			*arguments = sGiven;
			return B_OK;
		}
	}
	int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return status_for_errno(errno);
	std::string data;
	char buffer[4096];
	for (;;) {
		ssize_t bytes = read(fd, buffer, sizeof(buffer));
		if (bytes < 0 && errno == EINTR)
			continue;
		if (bytes < 0) {
			// Kept before close, which may change errno.
			int error = errno;
			close(fd);
			return status_for_errno(error);
		}
		if (bytes == 0 || data.size() >= kMaxCommandLine)
			break;
		data.append(buffer, bytes);
	}
	close(fd);
	split_command_line(data.data(), data.size(), arguments);
	return B_OK;
}

void
split_command_line(const char* data, size_t size, std::vector<std::string>* arguments)
{
	arguments->clear();
	size_t start = 0;
	while (start < size) {
		const void* end = memchr(data + start, '\0', size - start);
		size_t length = end != NULL ? (const char*)end - (data + start) : size - start;
		arguments->emplace_back(data + start, length);
		// Steps over the NUL. The five bytes "ls", NUL, NUL, "x" give "ls", an empty argument and
		// "x", whose missing NUL is allowed.
		start += length + 1;
	}
}

int32
add_refs_for_names(const std::vector<std::string>& names, BMessage* refs, FILE* errors,
				   const char* program)
{
	int32 added = 0;
	for (const std::string& name : names) {
		struct stat info;
		if (name.empty() || stat(name.c_str(), &info) != 0) {
			// An empty name never reaches stat, so errno would be stale here.
			int error = name.empty() ? ENOENT : errno;
			fprintf(errors, "%s: %s: %s\n", program, name.c_str(), strerror(error));
			continue;
		}
		entry_ref ref;
		status_t status = ref_for_path(name.c_str(), &ref);
		if (status == B_OK)
			status = refs->AddRef("refs", &ref);
		if (status != B_OK) {
			fprintf(errors, "%s: %s: cannot be referenced (error %d)\n", program, name.c_str(),
					(int)status);
			continue;
		}
		added++;
	}
	return added;
}

} // namespace BPrivate
