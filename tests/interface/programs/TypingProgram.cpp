// A program with a menu bar and a text control, shown through the Qt display, for the
// end-to-end test of typing and menus. It prints where things are on the screen, so that
// the test needs no copy of the kit's layout:
//   "title File <x> <y>", "menu Menu <x> <y>" (the open menu's left top),
//   "item Import <x> <y>" (in the open menu), "field <x> <y>",
// then "shown". Each menu item prints "chosen: <name> text=<the field's text>" when it
// is invoked; Quit ends the program with status 0.

#include <Application.h>
#include <Display.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <cstdio>

using namespace BPrivate;

namespace {

const uint32 kOpen = 'EW06';
const uint32 kImport = 'EW07';
const uint32 kSave = 'EW05';
const uint32 kQuit = 'quit';

class TypingWindow : public BWindow {
public:
	TypingWindow()
		: BWindow(BRect(100, 100, 499, 299), "Typing test", B_TITLED_WINDOW,
				  B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS)
	{
		BView* panel = new BView(Bounds(), "EW_mainV", B_FOLLOW_ALL, B_WILL_DRAW);
		panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(panel);

		fBar = new BMenuBar(BRect(0, 0, 0, 0), "mainMB");
		panel->AddChild(fBar);
		fFile = new BMenu("File");
		fFile->AddItem(new BMenuItem("Open Resource...", new BMessage(kOpen), 'O'));
		fFile->AddItem(new BMenuItem("Import #defined...", new BMessage(kImport)));
		fFile->AddSeparatorItem();
		fFile->AddItem(new BMenuItem("Save As Resource...", new BMessage(kSave), 'S'));
		fFile->AddSeparatorItem();
		fFile->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
		fBar->AddItem(fFile);
		fFile->SetTargetForItems(this);

		float height;
		fBar->GetPreferredSize(NULL, &height);
		fName = new BTextControl(BRect(5, height + 10, 245, height + 25), "languagenameTC",
								 "Language:", "", NULL);
		panel->AddChild(fName);
		fName->SetDivider(fName->StringWidth(fName->Label()) + 3);
	}

	// Where the test finds things, in screen coordinates.
	void PrintPlaces()
	{
		BRect title = fBar->ConvertToScreen(fBar->ItemAt(0)->Frame());
		printf("title File %d %d\n", (int)((title.left + title.right) / 2),
			   (int)((title.top + title.bottom) / 2));
		float width;
		float height;
		fFile->GetPreferredSize(&width, &height);
		BRect item = fFile->ItemAt(1)->Frame();
		BPoint menu(title.left, fBar->ConvertToScreen(fBar->Bounds()).bottom + 1);
		printf("menu Menu %d %d\n", (int)menu.x, (int)menu.y);
		printf("item Import %d %d\n", (int)(menu.x + item.left + 20),
			   (int)(menu.y + (item.top + item.bottom) / 2));
		BRect field = fName->ConvertToScreen(fName->TextView()->Frame());
		printf("field %d %d\n", (int)field.left + 30, (int)((field.top + field.bottom) / 2));
		fflush(stdout);
	}

	void MessageReceived(BMessage* message) override
	{
		const char* name = NULL;
		switch (message->what) {
		case kOpen:
			name = "open";
			break;
		case kImport:
			name = "import";
			break;
		case kSave:
			name = "save";
			break;
		case kQuit:
			printf("chosen: quit\n");
			fflush(stdout);
			be_app->PostMessage(B_QUIT_REQUESTED);
			return;
		default:
			BWindow::MessageReceived(message);
			return;
		}
		printf("chosen: %s text=%s\n", name, fName->Text());
		fflush(stdout);
	}

	bool QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	BMenuBar* fBar;
	BMenu* fFile;
	BTextControl* fName;
};

class TypingApplication : public BApplication {
public:
	TypingApplication() : BApplication("application/x-vnd.corvax-typing-test") {}

	void ReadyToRun() override
	{
		TypingWindow* window = new TypingWindow;
		window->Lock();
		window->PrintPlaces();
		window->Unlock();
		window->Show();
		printf("shown\n");
		fflush(stdout);
	}
};

} // namespace

int
main()
{
	// The display comes first, on the main thread: Qt's application object must exist
	// before anything touches a font, and it outlives every looper.
	Display::InstallDefault();
	TypingApplication* application = new TypingApplication;
	application->Run();
	delete application;
	Display::RemoveDefault();
	return 0;
}
