// How Qt's input events become the kit's messages: every key and mouse case is one row of
// a table, checked field by field.

#include <InputMapping.h>
#include <InterfaceDefs.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace BPrivate;

namespace {

// Builds Qt key, mouse and wheel events by hand, passes them to the translation functions and
// checks the fields of the BMessage that comes back. A table row holds both the event's inputs and
// the expected fields, and a parameterized test runs once for each row; the single tests cover
// what a row cannot express, such as a translation that gives no message or one that depends on
// earlier modifiers. The messages come back as raw pointers, which the tests hold in a unique_ptr.
// Click counting is checked apart from the events, with one counter whose state carries from step
// to step.
const int32 kCtrl = B_COMMAND_KEY | B_LEFT_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
const int32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
const int32 kAlt = B_OPTION_KEY | B_LEFT_OPTION_KEY;

// The fields from type to autoRepeat build the Qt event; those from what onwards are expected in
// the message. Not every expectation is compared: a B_MODIFIERS_CHANGED row is checked for what
// and modifiers only, and a row with NULL bytes not for rawChar, so the zeros there test nothing.
struct KeyCase {
	const char* name;
	QEvent::Type type;
	int qtKey;
	Qt::KeyboardModifiers qtModifiers;
	const char* qtText; // what Qt's platform reports as the text
	bool autoRepeat;
	uint32 what;
	const char* bytes; // NULL: no "bytes" field
	// Tells apart keys that type the same: Return and keypad Enter both give "\n", but expect 0x47
	// and 0x5b.
	int32 key;
	// The character without the modifiers' effect: Ctrl+Shift+Z expects bytes "Z" but 'z' here.
	// For a character of several UTF-8 bytes it is the first byte, as 0xc3 for "\xc3\xa9".
	int32 rawChar;
	// The state after the event. For a modifier key it differs from qtModifiers: pressing Shift
	// comes with Qt::NoModifier yet expects kShift, and releasing Ctrl comes with
	// Qt::ControlModifier yet expects 0.
	int32 modifiers;
};

// With Ctrl held, the text given is a control character, "\x13" for Ctrl+S, so the expected "s"
// has to come from the key and not from the text.
const KeyCase kKeyCases[] = {
	{"LowerCaseLetter", QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", false, B_KEY_DOWN, "a",
	 0x3c, 'a', 0},
	{"ShiftedLetter", QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A", false, B_KEY_DOWN, "A",
	 0x3c, 'a', kShift},
	{"ReleaseOfLetter", QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "q", false, B_KEY_UP, "q",
	 0x27, 'q', 0},
	{"NonAsciiCharacterIsUtf8", QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, "\xc3\xa9", false,
	 B_KEY_DOWN, "\xc3\xa9", 0, 0xc3, 0},
	{"EuroSignFromAltGr", QEvent::KeyPress, Qt::Key_E, Qt::GroupSwitchModifier, "\xe2\x82\xac",
	 false, B_KEY_DOWN, "\xe2\x82\xac", 0x29, 'e', B_OPTION_KEY | B_RIGHT_OPTION_KEY},
	{"CtrlLetterIsCommandAndControlWithTheLetter", QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier,
	 "\x13", false, B_KEY_DOWN, "s", 0x3d, 's', kCtrl},
	{"CtrlShiftLetterTypesCapital", QEvent::KeyPress, Qt::Key_Z,
	 Qt::ControlModifier | Qt::ShiftModifier, "\x1a", false, B_KEY_DOWN, "Z", 0x4c, 'z',
	 kCtrl | kShift},
	{"CtrlDigit", QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, "1", false, B_KEY_DOWN, "1",
	 0x12, '1', kCtrl},
	{"AltLetterIsLeftOption", QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, "f", false, B_KEY_DOWN,
	 "f", 0x3f, 'f', kAlt},
	{"ReturnIsEnter", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", false, B_KEY_DOWN,
	 "\n", 0x47, B_ENTER, 0},
	{"KeypadEnterIsEnter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\r", false,
	 B_KEY_DOWN, "\n", 0x5b, B_ENTER, 0},
	{"Tab", QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t", false, B_KEY_DOWN, "\t", 0x26,
	 B_TAB, 0},
	{"ShiftTabIsTabWithShift", QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, "", false,
	 B_KEY_DOWN, "\t", 0x26, B_TAB, kShift},
	{"LeftArrow", QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, "", false, B_KEY_DOWN, "\x1c",
	 0x61, B_LEFT_ARROW, 0},
	{"ShiftDownArrow", QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier, "", false, B_KEY_DOWN,
	 "\x1f", 0x62, B_DOWN_ARROW, kShift},
	{"UpArrow", QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, "", false, B_KEY_DOWN, "\x1e", 0x57,
	 B_UP_ARROW, 0},
	{"RightArrow", QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, "", false, B_KEY_DOWN, "\x1d",
	 0x63, B_RIGHT_ARROW, 0},
	{"Backspace", QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b", false, B_KEY_DOWN,
	 "\b", 0x1e, B_BACKSPACE, 0},
	{"Escape", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b", false, B_KEY_DOWN, "\x1b",
	 0x01, B_ESCAPE, 0},
	{"ForwardDelete", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, "\x7f", false, B_KEY_DOWN,
	 "\x7f", 0x34, B_DELETE, 0},
	{"FunctionKeyNamesItsKey", QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, "", false, B_KEY_DOWN,
	 "\x10", B_F5_KEY, B_FUNCTION_KEY, 0},
	{"KeypadDigit", QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7", false, B_KEY_DOWN, "7",
	 0x37, '7', 0},
	{"AutoRepeatCountsTheRepeat", QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true,
	 B_KEY_DOWN, "b", 0x50, 'b', 0},
	{"KeyThatTypesNothingIsUnmapped", QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier, "", false,
	 B_UNMAPPED_KEY_DOWN, NULL, 0, 0, 0},
	{"ShiftAloneChangesModifiers", QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, "", false,
	 B_MODIFIERS_CHANGED, NULL, 0, 0, kShift},
	{"ReleasingCtrlClearsItsBits", QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, "",
	 false, B_MODIFIERS_CHANGED, NULL, 0, 0, 0},
};

class KeyMapping : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesTheKitsFields)
{
	const KeyCase& c = GetParam();
	QKeyEvent event(c.type, c.qtKey, c.qtModifiers, QString::fromUtf8(c.qtText), c.autoRepeat);
	// The second argument is the modifiers before the event, which matter only for the old
	// modifiers checked in a test of their own.
	std::unique_ptr<BMessage> message(TranslateKeyEvent(event, 0, 1234));
	ASSERT_NE(message, nullptr);
	EXPECT_EQ(message->what, c.what);

