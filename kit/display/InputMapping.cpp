/*
 * Turns Qt's input events into the kit's messages. The Translate functions read an event, map its
 * key, buttons and modifiers through the tables and Kit functions here, and pass plain values to
 * the Make functions, which only fill in fields. A message returned is new and belongs to the
 * caller; NULL from a Translate function means the event has nothing to tell the window. Only
 * ClickCounter remembers anything between calls, which is why the modifiers before a key event
 * come in as an argument.
 */
#include "InputMapping.h"

#include "Display.h"

#include <DisplayDefs.h>
#include <EntryRef.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace BPrivate {

namespace {

// The kit's key codes name a key by its place on the keyboard. Qt names a key by what it
// types, so each row lists the characters a key types unshifted and shifted (Qt's key
// values for them) beside the key's code.
struct KeyRow {
	// The two strings must be equally long: the lookups walk both with one index and stop at the
	// end of the shifted one. A key's code is firstCode plus that index, so '!' and '1', both at
	// index 1, give 0x12.
	const char* unshifted;
	const char* shifted;
	int32 firstCode;
};

const KeyRow kTypingRows[] = {
	{"`1234567890-=", "~!@#$%^&*()_+", 0x11},
	{"QWERTYUIOP[]\\", "QWERTYUIOP{}|", 0x27},
	{"ASDFGHJKL;'", "ASDFGHJKL:\"", 0x3c},
	{"ZXCVBNM,./", "ZXCVBNM<>?", 0x4c},
};

struct KeyCode {
	int qtKey;
	int32 code;
};

// Tab and Backtab share a code because Qt reports Shift+Tab as a key of its own, though it is the
// same key on the keyboard.
const KeyCode kSpecialKeys[] = {
	{Qt::Key_Escape, 0x01},       {Qt::Key_F1, B_F1_KEY},       {Qt::Key_F2, B_F2_KEY},
	{Qt::Key_F3, B_F3_KEY},       {Qt::Key_F4, B_F4_KEY},       {Qt::Key_F5, B_F5_KEY},
	{Qt::Key_F6, B_F6_KEY},       {Qt::Key_F7, B_F7_KEY},       {Qt::Key_F8, B_F8_KEY},
	{Qt::Key_F9, B_F9_KEY},       {Qt::Key_F10, B_F10_KEY},     {Qt::Key_F11, B_F11_KEY},
	{Qt::Key_F12, B_F12_KEY},     {Qt::Key_Print, B_PRINT_KEY}, {Qt::Key_ScrollLock, B_SCROLL_KEY},
	{Qt::Key_Pause, B_PAUSE_KEY}, {Qt::Key_Backspace, 0x1e},    {Qt::Key_Insert, 0x1f},
	{Qt::Key_Home, 0x20},         {Qt::Key_PageUp, 0x21},       {Qt::Key_NumLock, 0x22},
	{Qt::Key_Tab, 0x26},          {Qt::Key_Backtab, 0x26},      {Qt::Key_Delete, 0x34},
	{Qt::Key_End, 0x35},          {Qt::Key_PageDown, 0x36},     {Qt::Key_CapsLock, 0x3b},
	{Qt::Key_Return, 0x47},       {Qt::Key_Shift, 0x4b},        {Qt::Key_Up, 0x57},
	{Qt::Key_Control, 0x5c},      {Qt::Key_Alt, 0x5d},          {Qt::Key_Space, 0x5e},
	{Qt::Key_AltGr, 0x5f},        {Qt::Key_Left, 0x61},         {Qt::Key_Down, 0x62},
	{Qt::Key_Right, 0x63},        {Qt::Key_Meta, 0x66},         {Qt::Key_Menu, 0x68},
};

// The keypad, with Num Lock on and off.
const KeyCode kKeypadKeys[] = {
	{Qt::Key_Slash, 0x23},  {Qt::Key_Asterisk, 0x24}, {Qt::Key_Minus, 0x25}, {Qt::Key_7, 0x37},
	{Qt::Key_Home, 0x37},   {Qt::Key_8, 0x38},        {Qt::Key_Up, 0x38},    {Qt::Key_9, 0x39},
	{Qt::Key_PageUp, 0x39}, {Qt::Key_Plus, 0x3a},     {Qt::Key_4, 0x48},     {Qt::Key_Left, 0x48},
	{Qt::Key_5, 0x49},      {Qt::Key_Clear, 0x49},    {Qt::Key_6, 0x4a},     {Qt::Key_Right, 0x4a},
	{Qt::Key_1, 0x58},      {Qt::Key_End, 0x58},      {Qt::Key_2, 0x59},     {Qt::Key_Down, 0x59},
	{Qt::Key_3, 0x5a},      {Qt::Key_PageDown, 0x5a}, {Qt::Key_Enter, 0x5b}, {Qt::Key_0, 0x64},
	{Qt::Key_Insert, 0x64}, {Qt::Key_Period, 0x65},   {Qt::Key_Comma, 0x65}, {Qt::Key_Delete, 0x65},
};

// Keys that type one of the kit's control characters, whatever Qt's text says.
struct KeyByte {
	int qtKey;
	char byte;
};

// Order matters where a byte appears twice, because KitKeyCodeForByte takes the first match. With
// Return before Enter, B_ENTER leads to code 0x47; the other way round it would give 0, as Enter
// is only in the keypad table.
const KeyByte kKeyBytes[] = {
	{Qt::Key_Return, B_ENTER},    {Qt::Key_Enter, B_ENTER},         {Qt::Key_Tab, B_TAB},
	{Qt::Key_Backtab, B_TAB},     {Qt::Key_Backspace, B_BACKSPACE}, {Qt::Key_Escape, B_ESCAPE},
	{Qt::Key_Delete, B_DELETE},   {Qt::Key_Insert, B_INSERT},       {Qt::Key_Home, B_HOME},
	{Qt::Key_End, B_END},         {Qt::Key_PageUp, B_PAGE_UP},      {Qt::Key_PageDown, B_PAGE_DOWN},
	{Qt::Key_Left, B_LEFT_ARROW}, {Qt::Key_Right, B_RIGHT_ARROW},   {Qt::Key_Up, B_UP_ARROW},
	{Qt::Key_Down, B_DOWN_ARROW}, {Qt::Key_Space, B_SPACE},
};

// The modifier bits that a modifier key alone stands for.
int32
ModifierKeyBits(int qtKey)
{
	switch (qtKey) {
	case Qt::Key_Shift:
		return B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	case Qt::Key_Control:
		return B_COMMAND_KEY | B_LEFT_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	case Qt::Key_Alt:
		return B_OPTION_KEY | B_LEFT_OPTION_KEY;
	case Qt::Key_AltGr:
		return B_OPTION_KEY | B_RIGHT_OPTION_KEY;
	case Qt::Key_Meta:
	case Qt::Key_Super_L:
	case Qt::Key_Super_R:
	case Qt::Key_Hyper_L:
	case Qt::Key_Hyper_R:
		// Zero still means a modifier key, one without a bit in the kit, so its event becomes a
		// modifiers message. The -1 below means the key is no modifier at all.
		return 0;
	default:
		return -1;
	}
}


// The ASCII character a key types without Shift, or 0.
char
UnshiftedCharacter(int qtKey)
{
	if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
		return (char)('a' + (qtKey - Qt::Key_A));
	if (qtKey < 0x20 || qtKey > 0x7e)
		return 0;
	// A Qt key value may be the shifted character, so both strings are searched: '!' and '1' both
	// give '1'. Printable characters in neither, such as the space, are returned as they are.
	for (const KeyRow& row : kTypingRows) {
		for (int i = 0; row.shifted[i] != '\0'; i++) {
			if (row.shifted[i] == qtKey || row.unshifted[i] == qtKey) {
				char c = row.unshifted[i];
				return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
			}
		}
	}
	return (char)qtKey;
}


// The fixed byte for a key, or 0 if what it types depends on the layout. Function keys share
// B_FUNCTION_KEY, so a receiver needs the "key" field to tell them apart: F5 has byte 0x10 and key
// 0x06.
int32
KeyByteOf(int qtKey)
{
	for (const KeyByte& entry : kKeyBytes) {
		if (entry.qtKey == qtKey)
			return (uint8)entry.byte;
	}
	if ((qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) || qtKey == Qt::Key_Print ||
		qtKey == Qt::Key_ScrollLock || qtKey == Qt::Key_Pause)
		return B_FUNCTION_KEY;
	return 0;
}


// One control character anywhere rejects the whole text, since those values are the kit's codes
// for keys such as the arrows and would be taken for them.
bool
IsTypedText(const QString& text)
{
	if (text.isEmpty())
		return false;
	for (QChar c : text) {
		if (c.unicode() < 0x20 || c.unicode() == 0x7f)
			return false;
	}
	return true;
}

} // namespace


