#ifndef _XVFB_SERVER_H
#define _XVFB_SERVER_H

// A private X server for an end-to-end test, and the environment a window program needs
// to show its windows there. Xvfb picks a free display number itself and writes it once
// it is ready; the server goes when the object does.

#include <Subprocess.h>

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

class XvfbServer {
public:
	XvfbServer() {}
	XvfbServer(const XvfbServer&) = delete;
	XvfbServer& operator=(const XvfbServer&) = delete;
	~XvfbServer() { Stop(); }

	// Whether every one of the tools is installed.
	static bool HaveTools(std::initializer_list<const char*> tools)
	{
		for (const char* tool : tools) {
			if (subprocess::FindProgram(tool).empty())
				return false;
		}
		return true;
	}

	// False when the server did not come up; Error() then tells why.
	bool Start()
	{
		std::vector<std::string> environment;
		subprocess::PassOn(&environment, "PATH");
		// Without -noreset the server resets whenever its last client leaves: a screenshot
		// taken before the program has connected would then make the program's connection
		// fail ("could not connect to display") if it came during the reset.
		if (!fServer.Start({subprocess::FindProgram("Xvfb"), "-displayfd", "1", "-screen", "0",
							"1024x768x24", "-nolisten", "tcp", "-noreset"},
						   environment) ||
			!fServer.WaitForOutput("\n", 20000)) {
			fError = "Xvfb did not start: " + fServer.Stderr();
			return false;
		}
		fDisplay = ":" + fServer.Stdout().substr(0, fServer.Stdout().find('\n'));
		char runtime[] = "/tmp/corvax-runtime-XXXXXX";
		if (mkdtemp(runtime) == NULL) {
			fError = "no runtime folder";
			return false;
		}
		fRuntime = runtime;
		return true;
	}

	void Stop()
	{
		fServer.Kill();
		if (!fRuntime.empty()) {
			unlink((fRuntime + "/screen.xwd").c_str());
			unlink((fRuntime + "/screen.png").c_str());
			rmdir(fRuntime.c_str());
		}
		fRuntime.clear();
	}

	// The whole screen as it is now, or one window of it (by its X id); a null image
	// when it could not be taken, with the tools' errors in Error().
	QImage Screenshot(const std::string& window = std::string())
	{
		std::string xwd = fRuntime + "/screen.xwd";
		std::string png = fRuntime + "/screen.png";
		std::vector<std::string> environment = ProgramEnvironment();
		std::string errors;
		std::vector<std::string> which = {"-root"};
		if (!window.empty())
			which = {"-id", window};
		std::vector<std::string> command = {"xwd"};
		command.insert(command.end(), which.begin(), which.end());
		command.insert(command.end(), {"-silent", "-display", fDisplay, "-out", xwd});
		if (!subprocess::Run(command, environment, 10000, &errors) ||
			!subprocess::Run({"convert", "xwd:" + xwd, "png:" + png}, environment, 20000,
							 &errors)) {
			fError = "taking a screenshot failed: " + errors;
			return QImage();
		}
		return QImage(QString::fromStdString(png));
	}

	// Waits at most `timeoutMilliseconds` until the screen shows `colour` at (x, y). A
	// picture taken while a window goes away can fail: the next one is taken then. False
	// after the timeout, with what the screen showed there in Error(). `program`, when
	// given, has its output collected meanwhile, so that it never waits for a full pipe.
	bool WaitForPixel(int x, int y, QRgb colour, long timeoutMilliseconds,
					  subprocess::Process* program = NULL)
	{
		long deadline = subprocess::NowMilliseconds() + timeoutMilliseconds;
		while (true) {
			if (program != NULL)
				program->Drain(0);
			QImage screen = Screenshot();
			if (!screen.isNull() && screen.valid(x, y)) {
				QRgb seen = screen.pixel(x, y);
				if (seen == colour)
					return true;
				char text[96];
				snprintf(text, sizeof(text), "at (%d, %d) the screen shows %08x, not %08x", x, y,
						 (unsigned)seen, (unsigned)colour);
				fError = text;
			}
			if (subprocess::NowMilliseconds() > deadline)
				return false;
			usleep(100000);
		}
	}

	// Whether the server still runs, and what it wrote: for the message of a test whose
	// program found no screen.
	std::string State()
	{
		return "the X server on " + fDisplay + " is " + fServer.State() + ": " + fServer.Stderr();
	}

	const std::string& Display() const { return fDisplay; }
	const std::string& Error() const { return fError; }

	// DISPLAY, Qt's X platform, a private runtime folder, no session bus, PATH, HOME, the
	// test's own configuration and state folders and the sanitizer options; in a sanitizer
	// build, what Qt's libraries keep until exit is not the program's leak.
	std::vector<std::string> ProgramEnvironment() const
	{
		// No session bus: without one, Qt's accessibility bridge would have the bus started
		// through the X server, which can hold the display's thread for many seconds.
		std::vector<std::string> environment = {
			"DISPLAY=" + fDisplay, "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + fRuntime,
			"DBUS_SESSION_BUS_ADDRESS=unix:path=" + fRuntime + "/no-session-bus"};
		for (const char* name :
			 {"PATH", "HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
			subprocess::PassOn(&environment, name);
		const char* leakOptions = getenv("LSAN_OPTIONS");
		environment.push_back(
			std::string("LSAN_OPTIONS=") +
			(leakOptions != NULL ? std::string(leakOptions) + ":" : std::string()) +
			"suppressions=" CORVAX_QT_LEAK_SUPPRESSIONS);
		return environment;
	}

private:
	subprocess::Process fServer;
	std::string fDisplay;
	std::string fRuntime;
	std::string fError;
};

#endif // _XVFB_SERVER_H
