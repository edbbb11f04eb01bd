// What a column list of 100,000 rows costs, in a shown window on the test display, with the
// window locked as the program's readers lock it:
//   MakeRowsOnly: 100,000 rows of two string fields made, as a reader makes them.
//   AddRowsAtTheEnd: those rows, made beforehand, added at the end.
//   TakeFirstRowUntilEmpty: the list emptied by taking the first row and destroying it,
//     again and again, as MakeEmpty does.
//   SortByOneColumn: the rows sorted by one string column, from an order that has nothing
//     to do with it.
//   PageRedraw: on the window's thread, the rows scrolled down by a page and drawn again,
//     from the scroll to the frame handed to the display.

#include <ColumnListView.h>
#include <ColumnTypes.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "BenchWindow.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int32 kRows = 100000;
const uint32 kPage = 'page';

class EntryRow : public BRow {
public:
	EntryRow(const char* item, const char* label) : BRow(16)
	{
		BStringField* itemField = new BStringField(item);
		BStringField* labelField = new BStringField(label);
		itemField->SetEditable(true);
		labelField->SetEditable(true);
		SetField(itemField, 0);
		SetField(labelField, 1);
	}
};

// Texts in an order of their own: item i and label i are unrelated to each other and to i.
void
MakeTexts(int32 index, char* item, char* label)
{
	uint32 value = (uint32)index * 2654435761u;
	char letters[9];
	for (int i = 0; i < 8; i++) {
		letters[i] = (char)('A' + (value >> (i * 4) & 0xf) + (i % 2) * 10);
		if (i % 3 == 0)
			letters[i] = (char)(letters[i] - 'A' + 'a');
	}
	letters[8] = '\0';
	snprintf(item, 32, "%s_%06d", letters, index);
	snprintf(label, 48, "Label %u of %s", value % 99991, letters + 3);
}

class ListWindow : public BWindow {
public:
	ListWindow()
		: BWindow(BRect(100, 100, 500, 400), "Corvax Language Manager", B_DOCUMENT_WINDOW,
				  B_ASYNCHRONOUS_CONTROLS)
	{
		list = new BColumnListView(BRect(150, 20, 401, 301), "stringsCLV",
								   B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM, B_WILL_DRAW,
								   B_NO_BORDER, true);
		list->SetLatchStyle(0);
		list->SetSelectionMode(B_SINGLE_SELECTION_LIST);
		list->SetColor(B_COLOR_BACKGROUND, make_color(255, 255, 255, 0));
		const char* titles[] = {"Item", "Label"};
		float widths[] = {200, 1500};
		for (int32 i = 0; i < 2; i++) {
			BStringColumn* column =
				new BStringColumn(titles[i], widths[i], 40, 5000, B_TRUNCATE_END, B_ALIGN_LEFT);
			column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
			column->SetEditFlags(B_EDIT_ENDS_ON_ENTER);
			list->AddColumn(column, i);
			columns[i] = column;
		}
		AddChild(list);
	}

	// Scrolls a page down (back to the top at the end) and draws, timing both.
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kPage) {
			BWindow::MessageReceived(message);
			return;
		}
		auto start = std::chrono::steady_clock::now();
		BRect bounds = list->FindView("outlineV")->Bounds();
		float page = bounds.Height() + 1;
		float bottom = list->CountRows(NULL) * 16.0f;
		float top = bounds.top + page;
		if (top + page > bottom)
			top = 0;
		list->ScrollTo(BPoint(0, top));
		UpdateIfNeeded();
		auto end = std::chrono::steady_clock::now();
		BMessage reply(B_REPLY);
		reply.AddDouble("seconds", std::chrono::duration<double>(end - start).count());
		message->SendReply(&reply);
	}

	void Fill()
	{
		char item[32];
		char label[48];
		for (int32 i = 0; i < kRows; i++) {
			MakeTexts(i, item, label);
			list->AddRow(new EntryRow(item, label), list->CountRows(NULL), NULL);
		}
	}

	void Empty()
	{
		while (BRow* row = list->RowAt(0, NULL)) {
			list->RemoveRow(row);
			delete row;
		}
	}

	BColumnListView* list = NULL;
	BColumn* columns[2] = {NULL, NULL};
};

