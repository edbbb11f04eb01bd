#ifndef _ROSTER_H
#define _ROSTER_H

// What is known of running applications: the application of this process, and (for
// IsRunning and TeamFor) the single-launch applications of this user that other
// processes run, which answer on their link.

#include <EntryRef.h>
#include <OS.h>
#include <SupportDefs.h>

#ifndef B_MIME_TYPE_LENGTH
#define B_MIME_TYPE_LENGTH 240
#endif

// Launch flags of an application (app_info::flags).
enum {
	B_SINGLE_LAUNCH = 0x0,
	B_MULTIPLE_LAUNCH = 0x1,
	B_EXCLUSIVE_LAUNCH = 0x2,
	B_LAUNCH_MASK = 0x3,
	B_BACKGROUND_APP = 0x4,
	B_ARGV_ONLY = 0x8
};

struct app_info {
	app_info();
	~app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref; // the executable
	char signature[B_MIME_TYPE_LENGTH];
};

class BRoster {
public:
	BRoster();
	~BRoster();

	bool IsRunning(const char* signature) const;
	team_id TeamFor(const char* signature) const;
	status_t GetAppInfo(const char* signature, app_info* info) const;
	status_t GetRunningAppInfo(team_id team, app_info* info) const;
};

extern const BRoster* be_roster;

#endif // _ROSTER_H
