#include "Recovery.h"

#include <WriteError.h>

#include <FileReplacement.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFolderName[] = "corvax-language-manager";
const char kCopySuffix[] = ".table";
const char kLockSuffix[] = ".lock";
const char kNewLockSuffix[] = ".lock-new";
const char kDamagedSuffix[] = ".damaged";

// A copy is the user's own file in the user's own folder; one larger than this is not a
// copy this editor wrote (a million entries take some 60 MB).
const off_t kLargestCopy = (off_t)1 << 30;

// Between two slices of a copy, so that the window's thread, which waits for the lock,
// gets it before the next slice does.
const bigtime_t kSliceGap = 100;

// A copy that keeps changing while it is taken is taken again when the table rests.
const int kFlushTries = 10;

// The longest name the offer shows whole, in bytes.
const size_t kLongestName = 40;

// How long the calling thread has run, in microseconds.
bigtime_t
ThreadTime()
{
	struct timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

bool
EndsWith(const std::string& text, const char* suffix)
{
	size_t length = strlen(suffix);
	return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

std::string
WithoutSuffix(const std::string& text, const char* suffix)
{
	return text.substr(0, text.size() - strlen(suffix));
}

status_t
StatusOfErrno()
{
	switch (errno) {
	case ENOENT:
		return B_ENTRY_NOT_FOUND;
	case EACCES:
	case EPERM:
		return B_PERMISSION_DENIED;
	case ENOSPC:
	case EDQUOT:
		return B_DEVICE_FULL;
	case ENOMEM:
		return B_NO_MEMORY;
	case EROFS:
		return B_READ_ONLY_DEVICE;
	case ENOTDIR:
		return B_NOT_A_DIRECTORY;
	default:
		return B_IO_ERROR;
	}
}

// mkdir -p: the folders that are missing are made private to the user, as the state
// folder should be; those that exist are left as they are.
status_t
MakeFolders(const std::string& folder)
{
	struct stat st;
	if (stat(folder.c_str(), &st) == 0)
		return S_ISDIR(st.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
	size_t slash = folder.find_last_of('/');
	if (slash != std::string::npos && slash > 0) {
		status_t status = MakeFolders(folder.substr(0, slash));
		if (status != B_OK)
			return status;
	}
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return StatusOfErrno();
	return B_OK;
}

std::string
RandomPart()
{
	std::random_device device;
	char text[24];
	snprintf(text, sizeof(text), "%08x%08x", (unsigned)device(), (unsigned)device());
	return text;
}

} // namespace

// #pragma mark - the store

RecoveryStore::RecoveryStore(const char* folder)
	: fFolder(folder != NULL ? folder : DefaultFolder()), fLockFd(-1), fStatus(B_NO_INIT)
{
	if (fFolder.empty())
		return;
	fStatus = _MakeFolder();
	if (fStatus != B_OK)
		return;

	std::string stem = fFolder + "/unsaved-" + std::to_string((long)getpid()) + "-" + RandomPart();
	fOwnPath = stem + kCopySuffix;
	fOwnLock = stem + kLockSuffix;
	// The lock is taken before its name appears, so that no other editor ever finds it
	// free while this one runs.
	std::string fresh = stem + kNewLockSuffix;
	fLockFd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fLockFd < 0 || flock(fLockFd, LOCK_EX | LOCK_NB) != 0 ||
		rename(fresh.c_str(), fOwnLock.c_str()) != 0) {
		fStatus = StatusOfErrno();
		if (fLockFd >= 0) {
			unlink(fresh.c_str());
			close(fLockFd);
			fLockFd = -1;
		}
		return;
	}
	fStatus = B_OK;
}

RecoveryStore::~RecoveryStore()
{
	if (fLockFd >= 0) {
		unlink(fOwnLock.c_str());
		close(fLockFd);
	}
}

std::string
RecoveryStore::DefaultFolder()
{
	const char* state = getenv("XDG_STATE_HOME");
	if (state != NULL && state[0] == '/')
		return std::string(state) + "/" + kFolderName;
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		return std::string(home) + "/.local/state/" + kFolderName;
	return "";
}

// The folder is the user's own and no one else's: a folder of another owner, or a link,
// is not used at all.
status_t
RecoveryStore::_MakeFolder()
{
	size_t slash = fFolder.find_last_of('/');
	if (slash != std::string::npos && slash > 0) {
		status_t status = MakeFolders(fFolder.substr(0, slash));
		if (status != B_OK)
			return status;
	}
	if (mkdir(fFolder.c_str(), 0700) != 0 && errno != EEXIST)
		return StatusOfErrno();
	struct stat st;
	if (lstat(fFolder.c_str(), &st) != 0)
		return StatusOfErrno();
	if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
		return B_NOT_ALLOWED;
	if ((st.st_mode & 07777) != 0700 && chmod(fFolder.c_str(), 0700) != 0)
		return StatusOfErrno();
	return B_OK;
}

status_t
RecoveryStore::InitCheck() const
{
	return fStatus;
}

const char*
RecoveryStore::Folder() const
{
	return fFolder.c_str();
}

const char*
RecoveryStore::OwnPath() const
{
	return fOwnPath.c_str();
}

std::vector<AbandonedCopy>
RecoveryStore::FindAbandoned()
{
	std::vector<AbandonedCopy> found;
	if (fStatus != B_OK)
		return found;
	DIR* folder = opendir(fFolder.c_str());
	if (folder == NULL)
		return found;
	std::vector<std::string> copies;
	std::vector<std::string> locks;
	while (dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (EndsWith(name, kCopySuffix))
			copies.push_back(WithoutSuffix(name, kCopySuffix));
		else if (EndsWith(name, kLockSuffix))
			locks.push_back(WithoutSuffix(name, kLockSuffix));
	}
	closedir(folder);

	for (const std::string& stem : copies) {
		std::string path = fFolder + "/" + stem + kCopySuffix;
		if (path == fOwnPath)
			continue;
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		// A copy without its lock was left by an editor that quit.
		std::string lockPath = fFolder + "/" + stem + kLockSuffix;
		int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
		if (lock < 0)
			continue;
		if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
			close(lock); // its editor runs
			continue;
		}
		AbandonedCopy abandoned;
		abandoned.path = path;
		abandoned.lock = lock;
		abandoned.when = st.st_mtime;
		found.push_back(abandoned);
	}

	// Locks of editors that ended without leaving a copy.
	for (const std::string& stem : locks) {
		if (std::find(copies.begin(), copies.end(), stem) != copies.end())
			continue;
		std::string lockPath = fFolder + "/" + stem + kLockSuffix;
		if (lockPath == fOwnLock)
			continue;
		int lock = open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
		if (lock < 0)
			continue;
		if (flock(lock, LOCK_EX | LOCK_NB) == 0)
			unlink(lockPath.c_str());
		close(lock);
	}

	std::sort(found.begin(), found.end(),
			  [](const AbandonedCopy& a, const AbandonedCopy& b) { return a.when > b.when; });
	return found;
}

