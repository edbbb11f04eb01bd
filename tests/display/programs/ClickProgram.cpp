// A program with one window and one button in it, shown through the Qt display, for the
// end-to-end test: a click on the button prints "pressed" and ends the program with
// status 0; the close box ends it with status 2. With no screen it says so and exits.

#include <Application.h>
#include <Button.h>
#include <Display.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <cstdio>

using namespace BPrivate;

namespace {

// The test looks for these on the screen.
const BRect kFrame(100, 100, 339, 219); // 240 x 120
const BRect kButton(70, 40, 169, 79);   // in the window

const uint32 kPressed = 'prss';

int sExitStatus = 2;

class ClickWindow : public BWindow {
public:
	ClickWindow() : BWindow(kFrame, "Click test", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		BView* panel = new BView(Bounds(), "panelV", B_FOLLOW_ALL, B_WILL_DRAW);
		panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(panel);
		panel->AddChild(new BButton(kButton, "pressB", "Press", new BMessage(kPressed)));
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kPressed) {
			BWindow::MessageReceived(message);
			return;
		}
		printf("pressed\n");
		fflush(stdout);
		sExitStatus = 0;
		be_app->PostMessage(B_QUIT_REQUESTED);
	}

	bool QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};

class ClickApplication : public BApplication {
public:
	ClickApplication() : BApplication("application/x-vnd.corvax-click-test") {}

	void ReadyToRun() override
	{
		(new ClickWindow)->Show();
		printf("shown\n");
		fflush(stdout);
	}
};

} // namespace

int
main()
{
	// The application object brings the display with it, as on the platform.
	ClickApplication* application = new ClickApplication;
	application->Run();
	delete application;
	return sExitStatus;
}
