// End to end on a real X server: the editor runs; starting it again with a message file
// hands the file to the running one, which shows its entries, while the second start
// ends with status 0 and shows nothing; a save reply sent with corvax-send then writes
// the language to a new message file, and a quit command sent the same way ends it.

#include "EditorTestSupport.h"
#include "XvfbProgramTest.h"

#include <File.h>
#include <Message.h>
#include <Resources.h>
#include <Roster.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

// The label cells of rows 0 and 1 on the screen, worked out by the same window on the
// test display: the kit lays both out alike.
class LabelCells : public EditorTest {
public:
	void TestBody() override {}

	std::vector<BRect> Run()
	{
		SetUp();
		std::vector<BRect> cells;
		OpenEditor({{"HELLO", "Hello"}, {"BYE", "Goodbye"}});
		WithLock(fEditor, [&] {
			for (int32 i = 0; i < 2; i++) {
				BRect cell;
				fList->GetCellRect(fList->RowAt(i), fList->ColumnAt(1), &cell);
				cell = fList->ConvertToScreen(cell);
				cell.OffsetBy(kWindowOrigin - fEditor->Frame().LeftTop());
				cell.right = std::min(cell.right, kWindowOrigin.x + fEditor->Bounds().right - 20);
				cells.push_back(cell);
			}
		});
		TearDown();
		return cells;
	}
};

// Whether a cell shows any text.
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

// The launch flags that the executable's 'APPF' resource gives, or -1 without one.
int64
LaunchFlags(const std::string& path)
{
	BResources resources(path.c_str());
	size_t size = 0;
	const void* data = resources.LoadResource('APPF', 1, &size);
	uint32 flags;
	if (data == NULL || size != sizeof(flags))
		return -1;
	memcpy(&flags, data, sizeof(flags));
	return flags;
}

class XvfbLaunch : public XvfbProgramTest {
protected:
	void SetUp() override
	{
		XvfbProgramTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		fProgramPath = CORVAX_EDITOR_PROGRAM;
		if ((LaunchFlags(fProgramPath) & B_LAUNCH_MASK) != B_SINGLE_LAUNCH) {
			// A build that has not given the editor its resources yet: a copy that has them.
			fProgramPath = fFolder / "CorvaxLanguageManager";
			ASSERT_TRUE(CopyFile(CORVAX_EDITOR_PROGRAM, fProgramPath));
			BResources resources(fProgramPath.c_str());
			uint32 flags = B_SINGLE_LAUNCH;
			ASSERT_EQ(resources.AddResource('APPF', 1, &flags, sizeof(flags), "BEOS:APP_FLAGS"),
					  B_OK);
			ASSERT_EQ(resources.Sync(), B_OK);
		}
	}

	// corvax-send with its default signature, the editor's; true when it exits with 0.
	bool Send(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = {CORVAX_SEND};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string errors;
		bool sent = subprocess::Run(command, fEnvironment, 15000, &errors);
		EXPECT_TRUE(sent) << errors;
		return sent;
	}

	std::string fProgramPath;
};