BMessage*
MakeMouseMessage(uint32 what, BPoint where, BPoint screenWhere, int32 buttons, int32 modifiers,
				 int32 clicks, bigtime_t when)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", when);
	message->AddPoint("where", where);
	message->AddPoint("screen_where", screenWhere);
	message->AddInt32("buttons", buttons);
	message->AddInt32("modifiers", modifiers);
	// A press alone carries a click count; for other messages the argument is ignored.
	if (what == B_MOUSE_DOWN)
		message->AddInt32("clicks", clicks);
	return message;
}


BMessage*
MakeKeyMessage(uint32 what, const char* bytes, int32 key, int32 rawChar, int32 modifiers,
			   int32 repeat, bigtime_t when)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", when);
	message->AddString("bytes", bytes);
	// The field is signed and holds just the first byte of the UTF-8 text: for "é" (C3 A9) it is
	// -61, so the full character must be read from "bytes".
	message->AddInt8("byte", (int8)bytes[0]);
	message->AddInt32("key", key);
	message->AddInt32("raw_char", rawChar);
	message->AddInt32("modifiers", modifiers);
	if (repeat > 0)
		message->AddInt32("be:key_repeat", repeat);
	return message;
}


// For a key that types nothing. The message has no "bytes", "byte" or "raw_char" field.
BMessage*
MakeUnmappedKeyMessage(uint32 what, int32 key, int32 modifiers, bigtime_t when)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", when);
	message->AddInt32("key", key);
	message->AddInt32("modifiers", modifiers);
	return message;
}


