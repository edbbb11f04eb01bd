// End to end on a real X server: the table is changed with the keyboard and the mouse, the
// editor is killed outright (SIGKILL), and started again: before anything else it offers
// the unsaved table in its error box, Return restores it, the screen shows the table as it
// was, unsaved, and Ctrl+S writes it; the copy is then gone. The test has a state folder
// and a runtime folder of its own.
//
// Where to click and where to look is worked out by the same editor window on the test
// display, driven the same way: the kit lays both out alike.

#include "EditorTestSupport.h"
#include "XvfbProgramTest.h"

#include <Commands.h>
#include <LanguageDefs.h>
#include <RecoveryCopy.h>

#include <Message.h>
#include <Resources.h>

#include <QImage>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

const char* kEditedLabel = "Bonjour";

struct Layout {
	BPoint labelClick;   // row 0's label, in screen coordinates
	BRect labelCells[3]; // rows 0 to 2 of the label column, on screen
};

// Two new rows, as Ctrl+N twice makes them, in the editor on the test display.
class EditorReplica : public EditorTest {
public:
	void TestBody() override {}

	Layout Run()
	{
		SetUp();
		Layout layout;
		OpenEditor();
		Shortcut('n');
		Shortcut('n');
		layout.labelClick = CellPoint(0, 1) + kWindowOrigin;
		WithLock(fEditor, [&] {
			BRect rows[2];
			for (int32 i = 0; i < 2; i++) {
				fList->GetCellRect(fList->RowAt(i), fList->ColumnAt(1), &rows[i]);
				rows[i] = fList->ConvertToScreen(rows[i]);
				rows[i].OffsetBy(kWindowOrigin - fEditor->Frame().LeftTop());
				rows[i].right =
					std::min(rows[i].right, kWindowOrigin.x + fEditor->Bounds().right - 20);
				layout.labelCells[i] = rows[i];
			}
			layout.labelCells[2] = rows[1].OffsetByCopy(0, rows[1].top - rows[0].top);
		});
		TearDown();
		return layout;
	}
};

// The rightmost dark pixel in a cell, or -1 when it holds no text.
int
TextRight(const QImage& screen, BRect cell)
{
	int right = -1;
	for (int y = (int)cell.top + 1; y < (int)cell.bottom; y++) {
		for (int x = (int)cell.left; x <= (int)cell.right && x < screen.width(); x++) {
			if (qGray(screen.pixel(x, y)) < 128 && x > right)
				right = x;
		}
	}
	return right;
}

std::vector<std::string>
CopiesIn(const std::string& folder)
{
	std::vector<std::string> copies;
	if (DIR* dir = opendir(folder.c_str())) {
		while (dirent* entry = readdir(dir)) {
			std::string name = entry->d_name;
			if (name.size() > 6 && name.compare(name.size() - 6, 6, ".table") == 0)
				copies.push_back(folder + "/" + name);
		}
		closedir(dir);
	}
	return copies;
}

// The one copy in the folder, if it holds the edited label yet.
bool
CopyHoldsTheEdit(const std::string& folder)
{
	std::vector<std::string> copies = CopiesIn(folder);
	if (copies.size() != 1)
		return false;
	std::vector<char> bytes = ReadWholeFile(copies[0]);
	RecoveryCopy copy;
	return ReadRecoveryCopy(bytes.data(), bytes.size(), &copy) == B_OK &&
		   copy.CountEntries() == 2 && strcmp(copy.LabelAt(0), kEditedLabel) == 0;
}

class XvfbRecovery : public XvfbProgramTest {
protected:
	void SetUp() override
	{
		XvfbProgramTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		fState = fFolder / "state";
		fCopies = fState + "/corvax-language-manager";
		for (std::string& variable : fEnvironment) {
			if (variable.rfind("XDG_STATE_HOME=", 0) == 0)
				variable.clear();
		}
		fEnvironment.push_back("XDG_STATE_HOME=" + fState);
	}

	std::string fState;
	std::string fCopies;
};

// The box's signal stripe, blue, where the box lies: centred on the 1024 x 768 screen.
const QPoint kStripePoint((1024 - 310) / 2 + 10, (768 - 170) / 2 + 80);
const QRgb kSignalBlue = qRgb(94, 94, 184);

} // namespace

