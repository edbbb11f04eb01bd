#include <OS.h>

#include <Deadline.h>

#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

// Threads of the process. A thread's id is its kernel thread id, so the main thread's id
// is the team's, as on the platform, and every thread has one whether the kit made it or
// not. Threads made by spawn_thread have a record: they wait in it until resumed and
// leave their exit status in it for wait_for_thread. A record of a thread that ended
// stays until somebody waits for it; only the most recent ones are kept.

namespace {

const size_t kKeptEndedThreads = 256;

enum ThreadState { kSuspended, kRunning, kEnded };

struct ThreadRecord {
	// A thread nobody joined is let go with its record, wherever that goes last.
	~ThreadRecord()
	{
		if (created && !joined)
			pthread_detach(handle);
	}

	std::mutex lock;
	std::condition_variable condition;
	thread_id id = -1;
	ThreadState state = kSuspended;
	status_t exitStatus = B_OK;
	thread_func function = NULL;
	void* data = NULL;
	char name[B_OS_NAME_LENGTH];
	pthread_t handle;
	bool created = false;
	// The first waiter joins the thread; any other waits until it has.
	bool joined = false;
	bool reaped = false;
};

class ThreadTable {
public:
	void Add(const std::shared_ptr<ThreadRecord>& record)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fThreads[record->id] = record;
	}

	std::shared_ptr<ThreadRecord> Find(thread_id id)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fThreads.find(id);
		return found == fThreads.end() ? NULL : found->second;
	}

	thread_id FindByName(const char* name)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (auto& entry : fThreads) {
			std::lock_guard<std::mutex> recordGuard(entry.second->lock);
			if (entry.second->state != kEnded && strcmp(entry.second->name, name) == 0)
				return entry.first;
		}
		return B_NAME_NOT_FOUND;
	}

	void Remove(const std::shared_ptr<ThreadRecord>& record)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fThreads.find(record->id);
		if (found != fThreads.end() && found->second == record)
			fThreads.erase(found);
	}

	// Keeps the record of an ended thread for a later wait_for_thread, dropping the
	// oldest ones nobody waited for.
	void Ended(const std::shared_ptr<ThreadRecord>& record)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEnded.push_back(record);
		while (fEnded.size() > kKeptEndedThreads) {
			std::shared_ptr<ThreadRecord> oldest = fEnded.front().lock();
			fEnded.pop_front();
			if (!oldest)
				continue;
			auto found = fThreads.find(oldest->id);
			if (found != fThreads.end() && found->second == oldest)
				fThreads.erase(found);
		}
	}

	// Never destroyed: threads may still end while the process exits.
	static ThreadTable& Default()
	{
		static ThreadTable* table = new ThreadTable;
		return *table;
	}

private:
	std::mutex fLock;
	std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> fThreads;
	std::deque<std::weak_ptr<ThreadRecord>> fEnded;
};

thread_local thread_id sCurrentThread = 0;
thread_local status_t sExitStatus = B_OK;

// Marks the thread as ended when its function returns or exit_thread unwinds it.
class EndOfThread {
public:
	EndOfThread(const std::shared_ptr<ThreadRecord>& record) : fRecord(record) {}

	~EndOfThread()
	{
		{
			std::lock_guard<std::mutex> guard(fRecord->lock);
			fRecord->state = kEnded;
			fRecord->exitStatus = sExitStatus;
			fRecord->condition.notify_all();
		}
		ThreadTable::Default().Ended(fRecord);
	}

private:
	std::shared_ptr<ThreadRecord> fRecord;
};

void*
ThreadEntry(void* argument)
{
	std::shared_ptr<ThreadRecord>* handOver = (std::shared_ptr<ThreadRecord>*)argument;
	std::shared_ptr<ThreadRecord> record = std::move(*handOver);
	delete handOver;

	thread_id self = find_thread(NULL);
	char shortName[16];
	{
		std::unique_lock<std::mutex> guard(record->lock);
		record->id = self;
		record->condition.notify_all();
		while (record->state == kSuspended)
			record->condition.wait(guard);
		// The system keeps 15 bytes of a thread's name.
		size_t length = strnlen(record->name, sizeof(shortName) - 1);
		memcpy(shortName, record->name, length);
		shortName[length] = '\0';
	}
	pthread_setname_np(pthread_self(), shortName);

	EndOfThread end(record);
	sExitStatus = record->function(record->data);
	return NULL;
}

} // namespace

