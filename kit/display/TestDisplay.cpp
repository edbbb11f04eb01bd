/*
 * A display without a screen: it keeps windows, frames, clipboard and file panels in memory and
 * lets its caller play the user. The display calls record state under fLock, and fChanged wakes
 * the WaitFor methods when something they look at changes. The input methods, such as Click,
 * TypeText and ChooseFiles, build kit messages and send them to the messenger stored for the
 * window or panel. Lookups copy what they need under the lock and send after releasing it, so a
 * receiver may call back into the display.
 */
#include "TestDisplay.h"

#include <cstring>

#include "FilePanelAnswer.h"
#include "InputMapping.h"

#include <DisplayDefs.h>
#include <Message.h>
#include <OS.h>

#include <chrono>
#include <memory>

namespace BPrivate {

TestDisplay::TestDisplay()
{
}


TestDisplay::~TestDisplay()
{
	// Clears the current display only if it is this one, so that destroying an older display
	// leaves its successor in place.
	if (Current() == this)
		SetCurrent(NULL);
}


void
TestDisplay::CreateWindow(int32 token, const BMessenger& window,
						  const DisplayWindowAttributes& attributes)
{
	std::lock_guard<std::mutex> guard(fLock);
	// A token that is already known keeps its first entry, and fOrder never lists it twice.
	if (fWindows.count(token) != 0)
		return;
	WindowInfo& info = fWindows[token];
	info.token = token;
	info.messenger = window;
	info.attributes = attributes;
	// Creation order matters: searches by title walk fOrder, so among equal titles the oldest
	// shown window is found.
	fOrder.push_back(token);
	fChanged.notify_all();
}


// Map and order list must lose the token together, because the title searches index fWindows with
// the tokens in fOrder and would create an empty entry for a stale one.
void
TestDisplay::DestroyWindow(int32 token)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fWindows.erase(token) == 0)
		return;
	for (auto i = fOrder.begin(); i != fOrder.end(); ++i) {
		if (*i == token) {
			fOrder.erase(i);
			break;
		}
	}
	fChanged.notify_all();
}


void
TestDisplay::ShowWindow(int32 token)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end() || found->second.shown)
		return;
	found->second.shown = true;
	// Logged only on a change from hidden to shown: two shows in a row give one entry, while show,
	// hide, show gives two. The log keeps the title of that moment, whatever SetWindowTitle does
	// later.
	fShownTitles.push_back(found->second.attributes.title);
	fChanged.notify_all();
}


void
TestDisplay::HideWindow(int32 token)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return;
	found->second.shown = false;
	fChanged.notify_all();
}


void
TestDisplay::SetWindowTitle(int32 token, const char* title)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return;
	found->second.attributes.title = title;
	fChanged.notify_all();
}


void
TestDisplay::SetWindowFrame(int32 token, BRect frame)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	// No waiter looks at the frame, so nobody is woken. Click, MoveMouse and DropFiles use its
	// corner to work out screen positions.
	if (found != fWindows.end())
		found->second.attributes.frame = frame;
}


void
TestDisplay::SetWindowAttributes(int32 token, uint32 look, uint32 feel, uint32 flags)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return;
	found->second.attributes.look = look;
	found->second.attributes.feel = feel;
	found->second.attributes.flags = flags;
}


void
TestDisplay::ActivateWindow(int32 token)
{
	// Messages are posted after the lock is released: the display's lock stays a leaf.
	std::vector<BMessenger> deactivated;
	BMessenger activated;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end() || found->second.active)
			return;
		// At most one window stays active: the others are switched off here, in the same locked
		// step that switches the new one on.
		for (auto& entry : fWindows) {
			if (entry.second.active) {
				entry.second.active = false;
				deactivated.push_back(entry.second.messenger);
			}
		}
		found->second.active = true;
		activated = found->second.messenger;
	}
	// Windows losing the focus hear of it before the one that gains it.
	for (const BMessenger& window : deactivated) {
		BMessage* inactive = MakeActivatedMessage(false, system_time());
		window.SendMessage(inactive);
		delete inactive;
	}
	BMessage* active = MakeActivatedMessage(true, system_time());
	activated.SendMessage(active);
	delete active;
}


void
TestDisplay::Present(int32 token, const QImage& frame, BRect dirty)
{
	(void)dirty;
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return;
	// The whole frame is kept, so the dirty area isn't needed. The count below is what
	// WaitForFrames watches.
	found->second.frame = frame;
	found->second.frames++;
	fChanged.notify_all();
}


status_t
TestDisplay::SaveFrame(int32 token, const char* path)
{
	QImage frame = LastFrame(token);
	// An unknown token and a window that has not been presented yet both give a null image, and so
	// the same error.
	if (frame.isNull())
		return B_NAME_NOT_FOUND;
	return frame.save(QString::fromUtf8(path), "PNG") ? B_OK : B_ERROR;
}