status_t
RecoveryStore::Read(const AbandonedCopy& abandoned, RecoveryCopy* copy) const
{
	copy->Clear();
	int fd = open(abandoned.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0)
		return StatusOfErrno();
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestCopy) {
		close(fd);
		return B_BAD_DATA;
	}
	std::string bytes((size_t)st.st_size, '\0');
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t got = read(fd, &bytes[done], bytes.size() - done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		done += (size_t)got;
	}
	close(fd);
	bytes.resize(done);
	return ReadRecoveryCopy(bytes.data(), bytes.size(), copy);
}

status_t
RecoveryStore::Adopt(AbandonedCopy* abandoned)
{
	status_t status = B_OK;
	if (fStatus != B_OK)
		status = fStatus;
	else if (rename(abandoned->path.c_str(), fOwnPath.c_str()) != 0)
		status = StatusOfErrno();
	_Release(abandoned, status == B_OK);
	return status;
}

status_t
RecoveryStore::Discard(AbandonedCopy* abandoned)
{
	status_t status = B_OK;
	if (unlink(abandoned->path.c_str()) != 0 && errno != ENOENT)
		status = StatusOfErrno();
	_Release(abandoned, status == B_OK);
	return status;
}

status_t
RecoveryStore::SetAside(AbandonedCopy* abandoned, std::string* newPath)
{
	std::string base = WithoutSuffix(abandoned->path, kCopySuffix) + kDamagedSuffix;
	std::string target = base;
	struct stat st;
	for (int i = 2; lstat(target.c_str(), &st) == 0 && i < 1000; i++)
		target = base + "." + std::to_string(i);
	status_t status = B_OK;
	if (rename(abandoned->path.c_str(), target.c_str()) != 0)
		status = StatusOfErrno();
	else if (newPath != NULL)
		*newPath = target;
	_Release(abandoned, status == B_OK);
	return status;
}

