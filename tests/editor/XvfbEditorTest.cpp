// End to end on a real X server: the program starts with a message file named on its
// command line, a label is edited with the mouse and the keyboard, a row is added with
// Ctrl+N, the screen shows both, and Ctrl+Q ends the program with status 0. And a language
// resource opened through the open panel, edited and written back with Ctrl+S.
//
// Where to click and where to look is worked out by the same editor window on the test
// display, driven the same way: the kit lays both out alike.

#include "EditorTestSupport.h"
#include "XvfbProgramTest.h"

#include <LanguageDefs.h>

#include <File.h>
#include <Message.h>
#include <Resources.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char* kEditedLabel = "Bonjour tout le monde";

struct Layout {
	BPoint labelClick;   // in screen coordinates
	BRect labelCells[4]; // rows 0 to 3 of the label column, after the edit, on screen
};

// Does in-process what the test then does to the real program, and notes the places.
class EditorReplica : public EditorTest {
public:
	void TestBody() override {}

	Layout Run()
	{
		SetUp();
		Layout layout;
		OpenEditor({{"HELLO", "Hello"}, {"BYE", "Goodbye"}});
		BPoint click = CellPoint(0, 1);
		layout.labelClick = click + kWindowOrigin;
		ClickCell(0, 1);
		SelectAllInEditor();
		Type(kEditedLabel);
		Press(B_ENTER);
		Shortcut('n');
		WithLock(fEditor, [&] {
			BRect rows[3];
			for (int32 i = 0; i < 3; i++) {
				fList->GetCellRect(fList->RowAt(i), fList->ColumnAt(1), &rows[i]);
				rows[i] = fList->ConvertToScreen(rows[i]);
				rows[i].OffsetBy(kWindowOrigin - fEditor->Frame().LeftTop());
				// Only what the window shows of the cell, left of the scroll bar.
				rows[i].right =
					std::min(rows[i].right, kWindowOrigin.x + fEditor->Bounds().right - 20);
				layout.labelCells[i] = rows[i];
			}
			layout.labelCells[3] = rows[2].OffsetByCopy(0, rows[2].top - rows[1].top);
		});
		TearDown();
		return layout;
	}
};

bool
IsDark(QRgb pixel)
{
	return qGray(pixel) < 128;
}

// The rightmost dark pixel in a cell, or -1 when it holds no text.
int
TextRight(const QImage& screen, BRect cell)
{
	int right = -1;
	for (int y = (int)cell.top + 1; y < (int)cell.bottom; y++) {
		for (int x = (int)cell.left; x <= (int)cell.right && x < screen.width(); x++) {
			if (IsDark(screen.pixel(x, y)) && x > right)
				right = x;
		}
	}
	return right;
}

// How many pixels inside a cell are text in one picture of the screen and not in the
// other; the cell's edges are left out, where a selected row draws its frame.
int
DifferingText(const QImage& before, const QImage& after, BRect cell)
{
	int count = 0;
	for (int y = (int)cell.top + 3; y < (int)cell.bottom - 2; y++) {
		for (int x = (int)cell.left + 3; x < (int)cell.right - 2; x++) {
			if (x < before.width() && x < after.width() && y < before.height() &&
				y < after.height() && IsDark(before.pixel(x, y)) != IsDark(after.pixel(x, y)))
				count++;
		}
	}
	return count;
}

class XvfbEditor : public XvfbProgramTest {};

