// The About command, from any sender and from the File menu's shortcut: each time a new
// box titled "About" with the program's name, version, copyright and description, which
// its close box ends; a sender that asks again and again gets a few boxes, not more. The
// test program carries no icon, so the box shows the band alone.

#include "AppTestSupport.h"

#include <AboutWindow.h>
#include <ProgramAddresses.h>

#include <StringView.h>
#include <TextView.h>

#include <QImage>

#include <filesystem>

namespace {

const char* const kDescription =
	"A language editor designed for Corvax but usable for any other applications supporting it."
	" Distribute it for free."
	" The source code might be available at " PROGRAM_DOWNLOAD_ADDRESS "."
	" Contact: <" PROGRAM_CONTACT_ADDRESS ">."
	"\n"
	"The Corvax Language Manager uses the improved BColumnListView by the Corvax Language "
	"Manager project.";

struct AboutContent {
	std::string name;
	std::string version;
	std::string copyright;
	float copyrightWidth = 0; // of its text, and of its label
	float copyrightRoom = -1;
	float textBottom = 0; // of the whole description, and the room the text view gives it
	float textRoom = -1;
	std::string text;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
};

class AppAboutTest : public AppTest {
protected:
	// The About box shown by the application: its token and what it holds.
	int32 WaitForAbout(AboutContent* content)
	{
		int32 token = fDisplay.WaitForWindow("About", kTimeout);
		BPrivate::TestDisplay::WindowInfo info;
		if (token < 0 || !fDisplay.GetWindow(token, &info))
			return -1;
		BLooper* looper = NULL;
		info.messenger.Target(&looper);
		AboutWindow* about = dynamic_cast<AboutWindow*>(looper);
		if (about == NULL || !about->Lock())
			return -1;
		auto text = [&](const char* name) {
			BStringView* view = dynamic_cast<BStringView*>(about->FindView(name));
			return std::string(view != NULL ? view->Text() : "<missing>");
		};
		content->name = text("applicationNameSV");
		content->version = text("versionNumberSV");
		content->copyright = text("copyrightStringSV");
		if (BStringView* view = dynamic_cast<BStringView*>(about->FindView("copyrightStringSV"))) {
			content->copyrightWidth = view->StringWidth(view->Text());
			content->copyrightRoom = view->Bounds().Width();
		}
		BTextView* description = dynamic_cast<BTextView*>(about->FindView("textTV"));
		content->text = description != NULL ? description->Text() : "<missing>";
		if (description != NULL) {
			// Down to the last line's descent; the view shows rows 0 to its bottom.
			int32 lines = description->CountLines();
			BFont font;
			description->GetFontAndColor(0, &font);
			font_height height;
			font.GetHeight(&height);
			content->textBottom = description->TextRect().top +
								  (lines > 1 ? description->TextHeight(0, lines - 2) : 0) +
								  height.ascent + height.descent;
			content->textRoom = description->Bounds().bottom + 1;
		}
		content->feel = about->Feel();
		about->Unlock();
		return token;
	}

	// Waits, with a bound, until the display has no window of that token any more: the
	// window has been destroyed, and what it held is released.
	bool WaitUntilDestroyed(int32 token)
	{
		BPrivate::TestDisplay::WindowInfo info;
		for (int i = 0; i < 500 && fDisplay.GetWindow(token, &info); i++)
			snooze(10000);
		return !fDisplay.GetWindow(token, &info);
	}
};

struct Sender {
	const char* name;
	bool shortcut; // Ctrl+A in the editor window, or B_ABOUT_REQUESTED posted to the application
};

class AppAboutSender : public AppAboutTest, public ::testing::WithParamInterface<Sender> {};

TEST_P(AppAboutSender, EachRequestOpensANewBoxWithTheProgramsTexts)
{
	Start();
	int32 previous = -1;
	for (int i = 0; i < 2; i++) {
		if (GetParam().shortcut)
			ASSERT_EQ(fDisplay.PressKey(fEditorToken, 'a', B_COMMAND_KEY | B_CONTROL_KEY), B_OK);
		else
			ASSERT_EQ(Post(B_ABOUT_REQUESTED), B_OK);
		AboutContent content;
		int32 token = WaitForAbout(&content);
		ASSERT_GE(token, 0) << "request " << i;
		EXPECT_NE(token, previous) << "a new box";
		EXPECT_EQ(content.name, "Corvax Language Manager");
		EXPECT_EQ(content.version, "1.1");
		EXPECT_EQ(content.copyright, "\xC2\xA9 2026 The Corvax Language Manager authors");
		EXPECT_LE(content.copyrightWidth, content.copyrightRoom) << "the whole notice shows";
		EXPECT_EQ(content.text, kDescription);
		EXPECT_LE(content.textBottom, content.textRoom) << "the whole description shows";
		EXPECT_EQ(content.feel, B_MODAL_APP_WINDOW_FEEL);

		// The test program has no icon: the band shows where the icon would stand.
		ASSERT_TRUE(fDisplay.WaitForFrames(token, 0, kTimeout));
		QImage frame = fDisplay.LastFrame(token);
		for (int x : {21, 30, 33})
			EXPECT_EQ(frame.pixel(x, 20), qRgb(184, 184, 184)) << x;
		for (int x : {34, 45, 52})
			EXPECT_EQ(frame.pixel(x, 20), qRgb(216, 216, 216)) << x;

		ASSERT_EQ(fDisplay.CloseBox(token), B_OK);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
		previous = token;
	}
	EXPECT_TRUE(SyncApp());
	BPrivate::TestDisplay::WindowInfo editor;
	ASSERT_TRUE(fDisplay.GetWindow(fEditorToken, &editor));
	EXPECT_TRUE(editor.shown) << "the editor stays";
}

INSTANTIATE_TEST_SUITE_P(Senders, AppAboutSender,
						 ::testing::Values(Sender{"PostedByAnySender", false},
										   Sender{"FileMenuShortcut", true}),
						 [](const ::testing::TestParamInfo<Sender>& caseInfo) {
							 return caseInfo.param.name;
						 });

size_t
CountThreads()
{
	size_t count = 0;
	for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
		(void)entry;
		count++;
	}
	return count;
}