BMessage*
MakeModifiersChangedMessage(int32 modifiers, int32 oldModifiers, bigtime_t when)
{
	BMessage* message = new BMessage(B_MODIFIERS_CHANGED);
	message->AddInt64("when", when);
	message->AddInt32("modifiers", modifiers);
	message->AddInt32("be:old_modifiers", oldModifiers);
	return message;
}


BMessage*
MakeWheelMessage(float deltaX, float deltaY, bigtime_t when)
{
	BMessage* message = new BMessage(B_MOUSE_WHEEL_CHANGED);
	message->AddInt64("when", when);
	message->AddFloat("be:wheel_delta_x", deltaX);
	message->AddFloat("be:wheel_delta_y", deltaY);
	return message;
}


BMessage*
MakeResizedMessage(int32 width, int32 height, float devicePixelRatio, bigtime_t when)
{
	BMessage* message = new BMessage(B_WINDOW_RESIZED);
	message->AddInt64("when", when);
	message->AddInt32("width", width);
	message->AddInt32("height", height);
	message->AddFloat("device_pixel_ratio", devicePixelRatio);
	return message;
}


BMessage*
MakeMovedMessage(BPoint where, bigtime_t when)
{
	BMessage* message = new BMessage(B_WINDOW_MOVED);
	message->AddInt64("when", when);
	message->AddPoint("where", where);
	return message;
}


BMessage*
MakeActivatedMessage(bool active, bigtime_t when)
{
	BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
	message->AddInt64("when", when);
	message->AddBool("active", active);
	return message;
}


// The field tells the window that its native window no longer exists, which sets this apart from
// an ordinary request to quit.
BMessage*
MakeWindowGoneMessage(bigtime_t when)
{
	BMessage* message = new BMessage(B_QUIT_REQUESTED);
	message->AddInt64("when", when);
	message->AddBool(kWindowGoneField, true);
	return message;
}


BMessage*
MakeDropMessage(const std::vector<BString>& paths, BPoint screenWhere)
{
	BMessage* message = new BMessage(B_SIMPLE_DATA);
	int32 count = 0;
	for (const BString& path : paths) {
		entry_ref ref;
		// Paths that do not resolve are skipped, and the drop goes ahead with the rest. Only when
		// none is left is there no message.
		if (ref_for_path(path.String(), &ref) == B_OK && message->AddRef("refs", &ref) == B_OK)
			count++;
	}
	if (count == 0) {
		delete message;
		return NULL;
	}
	message->AddPoint("_drop_point_", screenWhere);
	message->AddPoint("_drop_offset_", BPoint(0, 0));
	return message;
}