struct Setup : ShownWindow<ListWindow> {
	Setup() : ShownWindow<ListWindow>([] { return new ListWindow; }) {}
};

double
Seconds(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void
MakeRowsOnly(benchmark::State& state)
{
	std::vector<BRow*> rows;
	rows.reserve(kRows);
	char item[32];
	char label[48];
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		for (int32 i = 0; i < kRows; i++) {
			MakeTexts(i, item, label);
			rows.push_back(new EntryRow(item, label));
		}
		state.SetIterationTime(Seconds(start));
		for (BRow* row : rows)
			delete row;
		rows.clear();
	}
}
BENCHMARK(MakeRowsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void
AddRowsAtTheEnd(benchmark::State& state)
{
	Setup setup;
	ListWindow* window = setup.window;
	std::vector<BRow*> rows;
	rows.reserve(kRows);
	char item[32];
	char label[48];
	for (auto _ : state) {
		for (int32 i = 0; i < kRows; i++) {
			MakeTexts(i, item, label);
			rows.push_back(new EntryRow(item, label));
		}
		window->Lock();
		BColumnListView* list = window->list;
		auto start = std::chrono::steady_clock::now();
		for (BRow* row : rows)
			list->AddRow(row, list->CountRows(NULL), NULL);
		state.SetIterationTime(Seconds(start));
		rows.clear();
		window->Empty();
		window->Unlock();
	}
}
BENCHMARK(AddRowsAtTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void
TakeFirstRowUntilEmpty(benchmark::State& state)
{
	Setup setup;
	ListWindow* window = setup.window;
	for (auto _ : state) {
		window->Lock();
		window->Fill();
		auto start = std::chrono::steady_clock::now();
		window->Empty();
		state.SetIterationTime(Seconds(start));
		window->Unlock();
	}
}
BENCHMARK(TakeFirstRowUntilEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The list's own sort, as its sorting thread runs it once it holds the lock. A list in no
// window sorts in the caller, so the time is that of the sort alone; the two columns take
// turns, so that each sort starts from an order unrelated to its key.
void
SortByOneColumn(benchmark::State& state)
{
	BColumnListView list(BRect(0, 0, 400, 300), "stringsCLV", B_FOLLOW_ALL, B_WILL_DRAW);
	BColumn* columns[2];
	for (int32 i = 0; i < 2; i++) {
		columns[i] = new BStringColumn(i == 0 ? "Item" : "Label", 200, 40, 5000, B_TRUNCATE_END);
		list.AddColumn(columns[i], i);
	}
	char item[32];
	char label[48];
	for (int32 i = 0; i < kRows; i++) {
		MakeTexts(i, item, label);
		list.AddRow(new EntryRow(item, label));
	}
	int32 turn = 0;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		list.SetSortColumn(columns[turn % 2], false, true);
		state.SetIterationTime(Seconds(start));
		turn++;
	}
}
BENCHMARK(SortByOneColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void
PageRedraw(benchmark::State& state)
{
	Setup setup;
	ListWindow* window = setup.window;
	window->Lock();
	window->Fill();
	window->Unlock();
	BMessenger messenger(window);
	for (auto _ : state) {
		BMessage request(kPage);
		BMessage reply;
		if (messenger.SendMessage(&request, &reply, 1000000, 1000000) != B_OK) {
			state.SkipWithError("no answer from the window");
			break;
		}
		double seconds = 0;
		reply.FindDouble("seconds", &seconds);
		state.SetIterationTime(seconds);
	}
	window->Lock();
	window->Empty();
	window->Unlock();
}
BENCHMARK(PageRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int
main(int argc, char** argv)
{
	return RunWindowBenchmarks(argc, argv);
}