BRect
TestDisplay::ScreenFrame()
{
	// The right and bottom edges are inside the rectangle, so a width of 800 would end at 799.
	return BRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}


status_t
TestDisplay::SetClipboardText(const char* text, size_t length)
{
	std::lock_guard<std::mutex> guard(fLock);
	fClipboard.SetTo(text, (int32)length);
	return B_OK;
}


status_t
TestDisplay::GetClipboardText(BString* text)
{
	std::lock_guard<std::mutex> guard(fLock);
	*text = fClipboard;
	return B_OK;
}


void
TestDisplay::Beep()
{
	std::lock_guard<std::mutex> guard(fLock);
	fBeeps++;
}


void
TestDisplay::RunFilePanel(const FilePanelRequest& request)
{
	std::lock_guard<std::mutex> guard(fLock);
	fFilePanels++;
	// A panel shown again keeps its place in the order. Its request is replaced and its own
	// showings go up, while fFilePanels counts the calls for all panels together.
	if (fPanels.count(request.panel) == 0)
		fPanelOrder.push_back(request.panel);
	FilePanelInfo& info = fPanels[request.panel];
	info.request = request;
	// The template belongs to the caller and may not outlive this call, so a copy goes into
	// fReplyTemplates and the stored request holds no pointer. GetFilePanel therefore hands out a
	// NULL template.
	info.request.replyTemplate = NULL;
	fReplyTemplates[request.panel].reset(
		request.replyTemplate != NULL ? new BMessage(*request.replyTemplate) : NULL);
	info.shown = true;
	info.showings++;
	fChanged.notify_all();
}


void
TestDisplay::CloseFilePanel(int32 panel)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fPanels.find(panel);
	if (found == fPanels.end())
		return;
	// Closing sends no answer to the target, unlike CancelFilePanel. The entry stays, so the panel
	// can still be looked up.
	found->second.shown = false;
	fChanged.notify_all();
}


// Returns the first shown panel with exactly this title, in order of first showing, or -1 when the
// time runs out.
int32
TestDisplay::WaitForFilePanel(const char* title, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	int32 panel = -1;
	WaitFor(lock, timeout, [&] {
		for (int32 number : fPanelOrder) {
			const FilePanelInfo& info = fPanels[number];
			if (info.shown && info.request.title == title) {
				panel = number;
				return true;
			}
		}
		return false;
	});
	return panel;
}


bool
TestDisplay::WaitForFilePanelGone(int32 panel, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	return WaitFor(lock, timeout, [&] {
		auto found = fPanels.find(panel);
		// A panel number that was never used counts as gone, so the wait ends at once.
		return found == fPanels.end() || !found->second.shown;
	});
}


bool
TestDisplay::GetFilePanel(int32 panel, FilePanelInfo* info) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fPanels.find(panel);
	if (found == fPanels.end())
		return false;
	*info = found->second;
	return true;
}


status_t
TestDisplay::ChooseFiles(int32 panel, const std::vector<BString>& paths)
{
	FilePanelRequest request;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fPanels.find(panel);
		if (found == fPanels.end() || !found->second.shown || found->second.request.save)
			return B_BAD_VALUE;
		request = found->second.request;
		// The stored request has no template, so it is lent here for building the answer;
		// fReplyTemplates still owns it.
		request.replyTemplate = fReplyTemplates[panel].get();
	}
	BMessage* answer = MakeOpenAnswer(request, paths);
	// If no answer can be built, the panel stays shown and another choice can follow.
	return answer != NULL ? AnswerFilePanel(panel, answer) : B_BAD_VALUE;
}


status_t
TestDisplay::ChooseSaveTarget(int32 panel, const char* directory, const char* name)
{
	FilePanelRequest request;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fPanels.find(panel);
		// Takes only panels that save, as ChooseFiles takes only those that open.
		if (found == fPanels.end() || !found->second.shown || !found->second.request.save)
			return B_BAD_VALUE;
		request = found->second.request;
		request.replyTemplate = fReplyTemplates[panel].get();
	}
	BMessage* answer = MakeSaveAnswer(request, directory, name);
	return answer != NULL ? AnswerFilePanel(panel, answer) : B_BAD_VALUE;
}


status_t
TestDisplay::CancelFilePanel(int32 panel)
{
	return AnswerFilePanel(panel, MakeCancelAnswer());
}