// Qt's flags do not say which side a key is on, so Shift, Ctrl and Alt are reported as the left
// ones; AltGr is the right Option key. The Meta and keypad flags add no bits.
int32
KitModifiers(Qt::KeyboardModifiers modifiers)
{
	int32 result = 0;
	if (modifiers & Qt::ShiftModifier)
		result |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	if (modifiers & Qt::ControlModifier)
		result |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	if (modifiers & Qt::AltModifier)
		result |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
	if (modifiers & Qt::GroupSwitchModifier)
		result |= B_OPTION_KEY | B_RIGHT_OPTION_KEY;
	return result;
}


int32
KitButtons(Qt::MouseButtons buttons)
{
	int32 result = 0;
	if (buttons & Qt::LeftButton)
		result |= B_PRIMARY_MOUSE_BUTTON;
	if (buttons & Qt::RightButton)
		result |= B_SECONDARY_MOUSE_BUTTON;
	if (buttons & Qt::MiddleButton)
		result |= B_TERTIARY_MOUSE_BUTTON;
	return result;
}


int32
KitKeyCode(int qtKey, bool keypad)
{
	// The keypad table comes first because Qt gives its keys the same values as keys elsewhere:
	// Home is 0x37 on the keypad and 0x20 otherwise, and '7' is 0x37 here but 0x18 in the top row.
	// A keypad key missing from this table falls through to the others.
	if (keypad) {
		for (const KeyCode& entry : kKeypadKeys) {
			if (entry.qtKey == qtKey)
				return entry.code;
		}
	}
	for (const KeyCode& entry : kSpecialKeys) {
		if (entry.qtKey == qtKey)
			return entry.code;
	}
	if (qtKey >= 0x20 && qtKey <= 0x7e) {
		for (const KeyRow& row : kTypingRows) {
			for (int i = 0; row.shifted[i] != '\0'; i++) {
				if (row.shifted[i] == qtKey || row.unshifted[i] == qtKey)
					return row.firstCode + i;
			}
		}
	}
	return 0;
}


int32
KitKeyCodeForByte(char byte)
{
	// Many keys share this byte, so it cannot name one.
	if (byte == B_FUNCTION_KEY)
		return 0;
	for (const KeyByte& entry : kKeyBytes) {
		if (entry.byte == byte)
			return KitKeyCode(entry.qtKey, false);
	}
	// Qt's values for letter keys are the uppercase characters.
	if (byte >= 'a' && byte <= 'z')
		return KitKeyCode(byte - 'a' + 'A', false);
	return KitKeyCode((uint8)byte, false);
}


