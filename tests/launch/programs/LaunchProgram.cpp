// An application without windows that the launch tests copy, give launch flags and start
// more than once: it says on standard output what reaches it, one line each.

#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>

#include <cstdio>

namespace {

class LaunchProgram : public BApplication {
public:
	LaunchProgram() : BApplication("application/x-vnd.corvax-launch-test") {}

	void ReadyToRun() override
	{
		app_info info;
		GetAppInfo(&info);
		Say("ready flags=%u", (unsigned)info.flags);
	}

	void RefsReceived(BMessage* message) override
	{
		type_code type;
		// Printed ahead of the paths, so that a test can tell one message with two files from two
		// messages with one file each.
		int32 count = 0;
		message->GetInfo("refs", &type, &count);
		Say("open reply: %d", (int)count);
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
			BPath path;
			BEntry(&ref).GetPath(&path);
			Say("refs: %s", path.Path() != NULL ? path.Path() : "(none)");
		}
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_SAVE_REQUESTED) {
			entry_ref directory;
			BPath path;
			if (message->FindRef("directory", &directory) == B_OK)
				BEntry(&directory).GetPath(&path);
			Say("save: %s %s", path.Path() != NULL ? path.Path() : "(none)",
				message->GetString("name", "(none)"));
			return;
		}
		// Taken from the highest byte down, so the code reads as it is written: 'EW06' is
		// 0x45573036 and prints E, W, 0, 6.
		uint32 what = message->what;
		Say("message: %c%c%c%c fields=%d", (char)(what >> 24), (char)(what >> 16),
			(char)(what >> 8), (char)what, (int)message->CountNames(B_ANY_TYPE));
	}

	void AboutRequested() override { Say("about"); }

	bool QuitRequested() override
	{
		Say("quit");
		return true;
	}

private:
	template <typename... Arguments>
	static void Say(const char* format, Arguments... arguments)
	{
		printf(format, arguments...);
		printf("\n");
		// Output that does not go to a terminal is buffered in full; unflushed, a line would stay
		// in here while a test waits for it.
		fflush(stdout);
	}
};

} // namespace

int
main()
{
	LaunchProgram* program = new LaunchProgram;
	// Stays in the message loop until QuitRequested has returned true, so the delete below comes
	// after the last message.
	program->Run();
	delete program;
	return 0;
}
