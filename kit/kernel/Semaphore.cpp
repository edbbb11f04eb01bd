#include <OS.h>

#include <Deadline.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <unordered_map>

// Counting semaphores of the process. Each one is a mutex, a condition variable and a
// queue of waiters served in arrival order: a release grants the front waiters whose
// demand the count now covers, so a large request is not overtaken by small ones. Ids
// come from a counter and are not handed out again until it wraps, so a stale id finds
// nothing rather than somebody else's semaphore.

namespace {

const int32 kMaxSemaphores = 65536;

struct Waiter {
	int32 count;
	bool granted;
};

struct Semaphore {
	std::mutex lock;
	std::condition_variable condition;
	int32 count;
	bool deleted = false;
	thread_id latestHolder = -1;
	std::deque<Waiter*> waiters;
	char name[B_OS_NAME_LENGTH];

	// What the waiters still ask for; the platform reports it as a negative count.
	int64 Demand() const
	{
		int64 demand = 0;
		for (const Waiter* waiter : waiters)
			demand += waiter->count;
		return demand;
	}

	// Grants the front waiters as far as the count allows; true when one was.
	bool GrantWaiters()
	{
		bool granted = false;
		while (!waiters.empty() && waiters.front()->count <= count) {
			Waiter* waiter = waiters.front();
			waiters.pop_front();
			count -= waiter->count;
			waiter->granted = true;
			granted = true;
		}
		return granted;
	}
};

class SemaphoreTable {
public:
	sem_id Add(const std::shared_ptr<Semaphore>& semaphore)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if ((int32)fSemaphores.size() >= kMaxSemaphores)
			return B_NO_MORE_SEMS;
		sem_id id;
		do {
			id = fNext;
			fNext = fNext == INT32_MAX ? 1 : fNext + 1;
		} while (fSemaphores.count(id) != 0);
		fSemaphores.emplace(id, semaphore);
		return id;
	}

	std::shared_ptr<Semaphore> Find(sem_id id)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fSemaphores.find(id);
		return found == fSemaphores.end() ? NULL : found->second;
	}

	std::shared_ptr<Semaphore> Remove(sem_id id)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fSemaphores.find(id);
		if (found == fSemaphores.end())
			return NULL;
		std::shared_ptr<Semaphore> semaphore = std::move(found->second);
		fSemaphores.erase(found);
		return semaphore;
	}

	// Never destroyed: threads may still use semaphores while the process exits.
	static SemaphoreTable& Default()
	{
		static SemaphoreTable* table = new SemaphoreTable;
		return *table;
	}

private:
	std::mutex fLock;
	std::unordered_map<sem_id, std::shared_ptr<Semaphore>> fSemaphores;
	sem_id fNext = 1;
};

} // namespace

sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = std::make_shared<Semaphore>();
	semaphore->count = count;
	strncpy(semaphore->name, name != NULL ? name : "unnamed semaphore", B_OS_NAME_LENGTH - 1);
	semaphore->name[B_OS_NAME_LENGTH - 1] = '\0';
	return SemaphoreTable::Default().Add(semaphore);
}

status_t
delete_sem(sem_id id)
{
	std::shared_ptr<Semaphore> semaphore = SemaphoreTable::Default().Remove(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> guard(semaphore->lock);
	semaphore->deleted = true;
	semaphore->condition.notify_all();
	return B_OK;
}

status_t
acquire_sem(sem_id id)
{
	return acquire_sem_etc(id, 1, 0, 0);
}

status_t
acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = SemaphoreTable::Default().Find(id);
	if (!semaphore)
		return B_BAD_SEM_ID;

	std::unique_lock<std::mutex> guard(semaphore->lock);
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (semaphore->waiters.empty() && semaphore->count >= count) {
		semaphore->count -= count;
		semaphore->latestHolder = find_thread(NULL);
		return B_OK;
	}

	BPrivate::Deadline deadline = BPrivate::Deadline::For(flags, timeout);
	if (deadline.Passed())
		return (flags & B_RELATIVE_TIMEOUT) != 0 ? B_WOULD_BLOCK : B_TIMED_OUT;

	Waiter waiter = {count, false};
	semaphore->waiters.push_back(&waiter);
	while (!waiter.granted && !semaphore->deleted) {
		if (!deadline.Wait(semaphore->condition, guard))
			break;
	}
	if (waiter.granted) {
		semaphore->latestHolder = find_thread(NULL);
		return B_OK;
	}

	for (auto it = semaphore->waiters.begin(); it != semaphore->waiters.end(); ++it) {
		if (*it == &waiter) {
			semaphore->waiters.erase(it);
			break;
		}
	}
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	// Leaving the queue may let the waiters behind this one through.
	if (semaphore->GrantWaiters())
		semaphore->condition.notify_all();
	return B_TIMED_OUT;
}

status_t
release_sem(sem_id id)
{
	return release_sem_etc(id, 1, 0);
}

status_t
release_sem_etc(sem_id id, int32 count, uint32 flags)
{
	if (count < 0 || (count == 0 && (flags & B_RELEASE_ALL) == 0))
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = SemaphoreTable::Default().Find(id);
	if (!semaphore)
		return B_BAD_SEM_ID;

	std::lock_guard<std::mutex> guard(semaphore->lock);
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if ((flags & B_RELEASE_IF_WAITING_ONLY) != 0 && semaphore->waiters.empty())
		return B_OK;

	if ((flags & B_RELEASE_ALL) != 0) {
		// Every thread waiting now goes through; the count stays as it was.
		for (Waiter* waiter : semaphore->waiters)
			waiter->granted = true;
		semaphore->waiters.clear();
		semaphore->condition.notify_all();
		return B_OK;
	}

	if (semaphore->count > INT32_MAX - count)
		return B_BAD_VALUE;
	semaphore->count += count;
	if (semaphore->GrantWaiters())
		semaphore->condition.notify_all();
	return B_OK;
}

status_t
get_sem_count(sem_id id, int32* threadCount)
{
	if (threadCount == NULL)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = SemaphoreTable::Default().Find(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> guard(semaphore->lock);
	int64 count = (int64)semaphore->count - semaphore->Demand();
	*threadCount = count < INT32_MIN ? INT32_MIN : (int32)count;
	return B_OK;
}

status_t
get_sem_info(sem_id id, sem_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	std::shared_ptr<Semaphore> semaphore = SemaphoreTable::Default().Find(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> guard(semaphore->lock);
	info->sem = id;
	info->team = getpid();
	memcpy(info->name, semaphore->name, sizeof(info->name));
	int64 count = (int64)semaphore->count - semaphore->Demand();
	info->count = count < INT32_MIN ? INT32_MIN : (int32)count;
	info->latest_holder = semaphore->latestHolder;
	return B_OK;
}
