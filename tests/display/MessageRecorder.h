#ifndef _MESSAGE_RECORDER_H
#define _MESSAGE_RECORDER_H

// A looper that stands in for a kit window in the display tests: it keeps a copy of
// every message it gets (a close-box quit request included, which it refuses) and lets
// the test wait, with a bound, for one of a kind.

#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class MessageRecorder : public BLooper {
public:
	MessageRecorder() : BLooper("message recorder") {}

	void MessageReceived(BMessage* message) override { Record(*message); }

	bool QuitRequested() override
	{
		if (fQuitting)
			return true;
		// The request as it came, with what the display said of it.
		BMessage* request = CurrentMessage();
		Record(request != NULL ? *request : BMessage(B_QUIT_REQUESTED));
		return false;
	}

	// The `index`-th message with that code, waiting at most `timeout`.
	bool WaitFor(uint32 what, BMessage* found, int index = 0, bigtime_t timeout = 5000000)
	{
		std::unique_lock<std::mutex> lock(fLock);
		return fChanged.wait_for(lock, std::chrono::microseconds(timeout), [&] {
			int seen = 0;
			for (const BMessage& message : fMessages) {
				if (message.what == what && seen++ == index) {
					if (found != NULL)
						*found = message;
					return true;
				}
			}
			return false;
		});
	}

	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages;
	}

	int Count(uint32 what)
	{
		std::lock_guard<std::mutex> guard(fLock);
		int count = 0;
		for (const BMessage& message : fMessages)
			count += message.what == what ? 1 : 0;
		return count;
	}

	// Ends the looper, which deletes itself on its own thread, and waits for that.
	void Stop()
	{
		fQuitting = true;
		thread_id thread = Thread();
		PostMessage(B_QUIT_REQUESTED);
		wait_for_thread(thread, NULL);
	}

private:
	void Record(const BMessage& message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(message);
		fChanged.notify_all();
	}

	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fMessages;
	std::atomic<bool> fQuitting{false};
};

#endif // _MESSAGE_RECORDER_H