class AppAboutFlood : public AppAboutTest {
protected:
	// The About boxes on the display, oldest first.
	std::vector<int32> AboutBoxes()
	{
		std::vector<int32> boxes;
		for (int32 token : fDisplay.Windows()) {
			BPrivate::TestDisplay::WindowInfo info;
			if (fDisplay.GetWindow(token, &info) && info.attributes.title == "About")
				boxes.push_back(token);
		}
		return boxes;
	}

	bool IsActive(int32 token)
	{
		BPrivate::TestDisplay::WindowInfo info;
		return fDisplay.GetWindow(token, &info) && info.active;
	}
};

TEST_F(AppAboutFlood, ManyRequestsKeepAFewBoxesAndRaiseTheNewest)
{
	Start();
	// Once the editor is up with all its threads.
	ASSERT_TRUE(SyncApp());
	size_t threads = CountThreads();
	for (int i = 0; i < 200; i++)
		ASSERT_EQ(Post(B_ABOUT_REQUESTED), B_OK);
	ASSERT_TRUE(SyncApp());
	std::vector<int32> boxes = AboutBoxes();
	ASSERT_EQ(boxes.size(), size_t(AboutWindow::kMostOpen));
	EXPECT_EQ(AboutWindow::CountOpen(), AboutWindow::kMostOpen);
	// A box runs its own thread and one that wakes its caret.
	EXPECT_LE(CountThreads(), threads + 2 * AboutWindow::kMostOpen);

	// With another box in front, a further request brings the newest one forward.
	fDisplay.ActivateWindow(boxes.front());
	ASSERT_TRUE(IsActive(boxes.front()));
	ASSERT_EQ(Post(B_ABOUT_REQUESTED), B_OK);
	ASSERT_TRUE(SyncApp());
	EXPECT_TRUE(IsActive(boxes.back()));
	EXPECT_EQ(AboutBoxes(), boxes);

	// Once the boxes are closed, a request opens a new one again.
	for (int32 box : boxes) {
		ASSERT_EQ(fDisplay.CloseBox(box), B_OK);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(box, kTimeout));
	}
	ASSERT_EQ(Post(B_ABOUT_REQUESTED), B_OK);
	AboutContent content;
	int32 fresh = WaitForAbout(&content);
	ASSERT_GE(fresh, 0);
	EXPECT_EQ(std::find(boxes.begin(), boxes.end(), fresh), boxes.end());
	EXPECT_EQ(content.name, "Corvax Language Manager");
}

// Another program destroyed the box's window on the screen: the box is gone as if its
// close box was used, and the editor takes Ctrl+A and Ctrl+Q again.
TEST_F(AppAboutTest, BoxWhoseScreenWindowWentLeavesTheEditorUsable)
{
	Start();
	ASSERT_EQ(fDisplay.PressKey(fEditorToken, 'a', B_COMMAND_KEY | B_CONTROL_KEY), B_OK);
	AboutContent content;
	int32 first = WaitForAbout(&content);
	ASSERT_GE(first, 0);
	ASSERT_EQ(fDisplay.WindowGone(first), B_OK);
	ASSERT_TRUE(WaitUntilDestroyed(first));
	EXPECT_EQ(AboutWindow::CountOpen(), 0);

	ASSERT_EQ(fDisplay.PressKey(fEditorToken, 'a', B_COMMAND_KEY | B_CONTROL_KEY), B_OK);
	int32 second = WaitForAbout(&content);
	ASSERT_GE(second, 0) << "Ctrl+A reaches the editor again";
	EXPECT_NE(second, first);
	ASSERT_EQ(fDisplay.WindowGone(second), B_OK);
	ASSERT_TRUE(WaitUntilDestroyed(second));

	ASSERT_EQ(fDisplay.PressKey(fEditorToken, 'q', B_COMMAND_KEY | B_CONTROL_KEY), B_OK);
	EXPECT_TRUE(WaitForEnd()) << "Ctrl+Q reaches the editor again";
}

} // namespace
