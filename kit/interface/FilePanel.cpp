#include <FilePanel.h>

#include <Application.h>
#include <Message.h>
#include <Path.h>
#include <Window.h>

#include <Display.h>

#include "WindowPrivate.h"

#include <cstdlib>
#include <vector>

namespace BPrivate {

// The panel's window. It is never put on the screen itself: the display shows the panel
// as its file dialog, titled as this window is, and posts the dialog's answer here. The
// window's thread turns the answer into the panel's reply. Everything the panel knows
// lives here, under the window's lock, so that the panel is safe to use from any thread
// and stays harmless once the window has quit.
class FilePanelWindow : public BWindow {
public:
	FilePanelWindow(BFilePanel* owner, file_panel_mode panelMode, bool isModal)
		: BWindow(BRect(100, 100, 599, 399), panelMode == B_SAVE_PANEL ? "Save" : "Open",
				  B_TITLED_WINDOW_LOOK, isModal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
				  0),
		  panel(owner), mode(panelMode), modal(isModal)
	{
	}

	~FilePanelWindow() override
	{
		if (showing) {
			if (Display* display = Display::Current())
				display->CloseFilePanel(Number());
		}
		delete message;
	}

	// Showing or hiding the window is showing or hiding the panel.
	void Show() override
	{
		if (panel != NULL)
			panel->Show();
	}

	void Hide() override
	{
		if (panel != NULL)
			panel->Hide();
	}

	void MessageReceived(BMessage* answer) override
	{
		switch (answer->what) {
		case B_REFS_RECEIVED:
		case B_SAVE_REQUESTED:
			Answered(answer);
			break;
		case B_CANCEL:
			if (showing)
				Hidden();
			break;
		default:
			BWindow::MessageReceived(answer);
			break;
		}
	}

	int32 Number() const { return WindowPrivate::TokenOf(this); }

	// Asks the display for the dialog, showing or showing again.
	void Request()
	{
		FilePanelRequest request;
		request.panel = Number();
		request.modal = modal;
		request.save = mode == B_SAVE_PANEL;
		request.allowMultiple = allowMultiple && mode == B_OPEN_PANEL;
		request.directoriesOnly = mode == B_OPEN_PANEL && flavors == B_DIRECTORY_NODE;
		request.title = Title();
		request.buttonLabel = buttonLabel;
		request.startDirectory = directory;
		if (request.startDirectory.Length() == 0) {
			const char* home = getenv("HOME");
			request.startDirectory = home != NULL ? home : "";
		}
		request.saveName = saveText;
		request.confirmReplace = confirmsReplace;
		request.nameFilters = nameFilters;
		request.target = BMessenger(this);
		// The window answers its own requests, so it needs its thread from now on.
		Run();
		if (Display* display = Display::Current())
			display->RunFilePanel(request);
		else
			PostMessage(B_CANCEL);
	}

	uint32 ReplyWhat() const
	{
		if (message != NULL)
			return message->what;
		return mode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED;
	}

	void Send(BMessage* reply)
	{
		if (panel != NULL)
			panel->SendMessage(&target, reply);
	}

	// The dialog's answer becomes the panel's reply; a panel that hides when done is
	// then hidden, one that does not shows its dialog again.
	void Answered(BMessage* answer)
	{
		if (!showing)
			return;
		BMessage reply(ReplyWhat());
		if (message != NULL)
			reply = *message;
		if (mode == B_SAVE_PANEL) {
			entry_ref ref;
			const char* name = NULL;
			if (answer->FindRef("directory", &ref) != B_OK ||
				answer->FindString("name", &name) != B_OK)
				return;
			reply.AddRef("directory", &ref);
			reply.AddString("name", name);
		} else {
			selection.clear();
			entry_ref ref;
			for (int32 i = 0; answer->FindRef("refs", i, &ref) == B_OK; i++) {
				selection.push_back(ref);
				reply.AddRef("refs", &ref);
			}
			nextSelected = 0;
			if (selection.empty())
				return;
		}
		Send(&reply);
		if (hideWhenDone)
			Hidden();
		else
			Request();
	}

