/*
 * Names a directory entry by its directory's device and inode plus a leaf name, and converts
 * between such references and paths. An inode can't be turned back into a path directly, so
 * ref_for_path records each directory it resolves in a process-wide registry. path_for_ref tries
 * those recorded paths, then the working directory and the root, and takes the first that still
 * leads to the same inode. A reference to a directory this process never resolved may therefore
 * have no path.
 */
#include <EntryRef.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

entry_ref::entry_ref() : device((dev_t)-1), directory((ino_t)-1), name(NULL)
{
}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leafName)
	: device(dev), directory(dir), name(NULL)
{
	set_name(leafName);
}

entry_ref::entry_ref(const entry_ref& ref)
	: device(ref.device), directory(ref.directory), name(NULL)
{
	set_name(ref.name);
}

entry_ref::~entry_ref()
{
	free(name);
}

status_t
entry_ref::set_name(const char* newName)
{
	char* copy = NULL;
	if (newName != NULL) {
		// Copied before the old name is freed, so newName may point into the current name, and
		// running out of memory leaves that name in place.
		copy = strdup(newName);
		if (copy == NULL)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}

bool
entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	// Two missing names are equal; a missing name never equals a present one, and strcmp must not
	// see NULL.
	if (name == NULL || ref.name == NULL)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}

bool
entry_ref::operator!=(const entry_ref& ref) const
{
	return !(*this == ref);
}

bool
entry_ref::operator<(const entry_ref& ref) const
{
	if (device != ref.device)
		return device < ref.device;
	if (directory != ref.directory)
		return directory < ref.directory;
	// A missing name sorts before any other. Two missing names are not less than each other, which
	// agrees with operator== and keeps the order strict.
	if (name == NULL || ref.name == NULL)
		return name == NULL && ref.name != NULL;
	return strcmp(name, ref.name) < 0;
}

entry_ref&
entry_ref::operator=(const entry_ref& ref)
{
	if (this != &ref) {
		device = ref.device;
		directory = ref.directory;
		set_name(ref.name);
	}
	return *this;
}

namespace BPrivate {

namespace {

// The directories this process has made references for, by device and inode. A
// directory may be reached under several paths; the newest comes first, and each is
// checked against the inode before it is believed, since directories move.
class DirectoryRegistry {
public:
	void Remember(dev_t device, ino_t inode, const std::string& path)
	{
		std::lock_guard<std::mutex> lock(fLock);
		std::vector<std::string>& paths = fPaths[Key(device, inode)];
		// Takes out an equal path first, so that remembering it again moves it to the front
		// instead of storing it twice.
		for (size_t i = 0; i < paths.size(); i++) {
			if (paths[i] == path) {
				paths.erase(paths.begin() + i);
				break;
			}
		}
		paths.insert(paths.begin(), path);
		// With A, B, C and D held, remembering E leaves E, A, B and C.
		if (paths.size() > kMaxPathsPerDirectory)
			paths.pop_back();
	}

	// Returns a copy, so the caller can check the paths on disk without holding the lock.
	std::vector<std::string> PathsFor(dev_t device, ino_t inode)
	{
		std::lock_guard<std::mutex> lock(fLock);
		auto found = fPaths.find(Key(device, inode));
		if (found == fPaths.end())
			return std::vector<std::string>();
		return found->second;
	}

private:
	typedef std::pair<dev_t, ino_t> Key;
	static const size_t kMaxPathsPerDirectory = 4;