	int32 modifiers = -1;
	EXPECT_EQ(message->FindInt32("modifiers", &modifiers), B_OK);
	EXPECT_EQ(modifiers, c.modifiers);
	// A modifier change ends here, before the key and character fields.
	if (c.what == B_MODIFIERS_CHANGED)
		return;

	int32 key = -1;
	EXPECT_EQ(message->FindInt32("key", &key), B_OK);
	EXPECT_EQ(key, c.key);
	const char* bytes = NULL;
	// A key that types nothing must lack the field altogether; an empty string would fail.
	if (c.bytes == NULL) {
		EXPECT_NE(message->FindString("bytes", &bytes), B_OK);
		return;
	}
	ASSERT_EQ(message->FindString("bytes", &bytes), B_OK);
	EXPECT_STREQ(bytes, c.bytes);
	int8 byte = 0;
	EXPECT_EQ(message->FindInt8("byte", &byte), B_OK);
	// The field is a signed byte: 0xc3 is -61 here, while raw_char holds the same byte as 195.
	EXPECT_EQ(byte, (int8)c.bytes[0]);
	int32 rawChar = -1;
	EXPECT_EQ(message->FindInt32("raw_char", &rawChar), B_OK);
	EXPECT_EQ(rawChar, c.rawChar);
	// The status of the lookup is left unchecked, because a row without auto-repeat may lack the
	// field or carry 0. A repeated key needs a count above 0.
	int32 repeat = 0;
	message->FindInt32("be:key_repeat", &repeat);
	EXPECT_EQ(repeat > 0, c.autoRepeat);
}