	void Hidden()
	{
		showing = false;
		BMessage cancel(B_CANCEL);
		cancel.AddInt32("old_what", (int32)ReplyWhat());
		cancel.AddPointer("source", panel);
		Send(&cancel);
		if (panel != NULL)
			panel->WasHidden();
	}

	BFilePanel* panel; // NULL once the panel is gone
	file_panel_mode mode;
	bool modal;
	BMessenger target;
	BString directory;
	uint32 flavors = B_FILE_NODE;
	bool allowMultiple = true;
	BMessage* message = NULL;
	BRefFilter* filter = NULL;
	bool hideWhenDone = true;
	BString saveText;
	bool confirmsReplace = true;
	BString buttonLabel;
	std::vector<FileNameFilter> nameFilters;
	bool showing = false;
	std::vector<entry_ref> selection;
	size_t nextSelected = 0;
};

} // namespace BPrivate

using BPrivate::FilePanelWindow;

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
					   uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
					   BRefFilter* filter, bool modal, bool hideWhenDone)
	: fWindow(new FilePanelWindow(this, mode, modal))
{
	fWindowMessenger = BMessenger(fWindow);
	if (target != NULL)
		fWindow->target = *target;
	fWindow->flavors = nodeFlavors != 0 ? nodeFlavors : (uint32)B_FILE_NODE;
	fWindow->allowMultiple = allowMultipleSelection;
	if (message != NULL)
		fWindow->message = new BMessage(*message);
	fWindow->filter = filter;
	fWindow->hideWhenDone = hideWhenDone;
	if (directory != NULL)
		SetPanelDirectory(directory);
}

BFilePanel::~BFilePanel()
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->panel = NULL;
		window->Quit();
	}
}

FilePanelWindow*
BFilePanel::_LockWindow() const
{
	return fWindowMessenger.LockTarget() ? fWindow : NULL;
}

void
BFilePanel::Show()
{
	FilePanelWindow* window = _LockWindow();
	if (window == NULL)
		return;
	window->showing = true;
	window->Request();
	window->Unlock();
}

void
BFilePanel::Hide()
{
	FilePanelWindow* window = _LockWindow();
	if (window == NULL)
		return;
	if (window->showing) {
		if (BPrivate::Display* display = BPrivate::Display::Current())
			display->CloseFilePanel(window->Number());
		window->Hidden();
	}
	window->Unlock();
}

bool
BFilePanel::IsShowing() const
{
	FilePanelWindow* window = _LockWindow();
	if (window == NULL)
		return false;
	bool showing = window->showing;
	window->Unlock();
	return showing;
}

void
BFilePanel::WasHidden()
{
}

void
BFilePanel::SelectionChanged()
{
}

void
BFilePanel::SendMessage(const BMessenger* target, BMessage* message)
{
	if (target != NULL && target->IsValid())
		target->SendMessage(message);
	else
		be_app_messenger.SendMessage(message);
}

BWindow*
BFilePanel::Window() const
{
	return fWindowMessenger.IsValid() ? fWindow : NULL;
}

BMessenger
BFilePanel::Messenger() const
{
	BMessenger target;
	if (FilePanelWindow* window = _LockWindow()) {
		target = window->target;
		window->Unlock();
	}
	return target;
}

file_panel_mode
BFilePanel::PanelMode() const
{
	file_panel_mode mode = B_OPEN_PANEL;
	if (FilePanelWindow* window = _LockWindow()) {
		mode = window->mode;
		window->Unlock();
	}
	return mode;
}

BRefFilter*
BFilePanel::RefFilter() const
{
	BRefFilter* filter = NULL;
	if (FilePanelWindow* window = _LockWindow()) {
		filter = window->filter;
		window->Unlock();
	}
	return filter;
}

