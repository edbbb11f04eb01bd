#ifndef _SMALL_DISK_H
#define _SMALL_DISK_H

// A small disk for tests of a full disk: a tmpfs of a few hundred kilobytes, mounted on a
// folder in a mount namespace of the calling thread's own. Threads that the caller starts
// afterwards see it too; nothing outside the test process does, and it goes with the
// process. Mounting needs the right to (root, or CAP_SYS_ADMIN): a test skips when
// Mount says why it could not.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

class SmallDisk {
public:
	SmallDisk() {}
	SmallDisk(const SmallDisk&) = delete;
	SmallDisk& operator=(const SmallDisk&) = delete;
	~SmallDisk()
	{
		if (!fFolder.empty())
			umount2(fFolder.c_str(), MNT_DETACH);
	}

	// False, with the reason in `why`, when the disk cannot be had here.
	bool Mount(const std::string& folder, size_t bytes, std::string* why)
	{
		if (unshare(CLONE_NEWNS) != 0) {
			*why = std::string("no mount namespace of its own: ") + strerror(errno);
			return false;
		}
		// Mounts made here must not travel back to the namespace of the machine.
		if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) {
			*why = std::string("mounts cannot be made private: ") + strerror(errno);
			return false;
		}
		std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
		if (mount("corvax-small-disk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
				  options.c_str()) != 0) {
			*why = std::string("no tmpfs may be mounted: ") + strerror(errno);
			return false;
		}
		fFolder = folder;
		return true;
	}

private:
	std::string fFolder;
};

#endif // _SMALL_DISK_H
