/*
 * Finds the file system path of the socket that belongs to an application signature, and tells who
 * is at the other end of a connected socket. link_socket_path joins the folder from link_folder to
 * the name from link_socket_name. The server asks with `create` set, so the folders come into
 * being; the client asks without, so a missing folder is an error to it. Nothing is kept between
 * calls, and the out parameters are written only on success.
 */
#include "LinkAddress.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

const size_t kMaxReadablePart = 40;

// A folder that only this user may enter: a real directory (not a link), owned by the
// user, with no permission bits for group or others. Made with mode 0700 when missing
// and `create` is set.
status_t
PrivateFolder(const std::string& path, bool create)
{
	struct stat info;
	// lstat, not stat: a symbolic link is then seen as a link and fails the directory test below.
	if (lstat(path.c_str(), &info) != 0) {
		if (errno != ENOENT || !create)
			return status_for_errno(errno);
		// EEXIST is no failure: another process may have made the folder since the first lstat.
		// The second lstat judges whatever is there now.
		if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
			return status_for_errno(errno);
		if (lstat(path.c_str(), &info) != 0)
			return status_for_errno(errno);
	}
	// Mode 0750 & 077 leaves 050 and is refused; 0700 leaves 0 and passes.
	if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
		return B_NOT_ALLOWED;
	return B_OK;
}

// $XDG_RUNTIME_DIR when it is usable: an absolute path to a directory of this user's.
bool
RuntimeDirectory(std::string* path)
{
	const char* value = getenv("XDG_RUNTIME_DIR");
	if (value == NULL || value[0] != '/')
		return false;
	struct stat info;
	if (stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
		return false;
	path->assign(value);
	while (path->size() > 1 && path->back() == '/')
		path->pop_back();
	return true;
}

} // namespace

std::string
link_socket_name(const char* signature)
{
	// FNV-1a over the lower-case signature.
	uint64 hash = 0xcbf29ce484222325ULL;
	std::string readable;
	for (const char* c = signature; *c != '\0'; c++) {
		unsigned char lower = (unsigned char)tolower((unsigned char)*c);
		// The hash takes in the whole signature, also what the readable part cuts off or turns
		// into '_', so signatures that look alike there still differ in the suffix.
		hash = (hash ^ lower) * 0x100000001b3ULL;
		if (readable.size() < kMaxReadablePart)
			readable += isalnum(lower) || lower == '.' || lower == '-' ? (char)lower : '_';
	}
	char suffix[24];
	snprintf(suffix, sizeof(suffix), "-%016llx", (unsigned long long)hash);
	return readable + suffix;
}

status_t
link_folder(bool create, std::string* folder)
{
	std::string base;
	if (!RuntimeDirectory(&base)) {
		base = "/tmp/corvax-" + std::to_string((unsigned long)getuid());
		status_t status = PrivateFolder(base, create);
		if (status != B_OK)
			return status;
	}
	std::string path = base + "/corvax-link";
	status_t status = PrivateFolder(path, create);
	if (status != B_OK)
		return status;
	*folder = path;
	return B_OK;
}

status_t
link_socket_path(const char* signature, bool create, std::string* path)
{
	if (signature == NULL || signature[0] == '\0')
		return B_BAD_VALUE;
	std::string folder;
	status_t status = link_folder(create, &folder);
	if (status != B_OK)
		return status;
	std::string result = folder + "/" + link_socket_name(signature);
	// Equal is already too long, since sun_path must hold the NUL as well.
	if (result.size() >= sizeof(sockaddr_un::sun_path))
		return B_NAME_TOO_LONG;
	*path = result;
	return B_OK;
}

status_t
link_peer(int socket, uid_t* uid, pid_t* pid)
{
	struct ucred credentials;
	socklen_t length = sizeof(credentials);
	if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
		return status_for_errno(errno);
	if (length != sizeof(credentials))
		return B_ERROR;
	*uid = credentials.uid;
	*pid = credentials.pid;
	return B_OK;
}

} // namespace BPrivate
