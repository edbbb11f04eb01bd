#include "AboutWindow.h"

#include <Application.h>
#include <Autolock.h>
#include <Bitmap.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <NodeInfo.h>
#include <Roster.h>
#include <Screen.h>
#include <StringView.h>
#include <TextView.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

const BRect kWindowFrame(100, 100, 400, 280);
// The version label starts this far right of the name label's text start plus its width.
const float kVersionStart = 65;
const float kVersionRightMargin = 5;
const float kLabelHeight = 26;
const float kSmallFontSize = 10;
// Bringing a box to the front waits no longer than this for the box's lock; the box
// never waits for the application, so only a box busy drawing keeps it that long.
const bigtime_t kActivateTimeout = 1000000;

// The boxes that exist, oldest first. Each is made on one thread and destroyed on its own.
struct OpenBox {
	const AboutWindow* box; // only to find it again when it goes
	BMessenger messenger;
};
std::mutex sOpenLock;
std::vector<OpenBox> sOpen;

const char*
TextOrEmpty(const char* text)
{
	return text != NULL ? text : "";
}

} // namespace

AboutWindow::AboutWindow(const char* title)
	: BWindow(kWindowFrame, title, B_FLOATING_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
			  B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
	  fAboutView(NULL), fNameView(NULL), fVersionView(NULL), fCopyrightView(NULL), fTextView(NULL)
{
	const BRect bounds = Bounds();
	const float width = bounds.Width();
	const float height = bounds.Height();

	fAboutView = new AboutView(bounds, "AboutView");
	AddChild(fAboutView);

	fNameView = new BStringView(BRect(60, 1, width - 60, 27), "applicationNameSV", "",
								B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fNameView->SetFont(be_bold_font, B_FONT_ALL);
	fAboutView->AddChild(fNameView);

	fVersionView =
		new BStringView(BRect(kVersionStart, 1, width - kVersionRightMargin, 1 + kLabelHeight),
						"versionNumberSV", "", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fVersionView->SetFontSize(kSmallFontSize);
	fAboutView->AddChild(fVersionView);

	// The copyright line reaches the window's right edge: a notice with the year and the
	// authors' name is wider than the name label's 180 units.
	fCopyrightView = new BStringView(BRect(60, 27, width, 41), "copyrightStringSV", "",
									 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fCopyrightView->SetFontSize(kSmallFontSize);
	fAboutView->AddChild(fCopyrightView);

	fTextView =
		new BTextView(BRect(60, 55, width - 10, height - 8), "textTV", BRect(1, 1, width - 72, 400),
					  B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	BFont font(be_plain_font);
	font.SetSize(kSmallFontSize);
	fTextView->SetFontAndColor(&font, B_FONT_ALL);
	fAboutView->AddChild(fTextView);
	fTextView->SetViewColor(216, 216, 216);
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetWordWrap(true);

	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	int32 x = (int32)((screen.Width() - width) / 2);
	int32 y = (int32)((screen.Height() - height) / 2);
	MoveTo(x, y);

	_LoadApplicationIcon();

	std::lock_guard<std::mutex> guard(sOpenLock);
	sOpen.push_back(OpenBox{this, BMessenger(this)});
}

AboutWindow::~AboutWindow()
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	sOpen.erase(std::remove_if(sOpen.begin(), sOpen.end(),
							   [this](const OpenBox& open) { return open.box == this; }),
				sOpen.end());
}

int32
AboutWindow::CountOpen()
{
	std::lock_guard<std::mutex> guard(sOpenLock);
	return (int32)sOpen.size();
}

bool
AboutWindow::ActivateNewest()
{
	BMessenger newest;
	{
		std::lock_guard<std::mutex> guard(sOpenLock);
		if (sOpen.empty())
			return false;
		newest = sOpen.back().messenger;
	}
	if (newest.LockTargetWithTimeout(kActivateTimeout) != B_OK)
		return false;
	BLooper* looper = NULL;
	newest.Target(&looper);
	BWindow* window = dynamic_cast<BWindow*>(looper);
	if (window != NULL)
		window->Activate();
	looper->Unlock();
	return window != NULL;
}

// The icon comes from the application file's own resources; an application without one
// keeps the band alone.
void
AboutWindow::_LoadApplicationIcon()
{
	if (be_app == NULL)
		return;
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return;
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	if (BNodeInfo::GetTrackerIcon(&info.ref, &icon, B_LARGE_ICON) == B_OK)
		fAboutView->SetIcon(&icon);
}

bool
AboutWindow::QuitRequested()
{
	return true;
}

// The box has nothing that takes keys: they all come here.
void
AboutWindow::MessageReceived(BMessage* message)
{
	if (message->what == B_KEY_DOWN) {
		int8 byte = 0;
		int32 modifierKeys = 0;
		message->FindInt8("byte", &byte);
		message->FindInt32("modifiers", &modifierKeys);
		if ((byte == B_ESCAPE || byte == B_ENTER) && (modifierKeys & B_COMMAND_KEY) == 0) {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
	}
	BWindow::MessageReceived(message);
}

void
AboutWindow::SetApplicationName(const char* name)
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	font_height nameHeight;
	font_height versionHeight;
	fNameView->GetFontHeight(&nameHeight);
	fVersionView->GetFontHeight(&versionHeight);
	fNameView->SetText(TextOrEmpty(name));
	float nameWidth = fNameView->StringWidth(fNameView->Text());
	float left = nameWidth + kVersionStart;
	fVersionView->ResizeTo(Bounds().Width() - kVersionRightMargin - left, kLabelHeight);
	// Both texts stand on one baseline: a string view draws its text the font's descent
	// above its bottom edge.
	fVersionView->MoveTo(left,
						 fNameView->Frame().top - (nameHeight.descent - versionHeight.descent));
}

void
AboutWindow::SetVersionNumber(const char* version)
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	fVersionView->SetText(TextOrEmpty(version));
}

void
AboutWindow::SetIcon(BBitmap* icon)
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	fAboutView->SetIcon(icon);
}

void
AboutWindow::SetCopyrightString(const char* copyright)
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	fCopyrightView->SetText(TextOrEmpty(copyright));
}

void
AboutWindow::SetText(const char* text)
{
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	fTextView->SetText(TextOrEmpty(text));
}
