// Editing a text view from the keyboard: each case starts from a text and a selection,
// posts a sequence of keys to the window as the screen would, and checks the text and the
// selection they leave. Multi-byte characters are among them everywhere: no key may leave
// an offset inside a character.

#include <TextView.h>

#include "EditingTestSupport.h"

#include <string>
#include <vector>

namespace {

// Checks what keys do to a text view, first through a table of cases and then through fixtures for
// restricted views, the clipboard and views that share keys with others. A test sets up text,
// selection and focus directly under the window's lock, sends its keys with Type, and compares the
// result with a TextState of text, start and end. Offsets count bytes, not characters, so a step
// over "€" moves by three. The last tests cover the two ways around a text view: a subclass that
// takes keys before it, and a parent that gets a key it passes on.
const Key kLeft = Press(B_LEFT_ARROW);
// Without Shift, an arrow on a selection collapses it rather than moving on: with 1 to 3 selected
// in "abcd", Left leaves 1 and Right leaves 3.
const Key kRight = Press(B_RIGHT_ARROW);
// Up and Down keep the column: in "ab\ncd", Up from 4 gives 1. With no line to go to, Up goes to
// the start of the text and Down to its end.
const Key kUp = Press(B_UP_ARROW);
const Key kDown = Press(B_DOWN_ARROW);
// Shift moves one end and keeps the other, so two steps right from 0 and one left leave 0 to 1
// selected.
const Key kShiftLeft = Press(B_LEFT_ARROW, B_SHIFT_KEY);
const Key kShiftRight = Press(B_RIGHT_ARROW, B_SHIFT_KEY);
const Key kCtrlLeft = Press(B_LEFT_ARROW, kCtrl);
// Stops at the start of the next word where blanks follow: "one two three" gives 4, then 8. Thai
// has no blanks between words, so there the stop is the end of the first word, at 18.
const Key kCtrlRight = Press(B_RIGHT_ARROW, kCtrl);
// Home works on the line, not the text: from 4 in "ab\ncd" it goes to 3.
const Key kHome = Press(B_HOME);
const Key kEnd = Press(B_END);
const Key kShiftHome = Press(B_HOME, B_SHIFT_KEY);
const Key kShiftEnd = Press(B_END, B_SHIFT_KEY);
// Takes a whole grapheme cluster. At the end of "cafe" with a combining accent, the "e" and the
// two bytes of the accent go together, from 6 back to 3.
const Key kBackspace = Press(B_BACKSPACE);
const Key kCtrlBackspace = Press(B_BACKSPACE, kCtrl);
const Key kDelete = Press(B_DELETE);
const Key kEnter = Press(B_ENTER);
const Key kTab = Press(B_TAB);
const Key kCtrlA = Press('a', kCtrl);
// Undo switches back and forth: after "c" and "d" are typed behind "ab", one undo gives "ab" and a
// second gives "abcd" again. A run of typing counts as one step, including the Backspaces within
// it, and moving the insertion point ends the run.
const Key kUndo = Press('z', kCtrl);

// A key press that brings these bytes with no modifiers. They may hold several characters, as "日本"
// does when composed text arrives in one piece.
Key
Text(const char* bytes)
{
	return Key{bytes, 0};
}

struct EditCase {
	const char* name;
	const char* text;
	// Byte offsets of the selection before the keys; equal ones are an insertion point. In "a€b",
	// 1 to 4 selects just the euro sign.
	int32 start;
	int32 end;
	// Copied from the key constants above, which must stay defined before the table: objects in
	// one source file are initialized in the order of their definitions.
	std::vector<Key> keys;
	TextState expected;
};

// GoogleTest finds this overload through the namespace of EditCase and prints a case by its name
// instead of its raw bytes.
void
PrintTo(const EditCase& test, std::ostream* stream)
{
	*stream << test.name;
}

// "é" takes two bytes, "€" three and "😀" four.
const EditCase kCases[] = {
	{"TypingInsertsAtTheInsertionPoint", "ac", 1, 1, {Text("b")}, {"abc", 2, 2}},
	{"TypedMultiByteCharactersStayWhole",
	 "",
	 0,
	 0,
	 {Text("h"), Text("é"), Text("€")},
	 {"hé€", 6, 6}},
	{"TypingReplacesTheSelection", "a€b", 1, 4, {Text("x")}, {"axb", 2, 2}},
	{"ComposedTextArrivesInOnePiece", "a", 1, 1, {Text("日本")}, {"a日本", 7, 7}},
	{"BackspaceTakesAWholeCharacter", "aé€", 6, 6, {kBackspace}, {"aé", 3, 3}},
	{"BackspaceTakesAFourByteCharacter", "x😀", 5, 5, {kBackspace}, {"x", 1, 1}},
	{"BackspaceAtTheStartDoesNothing", "ab", 0, 0, {kBackspace}, {"ab", 0, 0}},
	{"BackspaceDeletesTheSelection", "abcd", 1, 3, {kBackspace}, {"ad", 1, 1}},
	{"DeleteTakesTheCharacterAfter", "ab€c", 2, 2, {kDelete}, {"abc", 2, 2}},
	{"DeleteAtTheEndDoesNothing", "ab", 2, 2, {kDelete}, {"ab", 2, 2}},
	{"CtrlBackspaceTakesTheWordBefore", "hello world", 11, 11, {kCtrlBackspace}, {"hello ", 6, 6}},
	// Grapheme clusters: a letter with its combining accent, an emoji with its skin tone,
	// a Thai syllable move and go as one.
	{"LeftStepsOverALetterWithItsAccent",
	 "cafe\xcc\x81!",
	 7,
	 7,
	 {kLeft, kLeft},
	 {"cafe\xcc\x81!", 3, 3}},
	{"RightStepsOverAnEmojiWithItsModifier",
	 "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdx",
	 0,
	 0,
	 {kRight},
	 {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdx", 8, 8}},
	{"BackspaceTakesTheAccentWithItsLetter", "cafe\xcc\x81", 6, 6, {kBackspace}, {"caf", 3, 3}},
	{"DeleteTakesAThaiSyllable", "\xe0\xb8\xa7\xe0\xb8\xb1x", 0, 0, {kDelete}, {"x", 0, 0}},
	{"ShiftRightSelectsAWholeFlag",
	 "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7",
	 0,
	 0,
	 {kShiftRight},
	 {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 0, 8}},
	{"CtrlRightEndsAThaiWord",
	 "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5"
	 "\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a",
	 0,
	 0,
	 {kCtrlRight},
	 {"\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5"
	  "\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a",
	  18, 18}},
	{"LeftStepsOverAMultiByteCharacter", "a€b", 5, 5, {kLeft, kLeft}, {"a€b", 1, 1}},
	{"RightStepsOverAFourByteCharacter", "😀x", 0, 0, {kRight}, {"😀x", 4, 4}},
	{"LeftStopsAtTheStart", "ab", 1, 1, {kLeft, kLeft, kLeft}, {"ab", 0, 0}},
	{"LeftCollapsesASelectionToItsStart", "abcd", 1, 3, {kLeft}, {"abcd", 1, 1}},
	{"RightCollapsesASelectionToItsEnd", "abcd", 1, 3, {kRight}, {"abcd", 3, 3}},
	{"ShiftLeftSelectsCharacters", "aéc", 4, 4, {kShiftLeft, kShiftLeft}, {"aéc", 1, 4}},
	{"ShiftRightThenShiftLeftShrinks",
	 "abc",
	 0,
	 0,
	 {kShiftRight, kShiftRight, kShiftLeft},
	 {"abc", 0, 1}},
	{"ShiftSelectionIsReplacedByTyping",
	 "abc",
	 3,
	 3,
	 {kShiftLeft, kShiftLeft, Text("X")},
	 {"aX", 2, 2}},
	{"CtrlArrowsMoveByWords",
	 "one two three",
	 0,
	 0,
	 {kCtrlRight, kCtrlRight},
	 {"one two three", 8, 8}},
	{"CtrlLeftGoesToTheWordStart", "one two", 7, 7, {kCtrlLeft}, {"one two", 4, 4}},
	{"HomeAndEndGoToTheLineEnds", "hello", 2, 2, {kEnd}, {"hello", 5, 5}},
	{"HomeGoesToTheLineStart", "ab\ncd", 4, 4, {kHome}, {"ab\ncd", 3, 3}},
	{"ShiftEndSelectsToTheEnd", "hello", 2, 2, {kShiftEnd}, {"hello", 2, 5}},
	{"ShiftHomeSelectsToTheStart", "héllo", 3, 3, {kShiftHome}, {"héllo", 0, 3}},
	{"UpAndDownKeepTheColumn", "ab\ncd", 4, 4, {kUp}, {"ab\ncd", 1, 1}},
	{"DownFromTheFirstLine", "ab\ncd", 1, 1, {kDown}, {"ab\ncd", 4, 4}},
	{"UpOnTheFirstLineGoesToTheStart", "abc", 2, 2, {kUp}, {"abc", 0, 0}},
	{"DownOnTheLastLineGoesToTheEnd", "abc", 1, 1, {kDown}, {"abc", 3, 3}},
	{"EnterInsertsANewline", "ab", 1, 1, {kEnter}, {"a\nb", 2, 2}},
	{"TabInsertsATab", "ab", 1, 1, {kTab}, {"a\tb", 2, 2}},
	{"CtrlASelectsEverything", "a€c", 1, 1, {kCtrlA}, {"a€c", 0, 5}},
	{"CtrlAThenTypingReplacesEverything", "old text", 0, 0, {kCtrlA, Text("n")}, {"n", 1, 1}},
	{"UndoTakesBackTheLastTyping", "ab", 2, 2, {Text("c"), Text("d"), kUndo}, {"ab", 2, 2}},
	{"UndoTwiceRedoes", "ab", 2, 2, {Text("c"), Text("d"), kUndo, kUndo}, {"abcd", 4, 4}},
	{"UndoCoversBackspacesWhileTyping",
	 "ab",
	 2,
	 2,
	 {Text("c"), Text("d"), kBackspace, kBackspace, kBackspace, kUndo},
	 {"ab", 2, 2}},
	{"UndoAfterAMoveTakesBackOnlyTheNewTyping",
	 "ab",
	 2,
	 2,
	 {Text("c"), kLeft, Text("x"), kUndo},
	 {"abc", 2, 2}},
	{"UndoBringsBackAReplacedSelection", "abcd", 1, 3, {Text("é"), kUndo}, {"abcd", 1, 3}},
	{"UndoBringsBackDeletedText", "a€b", 4, 4, {kBackspace, kUndo}, {"a€b", 4, 4}},
	{"EscapeChangesNothing", "ab", 1, 1, {Press(B_ESCAPE)}, {"ab", 1, 1}},
	{"UnknownCtrlKeysTypeNothing", "ab", 1, 1, {Press('q', kCtrl)}, {"ab", 1, 1}},
};

// The parameter comes in through WithParamInterface because the fixture already has EditingTest as
// its base.
class TextViewEditing : public EditingTest, public testing::WithParamInterface<EditCase> {
protected:
	void SetUp() override
	{
		EditingTest::SetUp();
		OpenWindow();
		fView = new BTextView(BRect(10, 10, 389, 289), "textTV", BRect(2, 2, 377, 277),
							  B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE);
		fPanel->AddChild(fView);
		ShowAndActivate();
	}

	BTextView* fView = NULL;
};

TEST_P(TextViewEditing, KeysLeaveTheTextAndSelection)
{
	const EditCase& test = GetParam();
	WithLock(fWindow, [&] {
		fView->SetText(test.text);
		// Must follow SetText, as the offsets refer to the new text. The focus is needed too,
		// because the window gives keys to its focus view.
		fView->Select(test.start, test.end);
		fView->MakeFocus(true);
	});
	Type(test.keys);
	EXPECT_EQ(StateOf(fView), test.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, TextViewEditing, testing::ValuesIn(kCases),
						 [](const testing::TestParamInfo<EditCase>& caseInfo) {
							 // GoogleTest takes letters, digits and underscores in these names and
							 // wants no two alike, so a new case needs a name of its own.
							 return caseInfo.param.name;
						 });

// A view that is neither editable nor selectable keeps its text whatever is typed.
class TextViewReadOnly : public EditingTest {
protected:
	// The view starts out editable and selectable; a test switches off what it wants gone. The
	// tests for the byte limit and for disallowed characters use it as an ordinary editable view.
	void SetUp() override
	{
		EditingTest::SetUp();
		OpenWindow();
		fView = new BTextView(BRect(10, 10, 389, 89), "textTV", BRect(1, 1, 377, 77), B_FOLLOW_ALL,
							  B_WILL_DRAW);
		fPanel->AddChild(fView);
		ShowAndActivate();
	}

	BTextView* fView = NULL;
};

TEST_F(TextViewReadOnly, KeysAndClicksChangeNothing)
{
	WithLock(fWindow, [&] {
		fView->SetText("fixed text");
		fView->MakeEditable(false);
		fView->MakeSelectable(false);
		fView->MakeFocus(true);
	});
	Type({Text("x"), kBackspace, kShiftLeft, kCtrlA, kEnter, kUndo});
	Click(BPoint(30, 15), 2);
	// Ctrl+A would have selected 0 to 10, so an untouched 0 and 0 shows that selecting is off as
	// well as typing.
	EXPECT_EQ(StateOf(fView), (TextState{"fixed text", 0, 0}));
}

TEST_F(TextViewReadOnly, ASelectableViewSelectsButDoesNotEdit)
{
	WithLock(fWindow, [&] {
		fView->SetText("fixed text");
		fView->MakeEditable(false);
		fView->MakeFocus(true);
	});
	// End goes to 10 and two Shift+Left select back to 8. Each of the three keys after that would
	// replace or delete the selection if the view were editable.
	Type({kEnd, kShiftLeft, kShiftLeft, Text("x"), kBackspace, kDelete});
	EXPECT_EQ(StateOf(fView), (TextState{"fixed text", 8, 10}));
}

TEST_F(TextViewReadOnly, MaxBytesKeepsWholeCharacters)
{
	WithLock(fWindow, [&] {
		// After "ab" two bytes are free. "€" needs three and is refused whole, "é" needs two and
		// fills the limit exactly, and "z" then finds no room.
		fView->SetMaxBytes(4);
		fView->MakeFocus(true);
	});
	TypeText("ab€");
	EXPECT_EQ(StateOf(fView), (TextState{"ab", 2, 2})) << "the euro sign would not fit";
	Type({Text("é"), Text("z")});
	EXPECT_EQ(StateOf(fView), (TextState{"abé", 4, 4}));
}

TEST_F(TextViewReadOnly, DisallowedCharactersAreNotTyped)
{
	WithLock(fWindow, [&] {
		fView->DisallowChar('x');
		fView->MakeFocus(true);
	});
	TypeText("axbx");
	EXPECT_EQ(StateOf(fView), (TextState{"ab", 2, 2}));
}

} // namespace

namespace {

// Cut, copy and paste go through the screen's clipboard: here the test display's.
class TextViewClipboard : public EditingTest {
protected:
	void SetUp() override
	{
		EditingTest::SetUp();
		OpenWindow();
		fView = new BTextView(BRect(10, 10, 389, 89), "textTV", BRect(1, 1, 377, 77), B_FOLLOW_ALL,
							  B_WILL_DRAW | B_NAVIGABLE);
		fPanel->AddChild(fView);
		ShowAndActivate();
		// The focus stays on the view for the whole test, so Start has to set just the text and
		// selection.
		WithLock(fWindow, [&] { fView->MakeFocus(true); });
	}

	// Sets the state directly, not by keys.
	void Start(const char* text, int32 start, int32 end)
	{
		WithLock(fWindow, [&] {
			fView->SetText(text);
			fView->Select(start, end);
		});
	}

	// Reads the clipboard from the test display rather than from the view, so it shows what
	// copying or cutting really handed over.
	std::string Clipboard()
	{
		BString text;
		EXPECT_EQ(fDisplay.GetClipboardText(&text), B_OK);
		return text.String();
	}

	BTextView* fView = NULL;
};

TEST_F(TextViewClipboard, PasteInsertsTheClipboardText)
{
	fDisplay.SetClipboardText("grüße", strlen("grüße"));
	Start("ab", 1, 1);
	Type({Press('v', kCtrl)});
	// "grüße" is seven bytes long, two each for "ü" and "ß", so the insertion point goes from 1 to
	// 8.
	EXPECT_EQ(StateOf(fView), (TextState{"agrüßeb", 8, 8}));
}

TEST_F(TextViewClipboard, PasteReplacesTheSelectionAndCanBeUndone)
{
	fDisplay.SetClipboardText("new", 3);
	Start("an old text", 3, 6);
	Type({Press('v', kCtrl)});
	EXPECT_EQ(StateOf(fView), (TextState{"an new text", 6, 6}));
	Type({kUndo});
	// Undo brings back the selection along with the replaced text, not merely an insertion point.
	EXPECT_EQ(StateOf(fView), (TextState{"an old text", 3, 6}));
}

TEST_F(TextViewClipboard, CopyPutsTheSelectionOnTheClipboard)
{
	Start("one €two", 4, 10);
	Type({Press('c', kCtrl)});
	EXPECT_EQ(Clipboard(), "€two");
	EXPECT_EQ(StateOf(fView), (TextState{"one €two", 4, 10}));
}

TEST_F(TextViewClipboard, CutMovesTheSelectionToTheClipboard)
{
	Start("keep this", 4, 9);
	Type({Press('x', kCtrl)});
	EXPECT_EQ(Clipboard(), " this");
	EXPECT_EQ(StateOf(fView), (TextState{"keep", 4, 4}));
	Type({kUndo});
	EXPECT_EQ(StateOf(fView), (TextState{"keep this", 4, 9}));
}

TEST_F(TextViewClipboard, CopyWithoutASelectionLeavesTheClipboard)
{
	// A known text beforehand makes it visible if copying or cutting an empty selection overwrote
	// the clipboard.
	fDisplay.SetClipboardText("before", 6);
	Start("text", 2, 2);
	Type({Press('c', kCtrl), Press('x', kCtrl)});
	EXPECT_EQ(Clipboard(), "before");
	EXPECT_EQ(StateOf(fView), (TextState{"text", 2, 2}));
}

TEST_F(TextViewClipboard, PasteKeepsToMaxBytesAndWholeCharacters)
{
	fDisplay.SetClipboardText("x€€", strlen("x€€"));
	// With "ab" in place, three of the five bytes are free. The "x" takes one, and a euro sign
	// needs three where two remain, so the paste ends after the "x".
	WithLock(fWindow, [&] { fView->SetMaxBytes(5); });
	Start("ab", 2, 2);
	Type({Press('v', kCtrl)});
	EXPECT_EQ(StateOf(fView), (TextState{"abx", 3, 3})) << "a second euro sign would not fit";
}

TEST_F(TextViewClipboard, AReadOnlyViewCopiesButDoesNotCutOrPaste)
{
	fDisplay.SetClipboardText("ignored", 7);
	Start("read only", 0, 4);
	WithLock(fWindow, [&] { fView->MakeEditable(false); });
	Type({Press('v', kCtrl)});
	EXPECT_EQ(StateOf(fView), (TextState{"read only", 0, 4}));
	// In a view that cannot be edited, cutting still copies the selection but leaves the text as
	// it is.
	Type({Press('x', kCtrl)});
	EXPECT_EQ(Clipboard(), "read");
	EXPECT_EQ(StateOf(fView), (TextState{"read only", 0, 4}));
}

// A view that puts a text view over something and takes some keys itself, as an in-place
// editor does: Enter, Tab and Up/Down are its own; Option+Tab and everything else goes to
// the text view.
class CellEditor : public BTextView {
public:
	// The text rectangle is in the view's own coordinates, not its parent's. A frame from 20 to
	// 219 has a width of 199, so the text runs from 2 to 197.
	CellEditor(BRect frame)
		: BTextView(frame, "editorTV", BRect(2, 0, frame.Width() - 2, frame.Height()),
					B_FOLLOW_NONE, B_WILL_DRAW)
	{
		// Keeps a long text on one line instead of breaking it at the right edge.
		SetWordWrap(false);
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		int32 modifierKeys = 0;
		// The modifiers come from the message being handled, since the keys are posted and no real
		// keyboard is held down. If the field is absent, the 0 set above stands.
		Window()->CurrentMessage()->FindInt32("modifiers", &modifierKeys);
		// The keys taken here are single bytes. A longer sequence such as "é" becomes 0, matches
		// none of them and goes to the text view.
		char key = numBytes == 1 ? bytes[0] : 0;
		bool option = (modifierKeys & B_OPTION_KEY) != 0;
		bool shift = (modifierKeys & B_SHIFT_KEY) != 0;
		if (key == B_ENTER || key == B_UP_ARROW || key == B_DOWN_ARROW ||
			(key == B_TAB && !option)) {
			// The last two names are for Tab, told apart by Shift; Tab with Option has already
			// failed the condition.
			std::string name = key == B_ENTER        ? "enter"
							   : key == B_UP_ARROW   ? "up"
							   : key == B_DOWN_ARROW ? "down"
							   : shift               ? "back-tab"
													 : "tab";
			// Returning without calling the base is what keeps the key out of the text.
			taken.push_back(name);
			return;
		}
		BTextView::KeyDown(bytes, numBytes);
	}

	// The names of the keys taken, in order of arrival.
	std::vector<std::string> taken;
};

TEST_F(EditingTest, ASubclassTakesTheKeysItWantsAndPassesTheRest)
{
	OpenWindow();
	CellEditor* editor = new CellEditor(BRect(20, 20, 219, 36));
	fPanel->AddChild(editor);
	ShowAndActivate();
	WithLock(fWindow, [&] {
		editor->SetText("cell");
		editor->Select(4, 4);
		editor->MakeFocus(true);
	});
	Type({kEnter, kTab, Press(B_TAB, B_SHIFT_KEY), kUp, kDown, Press(B_TAB, B_OPTION_KEY),
		  Text("é"), kLeft});
	// Option+Tab and "é" reached the text, adding one byte and two to the four of "cell". Left
	// then steps back over the "é", from 7 to 5.
	EXPECT_EQ(StateOf(editor), (TextState{"cell\té", 5, 5}));
	WithLock(fWindow, [&] {
		EXPECT_EQ(editor->taken,
				  (std::vector<std::string>{"enter", "tab", "back-tab", "up", "down"}));
		// An Enter that had slipped through would have made a second line.
		EXPECT_EQ(editor->CountLines(), 1);
		EXPECT_EQ(editor->CurrentLine(), 0);
	});
}

// A view that notes the keys that reach it.
class KeyRecorder : public BView {
public:
	explicit KeyRecorder(BRect frame) : BView(frame, "recorderV", B_FOLLOW_NONE, B_WILL_DRAW) {}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		int32 modifierKeys = 0;
		Window()->CurrentMessage()->FindInt32("modifiers", &modifierKeys);
		// Command is noted as a suffix, so a plain Enter and one with Command leave different
		// entries.
		keys.push_back(std::string(bytes, (size_t)numBytes) +
					   ((modifierKeys & B_COMMAND_KEY) != 0 ? "+command" : ""));
	}

	std::vector<std::string> keys;
};

// Command with Enter is a command, not a line break: the text view types nothing and
// hands the key on to the view it stands in, as a list's cell editor needs it to.
TEST_F(EditingTest, CommandEnterTypesNothingAndGoesToTheViewAround)
{
	OpenWindow();
	KeyRecorder* around = new KeyRecorder(BRect(10, 10, 230, 50));
	fPanel->AddChild(around);
	// This frame is relative to the recorder view, which becomes the parent.
	BTextView* view = new BTextView(BRect(10, 10, 209, 26), "editorTV", BRect(2, 0, 197, 16),
									B_FOLLOW_NONE, B_WILL_DRAW);
	around->AddChild(view);
	ShowAndActivate();
	WithLock(fWindow, [&] {
		view->SetText("cell");
		view->Select(4, 4);
		view->MakeFocus(true);
	});
	// The plain Enter afterwards is the counterpart: it has to be typed and must not reach the
	// view around.
	Type({Press(B_ENTER, B_COMMAND_KEY | B_CONTROL_KEY), kEnter});
	EXPECT_EQ(StateOf(view), (TextState{"cell\n", 5, 5})) << "a plain Enter still types";
	// Comparing the whole list also proves that the plain Enter was not handed on.
	WithLock(fWindow, [&] { EXPECT_EQ(around->keys, (std::vector<std::string>{"\n+command"})); });
}

} // namespace
