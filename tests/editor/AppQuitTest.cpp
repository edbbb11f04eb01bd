// Quitting: the close box and the File menu's "Quit" both reach the application, which
// quits every window in turn, panels included, without asking anything.

#include "AppTestSupport.h"

namespace {

class AppQuitTest : public AppTest {
protected:
	void ExpectEverythingEnded()
	{
		ASSERT_TRUE(WaitForEnd()) << "Run returned";
		EXPECT_EQ(fApp->CountWindows(), 0);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(fEditorToken, kTimeout));
	}
};

TEST_F(AppQuitTest, CloseBoxQuitsTheApplication)
{
	Start();
	Fill({{"UNSAVED", "changes"}});
	fDisplay.CloseBox(fEditorToken);
	ExpectEverythingEnded();
}

TEST_F(AppQuitTest, QuitShortcutQuitsTheApplication)
{
	Start();
	fDisplay.PressKey(fEditorToken, 'q', B_COMMAND_KEY | B_CONTROL_KEY);
	ExpectEverythingEnded();
}

TEST_F(AppQuitTest, QuitFromAnySenderClosesThePanelsToo)
{
	Start();
	Post(MSG_OPEN_RESOURCE);
	int32 open = fDisplay.WaitForFilePanel("Select Resource File or Application", kTimeout);
	Post(MSG_SAVE_INTO_APP);
	int32 save = fDisplay.WaitForFilePanel("Select Application", kTimeout);
	ASSERT_GE(open, 0);
	ASSERT_GE(save, 0);
	Post(B_QUIT_REQUESTED);
	ExpectEverythingEnded();
	EXPECT_TRUE(fDisplay.WaitForFilePanelGone(open, kTimeout));
	EXPECT_TRUE(fDisplay.WaitForFilePanelGone(save, kTimeout));
}

TEST_F(AppQuitTest, EditorWindowRefusesToCloseOnItsOwn)
{
	Start();
	ASSERT_TRUE(fEditor->Lock());
	EXPECT_FALSE(fEditor->QuitRequested());
	fEditor->Unlock();
	// The request it posted ends the application.
	ExpectEverythingEnded();
}

} // namespace