bool
BFilePanel::HidesWhenDone() const
{
	bool hides = true;
	if (FilePanelWindow* window = _LockWindow()) {
		hides = window->hideWhenDone;
		window->Unlock();
	}
	return hides;
}

void
BFilePanel::AddNameFilter(const char* label, const char* patterns, uint32 flags)
{
	if (FilePanelWindow* window = _LockWindow()) {
		BPrivate::FileNameFilter filter;
		filter.label = label != NULL ? label : "";
		filter.patterns = patterns != NULL ? patterns : "";
		filter.executables = (flags & B_NAME_FILTER_EXECUTABLES) != 0;
		window->nameFilters.push_back(filter);
		window->Unlock();
	}
}

void
BFilePanel::ClearNameFilters()
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->nameFilters.clear();
		window->Unlock();
	}
}

void
BFilePanel::SetTarget(BMessenger target)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->target = target;
		window->Unlock();
	}
}

void
BFilePanel::SetMessage(BMessage* message)
{
	if (FilePanelWindow* window = _LockWindow()) {
		delete window->message;
		window->message = message != NULL ? new BMessage(*message) : NULL;
		window->Unlock();
	}
}

void
BFilePanel::SetRefFilter(BRefFilter* filter)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->filter = filter;
		window->Unlock();
	}
}

void
BFilePanel::SetConfirmsReplace(bool confirms)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->confirmsReplace = confirms;
		window->Unlock();
	}
}

bool
BFilePanel::ConfirmsReplace() const
{
	bool confirms = true;
	if (FilePanelWindow* window = _LockWindow()) {
		confirms = window->confirmsReplace;
		window->Unlock();
	}
	return confirms;
}

void
BFilePanel::SetSaveText(const char* text)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->saveText = text != NULL ? text : "";
		window->Unlock();
	}
}

void
BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	// The dialog's cancel button keeps its own label.
	if (button != B_DEFAULT_BUTTON)
		return;
	if (FilePanelWindow* window = _LockWindow()) {
		window->buttonLabel = label != NULL ? label : "";
		window->Unlock();
	}
}

void
BFilePanel::SetNodeFlavors(uint32 flavors)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->flavors = flavors != 0 ? flavors : (uint32)B_FILE_NODE;
		window->Unlock();
	}
}

void
BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->hideWhenDone = hideWhenDone;
		window->Unlock();
	}
}

void
BFilePanel::SetPanelDirectory(const BEntry* entry)
{
	BPath path;
	if (entry != NULL && entry->GetPath(&path) == B_OK)
		SetPanelDirectory(path.Path());
}

void
BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
	BPath path;
	if (ref != NULL && path.SetTo(ref) == B_OK)
		SetPanelDirectory(path.Path());
}

void
BFilePanel::SetPanelDirectory(const char* path)
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->directory = path != NULL ? path : "";
		window->Unlock();
	}
}

void
BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
	if (ref == NULL)
		return;
	BString directory;
	if (FilePanelWindow* window = _LockWindow()) {
		directory = window->directory;
		window->Unlock();
	}
	if (directory.Length() == 0) {
		const char* home = getenv("HOME");
		directory = home != NULL ? home : "/";
	}
	get_ref_for_path(directory.String(), ref);
}

void
BFilePanel::Rewind()
{
	if (FilePanelWindow* window = _LockWindow()) {
		window->nextSelected = 0;
		window->Unlock();
	}
}

status_t
BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
	FilePanelWindow* window = _LockWindow();
	if (window == NULL)
		return B_NO_INIT;
	status_t status = B_ENTRY_NOT_FOUND;
	if (ref != NULL && window->nextSelected < window->selection.size()) {
		*ref = window->selection[window->nextSelected++];
		status = B_OK;
	}
	window->Unlock();
	return status;
}

void
BFilePanel::Refresh()
{
	// The display's dialog reads the directory afresh each time it looks.
}
