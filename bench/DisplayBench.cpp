// What the Qt display costs on the offscreen platform:
//   PresentToBlit: a window thread hands over a 400 x 300 frame; the time until the main
//     thread has blitted it (the latest-frame slot, the notification, the blit).
//   InputToWindowThread: a mouse press arrives at the Qt window on the main thread; the
//     time until the window's own thread has the B_MOUSE_DOWN.
// Both are timed by hand around the one step they name, so set-up is not counted.

#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <QtDisplay.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace BPrivate;

namespace {

// Stands in for a window thread: notes when each mouse-down arrives.
class Receiver : public BLooper {
public:
	Receiver() : BLooper("bench window") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != B_MOUSE_DOWN)
			return;
		std::lock_guard<std::mutex> guard(fLock);
		fArrival = system_time();
		fCount++;
		fArrived.notify_all();
	}

	bigtime_t WaitForArrival(int64 count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		fArrived.wait_for(lock, std::chrono::seconds(5), [&] { return fCount >= count; });
		return fArrival;
	}

private:
	std::mutex fLock;
	std::condition_variable fArrived;
	bigtime_t fArrival = 0;
	int64 fCount = 0;
};

struct Bench {
	QtDisplay display;
	Receiver* receiver;
	QWindow* window = NULL;

	Bench()
	{
		receiver = new Receiver;
		receiver->Run();
		DisplayWindowAttributes attributes;
		attributes.title = "Bench";
		attributes.frame = BRect(0, 0, 399, 299);
		display.CreateWindow(1, BMessenger(receiver), attributes);
		display.ShowWindow(1);
		while (window == NULL || !window->isExposed()) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
			window = display.WindowFor(1);
		}
	}

	~Bench()
	{
		thread_id thread = receiver->Thread();
		receiver->PostMessage(B_QUIT_REQUESTED);
		wait_for_thread(thread, NULL);
	}
};

void
PresentToBlit(benchmark::State& state)
{
	Bench bench;
	QImage frames[2] = {QImage(400, 300, QImage::Format_ARGB32_Premultiplied),
						QImage(400, 300, QImage::Format_ARGB32_Premultiplied)};
	frames[0].fill(qRgb(200, 0, 0));
	frames[1].fill(qRgb(0, 0, 200));

	// The window thread waits for its turn, then presents.
	std::mutex lock;
	std::condition_variable turn;
	int64 requested = 0;
	bool stop = false;
	std::atomic<bigtime_t> presentedAt{0};
	std::thread windowThread([&] {
		int64 done = 0;
		while (true) {
			std::unique_lock<std::mutex> guard(lock);
			turn.wait(guard, [&] { return stop || requested > done; });
			if (stop)
				return;
			done = requested;
			guard.unlock();
			presentedAt = system_time();
			bench.display.Present(1, frames[done % 2], BRect(0, 0, 399, 299));
		}
	});

	for (auto _ : state) {
		uint64 blits = bench.display.CountBlits(1);
		{
			std::lock_guard<std::mutex> guard(lock);
			requested++;
		}
		turn.notify_one();
		while (bench.display.CountBlits(1) == blits)
			QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
		state.SetIterationTime((system_time() - presentedAt.load()) / 1e6);
	}

	{
		std::lock_guard<std::mutex> guard(lock);
		stop = true;
	}
	turn.notify_one();
	windowThread.join();
}
BENCHMARK(PresentToBlit)->UseManualTime()->Unit(benchmark::kMicrosecond);

void
InputToWindowThread(benchmark::State& state)
{
	Bench bench;
	int64 presses = 0;
	for (auto _ : state) {
		QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20),
						  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
		QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), QPointF(20, 20),
							Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
		bigtime_t start = system_time();
		QCoreApplication::sendEvent(bench.window, &press);
		bigtime_t arrival = bench.receiver->WaitForArrival(++presses);
		state.SetIterationTime((arrival - start) / 1e6);
		QCoreApplication::sendEvent(bench.window, &release);
	}
}
BENCHMARK(InputToWindowThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int
main(int argc, char** argv)
{
	// Qt's application object first, on the main thread, as a program with windows has it.
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplication application(argc, argv);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