void
RecoveryStore::LetGo(AbandonedCopy* abandoned)
{
	_Release(abandoned, false);
}

// A copy dealt with takes its lock with it; one let go keeps it, free, for the next start.
void
RecoveryStore::_Release(AbandonedCopy* abandoned, bool removeLock)
{
	if (abandoned->lock < 0)
		return;
	if (removeLock)
		unlink((WithoutSuffix(abandoned->path, kCopySuffix) + kLockSuffix).c_str());
	close(abandoned->lock);
	abandoned->lock = -1;
}

// The file is made private before its first bytes: the safe-write path gives the new bytes
// the mode of the file they replace.
status_t
RecoveryStore::Write(const RecoveryCopy& copy)
{
	if (fStatus != B_OK)
		return fStatus;
	std::string bytes;
	status_t status = FlattenRecoveryCopy(copy, &bytes);
	if (status != B_OK)
		return status;
	int fd = open(fOwnPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fd >= 0)
		close(fd);
	else if (errno != EEXIST)
		return StatusOfErrno();
	if (chmod(fOwnPath.c_str(), 0600) != 0)
		return StatusOfErrno();
	return WriteFileSafely(fOwnPath.c_str(), bytes.data(), bytes.size());
}

status_t
RecoveryStore::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	if (unlink(fOwnPath.c_str()) != 0 && errno != ENOENT)
		return StatusOfErrno();
	return B_OK;
}

bool
RecoveryStore::HasOwnCopy() const
{
	struct stat st;
	return fStatus == B_OK && lstat(fOwnPath.c_str(), &st) == 0;
}

// #pragma mark - the source

RecoverySource::~RecoverySource()
{
}

WindowRecoverySource::WindowRecoverySource(EditorWindow* window, bigtime_t slice)
	: fWindow(window), fSlice(slice), fLongestHold(0), fHolds(NULL)
{
}

void
WindowRecoverySource::RecordHolds(std::vector<std::pair<bigtime_t, bigtime_t>>* holds)
{
	fHolds = holds;
}

RecoverySource::result
WindowRecoverySource::TakeCopy(RecoveryCopy* copy)
{
	bool first = true;
	table_copy_step step = TABLE_COPY_GOES_ON;
	while (step == TABLE_COPY_GOES_ON) {
		if (!first)
			snooze(kSliceGap);
		if (!fWindow->Lock())
			return GONE;
		bigtime_t start = system_time();
		bigtime_t ran = fHolds != NULL ? ThreadTime() : 0;
		if (first)
			step = fWindow->BeginTableCopy(&fCursor, copy);
		if (step == TABLE_COPY_GOES_ON)
			step = fWindow->CopyTableSlice(&fCursor, copy, start + fSlice);
		fWindow->Unlock();
		bigtime_t held = system_time() - start;
		fLongestHold = std::max(fLongestHold, held);
		if (fHolds != NULL)
			fHolds->emplace_back(held, ThreadTime() - ran);
		first = false;
	}
	switch (step) {
	case TABLE_COPY_DONE:
		copy->time = (int64)::time(NULL);
		return COPIED;
	case TABLE_COPY_UNMODIFIED:
		return UNMODIFIED;
	default:
		return CHANGED;
	}
}

bigtime_t
WindowRecoverySource::LongestHold() const
{
	return fLongestHold;
}

// #pragma mark - the writer

RecoveryWriter::RecoveryWriter(RecoveryStore* store, RecoverySource* source, bigtime_t quiet,
							   bigtime_t longest)
	: fStore(store), fSource(source), fQuiet(quiet), fLongest(longest)
{
	fThread = std::thread([this] { _Run(); });
}

RecoveryWriter::~RecoveryWriter()
{
	Stop();
}

void
RecoveryWriter::TableChanged()
{
	std::lock_guard<std::mutex> lock(fLock);
	bigtime_t now = system_time();
	if (!fPending)
		fFirstChange = now;
	fLastChange = now;
	fPending = true;
	fWake.notify_one();
}

bool
RecoveryWriter::Flush(bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	if (fStop)
		return false;
	int32 target = fFlushes + 1;
	fFlush = true;
	fWake.notify_one();
	return fPassed.wait_for(lock, std::chrono::microseconds(timeout), [&] {
		return fFlushes >= target || fStop;
	}) && fFlushes >= target;
}

