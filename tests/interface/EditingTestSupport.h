#ifndef EDITING_TEST_SUPPORT_H
#define EDITING_TEST_SUPPORT_H

// For the tests of text views, text controls and menus: a shown, active window on the test
// display, keys and clicks posted to it as a screen would post them, and a way to read a
// text view's state under the window's lock.

#include <InputMapping.h>
#include <InterfaceDefs.h>
#include <TextView.h>

#include "WindowTestSupport.h"

#include <string>
#include <utility>
#include <vector>

// One key press: the bytes it types and the modifiers held.
struct Key {
	std::string bytes;
	int32 modifiers;
};

inline Key
Press(char byte, int32 modifiers = 0)
{
	return Key{std::string(1, byte), modifiers};
}

// Ctrl, as the screen reports it: Command and Control.
const int32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;

// What a text view holds.
struct TextState {
	std::string text;
	int32 start;
	int32 end;

	bool operator==(const TextState& other) const
	{
		return text == other.text && start == other.start && end == other.end;
	}
};

inline std::ostream&
operator<<(std::ostream& stream, const TextState& state)
{
	return stream << "\"" << state.text << "\" [" << state.start << ", " << state.end << "]";
}

class EditingTest : public WindowTest {
protected:
	// A window with a grey panel, shown and active.
	BWindow* OpenWindow(BRect frame = BRect(100, 100, 499, 399))
	{
		fWindow = MakeWindow(frame, "editing");
		fPanel = new BView(fWindow->Bounds(), "panelV", B_FOLLOW_ALL, B_WILL_DRAW);
		fPanel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		fWindow->AddChild(fPanel);
		return fWindow;
	}

	void ShowAndActivate()
	{
		Show(fWindow);
		fDisplay.ActivateWindow(Token(fWindow));
		EXPECT_TRUE(Sync(fWindow));
	}

	// Posts each key (down and up) to the window and waits until it has handled them and
	// what they gave.
	void Type(const std::vector<Key>& keys, BWindow* window = NULL)
	{
		window = window != NULL ? window : fWindow;
		for (const Key& key : keys) {
			BMessage* message = MakeKey(B_KEY_DOWN, key);
			EXPECT_EQ(fDisplay.Post(Token(window), message), B_OK);
			delete message;
			message = MakeKey(B_KEY_UP, key);
			EXPECT_EQ(fDisplay.Post(Token(window), message), B_OK);
			delete message;
		}
		// A shortcut's command is posted by the window as it handles the key: the second
		// wait covers it.
		EXPECT_TRUE(Sync(window));
		EXPECT_TRUE(Sync(window));
	}

	// Text typed one character at a time.
	void TypeText(const char* text) { Type(Characters(text)); }

	static std::vector<Key> Characters(const char* text)
	{
		std::vector<Key> keys;
		for (const char* next = text; *next != '\0';) {
			int32 length = 1;
			while (((uint8)next[length] & 0xc0) == 0x80)
				length++;
			keys.push_back(Key{std::string(next, (size_t)length), 0});
			next += length;
		}
		return keys;
	}

	void Click(BPoint where, int32 clicks = 1, int32 modifiers = 0, BWindow* window = NULL)
	{
		window = window != NULL ? window : fWindow;
		EXPECT_EQ(fDisplay.Click(Token(window), where, B_PRIMARY_MOUSE_BUTTON, modifiers, clicks),
				  B_OK);
		EXPECT_TRUE(Sync(window));
	}

	void PostMouse(uint32 what, BPoint where, int32 buttons, BWindow* window = NULL,
				   int32 clicks = 1)
	{
		window = window != NULL ? window : fWindow;
		BMessage* message = BPrivate::MakeMouseMessage(what, where, window->ConvertToScreen(where),
													   buttons, 0, clicks);
		EXPECT_EQ(fDisplay.Post(Token(window), message), B_OK);
		delete message;
	}

	// The frame that shows everything the window has handled so far.
	QImage Drawn(BWindow* window = NULL)
	{
		window = window != NULL ? window : fWindow;
		EXPECT_TRUE(Sync(window));
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			if (!window->Lock())
				break;
			bool pending = window->NeedsUpdate();
			window->Unlock();
			if (!pending)
				return fDisplay.LastFrame(Token(window));
			snooze(1000);
		}
		ADD_FAILURE() << "the window did not draw";
		return QImage();
	}

	TextState StateOf(BTextView* view)
	{
		TextState state{"", -1, -1};
		if (!fWindow->Lock())
			return state;
		state.text = view->Text();
		view->GetSelection(&state.start, &state.end);
		fWindow->Unlock();
		return state;
	}

	static BMessage* MakeKey(uint32 what, const Key& key)
	{
		int32 rawChar = (uint8)key.bytes[0];
		if (rawChar >= 'A' && rawChar <= 'Z')
			rawChar += 'a' - 'A';
		int32 code = key.bytes.size() == 1 ? BPrivate::KitKeyCodeForByte(key.bytes[0]) : 0;
		return BPrivate::MakeKeyMessage(what, key.bytes.c_str(), code, rawChar, key.modifiers);
	}

	BWindow* fWindow = NULL;
	BView* fPanel = NULL;
};

#endif // EDITING_TEST_SUPPORT_H
