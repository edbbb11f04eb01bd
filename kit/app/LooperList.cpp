/*
 * Process-wide registry that maps looper addresses, tokens and threads to live loopers, handlers
 * to the looper they belong to, and windows to their loopers. Loopers, handlers, windows and the
 * application each have a mutex of their own, and no method here holds two of them at once. Looper
 * pointers passed in serve as keys and are not followed, so a caller may ask about one that is
 * already deleted. To lock a looper, its shared state is found under the registry mutex, any
 * waiting happens outside it, and the state's alive flag then tells whether the looper went away
 * during the wait.
 */
#include "LooperList.h"

#include <Handler.h>
#include <Looper.h>

#include <algorithm>
#include <climits>
#include <strings.h>

namespace BPrivate {

LooperList&
LooperList::Default()
{
	// Never destroyed: loopers may still run while the process exits.
	static LooperList* list = new LooperList;
	return *list;
}

// Loopers, handlers and waiting senders share one counter, so a stale token never names
// an object of another kind, and no token is handed out twice until the counter wraps.
int32
LooperList::NewToken()
{
	// Relaxed order is enough: callers need distinct numbers and pass no other data through the
	// counter.
	static std::atomic<uint32> next{1};
	int32 token;
	// The mask drops the sign bit, so tokens lie in 1 to INT32_MAX. When the counter reaches
	// 0x80000000 the masked value is 0, which is skipped, and the next round yields 1.
	do
		token = (int32)(next.fetch_add(1, std::memory_order_relaxed) & INT32_MAX);
	while (token == 0);
	return token;
}

// The state's token must be set before this call, since it becomes one of the two keys; the
// BLooper constructor does so.
void
LooperList::AddLooper(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	fLoopers[state->looper] = state;
	fLooperTokens[state->token] = state;
}

// Does nothing for a looper that is not registered, so a repeated call does no harm.
void
LooperList::RemoveLooper(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	auto found = fLoopers.find(looper);
	if (found == fLoopers.end())
		return;
	// Threads already waiting in Lock hold the state by reference and no longer consult the maps;
	// this flag is how they learn that the looper is gone.
	found->second->alive.store(false, std::memory_order_relaxed);
	// The token is read through the iterator, so the entry it points to has to be erased last.
	fLooperTokens.erase(found->second->token);
	fLoopers.erase(found);
}

// The returned reference keeps the state alive, not the looper. Go through Lock with this state
// before touching the looper itself.
std::shared_ptr<LooperState>
LooperList::LooperFor(int32 token)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	auto found = fLooperTokens.find(token);
	return found == fLooperTokens.end() ? NULL : found->second;
}

// The lock is tried while the registry is locked, so that the common case costs one
// look-up and no reference count; only a thread that has to wait keeps the state alive
// by reference and checks afterwards that the looper did not go in the meantime.
status_t
LooperList::Lock(const BLooper* looper, bigtime_t timeout)
{
	std::shared_ptr<LooperState> state;
	{
		std::lock_guard<std::mutex> guard(fLoopersLock);
		auto found = fLoopers.find(looper);
		if (found == fLoopers.end())
			return B_BAD_VALUE;
		// A zero timeout cannot block, so the registry stays available to others. No alive check
		// is needed on success: RemoveLooper needs the mutex held here, so an entry that is found
		// has not been removed.
		status_t status = found->second->lock.LockWithTimeout(0);
		if (status == B_OK || timeout <= 0)
			return status;
		state = found->second;
	}
	return Lock(state, timeout);
}

status_t
LooperList::Lock(const std::shared_ptr<LooperState>& state, bigtime_t timeout)
{
	status_t status = state->lock.LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The looper may have been removed during the wait. The lock just gained is given back, and
	// the caller gets the same error as for an unregistered looper.
	if (!state->alive.load(std::memory_order_relaxed)) {
		state->lock.Unlock();
		return B_BAD_VALUE;
	}
	return B_OK;
}

// A looper that is not registered counts as not locked.
bool
LooperList::IsLocked(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	auto found = fLoopers.find(looper);
	return found != fLoopers.end() && found->second->lock.IsLocked();
}

BLooper*
LooperList::LooperForThread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	// There is no index by thread, so this walks the registered loopers.
	for (auto& entry : fLoopers) {
		if (entry.second->thread.load(std::memory_order_relaxed) == thread)
			return entry.second->looper;
	}
	return NULL;
}

// The entry starts without a looper, which BLooper::AddHandler takes as leave to adopt the
// handler.
int32
LooperList::AddHandler(BHandler* handler)
{
	int32 token = NewToken();
	std::lock_guard<std::mutex> guard(fHandlersLock);
	fHandlers[token] = HandlerEntry{handler, NULL};
	return token;
}

void
LooperList::RemoveHandler(int32 token)
{
	std::lock_guard<std::mutex> guard(fHandlersLock);
	fHandlers.erase(token);
}

// A NULL looper marks the handler as detached; a token that was already removed is ignored.
void
LooperList::SetHandlerLooper(int32 token, BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fHandlersLock);
	auto found = fHandlers.find(token);
	if (found != fHandlers.end())
		found->second.looper = looper;
}

// NULL means either an unknown token or a handler without a looper; the two are not told apart.
BLooper*
LooperList::LooperOfHandler(int32 token)
{
	std::lock_guard<std::mutex> guard(fHandlersLock);
	auto found = fHandlers.find(token);
	return found == fHandlers.end() ? NULL : found->second.looper;
}

