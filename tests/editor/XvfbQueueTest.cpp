// End to end on a real X server, without the mouse: the program starts with a table of
// three labels still to translate, one of them empty and so marked as a problem; Tab
// reaches the list, Enter opens the first label and Done and Next (Ctrl+Enter) goes
// through all three; the screen shows the mark gone and the labels typed, and the table
// written back holds them without their "TRANSLATE:" marks. And the lines the program
// writes as it works ("missing:", "dir=") reach a pipe while it still runs.
//
// Where to look is worked out by the same editor window on the test display: the kit
// lays both out alike.

#include "EditorTestSupport.h"
#include "XvfbProgramTest.h"

#include <LanguageDefs.h>

#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::vector<std::pair<std::string, std::string>> kTable = {
	{"ONE", "TRANSLATE:One"}, {"TWO", ""}, {"THREE", "TRANSLATE:Three"}};

struct Layout {
	BRect labelCells[3]; // on the screen, left of the scroll bar
	BPoint mark;         // inside the bar beside the item of row 1, which is marked
};

class QueueReplica : public EditorTest {
public:
	void TestBody() override {}

	Layout Run()
	{
		SetUp();
		Layout layout;
		OpenEditor(Entries(kTable.begin(), kTable.end()));
		WithLock(fEditor, [&] {
			BPoint offset = kWindowOrigin - fEditor->Frame().LeftTop();
			for (int32 i = 0; i < 3; i++) {
				BRect cell;
				fList->GetCellRect(fList->RowAt(i), fList->ColumnAt(1), &cell);
				cell = fList->ConvertToScreen(cell);
				cell.OffsetBy(offset);
				cell.right = std::min(cell.right, kWindowOrigin.x + fEditor->Bounds().right - 20);
				layout.labelCells[i] = cell;
			}
			BRect item;
			fList->GetCellRect(fList->RowAt(1), fList->ColumnAt(0), &item);
			item = fList->ConvertToScreen(item);
			item.OffsetBy(offset);
			layout.mark = BPoint(item.left + 1, (item.top + item.bottom) / 2);
		});
		TearDown();
		return layout;
	}
};

bool
ShowsText(const QImage& screen, BRect cell)
{
	for (int y = (int)cell.top + 1; y < (int)cell.bottom; y++) {
		for (int x = (int)cell.left; x <= (int)cell.right && x < screen.width(); x++) {
			if (qGray(screen.pixel(x, y)) < 128)
				return true;
		}
	}
	return false;
}

bool
IsMarkRed(QRgb pixel)
{
	return qRed(pixel) > 150 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

class XvfbQueue : public XvfbProgramTest {
protected:
	bool Send(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = {CORVAX_SEND};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string errors;
		bool sent = subprocess::Run(command, fEnvironment, 15000, &errors);
		EXPECT_TRUE(sent) << errors;
		return sent;
	}

	// The message file once it holds `item`, read back; empty when it never came.
	BMessage WaitForFile(const std::string& path, const char* item)
	{
		BMessage written;
		long deadline = subprocess::NowMilliseconds() + 15000;
		do {
			BFile file(path.c_str(), B_READ_ONLY);
			written.MakeEmpty();
			if (file.InitCheck() == B_OK && written.Unflatten(&file) == B_OK &&
				written.HasString(item))
				return written;
			fProgram.Drain(100);
		} while (subprocess::NowMilliseconds() < deadline);
		return BMessage();
	}

	void Quit()
	{
		ASSERT_TRUE(Send({"code", "B_QUIT_REQUESTED"}));
		ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
		EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
	}
};

} // namespace

