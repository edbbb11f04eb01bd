// Where a drop goes: files dropped on a window reach the view under the drop point,
// wherever the focus is, and what the view does not take goes on to its parents and the
// window; a window that a modal one blocks takes no drop.

#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "TestFiles.h"
#include "WindowTestSupport.h"

#include <fstream>
#include <vector>

namespace {

// Notes each message it gets and then passes it on, so a test can follow one drop from the view up
// to the window.
class DropView : public BView {
public:
	DropView(BRect frame, const char* name)
		: BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		// Only dropped messages have a drop point, so this list may be shorter than the list of
		// received ones. The points are in screen coordinates.
		if (message->WasDropped())
			dropPoints.push_back(message->DropPoint());
		// The base class sends on what it does not handle itself. Without this call the drop would
		// end here and the window would never see it.
		BView::MessageReceived(message);
	}

	std::vector<uint32> received;
	std::vector<BPoint> dropPoints;
};

// The feel is a parameter so that the same class can also serve as the blocking modal window.
class DropWindow : public BWindow {
public:
	DropWindow(BRect frame, const char* title, window_feel feel = B_NORMAL_WINDOW_FEEL)
		: BWindow(frame, title, B_TITLED_WINDOW_LOOK, feel, 0)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		BWindow::MessageReceived(message);
	}

	std::vector<uint32> received;
};

class WindowDropTest : public WindowTest {
protected:
	void SetUp() override
	{
		WindowTest::SetUp();
		// The temporary stream closes at the end of the statement, so the file is complete before
		// a drop names it.
		std::ofstream(fFolder / "French.msg") << "x";
		fWindow = MakeWindow<DropWindow>(BRect(100, 100, 299, 199), "drop");
		fLeft = new DropView(BRect(10, 10, 59, 59), "left");
		fRight = new DropView(BRect(100, 10, 149, 59), "right");
		fWindow->AddChild(fLeft);
		fWindow->AddChild(fRight);
		Show(fWindow);
	}

	// The point is in the window's coordinates. The result only tells whether the display took the
	// drop, not whether a view received it.
	status_t Drop(BPoint where)
	{
		return fDisplay.DropFiles(Token(fWindow), {BString((fFolder / "French.msg").c_str())},
								  where);
	}

	TemporaryFolder fFolder;
	DropWindow* fWindow = NULL;
	DropView* fLeft = NULL;
	DropView* fRight = NULL;
};

// The focus is put on the right view on purpose, while (20, 30) lies in the left one. With the
// window's corner at (100, 100), the drop point on the screen is (120, 130).
TEST_F(WindowDropTest, DropGoesToTheViewUnderThePointNotToTheFocus)
{
	WithLock(fWindow, [this] { fRight->MakeFocus(true); });
	ASSERT_EQ(Drop(BPoint(20, 30)), B_OK);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_EQ(fLeft->received, (std::vector<uint32>{B_SIMPLE_DATA}));
		ASSERT_EQ(fLeft->dropPoints.size(), 1u);
		EXPECT_EQ(fLeft->dropPoints[0], BPoint(120, 130)) << "on the screen";
		EXPECT_TRUE(fRight->received.empty()) << "the focus view gets nothing";
		// The list is compared whole, so the 'pING' that follows the drop has to be named too; its
		// place shows that the drop was handled first.
		EXPECT_EQ(fWindow->received, (std::vector<uint32>{B_SIMPLE_DATA, 'pING'}))
			<< "what the view does not take goes on to the window";
	});
}

TEST_F(WindowDropTest, DropBesideEveryViewGoesToTheWindow)
{
	// The left view ends at 59 and the right one begins at 100, and both end at 59 downwards, so
	// (80, 80) touches neither.
	ASSERT_EQ(Drop(BPoint(80, 80)), B_OK);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_TRUE(fLeft->received.empty());
		EXPECT_TRUE(fRight->received.empty());
		EXPECT_EQ(fWindow->received, (std::vector<uint32>{B_SIMPLE_DATA, 'pING'}));
	});
}

TEST_F(WindowDropTest, WindowBlockedByAModalOneTakesNoDrop)
{
	BWindow* modal =
		MakeWindow<DropWindow>(BRect(300, 300, 399, 399), "modal", B_MODAL_APP_WINDOW_FEEL);
	Show(modal);
	// The drop still returns B_OK although nothing arrives, so only the received lists can show
	// the blocking. The point is one that the left view would otherwise take.
	ASSERT_EQ(Drop(BPoint(20, 30)), B_OK);
	ASSERT_TRUE(Sync(fWindow));
	WithLock(fWindow, [this] {
		EXPECT_TRUE(fLeft->received.empty());
		EXPECT_EQ(fWindow->received, (std::vector<uint32>{'pING'}));
	});
}

} // namespace