// The dialog goes before its answer is posted, as a real one does.
status_t
TestDisplay::AnswerFilePanel(int32 panel, BMessage* answer)
{
	// Takes over the answer and frees it on each way out, the refusal below included.
	std::unique_ptr<BMessage> owned(answer);
	BMessenger target;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fPanels.find(panel);
		if (found == fPanels.end() || !found->second.shown)
			return B_BAD_VALUE;
		// Marking the panel hidden under the lock lets just one answer through: a second one finds
		// it not shown and gets B_BAD_VALUE.
		found->second.shown = false;
		target = found->second.request.target;
		fChanged.notify_all();
	}
	return target.SendMessage(answer);
}


bool
TestDisplay::NeedsMainThread() const
{
	return false;
}


void
TestDisplay::RunEventLoop()
{
}


void
TestDisplay::QuitEventLoop()
{
}


// The caller must hold the lock. The condition is tested at once and after each wake-up, with the
// lock held, and the lock is released while sleeping. The timeout is in microseconds, so 1000000
// waits up to a second; the result is the condition's last value.
bool
TestDisplay::WaitFor(std::unique_lock<std::mutex>& lock, bigtime_t timeout,
					 const std::function<bool()>& condition)
{
	return fChanged.wait_for(lock, std::chrono::microseconds(timeout), condition);
}


int32
TestDisplay::WaitForWindow(const char* title, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	int32 token = -1;
	WaitFor(lock, timeout, [&] {
		for (int32 candidate : fOrder) {
			const WindowInfo& info = fWindows[candidate];
			// Hidden windows are passed over. Showing and retitling both notify, so a window that
			// gets its title after it is shown is found too.
			if (info.shown && info.attributes.title == title) {
				token = candidate;
				return true;
			}
		}
		return false;
	});
	return token;
}


int32
TestDisplay::WaitForWindowTitleStarting(const char* prefix, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	int32 token = -1;
	size_t length = strlen(prefix);
	WaitFor(lock, timeout, [&] {
		for (int32 candidate : fOrder) {
			const WindowInfo& info = fWindows[candidate];
			// Compares only the prefix's own length, so "Doc" finds "Document 1", and an empty
			// prefix matches the first shown window.
			if (info.shown && strncmp(info.attributes.title.String(), prefix, length) == 0) {
				token = candidate;
				return true;
			}
		}
		return false;
	});
	return token;
}


bool
TestDisplay::WaitForFrames(int32 token, uint64 count, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	return WaitFor(lock, timeout, [&] {
		auto found = fWindows.find(token);
		// The count is the number of frames already seen, so the test is strict: passing 3 waits
		// for the fourth. A window destroyed meanwhile can't satisfy it, and the wait runs to its
		// timeout.
		return found != fWindows.end() && found->second.frames > count;
	});
}


bool
TestDisplay::WaitForWindowGone(int32 token, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	return WaitFor(lock, timeout, [&] {
		auto found = fWindows.find(token);
		// Hidden is enough; the window need not be destroyed. An unknown token counts as gone.
		return found == fWindows.end() || !found->second.shown;
	});
}


bool
TestDisplay::GetWindow(int32 token, WindowInfo* info) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return false;
	*info = found->second;
	return true;
}


std::vector<int32>
TestDisplay::Windows() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fOrder;
}


std::vector<BString>
TestDisplay::ShownTitles() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fShownTitles;
}


QImage
TestDisplay::LastFrame(int32 token) const
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fWindows.find(token);
	return found == fWindows.end() ? QImage() : found->second.frame;
}


int32
TestDisplay::CountBeeps() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fBeeps;
}


int32
TestDisplay::CountFilePanels() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fFilePanels;
}


// The message stays the caller's, and the callers here delete theirs after this returns. Only the
// messenger is copied under the lock; the sending happens outside it.
status_t
TestDisplay::Post(int32 token, BMessage* message)
{
	BMessenger target;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		target = found->second.messenger;
	}
	return target.SendMessage(message);
}


status_t
TestDisplay::Click(int32 token, BPoint where, int32 buttons, int32 modifiers, int32 clicks)
{
	BPoint screenWhere = where;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		// The window's corner turns the local point into a screen point: (10, 20) in a window at
		// (100, 50) becomes (110, 70).
		screenWhere += found->second.attributes.frame.LeftTop();
	}
	bigtime_t now = system_time();
	BMessage* down =
		MakeMouseMessage(B_MOUSE_DOWN, where, screenWhere, buttons, modifiers, clicks, now);
	// The release reports no buttons, as none is held any more, but keeps the click count of its
	// press.
	BMessage* up = MakeMouseMessage(B_MOUSE_UP, where, screenWhere, 0, modifiers, clicks, now);
	status_t status = Post(token, down);
	// A press that could not be delivered gets no release.
	if (status == B_OK)
		status = Post(token, up);
	delete down;
	delete up;
	return status;
}