// The first rule that fits decides: a modifier key, a key with a fixed byte, a character with
// Ctrl, then Qt's own text. If none yields bytes, the key is reported as unmapped.
BMessage*
TranslateKeyEvent(const QKeyEvent& event, int32 oldModifiers, bigtime_t when)
{
	bool down = event.type() == QEvent::KeyPress;
	// While a key is held, Qt may send a release before each repeated press. Dropping those leaves
	// the window one key up, at the real release.
	if (!down && event.isAutoRepeat())
		return NULL;

	int qtKey = event.key();
	int32 modifiers = KitModifiers(event.modifiers());
	int32 key = KitKeyCode(qtKey, (event.modifiers() & Qt::KeypadModifier) != 0);

	int32 modifierBits = ModifierKeyBits(qtKey);
	if (modifierBits >= 0) {
		// Qt reports the state before or after the key depending on the platform; the
		// key itself says which way its own bits go.
		if (down)
			modifiers |= modifierBits;
		else
			modifiers &= ~modifierBits;
		return MakeModifiersChangedMessage(modifiers, oldModifiers, when);
	}

	QByteArray bytes;
	int32 rawChar = 0;
	if (int32 byte = KeyByteOf(qtKey)) {
		bytes.append((char)byte);
		rawChar = byte;
	} else if ((event.modifiers() & Qt::ControlModifier) != 0 && UnshiftedCharacter(qtKey)) {
		// Ctrl is Command: Ctrl+S types 's' (or 'S' with Shift), as a shortcut expects,
		// not the ASCII control code that Qt's text holds.
		char c = UnshiftedCharacter(qtKey);
		// The raw character stays unshifted whatever Shift does to the bytes: Ctrl+Shift+S gives
		// raw 's' and types 'S'. For other characters Qt's key value is already the shifted one,
		// so '!' gives raw '1' and types '!'.
		rawChar = (uint8)c;
		if ((event.modifiers() & Qt::ShiftModifier) != 0 && c >= 'a' && c <= 'z')
			c = (char)(c - 'a' + 'A');
		else if ((event.modifiers() & Qt::ShiftModifier) != 0 && qtKey >= 0x20 && qtKey <= 0x7e &&
				 !(qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
			c = (char)qtKey;
		bytes.append(c);
	} else if (IsTypedText(event.text())) {
		bytes = event.text().toUtf8();
		char c = UnshiftedCharacter(qtKey);
		// Keys outside ASCII have no unshifted character here, so the first UTF-8 byte stands in.
		// The cast keeps it positive: 195 for "é".
		rawChar = c != 0 ? (uint8)c : (uint8)bytes[0];
	}

	uint32 what;
	// Caps Lock ends up here, with key 0x3b and no text.
	if (bytes.isEmpty())
		return MakeUnmappedKeyMessage(down ? B_UNMAPPED_KEY_DOWN : B_UNMAPPED_KEY_UP, key,
									  modifiers, when);
	what = down ? B_KEY_DOWN : B_KEY_UP;
	// This only marks a press as repeated; it is not a running count.
	int32 repeat = down && event.isAutoRepeat() ? 1 : 0;
	return MakeKeyMessage(what, bytes.constData(), key, rawChar, modifiers, repeat, when);
}


// No single key stands behind this text, so the key code is 0 and no key up is made. The whole
// text travels in one message, however many characters it has.
BMessage*
TranslateCommittedText(const QString& text, int32 modifiers, bigtime_t when)
{
	if (!IsTypedText(text))
		return NULL;
	QByteArray bytes = text.toUtf8();
	return MakeKeyMessage(B_KEY_DOWN, bytes.constData(), 0, (uint8)bytes[0], modifiers, 0, when);
}


BMessage*
TranslateMouseEvent(const QMouseEvent& event, int32 clicks, bigtime_t when)
{
	uint32 what;
	switch (event.type()) {
	case QEvent::MouseButtonPress:
	// Qt sends the second press of a double click as this type instead of a plain press. Without
	// this case that press would be lost; the clicks argument says which one it is.
	case QEvent::MouseButtonDblClick:
		what = B_MOUSE_DOWN;
		break;
	case QEvent::MouseButtonRelease:
		what = B_MOUSE_UP;
		break;
	case QEvent::MouseMove:
		what = B_MOUSE_MOVED;
		break;
	default:
		return NULL;
	}
	QPointF where = event.position();
	QPointF screenWhere = event.globalPosition();
	return MakeMouseMessage(what, BPoint(where.x(), where.y()),
							BPoint(screenWhere.x(), screenWhere.y()), KitButtons(event.buttons()),
							KitModifiers(event.modifiers()), clicks, when);
}


BMessage*
TranslateWheelEvent(const QWheelEvent& event, bigtime_t when)
{
	// One notch of a wheel is 120 in Qt's units; Qt counts away from the user as
	// positive, the kit counts scrolling down as positive.
	QPoint delta = event.angleDelta();
	// Fractions of a notch are kept: a delta of -60 gives 0.5, and 120 gives -1.
	if (delta.isNull())
		return NULL;
	return MakeWheelMessage(-delta.x() / 120.0f, -delta.y() / 120.0f, when);
}


ClickCounter::ClickCounter(int intervalMilliseconds, int distance)
	: fInterval(intervalMilliseconds), fDistance(distance)
{
}


// Returns the press's place in its series. With an interval of 500, presses of one button on one
// spot at 1000, 1400 and 1800 count 1, 2 and 3, and one at 2301 starts again at 1.
int32
ClickCounter::Press(int32 button, BPoint where, uint64 timestampMilliseconds)
{
	// The count is tested first because before the first press there is nothing to compare with.
	// The times are unsigned, so one earlier than the last wraps to a huge difference and starts a
	// new series.
	bool continues =
		fCount > 0 && button == fButton && timestampMilliseconds - fTime <= (uint64)fInterval &&
		std::fabs(where.x - fWhere.x) <= fDistance && std::fabs(where.y - fWhere.y) <= fDistance;
	fCount = continues ? fCount + 1 : 1;
	fButton = button;
	// Place and time move on with each press, so the limits apply between neighbouring presses,
	// not to the whole series.
	fWhere = where;
	fTime = timestampMilliseconds;
	return fCount;
}

} // namespace BPrivate