TEST_F(XvfbLaunch, SecondLaunchOpensItsFileInTheFirstAndASentSaveReplyWritesIt)
{
	std::vector<BRect> cells = LabelCells().Run();
	ASSERT_EQ(cells.size(), 2u);

	std::string language = fFolder / "French";
	WriteMessageFile(language, {{"HELLO", "Hello"}, {"BYE", "Goodbye"}});

	ASSERT_TRUE(fProgram.Start({fProgramPath}, fEnvironment));
	QImage shown = WaitForEditor();
	ASSERT_FALSE(HasFailure());
	EXPECT_FALSE(ShowsText(shown, cells[1])) << "the table starts empty";

	subprocess::Process second;
	ASSERT_TRUE(second.Start({fProgramPath, language}, fEnvironment));
	ASSERT_TRUE(second.Wait(30000)) << "the second start did not end";
	EXPECT_EQ(second.ExitStatus(), 0) << second.Stderr();
	EXPECT_EQ(second.Stdout(), "");

	QImage loaded =
		WaitForScreen([&](const QImage& screen) { return ShowsText(screen, cells[1]); }, 15000);
	ASSERT_TRUE(ShowsText(loaded, cells[0]) && ShowsText(loaded, cells[1]))
		<< "the running editor shows the file's entries: " << fProgram.Stderr();

	ASSERT_TRUE(Send({"save", fFolder.Path(), "Saved"}));
	std::string saved = fFolder / "Saved";
	ASSERT_TRUE(fProgram.WaitForOutput("dir=" + saved + "\n", 15000)) << fProgram.Stdout();
	BMessage written;
	long deadline = subprocess::NowMilliseconds() + 15000;
	const char* label = NULL;
	do {
		BFile file(saved.c_str(), B_READ_ONLY);
		written.MakeEmpty();
		if (file.InitCheck() == B_OK && written.Unflatten(&file) == B_OK &&
			written.FindString("BYE", &label) == B_OK)
			break;
		fProgram.Drain(100);
	} while (subprocess::NowMilliseconds() < deadline);
	ASSERT_EQ(written.FindString("HELLO", &label), B_OK) << fProgram.Stderr();
	EXPECT_STREQ(label, "Hello");
	ASSERT_EQ(written.FindString("BYE", &label), B_OK);
	EXPECT_STREQ(label, "Goodbye");

	ASSERT_TRUE(Send({"code", "B_QUIT_REQUESTED"}));
	ASSERT_TRUE(fProgram.Wait(30000)) << "the program did not end: " << fProgram.Stderr();
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

// The window's X id that xdotool finds by a title (a regular expression), or "".
std::string
FindWindow(const std::vector<std::string>& environment, const std::string& title, long milliseconds)
{
	long deadline = subprocess::NowMilliseconds() + milliseconds;
	while (true) {
		subprocess::Process search;
		if (search.Start({"xdotool", "search", "--onlyvisible", "--name", title}, environment) &&
			search.Wait(10000) && search.ExitStatus() == 0) {
			std::string id = search.Stdout().substr(0, search.Stdout().find('\n'));
			if (!id.empty())
				return id;
		}
		if (subprocess::NowMilliseconds() > deadline)
			return "";
		usleep(100000);
	}
}

// The window the window manager has made active, as xdotool reads _NET_ACTIVE_WINDOW.
std::string
ActiveWindow(const std::vector<std::string>& environment)
{
	subprocess::Process active;
	if (!active.Start({"xdotool", "getactivewindow"}, environment) || !active.Wait(10000) ||
		active.ExitStatus() != 0)
		return "";
	return active.Stdout().substr(0, active.Stdout().find('\n'));
}

bool
WaitForActive(const std::vector<std::string>& environment, const std::string& window,
			  long milliseconds)
{
	long deadline = subprocess::NowMilliseconds() + milliseconds;
	while (ActiveWindow(environment) != window) {
		if (subprocess::NowMilliseconds() > deadline)
			return false;
		usleep(100000);
	}
	return true;
}

std::string
WindowName(const std::vector<std::string>& environment, const std::string& window)
{
	subprocess::Process name;
	if (!name.Start({"xdotool", "getwindowname", window}, environment) || !name.Wait(10000))
		return "";
	return name.Stdout().substr(0, name.Stdout().find('\n'));
}

struct ActivationCase {
	const char* name;
	const char* startupId; // the launcher's DESKTOP_STARTUP_ID, NULL for none
};

class XvfbActivation : public XvfbLaunch, public testing::WithParamInterface<ActivationCase> {};

// Started again (from a launcher, say) while it runs, the editor comes forward under a
// window manager, with each file named opened in turn: the last one is shown and named in
// the title.
TEST_P(XvfbActivation, SecondStartRaisesTheRunningEditorAndOffersEveryFile)
{
	if (!XvfbServer::HaveTools({"openbox", "xlogo"}))
		GTEST_SKIP() << "openbox and xlogo are not installed (scripts/deps.sh test)";
	subprocess::Process manager;
	ASSERT_TRUE(manager.Start({"openbox"}, fEnvironment));
	// The window manager is there once it has made a window of its own active... or none:
	// wait for it to announce itself on the root window.
	long deadline = subprocess::NowMilliseconds() + 20000;
	while (true) {
		std::string output;
		subprocess::Process check;
		ASSERT_TRUE(check.Start({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, fEnvironment));
		ASSERT_TRUE(check.Wait(10000));
		if (check.Stdout().find("window id") != std::string::npos)
			break;
		ASSERT_LT(subprocess::NowMilliseconds(), deadline) << "openbox did not start";
		usleep(100000);
	}

	std::string first = fFolder / "First.msg";
	std::string second = fFolder / "Second.msg";
	WriteMessageFile(first, {{"ONE", "1"}});
	WriteMessageFile(second, {{"TWO", "2"}});
	ASSERT_TRUE(fProgram.Start({fProgramPath}, fEnvironment));
	std::string editor = FindWindow(fEnvironment, "^Corvax Language Manager$", 30000);
	ASSERT_FALSE(editor.empty()) << fProgram.Stderr();

	// Another program takes the focus.
	subprocess::Process other;
	ASSERT_TRUE(other.Start({"xlogo"}, fEnvironment));
	std::string logo = FindWindow(fEnvironment, "^xlogo$", 30000);
	ASSERT_FALSE(logo.empty());
	ASSERT_TRUE(WaitForActive(fEnvironment, logo, 20000))
		<< "active: " << ActiveWindow(fEnvironment);

	std::vector<std::string> environment = fEnvironment;
	if (GetParam().startupId != NULL)
		environment.push_back(std::string("DESKTOP_STARTUP_ID=") + GetParam().startupId);
	subprocess::Process again;
	ASSERT_TRUE(again.Start({fProgramPath, first, second}, environment));
	ASSERT_TRUE(again.Wait(30000)) << "the second start did not end";
	EXPECT_EQ(again.ExitStatus(), 0) << again.Stderr();

	EXPECT_TRUE(WaitForActive(fEnvironment, editor, 20000))
		<< "the editor is not active: " << ActiveWindow(fEnvironment) << " " << fProgram.Stderr();
	deadline = subprocess::NowMilliseconds() + 20000;
	std::string title;
	do {
		title = WindowName(fEnvironment, editor);
		if (title == "Corvax Language Manager \xE2\x80\x94 Second.msg")
			break;
		usleep(100000);
	} while (subprocess::NowMilliseconds() < deadline);
	EXPECT_EQ(title, "Corvax Language Manager \xE2\x80\x94 Second.msg")
		<< "both files opened in turn, the last one shown";

	other.Kill();
	ASSERT_TRUE(Send({"code", "B_QUIT_REQUESTED"}));
	ASSERT_TRUE(fProgram.Wait(30000)) << fProgram.Stderr();
	manager.Kill();
}

INSTANTIATE_TEST_SUITE_P(Starts, XvfbActivation,
						 testing::Values(ActivationCase{"FromATerminal", NULL},
										 ActivationCase{"FromALauncher", "corvax-test-launch-1"}),
						 [](const testing::TestParamInfo<ActivationCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

} // namespace
