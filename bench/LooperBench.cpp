// How fast messages travel between loopers and how cheap an uncontended looper lock is.
// The latencies are measured inside the loopers (manual time); each benchmark of a message
// also reports the median of its samples in nanoseconds.

#include <Handler.h>
#include <Locker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace {

const uint32 kPing = 'PING';
const uint32 kEcho = 'ECHO';
const uint32 kPong = 'PONG';

// Nanoseconds on the monotonic clock: finer than system_time().
int64
Now()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(
			   std::chrono::steady_clock::now().time_since_epoch())
		.count();
}

double
Median(std::vector<double> samples)
{
	if (samples.empty())
		return 0;
	std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
	return samples[samples.size() / 2];
}

// Notes when a message reached it and tells the benchmark.
class ReceivingLooper : public BLooper {
public:
	ReceivingLooper() : BLooper("receiver"), handled(create_sem(0, "handled")) {}

	~ReceivingLooper() override { delete_sem(handled); }

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kPing) {
			BLooper::MessageReceived(message);
			return;
		}
		receivedAt = Now();
		release_sem(handled);
	}

	sem_id handled;
	std::atomic<int64> receivedAt{0};
};

// Answers every kEcho.
class EchoLooper : public BLooper {
public:
	EchoLooper() : BLooper("echo") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kEcho)
			message->SendReply(kPong);
		else
			BLooper::MessageReceived(message);
	}
};

// On kPing sends kEcho to the echo looper with itself as the reply handler, and times
// the trip until the answer is handled.
class PingLooper : public BLooper {
public:
	PingLooper(BMessenger echo) : BLooper("ping"), done(create_sem(0, "round trip")), fEcho(echo) {}

	~PingLooper() override { delete_sem(done); }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kPing:
			fStart = Now();
			fEcho.SendMessage(kEcho, this);
			break;
		case kPong:
			roundTrip = Now() - fStart;
			release_sem(done);
			break;
		default:
			BLooper::MessageReceived(message);
		}
	}

	sem_id done;
	std::atomic<int64> roundTrip{0};

private:
	BMessenger fEcho;
	int64 fStart = 0;
};

void
PostedMessageHandled(benchmark::State& state)
{
	ReceivingLooper* looper = new ReceivingLooper;
	looper->Run();
	std::vector<double> samples;
	for (auto _ : state) {
		int64 postedAt = Now();
		looper->PostMessage(kPing);
		acquire_sem(looper->handled);
		double latency = (double)(looper->receivedAt.load() - postedAt);
		samples.push_back(latency);
		state.SetIterationTime(latency / 1e9);
	}
	state.counters["median_ns"] = Median(samples);
	if (looper->Lock())
		looper->Quit();
}
BENCHMARK(PostedMessageHandled)->UseManualTime()->Iterations(20000);

void
RoundTripBetweenLoopers(benchmark::State& state)
{
	EchoLooper* echo = new EchoLooper;
	echo->Run();
	PingLooper* ping = new PingLooper(BMessenger(echo));
	ping->Run();
	std::vector<double> samples;
	for (auto _ : state) {
		ping->PostMessage(kPing);
		acquire_sem(ping->done);
		double trip = (double)ping->roundTrip.load();
		samples.push_back(trip);
		state.SetIterationTime(trip / 1e9);
	}
	state.counters["median_ns"] = Median(samples);
	if (ping->Lock())
		ping->Quit();
	if (echo->Lock())
		echo->Quit();
}
BENCHMARK(RoundTripBetweenLoopers)->UseManualTime()->Iterations(20000);

void
SendMessageWithReply(benchmark::State& state)
{
	EchoLooper* echo = new EchoLooper;
	echo->Run();
	BMessenger messenger(echo);
	std::vector<double> samples;
	for (auto _ : state) {
		int64 start = Now();
		BMessage reply;
		messenger.SendMessage(kEcho, &reply);
		samples.push_back((double)(Now() - start));
	}
	state.counters["median_ns"] = Median(samples);
	if (echo->Lock())
		echo->Quit();
}
BENCHMARK(SendMessageWithReply)->Iterations(20000);

void
LooperLockUnlockUncontended(benchmark::State& state)
{
	BLooper* looper = new BLooper("idle");
	looper->Run();
	for (auto _ : state) {
		looper->Lock();
		looper->Unlock();
	}
	if (looper->Lock())
		looper->Quit();
}
BENCHMARK(LooperLockUnlockUncontended);

void
LockerLockUnlockUncontended(benchmark::State& state)
{
	BLocker locker;
	for (auto _ : state) {
		locker.Lock();
		locker.Unlock();
	}
}
BENCHMARK(LockerLockUnlockUncontended);

} // namespace
