#ifndef _INPUT_MAPPING_H
#define _INPUT_MAPPING_H

// What input on the screen becomes in the kit: the messages a display posts to a window,
// and the translation of Qt's input events into them. The builders are shared by every
// display, so that a test that injects input posts exactly what a real screen would.
//
// Fields of the messages:
//   B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED: "when" (int64), "where" (point, window
//     coordinates), "screen_where" (point), "buttons" (int32, the buttons held after the
//     event), "modifiers" (int32); B_MOUSE_DOWN also "clicks" (int32, 1 for a single
//     click, 2 for a double click, ...).
//   B_MOUSE_WHEEL_CHANGED: "when", "be:wheel_delta_x", "be:wheel_delta_y" (float, in
//     notches; positive y scrolls down).
//   B_KEY_DOWN, B_KEY_UP: "when", "bytes" (string, UTF-8 of the typed text), "byte" (int8,
//     its first byte), "key" (int32, the key's code), "raw_char" (int32, the character
//     without modifiers), "modifiers" (int32); a repeated B_KEY_DOWN has "be:key_repeat".
//     Text from an input method or a compose sequence comes as one B_KEY_DOWN with key 0.
//   B_UNMAPPED_KEY_DOWN, B_UNMAPPED_KEY_UP: a key that types nothing; "when", "key",
//     "modifiers".
//   B_MODIFIERS_CHANGED: "when", "modifiers", "be:old_modifiers".
//   B_WINDOW_RESIZED: "when", "width", "height" (int32, the new bounds' right and bottom:
//     one less than the size in pixels), "device_pixel_ratio" (float).
//   B_WINDOW_MOVED: "when", "where" (point, the content area's left top on the screen).
//   B_WINDOW_ACTIVATED: "when", "active" (bool).
//   B_QUIT_REQUESTED: the close box was clicked. With "be:window_gone" (bool, true): the
//     window on the screen went away without the kit asking (another program destroyed
//     it); the kit window takes it as its close box, and one that stays is shown anew.
//
// Keys: Ctrl counts as both Command and Control (Ctrl+S is a menu shortcut, typing 's'
// with B_COMMAND_KEY | B_CONTROL_KEY); Alt is the Option key; Enter, Tab, Shift+Tab,
// Backspace, Escape, the arrows and the editing keys type the kit's control characters
// (B_ENTER, B_TAB, ...), and the function keys B_FUNCTION_KEY with the key's code.

#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

#include <QString>
#include <Qt>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

#include <String.h>

#include <vector>

namespace BPrivate {

BMessage* MakeMouseMessage(uint32 what, BPoint where, BPoint screenWhere, int32 buttons,
						   int32 modifiers, int32 clicks = 1, bigtime_t when = 0);
BMessage* MakeKeyMessage(uint32 what, const char* bytes, int32 key, int32 rawChar, int32 modifiers,
						 int32 repeat = 0, bigtime_t when = 0);
BMessage* MakeUnmappedKeyMessage(uint32 what, int32 key, int32 modifiers, bigtime_t when = 0);
BMessage* MakeModifiersChangedMessage(int32 modifiers, int32 oldModifiers, bigtime_t when = 0);
BMessage* MakeWheelMessage(float deltaX, float deltaY, bigtime_t when = 0);
BMessage* MakeResizedMessage(int32 width, int32 height, float devicePixelRatio, bigtime_t when = 0);
BMessage* MakeMovedMessage(BPoint where, bigtime_t when = 0);
BMessage* MakeActivatedMessage(bool active, bigtime_t when = 0);
BMessage* MakeWindowGoneMessage(bigtime_t when = 0);

// Files dropped on a window: B_SIMPLE_DATA with one "refs" entry_ref per path that names
// an entry in an existing folder, dropped at `screenWhere`; NULL when none does.
BMessage* MakeDropMessage(const std::vector<BString>& paths, BPoint screenWhere);

// The kit's modifier mask and mouse buttons for Qt's.
int32 KitModifiers(Qt::KeyboardModifiers modifiers);
int32 KitButtons(Qt::MouseButtons buttons);

// The kit's code for a key (0 when it has none); `keypad` tells the keypad's keys apart.
int32 KitKeyCode(int qtKey, bool keypad);
// The code of the key that types a single-byte character (B_ENTER, 'a', '%', ...).
int32 KitKeyCodeForByte(char byte);

// A key event as a message (B_KEY_DOWN/UP, B_UNMAPPED_KEY_DOWN/UP or, for a modifier key
// alone, B_MODIFIERS_CHANGED). NULL for an event that gives no message: the release half
// of an auto-repeat. `oldModifiers` are the modifiers before the event.
BMessage* TranslateKeyEvent(const QKeyEvent& event, int32 oldModifiers, bigtime_t when);

// Text committed by an input method or a compose sequence, as B_KEY_DOWN; NULL if empty.
BMessage* TranslateCommittedText(const QString& text, int32 modifiers, bigtime_t when);

// A mouse event as B_MOUSE_DOWN/UP/MOVED; `clicks` is for a press.
BMessage* TranslateMouseEvent(const QMouseEvent& event, int32 clicks, bigtime_t when);
BMessage* TranslateWheelEvent(const QWheelEvent& event, bigtime_t when);

// Counts the clicks of a multiple click: a press of the same button close to the last
// one in place and time continues the count, any other press starts it again.
class ClickCounter {
public:
	ClickCounter(int intervalMilliseconds, int distance);
	int32 Press(int32 button, BPoint where, uint64 timestampMilliseconds);

private:
	int fInterval;
	int fDistance;
	int32 fButton = 0;
	BPoint fWhere;
	uint64 fTime = 0;
	int32 fCount = 0;
};

} // namespace BPrivate

#endif // _INPUT_MAPPING_H
