#ifndef _FRESH_PROCESS_H
#define _FRESH_PROCESS_H

// The benchmarks' side of a measurement made in a process of its own, where nothing has
// run before: the process is started with the environment that tells it what to time, and
// it writes the time (nanoseconds) and its minor page faults on its standard output.

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Starts argv[0] and reads its report; false when it does not start, does not end well or
// reports something else.
inline bool
TimeFreshProcess(char* const argv[], char* const environment[], long long* nanoseconds,
				 long long* faults)
{
	int output[2];
	if (pipe(output) != 0)
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, output[0]);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv, environment);
	posix_spawn_file_actions_destroy(&actions);
	close(output[1]);
	std::string report;
	char buffer[128];
	ssize_t got;
	while (spawned == 0 && (got = read(output[0], buffer, sizeof(buffer))) > 0)
		report.append(buffer, (size_t)got);
	close(output[0]);
	int status = 0;
	if (spawned == 0)
		waitpid(pid, &status, 0);
	return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
		   sscanf(report.c_str(), "%lld %lld", nanoseconds, faults) == 2;
}

#endif // _FRESH_PROCESS_H
