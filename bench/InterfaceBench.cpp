// What a window of the kit costs to draw and to answer, on the test display:
//   FullRedraw: a 400 x 300 window holding a view of three hundred lines of text and
//     twenty buttons draws everything again, timed on the window's thread from the
//     invalidation to the frame handed to the display.
//   MouseDownToFrame: a B_MOUSE_DOWN posted to the window over a button; the time until
//     the frame showing the pressed button has been presented.

#include <Button.h>
#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <InputMapping.h>

#include "BenchWindow.h"

#include <chrono>
#include <cstdio>

namespace {

const uint32 kRedraw = 'rdrw';
const int kLines = 300;
const float kLineHeight = 14;

// Lines of text, as a list or a document shows them; most lie outside the window.
class TextView : public BView {
public:
	TextView(BRect frame) : BView(frame, "text", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
		for (int i = 0; i < kLines; i++)
			snprintf(fLines[i], sizeof(fLines[i]), "Line %d: IDENTIFIER_%03d = \"Label %d\"", i, i,
					 i * 7);
	}

	void Draw(BRect) override
	{
		SetHighColor(0, 0, 0);
		SetLowColor(ViewColor());
		for (int i = 0; i < kLines; i++)
			DrawString(fLines[i], BPoint(4, (i + 1) * kLineHeight));
	}

private:
	char fLines[kLines][64];
};

// Answers kRedraw with the time a full redraw took on its own thread.
class BenchWindow : public BWindow {
public:
	BenchWindow()
		: BWindow(BRect(100, 100, 499, 399), "bench", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS)
	{
		AddChild(new TextView(BRect(0, 0, 249, 299)));
		for (int i = 0; i < 20; i++) {
			float x = 255 + (i % 2) * 72;
			float y = 5 + (i / 2) * 29;
			BButton* button =
				new BButton(BRect(x, y, x + 68, y + 25), "button", "Button", new BMessage('push'));
			if (i == 0)
				fFirst = button;
			AddChild(button);
		}
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kRedraw) {
			BWindow::MessageReceived(message);
			return;
		}
		auto start = std::chrono::steady_clock::now();
		for (int32 i = 0; BView* child = ChildAt(i); i++)
			child->Invalidate();
		UpdateIfNeeded();
		auto end = std::chrono::steady_clock::now();
		BMessage reply(B_REPLY);
		reply.AddDouble("seconds", std::chrono::duration<double>(end - start).count());
		message->SendReply(&reply);
	}

	BButton* fFirst = NULL;
};

struct Setup : ShownWindow<BenchWindow> {
	Setup() : ShownWindow<BenchWindow>([] { return new BenchWindow; }) {}
};

void
FullRedraw(benchmark::State& state)
{
	Setup setup;
	BMessenger messenger(setup.window);
	for (auto _ : state) {
		BMessage request(kRedraw);
		BMessage reply;
		if (messenger.SendMessage(&request, &reply, 1000000, 1000000) != B_OK) {
			state.SkipWithError("no answer from the window");
			break;
		}
		double seconds = 0;
		reply.FindDouble("seconds", &seconds);
		state.SetIterationTime(seconds);
	}
}
BENCHMARK(FullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void
MouseDownToFrame(benchmark::State& state)
{
	Setup setup;
	BPoint where(290, 18); // on the first button
	BPoint screen = where + BPoint(100, 100);
	for (auto _ : state) {
		uint64 frames = setup.Frames();
		BMessage* down =
			BPrivate::MakeMouseMessage(B_MOUSE_DOWN, where, screen, B_PRIMARY_MOUSE_BUTTON, 0);
		auto start = std::chrono::steady_clock::now();
		setup.display.Post(setup.token, down);
		bool presented = setup.display.WaitForFrames(setup.token, frames, 1000000);
		auto end = std::chrono::steady_clock::now();
		delete down;
		if (!presented) {
			state.SkipWithError("no frame");
			break;
		}
		state.SetIterationTime(std::chrono::duration<double>(end - start).count());

		frames = setup.Frames();
		BMessage* up = BPrivate::MakeMouseMessage(B_MOUSE_UP, where, screen, 0, 0);
		setup.display.Post(setup.token, up);
		setup.display.WaitForFrames(setup.token, frames, 1000000);
		delete up;
	}
}
BENCHMARK(MouseDownToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int
main(int argc, char** argv)
{
	return RunWindowBenchmarks(argc, argv);
}