TEST_F(XvfbRecovery, KilledEditorsTableIsOfferedAndRestored)
{
	Layout layout = EditorReplica().Run();

	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	WaitForEditor();
	ASSERT_FALSE(HasFailure());
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y()), "key", "--delay", "50", "ctrl+n",
						 "ctrl+n"}));
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string((int)layout.labelClick.x),
						 std::to_string((int)layout.labelClick.y), "click", "1"}));
	ASSERT_TRUE(Xdotool({"key", "--delay", "30", "End", "BackSpace", "BackSpace", "BackSpace",
						 "BackSpace", "BackSpace"}));
	ASSERT_TRUE(Xdotool({"type", "--delay", "30", kEditedLabel}));
	ASSERT_TRUE(Xdotool({"key", "Return"}));
	QImage edited = WaitForScreen(
		[&](const QImage& screen) { return TextRight(screen, layout.labelCells[1]) >= 0; }, 15000);
	int editedRight = TextRight(edited, layout.labelCells[0]);
	ASSERT_GE(editedRight, 0);

	// The copy follows by itself, within a few seconds.
	long deadline = subprocess::NowMilliseconds() + 10000;
	while (!CopyHoldsTheEdit(fCopies) && subprocess::NowMilliseconds() < deadline)
		usleep(50000);
	ASSERT_TRUE(CopyHoldsTheEdit(fCopies)) << fProgram.Stderr();

	ASSERT_EQ(kill(fProgram.Pid(), SIGKILL), 0);
	ASSERT_TRUE(fProgram.Wait(10000));
	EXPECT_FALSE(fProgram.Exited()) << "killed, not ended";
	ASSERT_TRUE(CopyHoldsTheEdit(fCopies)) << "the killed editor's copy stays";

	// Started again: the offer comes first, before the editor shows.
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", RECOVERY_OFFER_TITLE,
						 "windowfocus", "--sync"}));
	QImage offer = WaitForScreen(
		[](const QImage& screen) { return screen.pixel(kStripePoint) == kSignalBlue; }, 15000);
	EXPECT_EQ(offer.pixel(kStripePoint), kSignalBlue) << "the error box's blue stripe";
	EXPECT_NE(offer.pixel(EditorPanelPoint()), kPanelGrey) << "the editor is not shown yet";
	if (const char* keep = getenv("CORVAX_KEEP_SCREENSHOT"))
		offer.save((std::string(keep) + ".offer.png").c_str());

	ASSERT_TRUE(Xdotool({"key", "Return"}));
	QImage restored = WaitForEditor();
	restored = WaitForScreen(
		[&](const QImage& screen) { return TextRight(screen, layout.labelCells[1]) >= 0; }, 15000);
	EXPECT_EQ(TextRight(restored, layout.labelCells[0]), editedRight) << "the edited label";
	EXPECT_GE(TextRight(restored, layout.labelCells[1]), 0) << "the second row";
	EXPECT_EQ(TextRight(restored, layout.labelCells[2]), -1) << "no third row";
	if (const char* keep = getenv("CORVAX_KEEP_SCREENSHOT"))
		restored.copy(kWindowOrigin.x, kWindowOrigin.y, 401, 301).save(keep);
	subprocess::Process names;
	ASSERT_TRUE(names.Start(
		{"xdotool", "search", "--onlyvisible", "--name", EDITOR_WINDOW_TITLE, "getwindowname"},
		fEnvironment));
	ASSERT_TRUE(names.Wait(15000));
	EXPECT_NE(names.Stdout().find(EDITOR_WINDOW_MODIFIED_MARK), std::string::npos)
		<< "the title marks the table unsaved: " << names.Stdout();

	// Saved through the panel, the table is in the file and the copy is gone.
	std::string path = fFolder / "French.rsrc";
	// The box took the keyboard focus with it: a click on the editor's panel gives it back.
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y()), "click", "1", "key", "ctrl+s"}));
	ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name",
						 SAVE_AS_RESOURCE_PANEL_TITLE, "windowfocus", "--sync"}));
	ASSERT_TRUE(Xdotool({"type", "--delay", "20", path}));
	ASSERT_TRUE(Xdotool({"key", "Return"}));
	deadline = subprocess::NowMilliseconds() + 15000;
	const char* label = NULL;
	BMessage saved;
	do {
		usleep(100000);
		BResources resources(path.c_str());
		size_t size = 0;
		const void* data = resources.LoadResource(LANGUAGE_RESOURCE_TYPE, LANGUAGE_ID_BASE, &size);
		if (data != NULL)
			saved.Unflatten((const char*)data, (ssize_t)size);
	} while (saved.FindString("IDENTIFIER", &label) != B_OK &&
			 subprocess::NowMilliseconds() < deadline);
	ASSERT_EQ(saved.FindString("IDENTIFIER", 0, &label), B_OK) << fProgram.Stderr();
	EXPECT_STREQ(label, kEditedLabel);
	ASSERT_EQ(saved.FindString("IDENTIFIER", 1, &label), B_OK);
	EXPECT_STREQ(label, "Label");
	deadline = subprocess::NowMilliseconds() + 10000;
	while (!CopiesIn(fCopies).empty() && subprocess::NowMilliseconds() < deadline)
		usleep(50000);
	EXPECT_TRUE(CopiesIn(fCopies).empty()) << "saved: no copy is left";

	// The file dialog has gone: the keys go to the editor again.
	// (A point the pointer is not at already: xdotool waits for it to move.)
	ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x() + 10),
						 std::to_string(EditorPanelPoint().y()), "click", "1", "key", "ctrl+q"}));
	ASSERT_TRUE(fProgram.Wait(30000)) << fProgram.Stderr();
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
	EXPECT_TRUE(CopiesIn(fCopies).empty());
}