INSTANTIATE_TEST_SUITE_P(QtKeys, KeyMapping, testing::ValuesIn(kKeyCases),
						 [](const testing::TestParamInfo<KeyCase>& caseInfo) {
							 // The name becomes part of the test's name, so each row needs a
							 // unique one made of letters, digits or underscores.
							 return std::string(caseInfo.param.name);
						 });

TEST(KeyMappingRules, ReleaseOfAnAutoRepeatGivesNoMessage)
{
	// Qt can report a held key as pairs of release and press. Dropping the repeated releases keeps
	// the key down for the kit until it is really let go.
	QKeyEvent event(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
	std::unique_ptr<BMessage> message(TranslateKeyEvent(event, 0, 0));
	EXPECT_EQ(message, nullptr);
}

TEST(KeyMappingRules, ModifiersChangedCarriesTheOldModifiers)
{
	// The event itself reports only Shift; the Alt bits in the expected result must come from the
	// key being pressed.
	QKeyEvent event(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier, "");
	std::unique_ptr<BMessage> message(TranslateKeyEvent(event, kShift, 0));
	ASSERT_NE(message, nullptr);
	int32 modifiers = 0;
	int32 old = 0;
	EXPECT_EQ(message->FindInt32("modifiers", &modifiers), B_OK);
	EXPECT_EQ(message->FindInt32("be:old_modifiers", &old), B_OK);
	EXPECT_EQ(modifiers, kShift | kAlt);
	EXPECT_EQ(old, kShift);
}

TEST(KeyMappingRules, ComposedTextArrivesAsOneKeyDown)
{
	// One character of two UTF-8 bytes has to arrive whole in a single message, not as one message
	// per byte.
	std::unique_ptr<BMessage> message(
		TranslateCommittedText(QString::fromUtf8("\xc3\xb1"), kShift, 0));
	ASSERT_NE(message, nullptr);
	EXPECT_EQ(message->what, (uint32)B_KEY_DOWN);
	const char* bytes = NULL;
	ASSERT_EQ(message->FindString("bytes", &bytes), B_OK);
	EXPECT_STREQ(bytes, "\xc3\xb1");
	EXPECT_EQ(TranslateCommittedText(QString(), 0, 0), nullptr);
}

struct MouseCase {
	const char* name;
	QEvent::Type type;
	Qt::MouseButton button;
	Qt::MouseButtons buttons; // held after the event
	Qt::KeyboardModifiers qtModifiers;
	uint32 what;
	// Every button held after the event, not just the one that caused it: a middle press with the
	// left held expects both bits, and releasing the only button expects 0.
	int32 kitButtons;
	int32 modifiers;
};

const MouseCase kMouseCases[] = {
	{"LeftPress", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
	 B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, 0},
	{"RightPress", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier,
	 B_MOUSE_DOWN, B_SECONDARY_MOUSE_BUTTON, 0},
	{"MiddlePressWithLeftHeld", QEvent::MouseButtonPress, Qt::MiddleButton,
	 Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier, B_MOUSE_DOWN,
	 B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON, 0},
	{"CtrlClickForASortKey", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
	 Qt::ControlModifier, B_MOUSE_DOWN, B_PRIMARY_MOUSE_BUTTON, kCtrl},
	{"ReleaseLeavesNoButton", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
	 Qt::NoModifier, B_MOUSE_UP, 0, 0},
	{"DragWithShift", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier,
	 B_MOUSE_MOVED, B_PRIMARY_MOUSE_BUTTON, kShift},
};

class MouseMapping : public testing::TestWithParam<MouseCase> {};

TEST_P(MouseMapping, GivesTheKitsFields)
{
	const MouseCase& c = GetParam();
	// The local and the global position differ, so mixing them up would fail, and the half units
	// show that fractions survive.
	QMouseEvent event(c.type, QPointF(12.5, 30), QPointF(112.5, 230), c.button, c.buttons,
					  c.qtModifiers);
	// The 2 is the click count and the 99 the time, both expected back in the message.
	std::unique_ptr<BMessage> message(TranslateMouseEvent(event, 2, 99));
	ASSERT_NE(message, nullptr);
	EXPECT_EQ(message->what, c.what);
	BPoint where;
	BPoint screenWhere;
	EXPECT_EQ(message->FindPoint("where", &where), B_OK);
	EXPECT_EQ(where, BPoint(12.5, 30));
	EXPECT_EQ(message->FindPoint("screen_where", &screenWhere), B_OK);
	EXPECT_EQ(screenWhere, BPoint(112.5, 230));
	int32 buttons = -1;
	int32 modifiers = -1;
	EXPECT_EQ(message->FindInt32("buttons", &buttons), B_OK);
	EXPECT_EQ(buttons, c.kitButtons);
	EXPECT_EQ(message->FindInt32("modifiers", &modifiers), B_OK);
	EXPECT_EQ(modifiers, c.modifiers);
	int32 clicks = 0;
	// Compares both ways: a press must carry the count, and a release or a move must not.
	EXPECT_EQ(message->FindInt32("clicks", &clicks) == B_OK, c.what == B_MOUSE_DOWN);
	if (c.what == B_MOUSE_DOWN) {
		EXPECT_EQ(clicks, 2);
	}
	int64 when = 0;
	EXPECT_EQ(message->FindInt64("when", &when), B_OK);
	EXPECT_EQ(when, 99);
}

INSTANTIATE_TEST_SUITE_P(QtMouse, MouseMapping, testing::ValuesIn(kMouseCases),
						 [](const testing::TestParamInfo<MouseCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST(MouseMappingRules, WheelTowardsTheUserScrollsDown)
{
	// Qt counts 120 for one notch of a common wheel, so -240 is two notches towards the user. The
	// kit's sign is the opposite: -240 / 120 = -2 becomes 2.
	QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton,
					  Qt::NoModifier, Qt::NoScrollPhase, false);
	std::unique_ptr<BMessage> message(TranslateWheelEvent(event, 0));
	ASSERT_NE(message, nullptr);
	float deltaY = 0;
	EXPECT_EQ(message->FindFloat("be:wheel_delta_y", &deltaY), B_OK);
	EXPECT_FLOAT_EQ(deltaY, 2.0f);
}

struct ClickStep {
	int32 button;
	BPoint where;
	uint64 time;
	int32 clicks;
};

TEST(ClickCounting, CountsOnlyQuickClicksOfOneButtonInOnePlace)
{
	// The steps share this counter, so their order matters. The time limit runs from the previous
	// press, not from the first: 1500 is 500 after the first press but 300 after the second, and
	// counts 3, while 2000 comes 500 after the last and starts again at 1. A press that breaks a
	// series begins a new one, as the move of 18 units at 2200 does, so the press at 2300 counts
	// 2.
	ClickCounter counter(400, 4);
	const ClickStep steps[] = {
		{1, BPoint(10, 10), 1000, 1}, {1, BPoint(11, 10), 1200, 2}, // double click
		{1, BPoint(12, 11), 1500, 3},                               // triple click
		{1, BPoint(12, 11), 2000, 1},                               // too late
		{2, BPoint(12, 11), 2100, 1},                               // another button
		{2, BPoint(30, 11), 2200, 1},                               // too far away
		{2, BPoint(30, 11), 2300, 2},
	};
	for (const ClickStep& step : steps)
		EXPECT_EQ(counter.Press(step.button, step.where, step.time), step.clicks) << step.time;
}

} // namespace
