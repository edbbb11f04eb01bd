#ifndef _CHILD_PROCESS_H
#define _CHILD_PROCESS_H

// Runs a program as a child process and collects what it prints, for tests of programs
// that must be seen from outside (a client of the language manager, an executable that
// still runs after resources were added to it). Every wait is bounded: a child that
// outlives its time is killed and reported.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct ChildResult {
	bool started = false;
	bool timedOut = false;
	int exitStatus = -1; // the exit code, or -1 when the child died of a signal
	std::string out;
	std::string err;
};

// Starts argv[0] (a path) with argv; env entries "NAME=value" are added to this
// process's environment.
class ChildProcess {
public:
	ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {})
	{
		int outPipe[2], errPipe[2];
		if (pipe2(outPipe, O_CLOEXEC) != 0)
			return;
		if (pipe2(errPipe, O_CLOEXEC) != 0) {
			close(outPipe[0]);
			close(outPipe[1]);
			return;
		}
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
		posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

		std::vector<char*> args;
		for (const std::string& arg : argv)
			args.push_back(const_cast<char*>(arg.c_str()));
		args.push_back(nullptr);
		std::vector<std::string> environment;
		for (char** entry = environ; *entry != nullptr; entry++)
			environment.push_back(*entry);
		environment.insert(environment.end(), env.begin(), env.end());
		std::vector<char*> envp;
		for (const std::string& entry : environment)
			envp.push_back(const_cast<char*>(entry.c_str()));
		envp.push_back(nullptr);

		fStarted = posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
		posix_spawn_file_actions_destroy(&actions);
		close(outPipe[1]);
		close(errPipe[1]);
		fOut = outPipe[0];
		fErr = errPipe[0];
	}

	~ChildProcess()
	{
		if (fStarted && !fReaped) {
			kill(fPid, SIGKILL);
			waitpid(fPid, nullptr, 0);
		}
		if (fOut >= 0)
			close(fOut);
		if (fErr >= 0)
			close(fErr);
	}

	pid_t Pid() const { return fPid; }

	// Collects the output until the child exits or the time is up.
	ChildResult Wait(int timeoutMs = 30000)
	{
		ChildResult result;
		result.started = fStarted;
		if (!fStarted)
			return result;
		timespec start;
		clock_gettime(CLOCK_MONOTONIC, &start);
		while (fOut >= 0 || fErr >= 0) {
			timespec now;
			clock_gettime(CLOCK_MONOTONIC, &now);
			long elapsed =
				(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
			if (elapsed >= timeoutMs) {
				result.timedOut = true;
				kill(fPid, SIGKILL);
				break;
			}
			pollfd fds[2];
			int count = 0;
			if (fOut >= 0)
				fds[count++] = {fOut, POLLIN, 0};
			if (fErr >= 0)
				fds[count++] = {fErr, POLLIN, 0};
			if (poll(fds, count, int(timeoutMs - elapsed)) <= 0)
				continue;
			for (int i = 0; i < count; i++) {
				if (fds[i].revents == 0)
					continue;
				int& fd = fds[i].fd == fOut ? fOut : fErr;
				std::string& text = fds[i].fd == fOut ? result.out : result.err;
				char buffer[4096];
				ssize_t read = ::read(fd, buffer, sizeof(buffer));
				if (read > 0) {
					text.append(buffer, read);
				} else {
					close(fd);
					fd = -1;
				}
			}
		}
		int status = 0;
		waitpid(fPid, &status, 0);
		fReaped = true;
		result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return result;
	}

private:
	pid_t fPid = -1;
	bool fStarted = false;
	bool fReaped = false;
	int fOut = -1;
	int fErr = -1;
};

// Runs a program to its end.
inline ChildResult
RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
		 int timeoutMs = 30000)
{
	ChildProcess child(argv, env);
	return child.Wait(timeoutMs);
}

#endif // _CHILD_PROCESS_H
