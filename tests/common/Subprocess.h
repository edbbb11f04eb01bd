#ifndef _SUBPROCESS_H
#define _SUBPROCESS_H

// Runs programs for the display tests without a shell: posix_spawn with an environment
// of the test's choosing, standard output and error caught in pipes, and every wait
// bounded. A process still running when its wait runs out is killed by its pid.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace subprocess {

inline long
NowMilliseconds()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The value of an environment variable of this process, as "NAME=value", if it is set.
inline void
PassOn(std::vector<std::string>* environment, const char* name)
{
	const char* value = getenv(name);
	if (value != NULL)
		environment->push_back(std::string(name) + "=" + value);
}

// The full path of a program found in PATH, or "".
inline std::string
FindProgram(const char* name)
{
	const char* path = getenv("PATH");
	std::string directories = path != NULL ? path : "/usr/bin:/bin";
	size_t start = 0;
	while (start <= directories.size()) {
		size_t end = directories.find(':', start);
		if (end == std::string::npos)
			end = directories.size();
		std::string candidate = directories.substr(start, end - start) + "/" + name;
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
		start = end + 1;
	}
	return "";
}

class Process {
public:
	Process() {}
	Process(const Process&) = delete;
	Process& operator=(const Process&) = delete;
	~Process() { Kill(); }

	// Starts `arguments[0]` (a path, or a name looked up in PATH).
	bool Start(const std::vector<std::string>& arguments,
			   const std::vector<std::string>& environment)
	{
		int out[2];
		int err[2];
		if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
			return false;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_adddup2(&actions, out[1], 1);
		posix_spawn_file_actions_adddup2(&actions, err[1], 2);
		std::vector<char*> argv;
		for (const std::string& argument : arguments)
			argv.push_back((char*)argument.c_str());
		argv.push_back(NULL);
		std::vector<char*> envp;
		for (const std::string& variable : environment)
			envp.push_back((char*)variable.c_str());
		envp.push_back(NULL);
		int result = posix_spawnp(&fPid, argv[0], &actions, NULL, argv.data(), envp.data());
		posix_spawn_file_actions_destroy(&actions);
		close(out[1]);
		close(err[1]);
		fOut = out[0];
		fErr = err[0];
		if (result != 0) {
			fPid = -1;
			return false;
		}
		return true;
	}

	pid_t Pid() const { return fPid; }

	// Waits at most `timeoutMilliseconds` for the process to end, collecting its
	// output; false when it did not end in time (it is then killed).
	bool Wait(long timeoutMilliseconds)
	{
		long deadline = NowMilliseconds() + timeoutMilliseconds;
		while (fPid > 0) {
			Drain(10);
			int status = 0;
			pid_t done = waitpid(fPid, &status, WNOHANG);
			if (done == fPid) {
				fStatus = status;
				fPid = -1;
				// What the pipes still hold, to their end (bounded, in case a process it
				// started keeps them open).
				long limit = NowMilliseconds() + 5000;
				while (Drain(50) > 0 && NowMilliseconds() < limit) {
				}
				return true;
			}
			if (NowMilliseconds() > deadline) {
				Kill();
				return false;
			}
		}
		return true;
	}

	// Reads what the process wrote so far, waiting at most `milliseconds` for more;
	// returns how many bytes came.
	ssize_t Drain(int milliseconds)
	{
		pollfd fds[2] = {{fOut, POLLIN, 0}, {fErr, POLLIN, 0}};
		if (poll(fds, 2, milliseconds) <= 0)
			return 0;
		char buffer[4096];
		ssize_t total = 0;
		for (int i = 0; i < 2; i++) {
			if ((fds[i].revents & (POLLIN | POLLHUP)) == 0 || fds[i].fd < 0)
				continue;
			ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
			if (got > 0) {
				(i == 0 ? fStdout : fStderr).append(buffer, got);
				total += got;
			}
		}
		return total;
	}

	// Waits at most `timeoutMilliseconds` until standard output holds `text`.
	bool WaitForOutput(const std::string& text, long timeoutMilliseconds)
	{
		long deadline = NowMilliseconds() + timeoutMilliseconds;
		while (fStdout.find(text) == std::string::npos) {
			if (NowMilliseconds() > deadline)
				return false;
			Drain(10);
		}
		return true;
	}

	void Kill()
	{
		if (fPid > 0) {
			kill(fPid, SIGTERM);
			long deadline = NowMilliseconds() + 2000;
			while (waitpid(fPid, &fStatus, WNOHANG) == 0) {
				if (NowMilliseconds() > deadline) {
					kill(fPid, SIGKILL);
					waitpid(fPid, &fStatus, 0);
					break;
				}
				usleep(5000);
			}
			fPid = -1;
		}
		if (fOut >= 0)
			close(fOut);
		if (fErr >= 0)
			close(fErr);
		fOut = fErr = -1;
	}

	// Whether the process still runs, and if not how it ended; collects what it wrote so
	// far. For the message of a test that waited in vain for it.
	std::string State()
	{
		if (fPid > 0) {
			Drain(0);
			int status = 0;
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				fStatus = status;
				fPid = -1;
				while (Drain(50) > 0) {
				}
			}
		}
		if (fPid > 0)
			return "still running";
		if (WIFSIGNALED(fStatus))
			return "ended by signal " + std::to_string(WTERMSIG(fStatus));
		return "ended with status " + std::to_string(ExitStatus());
	}

	bool Exited() const { return WIFEXITED(fStatus); }
	int ExitStatus() const { return WIFEXITED(fStatus) ? WEXITSTATUS(fStatus) : -1; }
	const std::string& Stdout() const { return fStdout; }
	const std::string& Stderr() const { return fStderr; }

private:
	pid_t fPid = -1;
	int fOut = -1;
	int fErr = -1;
	int fStatus = -1;
	std::string fStdout;
	std::string fStderr;
};

// Runs a program to its end, at most `timeoutMilliseconds`; true when it exited with 0.
inline bool
Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
	long timeoutMilliseconds, std::string* errors = NULL)
{
	Process process;
	if (!process.Start(arguments, environment))
		return false;
	bool ended = process.Wait(timeoutMilliseconds);
	if (errors != NULL)
		*errors = process.Stderr();
	return ended && process.ExitStatus() == 0;
}

} // namespace subprocess

#endif // _SUBPROCESS_H