// The looper must match too, so a message queued for a handler that has since moved to another
// looper finds nothing here.
BHandler*
LooperList::HandlerFor(int32 token, const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fHandlersLock);
	auto found = fHandlers.find(token);
	if (found == fHandlers.end() || found->second.looper != looper)
		return NULL;
	return found->second.handler;
}

// A looper is listed once; a second call for it is ignored, even with another window.
void
LooperList::AddWindow(BWindow* window, BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	for (auto& entry : fWindows) {
		if (entry.second == looper)
			return;
	}
	fWindows.emplace_back(window, looper);
}

// Matches by looper, so ~BLooper can call it for loopers that have no window.
void
LooperList::RemoveWindow(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	fWindows.erase(std::remove_if(fWindows.begin(), fWindows.end(),
								  [looper](const std::pair<BWindow*, BLooper*>& entry) {
									  return entry.second == looper;
								  }),
				   fWindows.end());
}

// Loopers that are not in the window list are ignored, so the window has to be added before its
// looper runs.
void
LooperList::WindowThreadStarted(const BLooper* looper, thread_id thread)
{
	std::vector<thread_id> earlier;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		bool window = std::any_of(fWindows.begin(), fWindows.end(),
								  [looper](const std::pair<BWindow*, BLooper*>& entry) {
									  return entry.second == looper;
								  });
		if (!window)
			return;
		// Copied before the new thread is added, so that the new one is not polled below.
		earlier = fWindowThreads;
		fWindowThreads.push_back(thread);
	}
	// The threads of earlier windows that have ended go, so that the list stays as long
	// as the windows that run.
	std::vector<thread_id> ended;
	for (thread_id other : earlier) {
		// A zero timeout only asks whether the thread has ended. B_BAD_THREAD_ID means it no
		// longer exists; with other results it stays listed.
		status_t status = wait_for_thread_etc(other, B_RELATIVE_TIMEOUT, 0, NULL);
		if (status == B_OK || status == B_BAD_THREAD_ID)
			ended.push_back(other);
	}
	_ForgetWindowThreads(ended);
}

// Waits for the threads listed at the time of the call; ones added later are not waited for.
// Returns true when all of them, the caller's own aside, have ended.
bool
LooperList::WaitForWindowThreads(bigtime_t timeout)
{
	std::vector<thread_id> threads;
	{
		std::lock_guard<std::mutex> guard(fWindowsLock);
		threads = fWindowThreads;
	}
	// One deadline covers all threads. With a timeout of 1000000, a first thread that takes 700000
	// leaves 300000 for the next; once the time is used up the rest are merely polled.
	bigtime_t deadline = system_time() + timeout;
	thread_id self = find_thread(NULL);
	bool allEnded = true;
	std::vector<thread_id> ended;
	for (thread_id thread : threads) {
		// A thread cannot wait for its own end, and skipping it does not count as a failure.
		if (thread == self)
			continue;
		bigtime_t left = std::max<bigtime_t>(0, deadline - system_time());
		status_t status = wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, left, NULL);
		if (status == B_OK || status == B_BAD_THREAD_ID)
			ended.push_back(thread);
		else
			allEnded = false;
	}
	_ForgetWindowThreads(ended);
	return allEnded;
}

void
LooperList::_ForgetWindowThreads(const std::vector<thread_id>& ended)
{
	if (ended.empty())
		return;
	std::lock_guard<std::mutex> guard(fWindowsLock);
	// Removes the ended threads one by one instead of storing a new list, because others may have
	// been added while the mutex was free.
	fWindowThreads.erase(std::remove_if(fWindowThreads.begin(), fWindowThreads.end(),
										[&ended](thread_id thread) {
											return std::find(ended.begin(), ended.end(), thread) !=
												   ended.end();
										}),
						 fWindowThreads.end());
}

int32
LooperList::CountWindows()
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	return (int32)fWindows.size();
}

// Positions follow the order of adding and shift when a window leaves, so an index from an earlier
// CountWindows may be out of range by now and give NULL.
BWindow*
LooperList::WindowAt(int32 index)
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	if (index < 0 || index >= (int32)fWindows.size())
		return NULL;
	return fWindows[index].first;
}

BLooper*
LooperList::WindowLooperAt(int32 index)
{
	std::lock_guard<std::mutex> guard(fWindowsLock);
	if (index < 0 || index >= (int32)fWindows.size())
		return NULL;
	return fWindows[index].second;
}

void
LooperList::SetApplication(const BMessenger& messenger, const char* signature)
{
	std::lock_guard<std::mutex> guard(fApplicationLock);
	fApplication = messenger;
	fApplicationSignature = signature != NULL ? signature : "";
}

BMessenger
LooperList::Application()
{
	std::lock_guard<std::mutex> guard(fApplicationLock);
	return fApplication;
}

} // namespace BPrivate

namespace BPrivate {

// Signatures are compared without regard to case. An application registered without a signature
// matches no request, and a mismatch gives a default-constructed messenger.
BMessenger
LooperList::Application(const char* signature)
{
	std::lock_guard<std::mutex> guard(fApplicationLock);
	if (signature == NULL || fApplicationSignature.empty() ||
		strcasecmp(signature, fApplicationSignature.c_str()) != 0)
		return BMessenger();
	return fApplication;
}

int32
LooperList::TokenOf(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(fLoopersLock);
	auto found = fLoopers.find(looper);
	return found == fLoopers.end() ? B_NULL_TOKEN : found->second->token;
}

} // namespace BPrivate
