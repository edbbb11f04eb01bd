// Typing, key to presented frame, on the test display:
//   TypeIntoLongText: a B_KEY_DOWN typing one letter into a word-wrapped text view of
//     10,000 characters, its insertion point in the middle, until the window has handed
//     the frame that shows the letter to the display.
//   TypeIntoOneLineField: the same for a text control's one-line field.
// A Backspace after each letter keeps the text as long as it was; it is not timed. The
// pulse is off, so that no blink of the insertion point makes a frame of its own.

#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <InputMapping.h>

#include "BenchWindow.h"

#include <chrono>
#include <string>

namespace {

const char* const kWords[] = {"language", "label", "item",    "the", "manager",
							  "résumé",   "of",    "entries", "a",   "translation",
							  "slot",     "€uro",  "window",  "and", "text"};

std::string
LongText(size_t length)
{
	std::string text;
	for (size_t i = 0; text.size() < length; i++) {
		text += kWords[(i * 7 + i / 3) % (sizeof(kWords) / sizeof(kWords[0]))];
		text += (i % 23 == 22) ? "\n" : " ";
	}
	text.resize(length);
	return text;
}

// The window typed into: a long word-wrapped text or a one-line field, the insertion point
// in the middle.
BWindow*
MakeTypingWindow(bool oneLine)
{
	BWindow* window = new BWindow(BRect(100, 100, 499, 399), "bench", B_TITLED_WINDOW, 0);
	window->SetPulseRate(0);
	BTextView* view;
	if (oneLine) {
		BView* panel = new BView(window->Bounds(), "panelV", B_FOLLOW_ALL, B_WILL_DRAW);
		panel->SetViewColor(216, 216, 216);
		window->AddChild(panel);
		BTextControl* control =
			new BTextControl(BRect(5, 25, 245, 40), "nameTC",
							 "Language:", "Français, with a name of some length", NULL);
		panel->AddChild(control);
		control->SetDivider(control->StringWidth("Language:") + 3);
		view = control->TextView();
	} else {
		view = new BTextView(window->Bounds(), "textTV", BRect(4, 4, 391, 10000), B_FOLLOW_ALL,
							 B_WILL_DRAW);
		window->AddChild(view);
		std::string text = LongText(10000);
		view->SetText(text.c_str());
	}
	view->MakeFocus(true);
	int32 middle = oneLine ? view->TextLength() : view->TextLength() / 2;
	while (middle > 0 && (view->ByteAt(middle) & 0xc0) == 0x80)
		middle--;
	view->Select(middle, middle);
	view->ScrollToSelection();
	return window;
}

struct Setup : ShownWindow<> {
	explicit Setup(bool oneLine) : ShownWindow<>([oneLine] { return MakeTypingWindow(oneLine); }) {}

	// Posts the key and returns how long until the next frame, or a negative time.
	double Press(const char* bytes, bool wait)
	{
		uint64 frames = Frames();
		int32 code = BPrivate::KitKeyCodeForByte(bytes[0]);
		BMessage* down = BPrivate::MakeKeyMessage(B_KEY_DOWN, bytes, code, (uint8)bytes[0], 0);
		BMessage* up = BPrivate::MakeKeyMessage(B_KEY_UP, bytes, code, (uint8)bytes[0], 0);
		auto start = std::chrono::steady_clock::now();
		display.Post(token, down);
		bool presented = !wait || display.WaitForFrames(token, frames, 1000000);
		auto end = std::chrono::steady_clock::now();
		display.Post(token, up);
		delete down;
		delete up;
		if (!presented)
			return -1;
		return std::chrono::duration<double>(end - start).count();
	}
};

void
Typing(benchmark::State& state, bool oneLine)
{
	Setup setup(oneLine);
	const char backspace[] = {B_BACKSPACE, 0};
	for (auto _ : state) {
		double seconds = setup.Press("x", true);
		if (seconds < 0) {
			state.SkipWithError("no frame");
			break;
		}
		state.SetIterationTime(seconds);
		if (setup.Press(backspace, true) < 0) {
			state.SkipWithError("no frame after Backspace");
			break;
		}
	}
}

void
TypeIntoLongText(benchmark::State& state)
{
	Typing(state, false);
}
BENCHMARK(TypeIntoLongText)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void
TypeIntoOneLineField(benchmark::State& state)
{
	Typing(state, true);
}
BENCHMARK(TypeIntoOneLineField)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int
main(int argc, char** argv)
{
	return RunWindowBenchmarks(argc, argv);
}
