/*
 * Answers questions about running applications by asking be_app first. IsRunning rests on TeamFor,
 * which tries GetAppInfo and then the link to other processes. The roster keeps no state of its
 * own.
 */
#include <Roster.h>

#include <Application.h>

#include "LinkClient.h"

#include <cstring>
#include <strings.h>

static const BRoster sRoster;
const BRoster* be_roster = &sRoster;

app_info::app_info() : thread(-1), team(-1), port(-1), flags(B_SINGLE_LAUNCH)
{
	signature[0] = '\0';
}

app_info::~app_info()
{
}

BRoster::BRoster()
{
}

BRoster::~BRoster()
{
}

bool
BRoster::IsRunning(const char* signature) const
{
	return TeamFor(signature) >= 0;
}

team_id
BRoster::TeamFor(const char* signature) const
{
	app_info info;
	status_t status = GetAppInfo(signature, &info);
	if (status == B_OK)
		return info.team;
	team_id team;
	if (signature != NULL && BPrivate::link_team(signature, &team) == B_OK)
		return team;
	// The local lookup's error, such as B_BAD_VALUE for a NULL signature, takes the team's place;
	// IsRunning relies on it being negative.
	return status;
}

status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	if (be_app == NULL)
		return B_ERROR;
	status_t status = be_app->GetAppInfo(info);
	if (status != B_OK)
		return status;
	// On a mismatch info is already filled, with this process's application.
	return strcasecmp(info->signature, signature) == 0 ? B_OK : B_ERROR;
}

status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (team != current_team() || be_app == NULL)
		return B_BAD_TEAM_ID;
	return be_app->GetAppInfo(info);
}