thread_id
find_thread(const char* name)
{
	if (name == NULL) {
		if (sCurrentThread == 0)
			sCurrentThread = (thread_id)syscall(SYS_gettid);
		return sCurrentThread;
	}
	return ThreadTable::Default().FindByName(name);
}

thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	(void)priority; // threads of one process share the scheduler's default here
	if (function == NULL)
		return B_BAD_VALUE;

	std::shared_ptr<ThreadRecord> record = std::make_shared<ThreadRecord>();
	record->function = function;
	record->data = data;
	strncpy(record->name, name != NULL ? name : "unnamed thread", B_OS_NAME_LENGTH - 1);
	record->name[B_OS_NAME_LENGTH - 1] = '\0';

	// Joinable, so that a waiter can know the thread is wholly gone: the end of its
	// function is reported before its thread-local storage is torn down, and libraries
	// clean up theirs then.
	pthread_t thread;
	std::shared_ptr<ThreadRecord>* handOver = new std::shared_ptr<ThreadRecord>(record);
	int error = pthread_create(&thread, NULL, ThreadEntry, handOver);
	if (error != 0) {
		delete handOver;
		return B_NO_MORE_THREADS;
	}

	// The new thread reports its id and then waits to be resumed.
	std::unique_lock<std::mutex> guard(record->lock);
	record->handle = thread;
	record->created = true;
	while (record->id < 0)
		record->condition.wait(guard);
	thread_id id = record->id;
	guard.unlock();
	ThreadTable::Default().Add(record);
	return id;
}

status_t
resume_thread(thread_id thread)
{
	std::shared_ptr<ThreadRecord> record = ThreadTable::Default().Find(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->state != kSuspended)
		return B_BAD_THREAD_STATE;
	record->state = kRunning;
	record->condition.notify_all();
	return B_OK;
}

status_t
wait_for_thread_etc(thread_id thread, uint32 flags, bigtime_t timeout, status_t* returnValue)
{
	if (thread == find_thread(NULL))
		return B_WOULD_BLOCK;
	std::shared_ptr<ThreadRecord> record = ThreadTable::Default().Find(thread);
	if (!record)
		return B_BAD_THREAD_ID;

	BPrivate::Deadline deadline = BPrivate::Deadline::For(flags, timeout);
	std::unique_lock<std::mutex> guard(record->lock);
	// Waiting for a thread that was never resumed starts it, as on the platform.
	if (record->state == kSuspended) {
		record->state = kRunning;
		record->condition.notify_all();
	}
	while (record->state != kEnded) {
		if (deadline.Passed())
			return (flags & B_RELATIVE_TIMEOUT) != 0 && timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
		deadline.Wait(record->condition, guard);
	}
	// What is left of the thread is its teardown, which is short: the waiter sees it
	// through, so that nothing of the thread runs once the wait is over.
	if (!record->joined) {
		record->joined = true;
		pthread_t handle = record->handle;
		guard.unlock();
		pthread_join(handle, NULL);
		guard.lock();
		record->reaped = true;
		record->condition.notify_all();
	}
	while (!record->reaped)
		record->condition.wait(guard);
	if (returnValue != NULL)
		*returnValue = record->exitStatus;
	guard.unlock();
	ThreadTable::Default().Remove(record);
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* returnValue)
{
	return wait_for_thread_etc(thread, 0, 0, returnValue);
}

status_t
rename_thread(thread_id thread, const char* newName)
{
	if (newName == NULL)
		return B_BAD_VALUE;
	std::shared_ptr<ThreadRecord> record = ThreadTable::Default().Find(thread);
	if (!record)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(record->lock);
	if (record->state == kEnded)
		return B_BAD_THREAD_ID;
	strncpy(record->name, newName, B_OS_NAME_LENGTH - 1);
	record->name[B_OS_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

void
exit_thread(status_t status)
{
	// The unwinding runs the destructors of the thread's frames, the record's end among
	// them.
	sExitStatus = status;
	pthread_exit(NULL);
}

// Asked once: the kit's objects live in one process and are not carried across fork.
team_id
current_team()
{
	static const team_id team = getpid();
	return team;
}
