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

} // namespace