status_t
TestDisplay::MoveMouse(int32 token, BPoint where, int32 buttons, int32 modifiers)
{
	BPoint screenWhere = where;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		screenWhere += found->second.attributes.frame.LeftTop();
	}
	BMessage* moved =
		MakeMouseMessage(B_MOUSE_MOVED, where, screenWhere, buttons, modifiers, 0, system_time());
	status_t status = Post(token, moved);
	delete moved;
	return status;
}


status_t
TestDisplay::PostKey(int32 token, const char* bytes, int32 key, int32 modifiers)
{
	bigtime_t now = system_time();
	// The cast keeps bytes above 127 positive: 0xC3 becomes 195, not a negative number. Capitals
	// are then lowered, so 'A' (65) gives the raw character 97, the same as 'a'.
	int32 rawChar = (uint8)bytes[0];
	if (rawChar >= 'A' && rawChar <= 'Z')
		rawChar += 'a' - 'A';
	// Key 0 asks for a lookup, which works only for a single byte. A longer UTF-8 character is
	// sent with key 0.
	if (key == 0 && bytes[1] == '\0')
		key = KitKeyCodeForByte(bytes[0]);
	BMessage* down = MakeKeyMessage(B_KEY_DOWN, bytes, key, rawChar, modifiers, 0, now);
	BMessage* up = MakeKeyMessage(B_KEY_UP, bytes, key, rawChar, modifiers, 0, now);
	status_t status = Post(token, down);
	if (status == B_OK)
		status = Post(token, up);
	delete down;
	delete up;
	return status;
}


// Sends the text one UTF-8 character at a time, each as a key press and release. It stops at the
// first failure, and the characters before that have already been sent.
status_t
TestDisplay::TypeText(int32 token, const char* text, int32 modifiers)
{
	const uint8* next = (const uint8*)text;
	while (*next != 0) {
		int32 length = 1;
		// The lead byte tells the length of the character: "é" is 0xC3 0xA9, and 0xC3 lies between
		// 0xC0 and 0xDF, so two bytes are taken.
		if (*next >= 0xf0)
			length = 4;
		else if (*next >= 0xe0)
			length = 3;
		else if (*next >= 0xc0)
			length = 2;
		BString character((const char*)next, length);
		int32 characterModifiers = modifiers;
		// A plain capital also reports the left shift key as held, as if typed on a keyboard. This
		// is added for each character, so "aB" has shift only on the second.
		if (length == 1 && *next >= 'A' && *next <= 'Z')
			characterModifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
		status_t status = PostKey(token, character.String(), 0, characterModifiers);
		if (status != B_OK)
			return status;
		// Moves on by what the string really took, which may be less than the length worked out
		// above; an empty one ends the loop instead of repeating forever.
		next += character.Length();
		if (character.Length() == 0)
			break;
	}
	return B_OK;
}


status_t
TestDisplay::PressKey(int32 token, char byte, int32 modifiers, int32 key)
{
	char bytes[2] = {byte, '\0'};
	return PostKey(token, bytes, key, modifiers);
}


status_t
TestDisplay::CloseBox(int32 token)
{
	// Only asks the window to quit. Its entry stays shown until the window itself hides or is
	// destroyed.
	BMessage quit(B_QUIT_REQUESTED);
	return Post(token, &quit);
}


status_t
TestDisplay::WindowGone(int32 token)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		// The window is marked hidden before the message goes out, so a receiver that looks
		// already finds it gone. The entry itself must stay, because Post needs its messenger.
		found->second.shown = false;
		fChanged.notify_all();
	}
	BMessage* gone = MakeWindowGoneMessage(system_time());
	status_t status = Post(token, gone);
	delete gone;
	return status;
}


status_t
TestDisplay::Resize(int32 token, float width, float height)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		BRect& frame = found->second.attributes.frame;
		// Width and height are kit sizes, one less than the pixel count: a left edge of 100 and a
		// width of 99 give a right edge of 199, which is 100 pixels.
		frame.right = frame.left + width;
		frame.bottom = frame.top + height;
	}
	// The message carries whole numbers, so a width of 99.5 is reported as 99 while the stored
	// frame keeps the fraction.
	BMessage* resized = MakeResizedMessage((int32)width, (int32)height, 1.0f, system_time());
	status_t status = Post(token, resized);
	delete resized;
	return status;
}


status_t
TestDisplay::DropFiles(int32 token, const std::vector<BString>& paths, BPoint where)
{
	BPoint screenWhere;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return B_NAME_NOT_FOUND;
		screenWhere = found->second.attributes.frame.LeftTop() + where;
	}
	BMessage* drop = MakeDropMessage(paths, screenWhere);
	// Paths that give no drop message are reported as a bad value, and nothing reaches the window.
	if (drop == NULL)
		return B_BAD_VALUE;
	status_t status = Post(token, drop);
	delete drop;
	return status;
}

} // namespace BPrivate
