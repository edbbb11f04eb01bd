// A program with one window and one button in it, shown through the Qt display, for the
// end-to-end test: a click on the button prints "pressed" and ends the program with
// status 0; the close box ends it with status 2. With no screen it says so and exits.
//
// The window is drawn by a looper of its own that hands frames to the display, as a
// kit window does: grey panel, and a button of a colour the test looks for.

#include <Application.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <QtDisplay.h>

#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace BPrivate;

namespace {

const int32 kToken = 1;
const BRect kFrame(100, 100, 339, 219); // 240 x 120 on the screen
const BRect kButton(70, 40, 169, 79);   // in the window
const QColor kPanel(216, 216, 216);
const QColor kButtonColour(40, 90, 200);

int sExitStatus = 2;


class ButtonWindow : public BLooper {
public:
	ButtonWindow() : BLooper("button window") {}

	void Open()
	{
		DisplayWindowAttributes attributes;
		attributes.title = "Click test";
		attributes.frame = kFrame;
		attributes.look = B_TITLED_WINDOW_LOOK;
		attributes.feel = B_NORMAL_WINDOW_FEEL;
		attributes.flags = B_NOT_RESIZABLE;
		Display::Current()->CreateWindow(kToken, BMessenger(this), attributes);
		Display::Current()->ShowWindow(kToken);
		Draw(false);
	}

	void MessageReceived(BMessage* message) override
	{
		BPoint where;
		switch (message->what) {
		case B_MOUSE_DOWN:
			if (message->FindPoint("where", &where) == B_OK && kButton.Contains(where)) {
				fPressed = true;
				Draw(true);
			}
			break;
		case B_MOUSE_UP:
			if (fPressed && message->FindPoint("where", &where) == B_OK &&
				kButton.Contains(where)) {
				printf("pressed\n");
				fflush(stdout);
				sExitStatus = 0;
				be_app_messenger.SendMessage(B_QUIT_REQUESTED);
			}
			fPressed = false;
			Draw(false);
			break;
		default:
			BLooper::MessageReceived(message);
		}
	}

	bool QuitRequested() override
	{
		// The close box asks the window; the program ends with it.
		if (fClosing)
			return true;
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		return false;
	}

	// Takes the window off the screen; the next quit request ends the looper.
	void Close()
	{
		Display::Current()->DestroyWindow(kToken);
		fClosing = true;
	}

private:
	void Draw(bool pressed)
	{
		QImage frame((int)kFrame.Width() + 1, (int)kFrame.Height() + 1,
					 QImage::Format_ARGB32_Premultiplied);
		frame.fill(kPanel);
		QPainter painter(&frame);
		QRect button((int)kButton.left, (int)kButton.top, (int)kButton.Width() + 1,
					 (int)kButton.Height() + 1);
		painter.fillRect(button, pressed ? kButtonColour.darker(150) : kButtonColour);
		painter.setPen(Qt::black);
		painter.drawRect(button.adjusted(0, 0, -1, -1));
		painter.end();
		Display::Current()->Present(kToken, frame, BRect(0, 0, kFrame.Width(), kFrame.Height()));
	}

	bool fPressed = false;
	bool fClosing = false;
};


class ClickApplication : public BApplication {
public:
	ClickApplication() : BApplication("application/x-vnd.corvax-click-test") {}

	void ReadyToRun() override
	{
		fWindow = new ButtonWindow;
		fWindow->Run();
		if (fWindow->Lock()) {
			fWindow->Open();
			fWindow->Unlock();
		}
		printf("shown\n");
		fflush(stdout);
	}

	bool QuitRequested() override
	{
		if (fWindow != NULL && fWindow->Lock()) {
			fWindow->Close();
			thread_id thread = fWindow->Thread();
			fWindow->Unlock();
			fWindow->PostMessage(B_QUIT_REQUESTED);
			wait_for_thread(thread, NULL);
			fWindow = NULL;
		}
		return true;
	}

private:
	ButtonWindow* fWindow = NULL;
};

} // namespace


int
main()
{
	// The display comes first, on the main thread: Qt's application object must exist
	// before anything touches a font, and it outlives every looper.
	QtDisplay* display = new QtDisplay;
	Display::SetCurrent(display);
	{
		ClickApplication application;
		application.Run();
	}
	delete display;
	return sExitStatus;
}
