/*
 * Keeps the window's frame and column widths in a per-user file that holds a flattened BMessage.
 * WindowSettingsPath works out where it lies. ReadWindowSettings loads the bytes, unflattens them
 * and holds the values against the limits before it changes the caller's settings.
 * WriteWindowSettings makes the folders, then hands the flattened bytes to WriteFileSafely.
 */
#include "WindowSettings.h"

#include <Errors.h>
#include <FileReplacement.h>
#include <Message.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const uint32 kSettingsWhat = 'CLMs';
const char* const kFrameField = "frame";
const char* const kItemWidthField = "item width";
const char* const kLabelWidthField = "label width";

// Longer files are no settings of ours.
const off_t kLargestSettingsFile = 64 * 1024;

bool
IsSide(float side)
{
	return std::isfinite(side) && side >= kSettingsMinimumSide && side <= kSettingsMaximumSide;
}

bool
IsWidth(float width)
{
	return std::isfinite(width) && width >= kSettingsMinimumWidth && width <= kSettingsMaximumWidth;
}

bool
IsFrame(BRect frame)
{
	// Left and top may be negative, down to -100000. Right and bottom are checked through the
	// width and height, which become NaN or infinite when they are.
	return std::isfinite(frame.left) && std::isfinite(frame.top) &&
		   std::fabs(frame.left) <= kSettingsMaximumSide &&
		   std::fabs(frame.top) <= kSettingsMaximumSide && IsSide(frame.Width()) &&
		   IsSide(frame.Height());
}

// Makes the folder and those above it that are missing, each for this user alone.
status_t
MakeFolders(const std::string& folder)
{
	if (folder.empty())
		return B_OK;
	struct stat info;
	if (stat(folder.c_str(), &info) == 0)
		return S_ISDIR(info.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
	size_t slash = folder.rfind('/');
	// mkdir makes one level only, so the parent comes first. For "/a" the slash is at 0 and the
	// recursion stops, as the root needs no making.
	if (slash != std::string::npos && slash > 0) {
		status_t status = MakeFolders(folder.substr(0, slash));
		if (status != B_OK)
			return status;
	}
	// Another process may make the folder between the stat and this call, so EEXIST is no failure.
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return status_for_errno(errno);
	return B_OK;
}

} // namespace

BString
WindowSettingsPath()
{
	const char* config = getenv("XDG_CONFIG_HOME");
	std::string folder;
	// Only an absolute path counts, as the XDG rules say.
	if (config != NULL && config[0] == '/') {
		folder = config;
	} else {
		const char* home = getenv("HOME");
		// With HOME missing or relative the path is empty, and WriteWindowSettings answers an
		// empty path with B_BAD_VALUE.
		if (home == NULL || home[0] != '/')
			return BString();
		folder = std::string(home) + "/.config";
	}
	return BString((folder + "/corvax-language-manager/settings").c_str());
}

status_t
ReadWindowSettings(const char* path, WindowSettings* settings)
{
	// O_NONBLOCK keeps the open from waiting when the path names a pipe that nobody writes to; the
	// check for a regular file then turns it away.
	int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd < 0)
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : status_for_errno(errno);
	struct stat info;
	std::vector<char> bytes;
	status_t status = B_OK;
	// Asks about the open descriptor, not the path, so the answer holds for the very file that is
	// read.
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestSettingsFile) {
		status = B_BAD_DATA;
	} else {
		bytes.resize(info.st_size);
		size_t got = 0;
		while (got < bytes.size()) {
			ssize_t result = read(fd, bytes.data() + got, bytes.size() - got);
			if (result < 0 && errno == EINTR)
				continue;
			// A file that shrank after fstat ends the loop early, and the buffer is then cut to
			// the bytes that came.
			if (result <= 0)
				break;
			got += result;
		}
		bytes.resize(got);
	}
	close(fd);
	if (status != B_OK)
		return status;

	BMessage message;
	if (message.Unflatten(bytes.data(), bytes.size()) != B_OK || message.what != kSettingsWhat)
		return B_BAD_DATA;
	// Filled apart from the caller's settings, which therefore stay as they were on every failure.
	WindowSettings read;
	if (message.FindRect(kFrameField, &read.frame) != B_OK ||
		message.FindFloat(kItemWidthField, &read.itemWidth) != B_OK ||
		message.FindFloat(kLabelWidthField, &read.labelWidth) != B_OK)
		return B_BAD_DATA;
	if (!IsFrame(read.frame) || !IsWidth(read.itemWidth) || !IsWidth(read.labelWidth))
		return B_BAD_DATA;
	*settings = read;
	return B_OK;
}

status_t
WriteWindowSettings(const char* path, const WindowSettings& settings)
{
	std::string target = path != NULL ? path : "";
	if (target.empty())
		return B_BAD_VALUE;
	size_t slash = target.rfind('/');
	// A bare name such as "settings" has no folder part; MakeFolders takes the empty string as
	// nothing to do.
	status_t status = MakeFolders(slash == std::string::npos ? "" : target.substr(0, slash));
	if (status != B_OK)
		return status;

	BMessage message(kSettingsWhat);
	message.AddRect(kFrameField, settings.frame);
	message.AddFloat(kItemWidthField, settings.itemWidth);
	message.AddFloat(kLabelWidthField, settings.labelWidth);
	std::vector<char> bytes(message.FlattenedSize());
	status = message.Flatten(bytes.data(), bytes.size());
	if (status != B_OK)
		return status;
	// The program's own file, but written as any file is: whole or not at all.
	return WriteFileSafely(target.c_str(), bytes.data(), bytes.size());
}