	std::mutex fLock;
	std::map<Key, std::vector<std::string>> fPaths;
};

DirectoryRegistry&
registry()
{
	static DirectoryRegistry sRegistry;
	return sRegistry;
}

bool
IsDirectoryAt(const std::string& path, dev_t device, ino_t inode)
{
	struct stat st;
	// stat follows symbolic links, so a link leading to the directory counts too.
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device &&
		   st.st_ino == inode;
}

status_t
ResolvedPath(const std::string& path, std::string* resolved)
{
	char* real = realpath(path.c_str(), NULL);
	if (real == NULL)
		return status_for_errno(errno);
	*resolved = real;
	free(real);
	return B_OK;
}

} // namespace

// Only the directory has to exist; an ordinary leaf is neither looked up nor followed if it is a
// link, so references to files yet to be created work. The reference changes only on success.
status_t
ref_for_path(const char* path, entry_ref* ref)
{
	if (path == NULL || path[0] == '\0' || ref == NULL)
		return B_BAD_VALUE;

	std::string absolute;
	if (path[0] != '/') {
		char* cwd = getcwd(NULL, 0);
		if (cwd == NULL)
			return status_for_errno(errno);
		absolute = cwd;
		free(cwd);
		absolute += '/';
	}
	absolute += path;
	// "/a/b//" becomes "/a/b", so the leaf is "b" and not empty; the size test keeps the root's
	// own slash.
	while (absolute.size() > 1 && absolute.back() == '/')
		absolute.pop_back();

	size_t slash = absolute.rfind('/');
	std::string directory = slash == 0 ? std::string("/") : absolute.substr(0, slash);
	std::string leaf = absolute.substr(slash + 1);

	// "." and ".." name no entry of their own: resolve them to the directory they mean.
	// The root has no parent, so its reference is the root itself with the leaf ".".
	if (leaf.empty() || leaf == "." || leaf == "..") {
		std::string real;
		status_t status = ResolvedPath(absolute, &real);
		if (status != B_OK)
			return status;
		if (real == "/") {
			directory = "/";
			leaf = ".";
		} else {
			// "/usr/lib/.." resolves to "/usr" when lib is a plain directory, giving the directory
			// "/" and the leaf "usr".
			slash = real.rfind('/');
			directory = slash == 0 ? std::string("/") : real.substr(0, slash);
			leaf = real.substr(slash + 1);
		}
	}
	if (leaf.size() >= NAME_MAX + 1)
		return B_NAME_TOO_LONG;

	std::string realDirectory;
	status_t status = ResolvedPath(directory, &realDirectory);
	if (status != B_OK)
		return status;
	struct stat st;
	if (stat(realDirectory.c_str(), &st) != 0)
		return status_for_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;

	// The last step that can fail comes before the numbers are set, so an error leaves the
	// caller's reference whole.
	status = ref->set_name(leaf.c_str());
	if (status != B_OK)
		return status;
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	registry().Remember(st.st_dev, st.st_ino, realDirectory);
	return B_OK;
}

// Size counts the closing NUL, so "/a/b" needs 5. The entry itself is not checked for existence,
// only its directory.
status_t
path_for_ref(const entry_ref& ref, char* path, size_t size)
{
	if (ref.name == NULL || ref.name[0] == '\0' || strchr(ref.name, '/') != NULL || path == NULL) {
		return B_BAD_VALUE;
	}

	// Besides the registry, the working directory and the root are cheap to recognise.
	std::vector<std::string> candidates = registry().PathsFor(ref.device, ref.directory);
	char* cwd = getcwd(NULL, 0);
	if (cwd != NULL) {
		candidates.push_back(cwd);
		free(cwd);
	}
	candidates.push_back("/");

	for (const std::string& directory : candidates) {
		// A remembered path may be gone or lead to another directory by now, so it counts only if
		// device and inode still match.
		if (!IsDirectoryAt(directory, ref.device, ref.directory))
			continue;
		std::string result = directory;
		// The leaf "." stands for the directory itself, as in the root's reference, so nothing is
		// appended.
		if (strcmp(ref.name, ".") != 0) {
			if (result != "/")
				result += '/';
			result += ref.name;
		}
		if (result.size() + 1 > size)
			return B_NAME_TOO_LONG;
		memcpy(path, result.c_str(), result.size() + 1);
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

} // namespace BPrivate
