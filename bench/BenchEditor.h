#ifndef BENCH_EDITOR_H
#define BENCH_EDITOR_H

// What the editor's benchmarks share: one folder of the run's own for the files they write,
// and the process's resident memory. The editors they make are never deleted (their
// windows' threads run until the process ends), so the folder goes when the program ends,
// not with an editor: at a million entries a run writes hundreds of megabytes.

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
