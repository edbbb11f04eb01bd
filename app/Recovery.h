#ifndef _RECOVERY_H
#define _RECOVERY_H

// Unsaved work kept across a quit, a crash or a killed editor: while the table has changes
// that no save has written, a copy of it (RecoveryCopy.h) is kept in the user's state
// folder, $XDG_STATE_HOME/corvax-language-manager (by default ~/.local/state/...), which
// only the user may enter (mode 0700); each copy can be read by the user alone (0600).
//
// Each running editor has its own copy, "unsaved-<pid>-<random>.table", and holds a lock on
// "<same>.lock" while it runs, so that a starting editor tells copies left by editors that
// are gone (their lock is free, or missing) from the copy of one still running. A copy is
// written through the storage kit's safe-write path, so a crash while writing leaves the
// copy before. A save that succeeded, or undoing back to the saved state, removes it; a
// quit leaves it for the next start, which offers it before anything else.
//
// RecoveryWriter keeps the copy on a thread of its own, a short while after the last
// change and never more than a few seconds behind; the window is locked only in short
// slices while the copy is taken, never for the writing.

#include <EditorWindow.h>
#include <RecoveryCopy.h>

#include <OS.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A copy left by an editor that is gone, held by this one while it decides what becomes of
// it.
struct AbandonedCopy {
	std::string path;
	int lock = -1;   // the copy's lock, held
	time_t when = 0; // when it was last written
};

class RecoveryStore {
public:
	// The folder from the environment, or `folder` when given. The folder (and the state
	// folder above it) is made when missing; an existing one is made private to the user,
	// and refused when it is not the user's own folder.
	explicit RecoveryStore(const char* folder = NULL);
	~RecoveryStore(); // lets go of this editor's lock; the copy stays

	status_t InitCheck() const;
	const char* Folder() const;
	const char* OwnPath() const; // this editor's copy

	// The copies of editors that are gone, the newest first, each held until it is
	// restored, discarded, set aside or let go. Locks left without a copy are removed.
	std::vector<AbandonedCopy> FindAbandoned();
	// B_OK, or B_BAD_DATA for a copy that cannot be read as one (damaged), or the cause
	// why the file could not be read.
	status_t Read(const AbandonedCopy& abandoned, RecoveryCopy* copy) const;
	// The copy becomes this editor's own (it is the table being edited now).
	status_t Adopt(AbandonedCopy* abandoned);
	status_t Discard(AbandonedCopy* abandoned);
	// A damaged copy is renamed, never removed: "<name>.damaged" (or with a number).
	status_t SetAside(AbandonedCopy* abandoned, std::string* newPath);
	void LetGo(AbandonedCopy* abandoned);

	// This editor's copy: written whole through the safe-write path, or removed.
	status_t Write(const RecoveryCopy& copy);
	status_t Remove();
	bool HasOwnCopy() const;

	// Where copies live by default: $XDG_STATE_HOME/corvax-language-manager, or
	// $HOME/.local/state/corvax-language-manager; "" when neither is set.
	static std::string DefaultFolder();

private:
	RecoveryStore(const RecoveryStore&);
	RecoveryStore& operator=(const RecoveryStore&);

	status_t _MakeFolder();
	void _Release(AbandonedCopy* abandoned, bool removeLock);

	std::string fFolder;
	std::string fOwnPath;
	std::string fOwnLock;
	int fLockFd;
	status_t fStatus;
};

// What the writer copies: the editor window, or a table of a test.
class RecoverySource {
public:
	virtual ~RecoverySource();
	enum result { COPIED, UNMODIFIED, CHANGED, GONE };
	// Takes a whole copy of the table, each lock held only briefly.
	virtual result TakeCopy(RecoveryCopy* copy) = 0;
};

// The editor window as a source: the copy is taken in slices of at most `slice`, the
// window's lock given back between them.
class WindowRecoverySource : public RecoverySource {
public:
	WindowRecoverySource(EditorWindow* window, bigtime_t slice = 100);
	virtual result TakeCopy(RecoveryCopy* copy);

	// The longest hold of the window's lock by the copies so far; every hold, for a
	// benchmark that asks (NULL: none): how long it lasted, and how much of that the thread
	// ran (the rest it waited for a processor, the lock held).
	bigtime_t LongestHold() const;
	void RecordHolds(std::vector<std::pair<bigtime_t, bigtime_t>>* holds);

private:
	EditorWindow* fWindow;
	bigtime_t fSlice;
	bigtime_t fLongestHold;
	std::vector<std::pair<bigtime_t, bigtime_t>>* fHolds;
	TableCopyCursor fCursor;
};

class RecoveryWriter {
public:
	// A change waits `quiet` for the next one, but never more than `longest` in all.
	RecoveryWriter(RecoveryStore* store, RecoverySource* source, bigtime_t quiet = 400000,
				   bigtime_t longest = 2000000);
	~RecoveryWriter(); // stops

	// The table or its saved state changed. Any thread, any lock held: it only takes the
	// writer's own lock for a moment.
	void TableChanged();
	// Writes (or removes) now what changed, and waits until that is done, at most timeout.
	bool Flush(bigtime_t timeout = 10000000);
	void Stop();

	// What the writer did, for tests and benchmarks: passes that wrote a copy, that
	// removed one, and the last status of a write.
	int32 CountWrites() const;
	int32 CountRemovals() const;
	status_t LastStatus() const;
	// Waits until at least `passes` passes (writes and removals) have been made.
	bool WaitForPasses(int32 passes, bigtime_t timeout) const;

private:
	RecoveryWriter(const RecoveryWriter&);
	RecoveryWriter& operator=(const RecoveryWriter&);

	void _Run();
	void _Pass();

	RecoveryStore* fStore;
	RecoverySource* fSource;
	bigtime_t fQuiet;
	bigtime_t fLongest;

	mutable std::mutex fLock;
	mutable std::condition_variable fWake;
	mutable std::condition_variable fPassed;
	bool fPending = false;
	bool fStop = false;
	bool fFlush = false;
	bigtime_t fFirstChange = 0;
	bigtime_t fLastChange = 0;
	int32 fWrites = 0;
	int32 fRemovals = 0;
	int32 fFlushes = 0; // flushes done
	status_t fLastStatus = B_OK;
	std::thread fThread;
	RecoveryCopy fCopy; // the writer thread's own
};

// The question that offers a copy: "Restore the unsaved table French (412 entries, from
// 14:03)?"; the day is named too when the copy is not of today.
std::string RecoveryOfferText(const RecoveryCopy& copy, time_t now);
// The report of a copy that could not be read and was set aside.
std::string RecoveryDamagedText(const std::string& path, const std::string& setAside);

#endif // _RECOVERY_H
