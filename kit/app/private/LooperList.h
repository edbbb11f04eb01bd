#ifndef _LOOPER_LIST_H
#define _LOOPER_LIST_H

// The registry of the application kit: every live looper and handler under a token, the
// window list and the application. Whoever holds only a token or a pointer that may be
// stale asks here first; what it finds is checked under the registry's lock. Private to
// the kit.

#include <Locker.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class BHandler;
class BLooper;
class BWindow;

namespace BPrivate {

enum { B_NULL_TOKEN = -1, B_PREFERRED_TOKEN = -2 };

// What outlives a looper for those that reach it by its token: its lock and its queue. A
// thread that waits for the lock keeps this alive and learns on waking that the looper
// has gone.
struct LooperState {
	LooperState(BLooper* owner) : looper(owner) {}

	BLooper* const looper;
	int32 token = B_NULL_TOKEN;
	int32 handlerToken = B_NULL_TOKEN; // the looper as a handler
	BLocker lock;
	BMessageQueue queue;
	std::atomic<bool> alive{true};
	std::atomic<bool> running{false}; // its loop has started and not ended
	std::atomic<thread_id> thread{-1};
};

class LooperList {
public:
	static LooperList& Default();
	static int32 NewToken();

	void AddLooper(const std::shared_ptr<LooperState>& state);
	void RemoveLooper(const BLooper* looper);
	std::shared_ptr<LooperState> LooperFor(int32 token);
	int32 TokenOf(const BLooper* looper); // B_NULL_TOKEN when it is gone
	// Locks the looper if it is still alive; B_BAD_VALUE when it is not.
	status_t Lock(const BLooper* looper, bigtime_t timeout);
	status_t Lock(const std::shared_ptr<LooperState>& state, bigtime_t timeout);
	bool IsLocked(const BLooper* looper);
	BLooper* LooperForThread(thread_id thread);

	int32 AddHandler(BHandler* handler);
	void RemoveHandler(int32 token);
	void SetHandlerLooper(int32 token, BLooper* looper);
	BLooper* LooperOfHandler(int32 token);
	// The handler, if it still exists and belongs to the looper.
	BHandler* HandlerFor(int32 token, const BLooper* looper);

	void AddWindow(BWindow* window, BLooper* looper);
	void RemoveWindow(const BLooper* looper);
	int32 CountWindows();
	BWindow* WindowAt(int32 index);
	BLooper* WindowLooperAt(int32 index);

	// The threads of windows, from their start until they are seen wholly gone. A window
	// that quits on its own is deleted on its own thread and nobody waits for that thread,
	// whose teardown (the display toolkit's data for the thread among it) must be over
	// before the toolkit ends. Run of a looper that is a window notes its thread here; the
	// end of the application's loop waits for them all.
	void WindowThreadStarted(const BLooper* looper, thread_id thread);
	// Waits until every window thread started so far has ended, its teardown included
	// (the caller's own thread excepted); false when one was still there after `timeout`.
	bool WaitForWindowThreads(bigtime_t timeout);

	// The application object's messenger, unset while there is none.
	void SetApplication(const BMessenger& messenger, const char* signature);
	BMessenger Application();
	// The same, when the signature is the application's (case does not matter).
	BMessenger Application(const char* signature);

private:
	void _ForgetWindowThreads(const std::vector<thread_id>& ended);

	struct HandlerEntry {
		BHandler* handler;
		BLooper* looper;
	};

	std::mutex fLoopersLock;
	std::unordered_map<const BLooper*, std::shared_ptr<LooperState>> fLoopers;
	std::unordered_map<int32, std::shared_ptr<LooperState>> fLooperTokens;

	std::mutex fHandlersLock;
	std::unordered_map<int32, HandlerEntry> fHandlers;

	std::mutex fWindowsLock;
	std::vector<std::pair<BWindow*, BLooper*>> fWindows;
	std::vector<thread_id> fWindowThreads;

	std::mutex fApplicationLock;
	BMessenger fApplication;
	std::string fApplicationSignature;
};

} // namespace BPrivate

#endif // _LOOPER_LIST_H
