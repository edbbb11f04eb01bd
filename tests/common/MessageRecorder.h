#ifndef MESSAGE_RECORDER_H
#define MESSAGE_RECORDER_H

// Loopers that keep a copy of every message that reaches them, so that a test sees what a
// window, a control, a menu, a panel or the link sent, and with which fields: it waits,
// with a bound, for the n-th message of a kind, or counts. Before a test counts what must
// NOT have come, it calls Sync(): a round trip through the recorder's queue, after which
// whatever was sent to it earlier has been handled and counted.
//
// MessageRecorder is a looper of its own (the test runs it); it also stands in for a kit
// window in the display tests, so a close box's quit request is recorded and refused.
// RecordingApplication is the application object, run on a thread of the test's.

#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

template <typename Base>
class Recording : public Base {
public:
	template <typename... Arguments>
	explicit Recording(Arguments... arguments) : Base(arguments...)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		// The round trip of Sync is no message of the test's; its sender is answered when
		// it goes.
		if (message->what == kSyncCode)
			return;
		Record(*message);
	}

	// The `index`-th message with that code, waiting at most `timeout`.
	bool WaitFor(uint32 what, BMessage* found = NULL, int index = 0, bigtime_t timeout = 5000000)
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

	// Waits until everything sent to it before has been handled; false when it is not
	// running or did not get there in `timeout`.
	bool Sync(bigtime_t timeout = 5000000)
	{
		BMessage ping(kSyncCode);
		BMessage reply;
		return BMessenger(this).SendMessage(&ping, &reply, timeout, timeout) == B_OK;
	}

	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages;
	}

	int32 Count(uint32 what)
	{
		std::lock_guard<std::mutex> guard(fLock);
		int32 count = 0;
		for (const BMessage& message : fMessages)
			count += message.what == what ? 1 : 0;
		return count;
	}

	int32 CountAll()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return (int32)fMessages.size();
	}

protected:
	static constexpr uint32 kSyncCode = 'rSYN';

	void Record(const BMessage& message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(message);
		fChanged.notify_all();
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fMessages;
};

class MessageRecorder : public Recording<BLooper> {
public:
	explicit MessageRecorder(const char* name = "message recorder") : Recording<BLooper>(name) {}

	bool QuitRequested() override
	{
		// The request as it came, with what the display said of it.
		BMessage* request = CurrentMessage();
		Record(request != NULL ? *request : BMessage(B_QUIT_REQUESTED));
		return false;
	}

	// Ends the looper, which is then deleted on its own thread, and waits for that.
	void Stop()
	{
		if (Lock())
			Quit();
	}
};

class RecordingApplication : public Recording<BApplication> {
public:
	explicit RecordingApplication(const char* signature) : Recording<BApplication>(signature) {}

	void MessageReceived(BMessage* message) override
	{
		Recording<BApplication>::MessageReceived(message);
		if (message->what != kSyncCode)
			BApplication::MessageReceived(message);
	}

	void RefsReceived(BMessage* message) override { Record(*message); }
};

#endif // MESSAGE_RECORDER_H