void
RecoveryWriter::Stop()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fStop = true;
		fWake.notify_one();
		fPassed.notify_all();
	}
	if (fThread.joinable())
		fThread.join();
}

int32
RecoveryWriter::CountWrites() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fWrites;
}

int32
RecoveryWriter::CountRemovals() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fRemovals;
}

status_t
RecoveryWriter::LastStatus() const
{
	std::lock_guard<std::mutex> lock(fLock);
	return fLastStatus;
}

bool
RecoveryWriter::WaitForPasses(int32 passes, bigtime_t timeout) const
{
	std::unique_lock<std::mutex> lock(fLock);
	return fPassed.wait_for(lock, std::chrono::microseconds(timeout),
							[&] { return fWrites + fRemovals >= passes; });
}

// A change is written once the table has rested for `quiet`, or once the first change not
// yet written is `longest` old, whichever comes first. Nothing of the writer's own lock is
// held while the window's is taken: the window's thread tells the writer of changes with
// its lock held.
void
RecoveryWriter::_Run()
{
	std::unique_lock<std::mutex> lock(fLock);
	while (!fStop) {
		if (!fPending && !fFlush) {
			fWake.wait(lock);
			continue;
		}
		if (!fFlush) {
			bigtime_t due = std::min(fLastChange + fQuiet, fFirstChange + fLongest);
			bigtime_t now = system_time();
			if (now < due) {
				fWake.wait_for(lock, std::chrono::microseconds(due - now));
				continue;
			}
		}
		bool flushing = fFlush;
		fFlush = false;
		fPending = false;
		lock.unlock();
		_Pass();
		lock.lock();
		if (flushing) {
			fFlushes++;
			fPassed.notify_all();
		}
	}
}

void
RecoveryWriter::_Pass()
{
	RecoverySource::result result = RecoverySource::CHANGED;
	for (int tries = 0; tries < kFlushTries && result == RecoverySource::CHANGED; tries++)
		result = fSource->TakeCopy(&fCopy);

	status_t status = B_OK;
	bool wrote = false;
	bool removed = false;
	switch (result) {
	case RecoverySource::COPIED:
		status = fStore->Write(fCopy);
		wrote = true;
		break;
	case RecoverySource::UNMODIFIED:
		status = fStore->Remove();
		removed = true;
		break;
	case RecoverySource::CHANGED: {
		// Still changing: once it rests.
		std::lock_guard<std::mutex> guard(fLock);
		if (!fPending) {
			fPending = true;
			fFirstChange = fLastChange = system_time();
		}
		break;
	}
	case RecoverySource::GONE: {
		std::lock_guard<std::mutex> guard(fLock);
		fStop = true;
		break;
	}
	}
	fCopy.Clear();
	if (status != B_OK)
		fprintf(stderr, "The copy of the unsaved table could not be kept in %s: %s\n",
				fStore->OwnPath(), WriteErrorText(status));

	std::lock_guard<std::mutex> guard(fLock);
	if (wrote)
		fWrites++;
	if (removed)
		fRemovals++;
	fLastStatus = status;
	fPassed.notify_all();
}

// #pragma mark - texts

std::string
RecoveryOfferText(const RecoveryCopy& copy, time_t now)
{
	std::string name = copy.name;
	if (name.size() > kLongestName) {
		size_t cut = kLongestName;
		while (cut > 0 && ((uint8)name[cut] & 0xC0) == 0x80)
			cut--;
		name = name.substr(0, cut) + "\xE2\x80\xA6";
	}

	time_t when = (time_t)copy.time;
	struct tm then;
	struct tm today;
	localtime_r(&when, &then);
	localtime_r(&now, &today);
	char moment[64];
	bool sameDay = then.tm_year == today.tm_year && then.tm_yday == today.tm_yday;
	strftime(moment, sizeof(moment), sameDay ? "%H:%M" : "%Y-%m-%d %H:%M", &then);

	int32 count = copy.CountEntries();
	std::string text = "Restore the unsaved table ";
	if (!name.empty())
		text += name + " ";
	text += "(" + std::to_string(count) + (count == 1 ? " entry" : " entries") + ", from " +
			moment + ")?";
	return text;
}

std::string
RecoveryDamagedText(const std::string& path, const std::string& setAside)
{
	std::string text = "An unsaved table kept in " + path + " could not be read.";
	if (!setAside.empty())
		text += " It was set aside as " + setAside + ".";
	return text;
}
