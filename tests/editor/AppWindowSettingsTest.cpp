// The editor remembers its window per user: the frame and the columns' widths it had
// when it quit come back at the next start. The first start keeps the window's own frame;
// a frame the screen no longer shows is not taken.

#include "AppTestSupport.h"

#include <ColumnListView.h>
#include <WindowSettings.h>

#include <cstdlib>
#include <fstream>

namespace {

class AppWindowSettings : public AppTest {
protected:
	void SetUp() override
	{
		AppTest::SetUp();
		// GuiTestMain gives every test program a configuration folder of its own.
		ASSERT_NE(getenv("XDG_CONFIG_HOME"), nullptr);
		fPath = WindowSettingsPath().String();
	}

	// Ends the running editor and starts a new one, as the next start of the program.
	void StartAgain()
	{
		Quit();
		ASSERT_TRUE(fEnded);
		delete fApp;
		fApp = NULL;
		fEnded = false;
		Start();
	}

	struct Shown {
		BRect frame;
		float item = 0;
		float label = 0;
	};

	Shown WindowNow()
	{
		Shown shown;
		WithEditorLocked([&] {
			shown.frame = fEditor->Frame();
			BColumnListView* list = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
			ASSERT_NE(list, nullptr);
			for (int32 i = 0; i < list->CountColumns(); i++) {
				BColumn* column = list->ColumnAt(i);
				(column->LogicalFieldNum() == 0 ? shown.item : shown.label) = column->Width();
			}
		});
		return shown;
	}

	void Change(BRect frame, float item, float label)
	{
		WithEditorLocked([&] {
			fEditor->MoveTo(frame.LeftTop());
			fEditor->ResizeTo(frame.Width(), frame.Height());
			BColumnListView* list = dynamic_cast<BColumnListView*>(fEditor->FindView("stringsCLV"));
			ASSERT_NE(list, nullptr);
			for (int32 i = 0; i < list->CountColumns(); i++) {
				BColumn* column = list->ColumnAt(i);
				column->SetWidth(column->LogicalFieldNum() == 0 ? item : label);
			}
		});
	}

	std::string fPath;
};

TEST_F(AppWindowSettings, FirstStartKeepsTheWindowsOwnFrame)
{
	Start();
	Shown shown = WindowNow();
	EXPECT_EQ(shown.frame, BRect(100, 100, 500, 400));
	EXPECT_EQ(shown.item, 200);
	EXPECT_EQ(shown.label, 1500);
}

TEST_F(AppWindowSettings, FrameAndWidthsComeBackAtTheNextStart)
{
	Start();
	Change(BRect(50, 60, 849, 659), 320, 410);
	StartAgain();
	Shown shown = WindowNow();
	EXPECT_EQ(shown.frame, BRect(50, 60, 849, 659));
	EXPECT_EQ(shown.item, 320);
	EXPECT_EQ(shown.label, 410);

	WindowSettings kept;
	ASSERT_EQ(ReadWindowSettings(fPath.c_str(), &kept), B_OK);
	EXPECT_EQ(kept.frame, BRect(50, 60, 849, 659));
}

TEST_F(AppWindowSettings, FrameOffTheScreenIsNotTaken)
{
	WindowSettings settings;
	settings.frame = BRect(3000, 2000, 3399, 2299); // the test screen is 1024 x 768
	settings.itemWidth = 90;
	settings.labelWidth = 700;
	ASSERT_EQ(WriteWindowSettings(fPath.c_str(), settings), B_OK);
	Start();
	Shown shown = WindowNow();
	EXPECT_EQ(shown.frame, BRect(100, 100, 500, 400));
	EXPECT_EQ(shown.item, 90);
	EXPECT_EQ(shown.label, 700);
}

TEST_F(AppWindowSettings, UnusableSettingsLeaveTheFirstFrame)
{
	std::filesystem::create_directories(fPath.substr(0, fPath.rfind('/')));
	std::ofstream(fPath) << "not settings";
	Start();
	Shown shown = WindowNow();
	EXPECT_EQ(shown.frame, BRect(100, 100, 500, 400));
	EXPECT_EQ(shown.item, 200);
}

} // namespace