TEST_F(XvfbQueue, DoneAndNextThroughThreeLabelsWithTheKeyboardOnly)
{
	Layout layout = QueueReplica().Run();
	std::string language = fFolder / "French";
	WriteMessageFile(language, kTable);
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM, language}, fEnvironment));
	WaitForEditor();
	ASSERT_FALSE(HasFailure());
	QImage loaded = WaitForScreen(
		[&](const QImage& screen) { return IsMarkRed(screen.pixel(layout.mark.x, layout.mark.y)); },
		15000);
	EXPECT_TRUE(IsMarkRed(loaded.pixel(layout.mark.x, layout.mark.y)))
		<< "the empty label's row is marked";

	// The pointer rests on the window, which gives it the keyboard without a window
	// manager; nothing is clicked.
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y())}));
	ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Tab", "Return"}));
	for (const char* label : {"Un", "Deux", "Trois"}) {
		ASSERT_TRUE(Xdotool({"type", "--delay", "30", label}));
		ASSERT_TRUE(Xdotool({"key", "--delay", "50", "ctrl+Return"}));
	}

	QImage done = WaitForScreen(
		[&](const QImage& screen) {
			return !IsMarkRed(screen.pixel(layout.mark.x, layout.mark.y)) &&
				   ShowsText(screen, layout.labelCells[1]);
		},
		15000);
	EXPECT_FALSE(IsMarkRed(done.pixel(layout.mark.x, layout.mark.y))) << "the mark went";
	for (const BRect& cell : layout.labelCells)
		EXPECT_TRUE(ShowsText(done, cell));
	if (const char* keep = getenv("CORVAX_KEEP_SCREENSHOT"))
		done.copy(kWindowOrigin.x, kWindowOrigin.y, 401, 301).save(keep);

	ASSERT_TRUE(Send({"code", "EW03"}));
	ASSERT_TRUE(Send({"save", fFolder.Path(), "Done"}));
	BMessage written = WaitForFile(fFolder / "Done", "THREE");
	const char* label = NULL;
	ASSERT_EQ(written.FindString("ONE", &label), B_OK) << fProgram.Stderr();
	EXPECT_STREQ(label, "Un");
	ASSERT_EQ(written.FindString("TWO", &label), B_OK);
	EXPECT_STREQ(label, "Deux");
	ASSERT_EQ(written.FindString("THREE", &label), B_OK);
	EXPECT_STREQ(label, "Trois");
	Quit();
}

// Standard output is a pipe here, which the C library would fill in blocks: each line is
// read while the program still runs, as the save and the quit that follow show.
TEST_F(XvfbQueue, MissingAndDirLinesReachAPipeAsTheyHappen)
{
	std::string language = fFolder / "French";
	WriteMessageFile(language, {{"HELLO", "Bonjour"}});
	std::string newer = fFolder / "newer.rsrc";
	{
		BMessage message;
		message.AddString("HELLO", "Hello");
		message.AddString("NEW_ONE", "New one");
		message.AddString("NEW_TWO", "New two");
		std::string data((size_t)message.FlattenedSize(), '\0');
		ASSERT_EQ(message.Flatten(&data[0], (ssize_t)data.size()), B_OK);
		BFile file(newer.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		ASSERT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, data.data(),
										data.size(), "English"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM, language}, fEnvironment));
	WaitForEditor();
	ASSERT_FALSE(HasFailure());

	ASSERT_TRUE(Send({"code", "EW09"}));
	ASSERT_TRUE(Send({"open", newer}));
	EXPECT_TRUE(fProgram.WaitForOutput("missing: NEW_ONE\nmissing: NEW_TWO\n", 15000))
		<< "stdout so far: " << fProgram.Stdout();
	EXPECT_EQ(fProgram.Stdout().find("missing: HELLO"), std::string::npos);

	ASSERT_TRUE(Send({"code", "EW03"}));
	ASSERT_TRUE(Send({"save", fFolder.Path(), "Synchronized"}));
	std::string saved = fFolder / "Synchronized";
	EXPECT_TRUE(fProgram.WaitForOutput("dir=" + saved + "\n", 15000)) << fProgram.Stdout();
	BMessage written = WaitForFile(saved, "NEW_TWO");
	const char* label = NULL;
	ASSERT_EQ(written.FindString("NEW_ONE", &label), B_OK) << fProgram.Stderr();
	EXPECT_STREQ(label, "TRANSLATE:New one");
	Quit();
}
