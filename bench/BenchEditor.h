#ifndef BENCH_EDITOR_H
#define BENCH_EDITOR_H

// What the editor's benchmarks share: one folder of the run's own for the files they write,
// the writing of a table as a message file or as the language of a resource file, and the
// process's resident memory. The editors they make are never deleted (their
// windows' threads run until the process ends), so the folder goes when the program ends,
// not with an editor: at a million entries a run writes hundreds of megabytes.

#include <LanguageDefs.h>

#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline const std::string& BenchFolder();

inline void
RemoveBenchFolder()
{
	std::error_code ignored;
	std::filesystem::remove_all(BenchFolder(), ignored);
}

inline const std::string&
BenchFolder()
{
	static const std::string sFolder = [] {
		std::string pattern =
			(std::filesystem::temp_directory_path() / "corvax-bench-XXXXXX").string();
		if (mkdtemp(&pattern[0]) == NULL) {
			perror("corvax-bench folder");
			exit(1);
		}
		return pattern;
	}();
	// Registered once the name is made, so that it runs before the name goes.
	static const bool sRemovedAtExit = atexit(RemoveBenchFolder) == 0;
	(void)sRemovedAtExit;
	return sFolder;
}

// The table as a message file at `path`.
inline std::string
WriteBenchMessageFile(const std::string& path, const BMessage& message)
{
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	message.Flatten(&file);
	return path;
}

// A resource file at `path` holding the table as the language of slot 0.
inline std::string
WriteBenchResourceFile(const std::string& path, const BMessage& message, const char* name)
{
	std::string data((size_t)message.FlattenedSize(), '\0');
	message.Flatten(&data[0], (ssize_t)data.size());
	BResources resources;
	resources.SetToEmpty(path.c_str());
	resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, data.data(), data.size(), name);
	resources.Sync();
	return path;
}

inline double
ResidentMegabytes()
{
	long pages = 0, resident = 0;
	if (FILE* statm = fopen("/proc/self/statm", "r")) {
		if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
			resident = 0;
		fclose(statm);
	}
	return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

#endif // BENCH_EDITOR_H