TEST_F(XvfbEditor, EditAddAndQuitWithTheKeyboard)
{
	Layout layout = EditorReplica().Run();

	std::string language = fFolder / "French";
	WriteMessageFile(language, {{"HELLO", "Hello"}, {"BYE", "Goodbye"}});
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM, language}, fEnvironment));

	// Shown, with the panel grey beside the list and the two rows from the file in it.
	QImage shown = WaitForEditor();
	ASSERT_FALSE(HasFailure());

	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string((int)layout.labelClick.x),
						 std::to_string((int)layout.labelClick.y), "click", "1"}));
	// To the end of "Hello", and back over it.
	ASSERT_TRUE(Xdotool({"key", "--delay", "30", "End", "BackSpace", "BackSpace", "BackSpace",
						 "BackSpace", "BackSpace"}));
	ASSERT_TRUE(Xdotool({"type", "--delay", "30", kEditedLabel}));
	ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Return", "ctrl+n"}));

	QImage edited = WaitForScreen(
		[&](const QImage& screen) { return TextRight(screen, layout.labelCells[2]) >= 0; }, 15000);
	ASSERT_FALSE(edited.isNull());
	EXPECT_GE(TextRight(edited, layout.labelCells[2]), 0) << "the new row's label is shown";
	// The label column starts 50 pixels before the window's edge and the list does not
	// scroll sideways for an edit: the part that shows holds other letters now. (Typing
	// "Hello" again changes about 20 pixels, a selected row's text being drawn over
	// another background; the new label about 70.)
	EXPECT_GT(DifferingText(shown, edited, layout.labelCells[0]), 45)
		<< "the long label replaced \"Hello\"";
	EXPECT_GE(TextRight(edited, layout.labelCells[1]), 0) << "the second row stays";
	EXPECT_EQ(TextRight(edited, layout.labelCells[3]), -1) << "no fourth row";

	if (const char* keep = getenv("CORVAX_KEEP_SCREENSHOT"))
		edited.copy(kWindowOrigin.x, kWindowOrigin.y, 401, 301).save(keep);

	ASSERT_TRUE(Xdotool({"key", "ctrl+q"}));
	ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
	EXPECT_TRUE(fProgram.Exited());
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

// The language of slot 2 of a resource file, or an empty message when it cannot be read.
BMessage
ReadLanguage(const std::string& path, std::string* name)
{
	BMessage message;
	BResources resources(path.c_str());
	size_t size = 0;
	const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 2, &size);
	const char* shownName = NULL;
	if (data != NULL &&
		resources.GetResourceInfo(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 2, &shownName, NULL) &&
		message.Unflatten((const char*)data, (ssize_t)size) == B_OK)
		*name = shownName;
	return message;
}

// The path is typed into the file dialog as a user types it; with the file opened as a
// resource file, Ctrl+S writes the language back into it without a panel.
TEST_F(XvfbEditor, OpenResourceThroughThePanelEditAndSaveBack)
{
	Layout layout = EditorReplica().Run();

	std::string path = fFolder / "languages.rsrc";
	{
		BMessage message;
		message.AddString("HELLO", "Hello");
		message.AddString("BYE", "Goodbye");
		std::string data((size_t)message.FlattenedSize(), '\0');
		ASSERT_EQ(message.Flatten(&data[0], (ssize_t)data.size()), B_OK);
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources(&file, true);
		ASSERT_EQ(resources.AddResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE + 2, data.data(),
										data.size(), "French"),
				  B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	QImage shown = WaitForEditor();
	ASSERT_FALSE(HasFailure());
	EXPECT_EQ(TextRight(shown, layout.labelCells[0]), -1) << "the table starts empty";

	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y()), "key", "ctrl+o"}));
	ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name",
						 "Select Resource File or Application", "windowfocus", "--sync"}));
	ASSERT_TRUE(Xdotool({"type", "--delay", "20", path}));
	ASSERT_TRUE(Xdotool({"key", "Return"}));
	QImage loaded = WaitForScreen(
		[&](const QImage& screen) { return TextRight(screen, layout.labelCells[1]) >= 0; }, 15000);
	ASSERT_GE(TextRight(loaded, layout.labelCells[1]), 0) << "the language is shown";

	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string((int)layout.labelClick.x),
						 std::to_string((int)layout.labelClick.y), "click", "1"}));
	ASSERT_TRUE(Xdotool({"key", "--delay", "30", "End", "BackSpace", "BackSpace", "BackSpace",
						 "BackSpace", "BackSpace"}));
	ASSERT_TRUE(Xdotool({"type", "--delay", "30", kEditedLabel}));
	ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Return", "ctrl+s"}));

	std::string name;
	const char* label = NULL;
	long deadline = subprocess::NowMilliseconds() + 15000;
	BMessage saved;
	do {
		fProgram.Drain(100);
		saved = ReadLanguage(path, &name);
	} while ((saved.FindString("HELLO", &label) != B_OK || strcmp(label, kEditedLabel) != 0) &&
			 subprocess::NowMilliseconds() < deadline);
	ASSERT_EQ(saved.FindString("HELLO", &label), B_OK) << fProgram.Stderr();
	EXPECT_STREQ(label, kEditedLabel);
	EXPECT_EQ(saved.FindString("BYE", &label), B_OK);
	EXPECT_STREQ(label, "Goodbye");
	EXPECT_EQ(name, "French");

	ASSERT_TRUE(Xdotool({"key", "ctrl+q"}));
	ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

} // namespace
