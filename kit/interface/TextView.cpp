/*
 * An editable, selectable text view built on four parts: the bytes in fText, their styles, the
 * line layout and a one-step undo record. User commands record the edit for undo, then change the
 * text through the InsertText and DeleteText hooks, which update bytes, styles, selection and,
 * through _Changed(), the layout and the screen. The selection runs from fAnchor to fCaret in
 * either order, and _SetSelection() is where commands move it. Offsets are bytes kept on character
 * starts, and drawing and hit testing both take their coordinates from the layout, shifted by
 * fTextRect.
 */
#include <TextView.h>

#include <Clipboard.h>
#include <Message.h>
#include <TypeConstants.h>
#include <Window.h>

#include "TextBoundaries.h"
#include "TextLayout.h"
#include "TextStyleRuns.h"
#include "TextUndo.h"
#include "UTF8.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using BPrivate::CharStart;
using BPrivate::ClassOf;
using BPrivate::NextCharOffset;
using BPrivate::PreviousCharOffset;
using BPrivate::TextLayout;
using BPrivate::TextLine;
using BPrivate::TextStyle;
using BPrivate::TextStyleRuns;
using BPrivate::TextUndo;

namespace {

// Copy, Paste and AcceptsPaste all use this one type, so only plain text passes through the
// clipboard, without its styles.
const char* const kTextType = "text/plain";

// The room a view that scrolls sideways keeps beside the insertion point.
const float kScrollMargin = 2;

} // namespace

// #pragma mark - construction

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
					 uint32 flags)
	: BView(frame, name, resizingMode, flags | B_PULSE_NEEDED)
{
	// The base class was given B_PULSE_NEEDED, since Pulse() is what makes the insertion point
	// blink.
	_Init(textRect, NULL, NULL);
}

BTextView::BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
					 const rgb_color* initialColor, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags | B_PULSE_NEEDED)
{
	_Init(textRect, initialFont, initialColor);
}

void
BTextView::_Init(BRect textRect, const BFont* font, const rgb_color* color)
{
	TextStyle style;
	style.font = font != NULL ? *font : *be_plain_font;
	style.color = color != NULL ? *color : ui_color(B_DOCUMENT_TEXT_COLOR);
	fStyles = new TextStyleRuns(style);
	fLayout = new TextLayout;
	fUndo = new TextUndo;
	fTextRect = textRect;
	fAnchor = fCaret = 0;
	// Any negative value means that no column is being held for moves up and down.
	fGoalX = -1;
	// This value stands for no limit, and _Fit() tests for it.
	fMaxBytes = INT32_MAX;
	fAlignment = B_ALIGN_LEFT;
	fEditable = true;
	fSelectable = true;
	fStylable = false;
	fResizable = false;
	fDoesUndo = true;
	fCaretOn = true;
	fTracking = false;
	fTrackClicks = 1;
	fTrackStart = fTrackEnd = 0;
	fMinWidth = Bounds().Width();
	fResizeView = NULL;

	SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
	SetFont(&style.font);
	fLayout->SetWrap(true);
	fLayout->SetWidth(fTextRect.Width());
	// Even empty text needs its one line: many methods read a line without first checking that
	// there is one.
	fLayout->Rebuild(fText.data(), 0, *fStyles);
}

BTextView::~BTextView()
{
	delete fStyles;
	delete fLayout;
	delete fUndo;
}

// #pragma mark - hooks

void
BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// The view colour may have been changed since construction, so the low colour is set to match
	// it again.
	SetLowColor(ViewColor());
	_ApplyViewFont();
	_AutoResize();
}

void
BTextView::DetachedFromWindow()
{
	fTracking = false;
	BView::DetachedFromWindow();
}

void
BTextView::Draw(BRect updateRect)
{
	if (fLayout->CountLines() == 0)
		return;
	// The layout counts y from the top of the text, the view from its own origin. Only the lines
	// that touch the update rectangle are drawn.
	int32 first = fLayout->LineAtY(updateRect.top - fTextRect.top);
	int32 last = fLayout->LineAtY(updateRect.bottom - fTextRect.top);
	SetDrawingMode(B_OP_OVER);
	for (int32 line = first; line <= last; line++)
		_DrawLine(line);

	if (_ShowsCaret() && fCaretOn) {
		float height;
		BPoint point = PointAt(fCaret, &height);
		float x = std::floor(point.x);
		SetDrawingMode(B_OP_COPY);
		// The insertion point takes the colour of the character before it, or of the first one at
		// the start of the text.
		SetHighColor(fStyles->StyleAt(std::max(0, fCaret - 1)).color);
		StrokeLine(BPoint(x, point.y), BPoint(x, point.y + height - 1));
	}
}

void
BTextView::_DrawLine(int32 index)
{
	const TextLine& line = fLayout->Line(index);
	const char* text = fText.data();
	int32 start = line.offset;
	int32 end = fLayout->LineEnd(index);
	// The newline counts for the selection but is never drawn as a character.
	int32 visibleEnd = end > start && text[end - 1] == '\n' ? end - 1 : end;
	float left = _LineLeft(index);
	float top = fTextRect.top + line.top;

	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	// The highlight is painted before the text so that the letters stay on top of it.
	if (_HighlightsSelection() && from < end && to > start) {
		int32 a = std::max(from, start);
		int32 b = std::min(to, visibleEnd);
		float xa = left + fLayout->XOf(text, *fStyles, index, a);
		float xb = left + fLayout->XOf(text, *fStyles, index, b);
		// A selection that goes on past the line's end fills the rest of the line.
		if (to > visibleEnd && index < fLayout->CountLines() - 1)
			xb = std::max(xb, fTextRect.right);
		// Rectangles include their last pixel, hence the - 1: a selection from 10.4 to 20.2 fills
		// pixels 10 to 20.
		if (xb > xa) {
			SetHighColor(tint_color(ViewColor(), B_DARKEN_2_TINT));
			SetDrawingMode(B_OP_COPY);
			FillRect(BRect(std::floor(xa), top, std::ceil(xb) - 1, top + line.height - 1));
			SetDrawingMode(B_OP_OVER);
		}
	}

	float baseline = top + line.ascent;
	float x = 0;
	int32 position = start;
	int32 run = fStyles->IndexAt(start);
	while (position < visibleEnd) {
		// Each run is drawn in its own font and colour, cut off at the line's visible end since a
		// run may go on over several lines.
		int32 runEnd = std::min(visibleEnd, fStyles->EndOf(run, TextLength()));
		const TextStyle& style = fStyles->RunAt(run).style;
		BFont current;
		GetFont(&current);
		if (current != style.font)
			SetFont(&style.font);
		SetHighColor(style.color);
		while (position < runEnd) {
			int32 stop = position;
			while (stop < runEnd && text[stop] != '\t')
				stop++;
			if (stop > position)
				DrawString(text + position, stop - position, BPoint(left + x, baseline));
			bool more = stop < visibleEnd;
			// `x` stays relative to the line's start and is advanced by the same function that
			// measured the line, so a tab lands where the layout put it. The tab itself is
			// included through stop + 1; the last piece needs no measuring.
			if (more)
				x = fLayout->Advance(text, *fStyles, position, std::min(stop + 1, runEnd), x);
			position = stop < runEnd ? stop + 1 : stop;
		}
		run++;
	}
}

void
BTextView::MouseDown(BPoint where)
{
	if (!fSelectable && !fEditable) {
		BView::MouseDown(where);
		return;
	}
	// Taken before the selection is set, since gaining the focus may scroll the view and alter the
	// selection.
	if (!IsFocus())
		MakeFocus(true);

	int32 clicks = 1;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("clicks", &clicks);
	// Further clicks go round in threes: 4 counts as 1, 5 as 2 and 6 as 3. A missing or zero count
	// is a single click, and so is any click where nothing may be selected.
	clicks = fSelectable ? (std::max(1, clicks) - 1) % 3 + 1 : 1;
	bool shift = (_Modifiers() & B_SHIFT_KEY) != 0;
	int32 offset = OffsetAt(where);

	fTrackClicks = clicks;
	fGoalX = -1;
	// Ends the run of typing, so that what is typed after a click is undone by itself.
	fUndo->Close();
	if (clicks == 1) {
		// With Shift the anchor stays where it was and only the other end goes to the click.
		if (shift && fSelectable)
			_SetSelection(fAnchor, offset, true);
		else
			_SetSelection(offset, offset, true);
		fTrackStart = fTrackEnd = fAnchor;
	} else if (clicks == 2) {
		fTrackStart = _WordStart(offset);
		fTrackEnd = _WordEnd(offset);
		_SetSelection(fTrackStart, fTrackEnd, true);
	} else {
		// The third click takes the line as laid out, with its newline; in wrapped text that is
		// one row, not the whole paragraph.
		fTrackStart = _LineStart(offset);
		int32 line = fLayout->LineAt(fTrackStart);
		fTrackEnd = fLayout->LineEnd(line);
		_SetSelection(fTrackStart, fTrackEnd, true);
	}
	fTracking = true;
	// Keeps the pointer's events coming while the button is held, even when it leaves the view, so
	// that a drag can go on outside.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void
BTextView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking)
		return;
	int32 buttons = 0;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("buttons", &buttons);
	// No button held means the release was not seen here; without this the selection would go on
	// following the pointer.
	if (buttons == 0) {
		fTracking = false;
		return;
	}
	_TrackTo(where);
}

void
BTextView::MouseUp(BPoint where)
{
	if (fTracking)
		_TrackTo(where);
	fTracking = false;
}

// Extends the selection in units of what was first clicked, which itself always stays selected.
void
BTextView::_TrackTo(BPoint where)
{
	int32 offset = OffsetAt(where);
	if (!fSelectable) {
		_SetSelection(offset, offset, true);
		return;
	}
	switch (fTrackClicks) {
	case 2:
		// The anchor changes sides with the direction. From a word at 10 to 15, dragging back into
		// a word at 3 gives 15 to 3; dragging on into one that ends at 24 gives 10 to 24.
		if (offset < fTrackStart)
			_SetSelection(fTrackEnd, _WordStart(offset), true);
		else
			_SetSelection(fTrackStart, std::max(fTrackEnd, _WordEnd(offset)), true);
		break;
	case 3: {
		int32 lineStart = _LineStart(offset);
		if (lineStart < fTrackStart) {
			_SetSelection(fTrackEnd, lineStart, true);
		} else {
			int32 lineEnd = fLayout->LineEnd(fLayout->LineAt(lineStart));
			_SetSelection(fTrackStart, std::max(fTrackEnd, lineEnd), true);
		}
		break;
	}
	default:
		_SetSelection(fAnchor, offset, true);
		break;
	}
}

// Prefers the modifiers stored in the message being handled, which belong to that event; the
// keyboard's present state may have changed since.
int32
BTextView::_Modifiers() const
{
	int32 result;
	if (Window() != NULL && Window()->CurrentMessage() != NULL &&
		Window()->CurrentMessage()->FindInt32("modifiers", &result) == B_OK)
		return result;
	return (int32)modifiers();
}

// Tries the command shortcuts first, then the single-byte editing and movement keys, and takes
// what is left as text. Keys the view has no use for go to BView, so that others can act on them.
void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == NULL || numBytes <= 0)
		return;
	int32 modifierKeys = _Modifiers();
	bool command = (modifierKeys & B_COMMAND_KEY) != 0;
	bool shift = (modifierKeys & B_SHIFT_KEY) != 0;
	char key = bytes[0];
	bool navigate = fSelectable || fEditable;

	// Control codes such as the arrows are left for the switch below, where Command changes how
	// far they go.
	if (command && numBytes == 1 && key >= 0x20) {
		switch (key) {
		case 'z':
		case 'Z': {
			bool isRedo = false;
			UndoState(&isRedo);
			// There is one undo step, so Command-Z alternates between undoing and redoing, while
			// with Shift it acts only if a redo is next.
			if (!shift || isRedo)
				Undo(be_clipboard);
			return;
		}
		case 'a':
		case 'A':
			if (fSelectable)
				SelectAll();
			return;
		case 'c':
		case 'C':
			Copy(be_clipboard);
			return;
		case 'x':
		case 'X':
			Cut(be_clipboard);
			return;
		case 'v':
		case 'V':
			Paste(be_clipboard);
			return;
		default:
			BView::KeyDown(bytes, numBytes);
			return;
		}
	}

	if (numBytes == 1) {
		switch (key) {
		case B_BACKSPACE:
		case B_DELETE:
			if (!fEditable) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			_Erase(key == B_DELETE, command);
			return;
		case B_LEFT_ARROW:
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
		case B_DOWN_ARROW:
			if (!navigate) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			_HandleArrow(key, shift && fSelectable, command);
			return;
		case B_HOME:
		case B_END: {
			if (!navigate) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			int32 target;
			if (key == B_HOME)
				target = command ? 0 : _LineStart(fCaret);
			else
				target = command ? TextLength() : _LineEnd(fCaret);
			// Dropped before _MoveTo(), which carries the goal over as it finds it.
			fGoalX = -1;
			_MoveTo(target, shift && fSelectable);
			return;
		}
		case B_PAGE_UP:
		case B_PAGE_DOWN: {
			if (!navigate) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			float height;
			BPoint point = PointAt(fCaret, &height);
			if (fGoalX < 0)
				fGoalX = point.x;
			// A page is the view less one line, so a line of context stays, and never less than
			// one line. For a view 100 high and lines of 15 it is 85.
			float page = std::max(height, Bounds().Height() - height);
			// The point is the top of the caret's line. Going down, half a line more aims at the
			// middle of the target line instead of its edge.
			point.y += key == B_PAGE_UP ? -page : page + height / 2;
			float goal = fGoalX;
			_MoveTo(OffsetAt(BPoint(goal, point.y)), shift && fSelectable);
			fGoalX = goal;
			return;
		}
		case B_ENTER:
		case B_TAB:
			if (!fEditable || command) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			_Type(bytes, 1);
			return;
		default:
			break;
		}
		// Compared as unsigned, because bytes of UTF-8 characters above 0x7F would be negative
		// where char is signed.
		if ((uint8)key < 0x20) {
			// Escape, the function keys and other keys that type nothing.
			BView::KeyDown(bytes, numBytes);
			return;
		}
	}

	if (!fEditable || (uint8)key < 0x20) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// The filter covers single typed bytes; pasted and inserted text does not pass through here.
	if (numBytes == 1 && fDisallowed.find(key) != std::string::npos)
		return;
	_Type(bytes, numBytes);
}

void
BTextView::Pulse()
{
	if (!_ShowsCaret()) {
		// Left on while hidden, so that the insertion point is visible at once when it comes back.
		fCaretOn = true;
		return;
	}
	fCaretOn = !fCaretOn;
	_InvalidateCaret();
}

void
BTextView::MakeFocus(bool focus)
{
	// The window takes the focus away before it tells the view, so whether the view had
	// it cannot be asked: the insertion point and the selection are drawn again anyway.
	bool had = IsFocus();
	BView::MakeFocus(focus);
	fCaretOn = true;
	_InvalidateCaret();
	_InvalidateSelection(std::min(fAnchor, fCaret), std::max(fAnchor, fCaret));
	// Scrolls only when the focus is gained, not when it is lost or set again.
	if (!had && IsFocus())
		ScrollToSelection();
}

// Both the insertion point and the highlight are shown only in an active window, so both have to
// be drawn again on a change.
void
BTextView::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	fCaretOn = true;
	_InvalidateCaret();
	_InvalidateSelection(std::min(fAnchor, fCaret), std::max(fAnchor, fCaret));
}

void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_CUT:
		Cut(be_clipboard);
		break;
	case B_COPY:
		Copy(be_clipboard);
		break;
	case B_PASTE:
		Paste(be_clipboard);
		break;
	case B_SELECT_ALL:
		if (fSelectable)
			SelectAll();
		break;
	case B_UNDO:
	case B_REDO: {
		bool isRedo = false;
		UndoState(&isRedo);
		// B_UNDO reverses the record whichever way it points, B_REDO only when it would bring an
		// edit back.
		if (message->what == B_UNDO || isRedo)
			Undo(be_clipboard);
		break;
	}
	case B_MOUSE_WHEEL_CHANGED: {
		float dy = 0;
		message->FindFloat("be:wheel_delta_y", &dy);
		// Without a scroll bar the view scrolls itself, three lines for each unit of the wheel.
		// The position stays between 0 and the text's height plus both margins less the view: 4 +
		// 300 - 100 = 204 for a margin of 2.
		if (ScrollBar(B_VERTICAL) == NULL && dy != 0) {
			float most =
				std::max(0.0f, fTextRect.top * 2 + fLayout->Height() - (Bounds().Height() + 1));
			float y = std::min(most, std::max(0.0f, Bounds().top + dy * LineHeight() * 3));
			ScrollTo(Bounds().left, y);
			break;
		}
		BView::MessageReceived(message);
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}

void
BTextView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = Bounds().Width();
	// The top margin is counted again at the bottom; the - 1 turns rows of pixels into a
	// rectangle's height.
	if (height != NULL)
		*height = std::ceil(fTextRect.top * 2 + fLayout->Height()) - 1;
}

// #pragma mark - the text

void
BTextView::SetText(const char* text, const text_run_array* runs)
{
	SetText(text, text != NULL ? (int32)strlen(text) : 0, runs);
}

void
BTextView::SetText(const char* text, int32 length, const text_run_array* runs)
{
	if (text == NULL)
		length = 0;
	length = std::max(0, length);
	// Stops at a zero byte, since Text() hands the content out as a C string.
	if (text != NULL)
		length = (int32)strnlen(text, (size_t)length);
	// The whole old text is about to go, so the limit applies to the new text alone.
	length = _Fit(text, length, TextLength());
	fTracking = false;
	// Uses the virtual hooks, so a subclass sees the replacement as a deletion followed by an
	// insertion, each only if it has something to do.
	if (TextLength() > 0)
		DeleteText(0, TextLength());
	if (length > 0)
		InsertText(text, length, 0, runs);
	// Cleared after the edit: the old record's offsets belong to text that is gone.
	fUndo->Clear();
	fGoalX = -1;
	_SetSelection(0, 0, false);
	ScrollTo(0, 0);
	Invalidate();
}

void
BTextView::Insert(const char* text, const text_run_array* runs)
{
	Insert(text, text != NULL ? (int32)strlen(text) : 0, runs);
}

void
BTextView::Insert(const char* text, int32 length, const text_run_array* runs)
{
	// Inserts before the selection without replacing it; the selected text stays selected and
	// moves along.
	Insert(std::min(fAnchor, fCaret), text, length, runs);
}

void
BTextView::Insert(int32 offset, const char* text, int32 length, const text_run_array* runs)
{
	if (text == NULL || length <= 0)
		return;
	length = (int32)strnlen(text, (size_t)length);
	length = _Fit(text, length, 0);
	if (length <= 0)
		return;
	// The recorded edit holds fixed offsets, which a change made by the program would leave
	// pointing at the wrong bytes.
	fUndo->Clear();
	InsertText(text, length, _Clamp(offset), runs);
}

void
BTextView::Delete()
{
	Delete(std::min(fAnchor, fCaret), std::max(fAnchor, fCaret));
}

void
BTextView::Delete(int32 startOffset, int32 endOffset)
{
	startOffset = _Clamp(startOffset);
	endOffset = _Clamp(endOffset);
	if (startOffset >= endOffset)
		return;
	fUndo->Clear();
	DeleteText(startOffset, endOffset);
}

// The bytes change first, then the styles, the selection and last the layout, as each step relies
// on the ones before. A subclass that overrides this must call it, or the text stays unchanged. It
// neither checks the byte limit nor records undo; callers do both.
void
BTextView::InsertText(const char* text, int32 length, int32 offset, const text_run_array* runs)
{
	if (text == NULL || length <= 0)
		return;
	offset = _Clamp(offset);
	fText.insert((size_t)offset, text, (size_t)length);
	int32 total = TextLength();
	fStyles->Inserted(offset, length, total);
	if (runs != NULL && fStylable) {
		for (int32 i = 0; i < runs->count; i++) {
			// Run offsets count from the start of the inserted text, and a run lasts until the
			// next one. For 6 bytes inserted at 10, runs at 0 and 4 cover 10 to 14 and 14 to 16.
			// The clamping keeps runs that reach too far off the text around them.
			int32 from = offset + std::max(0, runs->runs[i].offset);
			int32 to = i + 1 < runs->count ? offset + runs->runs[i + 1].offset : offset + length;
			from = std::min(from, offset + length);
			to = std::min(std::max(to, from), offset + length);
			fStyles->Apply(from, to, total, &runs->runs[i].font, B_FONT_ALL, &runs->runs[i].color);
		}
	} else if (runs != NULL && runs->count > 0) {
		// A view that is not stylable takes the first run's style for all its text.
		TextStyle style = {runs->runs[0].font, runs->runs[0].color};
		fStyles->SetTo(style);
		_ApplyViewFont();
		fLayout->Rebuild(fText.data(), total, *fStyles);
		Invalidate();
	}
	// A position exactly at the insertion moves behind the new text as well.
	if (fAnchor >= offset)
		fAnchor += length;
	if (fCaret >= offset)
		fCaret += length;
	_Changed(offset, 0, length);
}

void
BTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	fromOffset = _Clamp(fromOffset);
	toOffset = _Clamp(toOffset);
	if (fromOffset >= toOffset)
		return;
	int32 length = toOffset - fromOffset;
	fText.erase((size_t)fromOffset, (size_t)length);
	// The styles want the range in old offsets but the length after the removal, which is why the
	// bytes go first.
	fStyles->Removed(fromOffset, toOffset, TextLength());
	// After removing 5 to 8, a position at 10 becomes 7, one at 6 falls back to 5, and one at 5
	// stays.
	auto adjust = [&](int32 offset) {
		if (offset >= toOffset)
			return offset - length;
		if (offset > fromOffset)
			return fromOffset;
		return offset;
	};
	fAnchor = adjust(fAnchor);
	fCaret = adjust(fCaret);
	_Changed(fromOffset, length, 0);
}

// The layout follows the change; what it moved is drawn again.
void
BTextView::_Changed(int32 offset, int32 removed, int32 inserted)
{
	// Read before the update: if the text gets shorter, the area it used to cover must be drawn
	// again too.
	float oldHeight = fLayout->Height();
	TextLayout::Change change =
		fLayout->Update(fText.data(), TextLength(), *fStyles, offset, removed, inserted);
	BRect dirty = _LineRect(change.firstLine) | _LineRect(change.lastLine);
	if (change.below) {
		dirty.bottom =
			std::max(Bounds().bottom, fTextRect.top + std::max(oldHeight, fLayout->Height()));
	}
	Invalidate(dirty);
	fCaretOn = true;
	if (fResizable)
		_AutoResize();
}

const char*
BTextView::Text() const
{
	// The pointer is into the view's own buffer and holds only until the text changes next.
	return fText.c_str();
}

int32
BTextView::TextLength() const
{
	return (int32)fText.size();
}

// The buffer needs room for `length` bytes and the closing zero. Too long a range is cut at the
// end of the text.
void
BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == NULL)
		return;
	offset = _Clamp(offset);
	length = std::max(0, std::min(length, TextLength() - offset));
	memcpy(buffer, fText.data() + offset, (size_t)length);
	buffer[length] = '\0';
}

uint8
BTextView::ByteAt(int32 offset) const
{
	if (offset < 0 || offset >= TextLength())
		return 0;
	return (uint8)fText[(size_t)offset];
}

int32
BTextView::CountLines() const
{
	return fLayout->CountLines();
}

int32
BTextView::CurrentLine() const
{
	return fLayout->LineAt(fCaret);
}

void
BTextView::GoToLine(int32 lineNumber)
{
	int32 offset = OffsetAt(lineNumber);
	fGoalX = -1;
	_SetSelection(offset, offset, true);
}

// Brings an offset into the text and back to the start of the character it falls in, so that no
// edit or selection splits one.
int32
BTextView::_Clamp(int32 offset) const
{
	offset = std::max(0, std::min(offset, TextLength()));
	return CharStart(fText.data(), TextLength(), offset);
}

// How much of `length` bytes fits beside the text when `replaced` bytes of it go.
int32
BTextView::_Fit(const char* text, int32 length, int32 replaced) const
{
	if (fMaxBytes == INT32_MAX || text == NULL)
		return length;
	// With a limit of 10, 8 bytes of text and 3 to be replaced, the room is 5. A longer text is
	// cut to 5 bytes or fewer, as a character that does not fit whole is left out. The room can be
	// negative and then counts as 0.
	int32 room = fMaxBytes - (TextLength() - replaced);
	if (length <= room)
		return length;
	return BPrivate::WholeCharsLength(text, std::max(0, room));
}

// #pragma mark - editing by the user

void
BTextView::_Replace(int32 from, int32 to, const char* text, int32 length,
					const text_run_array* runs)
{
	// Deletes first, so that `from` is still right for the insertion. Undo is left to the callers,
	// which lets Undo() itself use this.
	if (to > from)
		DeleteText(from, to);
	if (length > 0)
		InsertText(text, length, from, runs);
}

void
BTextView::_Type(const char* bytes, int32 length)
{
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	length = _Fit(bytes, length, to - from);
	// When nothing fits, this leaves before the selection is deleted.
	if (length <= 0)
		return;
	if (fDoesUndo) {
		// Recorded before the change, while the bytes about to be replaced can still be read.
		fUndo->Typed(from, fText.substr((size_t)from, (size_t)(to - from)), bytes, length, from,
					 to);
	}
	_Replace(from, to, bytes, length, NULL);
	fGoalX = -1;
	_SetSelection(from + length, from + length, true);
}

void
BTextView::_Erase(bool forward, bool word)
{
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	// A selection is erased as it is; the direction and the word flag matter only when there is
	// none.
	if (from == to) {
		const char* text = fText.data();
		// Whole grapheme clusters go: never a letter without its accent.
		if (forward) {
			to = word ? _WordEnd(from) : BPrivate::NextGraphemeOffset(text, TextLength(), from);
			// At a line feed _WordEnd() gives back the same offset, so one cluster, the line feed
			// itself, is taken instead.
			if (word && to == from)
				to = BPrivate::NextGraphemeOffset(text, TextLength(), from);
		} else {
			if (word) {
				// The blanks before the insertion point, then the word before them.
				from = BPrivate::PreviousWordOffset(text, TextLength(), to);
			} else {
				from = BPrivate::PreviousGraphemeOffset(text, TextLength(), to);
			}
		}
	}
	// Equal offsets here mean the start or the end of the text, with nothing to erase; an open
	// undo record is left untouched.
	if (from >= to)
		return;
	if (fDoesUndo) {
		fUndo->Erased(from, fText.substr((size_t)from, (size_t)(to - from)),
					  std::min(fAnchor, fCaret), std::max(fAnchor, fCaret));
	}
	DeleteText(from, to);
	fGoalX = -1;
	_SetSelection(from, from, true);
}

void
BTextView::Cut(BClipboard* clipboard)
{
	// Copies even from a view that cannot be edited; only the deletion is held back.
	Copy(clipboard);
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	if (!fEditable || from == to)
		return;
	if (fDoesUndo) {
		fUndo->Edited(TextUndo::CUT, from, fText.substr((size_t)from, (size_t)(to - from)), NULL, 0,
					  from, to);
	}
	DeleteText(from, to);
	_SetSelection(from, from, true);
}

// An empty selection leaves the clipboard's content alone, since it is cleared only once there is
// something to put in and the lock is held.
void
BTextView::Copy(BClipboard* clipboard)
{
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	if (clipboard == NULL || from == to || !clipboard->Lock())
		return;
	clipboard->Clear();
	if (BMessage* data = clipboard->Data()) {
		data->AddData(kTextType, B_MIME_TYPE, fText.data() + from, to - from);
		clipboard->Commit();
	}
	clipboard->Unlock();
}

void
BTextView::Paste(BClipboard* clipboard)
{
	if (!fEditable || clipboard == NULL || !clipboard->Lock())
		return;
	std::string pasted;
	const void* data = NULL;
	ssize_t length = 0;
	if (clipboard->Data() != NULL &&
		clipboard->Data()->FindData(kTextType, B_MIME_TYPE, &data, &length) == B_OK && length > 0)
		pasted.assign((const char*)data, (size_t)length);
	clipboard->Unlock();
	// Text from elsewhere may carry zero bytes, which a C string cannot hold.
	pasted.resize(strnlen(pasted.data(), pasted.size()));
	if (pasted.empty())
		return;

	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	// The limit counts the selection as gone already, as the paste replaces it. When not one
	// character fits, the selection stays.
	int32 fit = _Fit(pasted.data(), (int32)pasted.size(), to - from);
	if (fit <= 0)
		return;
	if (fDoesUndo) {
		fUndo->Edited(TextUndo::PASTE, from, fText.substr((size_t)from, (size_t)(to - from)),
					  pasted.data(), fit, from, to);
	}
	_Replace(from, to, pasted.data(), fit, NULL);
	fGoalX = -1;
	_SetSelection(from + fit, from + fit, true);
}

void
BTextView::Clear()
{
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	if (!fEditable || from == to)
		return;
	if (fDoesUndo) {
		fUndo->Edited(TextUndo::CLEAR, from, fText.substr((size_t)from, (size_t)(to - from)), NULL,
					  0, from, to);
	}
	DeleteText(from, to);
	_SetSelection(from, from, true);
}

// Tells whether plain text is there, not whether any of it would fit under the byte limit.
bool
BTextView::AcceptsPaste(BClipboard* clipboard)
{
	if (!fEditable || clipboard == NULL || !clipboard->Lock())
		return false;
	const void* data = NULL;
	ssize_t length = 0;
	bool accepts = clipboard->Data() != NULL &&
				   clipboard->Data()->FindData(kTextType, B_MIME_TYPE, &data, &length) == B_OK;
	clipboard->Unlock();
	return accepts;
}

void
BTextView::Undo(BClipboard*)
{
	if (!fDoesUndo || !fEditable)
		return;
	int32 offset;
	int32 length;
	std::string text;
	int32 selectionStart;
	int32 selectionEnd;
	// The record flips here to its opposite, so the replacement below must follow and must not be
	// recorded.
	if (!fUndo->Reverse(&offset, &length, &text, &selectionStart, &selectionEnd))
		return;
	_Replace(offset, offset + length, text.data(), (int32)text.size(), NULL);
	fGoalX = -1;
	_SetSelection(selectionStart, selectionEnd, true);
}

undo_state
BTextView::UndoState(bool* isRedo) const
{
	if (!fDoesUndo) {
		if (isRedo != NULL)
			*isRedo = false;
		return B_UNDO_UNAVAILABLE;
	}
	// The cast requires TextUndo::Kind to number its values as undo_state does.
	return (undo_state)fUndo->State(isRedo);
}

void
BTextView::SetDoesUndo(bool undo)
{
	fDoesUndo = undo;
	if (!undo)
		fUndo->Clear();
}

bool
BTextView::DoesUndo() const
{
	return fDoesUndo;
}

// #pragma mark - selection

void
BTextView::Select(int32 startOffset, int32 endOffset)
{
	if (startOffset > endOffset)
		std::swap(startOffset, endOffset);
	fGoalX = -1;
	// A new selection ends the run of typing. The view does not scroll to it; ScrollToSelection()
	// does that.
	fUndo->Close();
	_SetSelection(startOffset, endOffset, false);
}

void
BTextView::SelectAll()
{
	Select(0, TextLength());
}

void
BTextView::GetSelection(int32* startOffset, int32* endOffset) const
{
	if (startOffset != NULL)
		*startOffset = std::min(fAnchor, fCaret);
	if (endOffset != NULL)
		*endOffset = std::max(fAnchor, fCaret);
}

// Sets both ends and has the old and the new places drawn again; the caret is the end that moves
// and that is scrolled to.
void
BTextView::_SetSelection(int32 anchor, int32 caret, bool scroll)
{
	anchor = _Clamp(anchor);
	caret = _Clamp(caret);
	int32 oldFrom = std::min(fAnchor, fCaret);
	int32 oldTo = std::max(fAnchor, fCaret);
	// Called before and after the change, because it works out the caret's rectangle from the
	// current offsets.
	_InvalidateCaret();
	fAnchor = anchor;
	fCaret = caret;
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	if (from != oldFrom || to != oldTo) {
		_InvalidateSelection(oldFrom, oldTo);
		_InvalidateSelection(from, to);
	}
	fCaretOn = true;
	_InvalidateCaret();
	if (scroll)
		ScrollToOffset(fCaret);
}

// For moves by keyboard. Keeps the goal column, so a caller that wants it forgotten sets it to -1
// first.
void
BTextView::_MoveTo(int32 offset, bool extend)
{
	float goal = fGoalX;
	fUndo->Close();
	if (extend)
		_SetSelection(fAnchor, offset, true);
	else
		_SetSelection(offset, offset, true);
	fGoalX = goal;
}

void
BTextView::_HandleArrow(char key, bool shift, bool word)
{
	const char* text = fText.data();
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	// Without Shift an arrow first leaves the selection: for 5 to 9, left goes to 5 and right to
	// 9, with no step beyond.
	bool collapse = !shift && from != to;
	int32 target = fCaret;
	switch (key) {
	case B_LEFT_ARROW:
		fGoalX = -1;
		if (collapse)
			target = from;
		else if (word)
			target = BPrivate::PreviousWordOffset(text, TextLength(), fCaret);
		else
			target = BPrivate::PreviousGraphemeOffset(text, TextLength(), fCaret);
		break;
	case B_RIGHT_ARROW:
		fGoalX = -1;
		if (collapse)
			target = to;
		else if (word) {
			target = _WordEnd(fCaret);
			// Passes the blanks behind the word too, so that repeated moves stop where words
			// begin.
			while (target < TextLength() && ClassOf(text[target]) == BPrivate::CHAR_SPACE)
				target++;
		} else
			target = BPrivate::NextGraphemeOffset(text, TextLength(), fCaret);
		break;
	case B_UP_ARROW:
	case B_DOWN_ARROW: {
		int32 origin = collapse ? (key == B_UP_ARROW ? from : to) : fCaret;
		int32 line = fLayout->LineAt(origin);
		// The column is fixed at the first move up or down and kept for the next ones, so passing
		// through a short line does not lose it.
		if (fGoalX < 0)
			fGoalX = PointAt(origin).x;
		// On the first line up goes to the start of the text, and on the last line down goes to
		// its end.
		if (key == B_UP_ARROW)
			target = line > 0 ? _OffsetOnLine(line - 1, fGoalX) : 0;
		else if (line + 1 < fLayout->CountLines())
			target = _OffsetOnLine(line + 1, fGoalX);
		else
			target = TextLength();
		break;
	}
	}
	_MoveTo(target, shift);
}

// The furthest offset that still counts as being on the line. A wrapped line that ends at 12,
// where the next begins, gives 11 if its last character is one byte, for 12 would show on the next
// line.
int32
BTextView::_LineLimit(int32 line) const
{
	int32 end = fLayout->LineEnd(line);
	if (line + 1 >= fLayout->CountLines())
		return end;
	if (end > 0 && fText[(size_t)end - 1] == '\n')
		return end - 1;
	// A wrapped line: its end is where the next one begins.
	return std::max(fLayout->Line(line).offset, PreviousCharOffset(fText.data(), end));
}

int32
BTextView::_OffsetOnLine(int32 line, float x) const
{
	int32 offset =
		fLayout->OffsetAtX(fText.data(), *fStyles, line, x - _LineLeft(line), _LineLimit(line));
	// Never between a letter and its accent, or inside an emoji's sequence.
	return BPrivate::GraphemeStart(fText.data(), TextLength(), offset);
}

// A word is what the script's word boundaries make it (ICU's); a line feed stays a
// piece of its own, so that double clicks and word moves stop at the end of a line.
int32
BTextView::_WordStart(int32 offset) const
{
	const char* text = fText.data();
	int32 length = TextLength();
	if (length == 0)
		return 0;
	// At the end of the text the last character decides, so a double click there finds the last
	// word.
	int32 at = offset < length ? offset : PreviousCharOffset(text, length);
	if (text[at] == '\n')
		return at;
	int32 start;
	int32 end;
	BPrivate::WordAround(text, length, at, &start, &end);
	return start;
}

int32
BTextView::_WordEnd(int32 offset) const
{
	const char* text = fText.data();
	int32 length = TextLength();
	if (offset >= length)
		return length;
	// Together with _WordStart() this makes a line feed an empty word, and a double click on it
	// selects nothing.
	if (text[offset] == '\n')
		return offset;
	int32 start;
	int32 end;
	BPrivate::WordAround(text, length, offset, &start, &end);
	return end;
}

int32
BTextView::_LineStart(int32 offset) const
{
	return fLayout->Line(fLayout->LineAt(offset)).offset;
}

int32
BTextView::_LineEnd(int32 offset) const
{
	return _LineLimit(fLayout->LineAt(offset));
}

// #pragma mark - fonts and colours

void
BTextView::SetFontAndColor(const BFont* font, uint32 mode, const rgb_color* color)
{
	SetFontAndColor(std::min(fAnchor, fCaret), std::max(fAnchor, fCaret), font, mode, color);
}

void
BTextView::SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font, uint32 mode,
						   const rgb_color* color)
{
	// Only a stylable view honours the range. Otherwise font and colour go to the single style of
	// the whole text, and the offsets are ignored.
	if (fStylable) {
		startOffset = _Clamp(startOffset);
		endOffset = _Clamp(endOffset);
		if (startOffset >= endOffset)
			return;
		fStyles->Apply(startOffset, endOffset, TextLength(), font, mode, color);
	} else {
		TextStyle style = fStyles->RunAt(0).style;
		if (font != NULL)
			BPrivate::ApplyFont(&style.font, *font, mode);
		if (color != NULL)
			style.color = *color;
		fStyles->SetTo(style);
	}
	_ApplyViewFont();
	// A font change can alter any line's width and height, so everything is laid out again.
	_Relayout();
	Invalidate();
	if (fResizable)
		_AutoResize();
}

void
BTextView::GetFontAndColor(int32 offset, BFont* font, rgb_color* color) const
{
	const TextStyle& style = fStyles->StyleAt(_Clamp(offset));
	if (font != NULL)
		*font = style.font;
	if (color != NULL)
		*color = style.color;
}

void
BTextView::GetFontAndColor(BFont* font, uint32* mode, rgb_color* color, bool* sameColor) const
{
	int32 from = std::min(fAnchor, fCaret);
	int32 to = std::max(fAnchor, fCaret);
	const TextStyle& first = fStyles->StyleAt(from);
	if (font != NULL)
		*font = first.font;
	if (color != NULL)
		*color = first.color;
	// Starts with everything shared, then clears the bit of each property in which a later run of
	// the selection differs from the first. An empty selection compares nothing and reports all as
	// shared.
	uint32 shared = B_FONT_ALL;
	bool colorShared = true;
	for (int32 run = fStyles->IndexAt(from) + 1;
		 run < fStyles->CountRuns() && fStyles->RunAt(run).offset < to; run++) {
		const TextStyle& style = fStyles->RunAt(run).style;
		font_family family[2];
		font_style styleName[2];
		first.font.GetFamilyAndStyle(&family[0], &styleName[0]);
		style.font.GetFamilyAndStyle(&family[1], &styleName[1]);
		if (strcmp(family[0], family[1]) != 0 || strcmp(styleName[0], styleName[1]) != 0)
			shared &= ~(uint32)B_FONT_FAMILY_AND_STYLE;
		if (style.font.Size() != first.font.Size())
			shared &= ~(uint32)B_FONT_SIZE;
		if (style.font.Shear() != first.font.Shear())
			shared &= ~(uint32)B_FONT_SHEAR;
		if (style.font.Face() != first.font.Face())
			shared &= ~(uint32)B_FONT_FACE;
		if (style.font.Flags() != first.font.Flags())
			shared &= ~(uint32)B_FONT_FLAGS;
		colorShared = colorShared && style.color == first.color;
	}
	if (mode != NULL)
		*mode = shared;
	if (sameColor != NULL)
		*sameColor = colorShared;
}

void
BTextView::SetStylable(bool stylable)
{
	fStylable = stylable;
}

bool
BTextView::IsStylable() const
{
	return fStylable;
}

// The view's own font is the text's while the text has one, so that drawing it never
// has to change fonts.
void
BTextView::_ApplyViewFont()
{
	const BFont& font = fStyles->RunAt(0).style.font;
	BFont current;
	GetFont(&current);
	if (current != font)
		SetFont(&font);
}

// #pragma mark - geometry

float
BTextView::_LineLeft(int32 line) const
{
	if (fAlignment == B_ALIGN_LEFT)
		return fTextRect.left;
	// The line's width leaves out its trailing blanks, so they do not shift it. In 200 a line of
	// 75 starts at 125 when aligned right and at 62 when centred; one too wide starts at the left,
	// so its beginning can be seen.
	float room = fTextRect.Width() - fLayout->Line(line).width;
	if (room <= 0)
		return fTextRect.left;
	if (fAlignment == B_ALIGN_RIGHT)
		return fTextRect.left + room;
	return fTextRect.left + std::floor(room / 2);
}

// Gives the top left of the insertion point in the view's coordinates. An offset where a wrapped
// line breaks lies at the start of the next line.
BPoint
BTextView::PointAt(int32 offset, float* height) const
{
	offset = _Clamp(offset);
	int32 line = fLayout->LineAt(offset);
	const TextLine& info = fLayout->Line(line);
	if (height != NULL)
		*height = info.height;
	float x = _LineLeft(line) + fLayout->XOf(fText.data(), *fStyles, line, offset);
	return BPoint(x, fTextRect.top + info.top);
}

int32
BTextView::OffsetAt(BPoint point) const
{
	// Below the text is its end.
	if (point.y >= fTextRect.top + fLayout->Height())
		return TextLength();
	// A point above the text is taken as on the first line.
	return _OffsetOnLine(fLayout->LineAtY(point.y - fTextRect.top), point.x);
}

int32
BTextView::OffsetAt(int32 line) const
{
	if (line < 0)
		return 0;
	if (line >= fLayout->CountLines())
		return TextLength();
	return fLayout->Line(line).offset;
}

int32
BTextView::LineAt(int32 offset) const
{
	return fLayout->LineAt(_Clamp(offset));
}

int32
BTextView::LineAt(BPoint point) const
{
	return fLayout->LineAtY(point.y - fTextRect.top);
}

float
BTextView::LineWidth(int32 lineNumber) const
{
	if (lineNumber < 0 || lineNumber >= fLayout->CountLines())
		return 0;
	return fLayout->Line(lineNumber).width;
}

float
BTextView::LineHeight(int32 lineNumber) const
{
	lineNumber = std::max(0, std::min(lineNumber, fLayout->CountLines() - 1));
	return fLayout->Line(lineNumber).height;
}

float
BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	// Both line numbers count; they are clamped, and a range with no line left has no height.
	startLine = std::max(0, startLine);
	endLine = std::min(endLine, fLayout->CountLines() - 1);
	if (startLine > endLine)
		return 0;
	const TextLine& last = fLayout->Line(endLine);
	return last.top + last.height - fLayout->Line(startLine).top;
}

void
BTextView::ScrollToOffset(int32 offset)
{
	BRect bounds = Bounds();
	float height;
	BPoint point = PointAt(offset, &height);
	float x = bounds.left;
	float y = bounds.top;
	// Width() and Height() are one less than the number of pixels, which the sums below need.
	float width = bounds.Width() + 1;
	float viewHeight = bounds.Height() + 1;

	// Sideways: the insertion point stays inside, with a little room; no further than
	// the text goes.
	float caretX = std::floor(point.x);
	// In a view 100 wide that is not scrolled, an insertion point at 110 gives x = 110 - 97 = 13,
	// which leaves two pixels beside it.
	if (caretX < x + fTextRect.left)
		x = caretX - fTextRect.left;
	else if (caretX > x + width - 1 - kScrollMargin)
		x = caretX - (width - 1 - kScrollMargin);
	float contentRight =
		std::max(fTextRect.left + fLayout->MaxLineWidth(), caretX) + 1 + kScrollMargin;
	// Pulls the view back when text was deleted, so that it does not stay scrolled beyond the
	// longest line.
	x = std::min(x, std::max(0.0f, std::ceil(contentRight - width)));
	x = std::max(0.0f, std::floor(x));

	// Up and down, only for a text taller than the view.
	if (fLayout->CountLines() > 1 && fTextRect.top * 2 + fLayout->Height() > viewHeight) {
		if (point.y < y)
			y = point.y - fTextRect.top;
		else if (point.y + height > y + viewHeight)
			y = point.y + height - viewHeight;
		// The top margin is allowed for at the bottom as well, the same limit the mouse wheel
		// keeps to.
		float most = std::max(0.0f, fTextRect.top * 2 + fLayout->Height() - viewHeight);
		y = std::max(0.0f, std::min(y, most));
	} else {
		y = 0;
	}
	if (x != bounds.left || y != bounds.top)
		ScrollTo(x, y);
}

void
BTextView::ScrollToSelection()
{
	ScrollToOffset(fCaret);
}

void
BTextView::SetTextRect(BRect rect)
{
	// Leaving early spares a full layout when a parent sets the same rectangle again.
	if (rect == fTextRect)
		return;
	fTextRect = rect;
	_Relayout();
	Invalidate();
}

BRect
BTextView::TextRect() const
{
	return fTextRect;
}

// Needed whenever the width, wrap, tab stops or fonts change; edits to the text use the cheaper
// _Changed().
void
BTextView::_Relayout()
{
	fLayout->SetWidth(fTextRect.Width());
	fLayout->Rebuild(fText.data(), TextLength(), *fStyles);
}

BRect
BTextView::_LineRect(int32 line) const
{
	line = std::max(0, std::min(line, fLayout->CountLines() - 1));
	const TextLine& info = fLayout->Line(line);
	BRect bounds = Bounds();
	float top = fTextRect.top + info.top;
	// Spans the view's full width, since a highlight may reach past the line's last character.
	return BRect(bounds.left, top, bounds.right, top + info.height - 1);
}

BRect
BTextView::_CaretRect() const
{
	float height;
	BPoint point = PointAt(fCaret, &height);
	float x = std::floor(point.x);
	// One pixel more on either side of the line that Draw() strokes.
	return BRect(x - 1, point.y, x + 1, point.y + height - 1);
}

void
BTextView::_InvalidateCaret()
{
	// With a range selected no insertion point is drawn, so there is nothing to refresh.
	if (Window() == NULL || fAnchor != fCaret)
		return;
	Invalidate(_CaretRect());
}

void
BTextView::_InvalidateSelection(int32 from, int32 to)
{
	if (Window() == NULL || from >= to)
		return;
	// The two line rectangles are joined into one, which takes in the lines between them.
	Invalidate(_LineRect(fLayout->LineAt(from)) | _LineRect(fLayout->LineAt(to)));
}

bool
BTextView::_ShowsCaret() const
{
	return fEditable && fAnchor == fCaret && IsFocus() && Window() != NULL && Window()->IsActive();
}

bool
BTextView::_HighlightsSelection() const
{
	// Does not ask whether the view is editable: text that is only selectable shows its selection
	// too, ready to be copied.
	return fAnchor != fCaret && IsFocus() && Window() != NULL && Window()->IsActive();
}

void
BTextView::_AutoResize()
{
	if (!fResizable || fLayout->CountLines() == 0)
		return;
	// For a left margin of 4 and a longest line of 90.3 this gives 102: both margins, the text, a
	// pixel for the insertion point and the scroll margin.
	float width = std::ceil(fTextRect.left * 2 + fLayout->MaxLineWidth() + 1 + kScrollMargin);
	width = std::max(fMinWidth, width);
	// The parent's right edge limits the growth only when it is the view named in MakeResizable(),
	// and never below the minimum width.
	if (fResizeView != NULL && fResizeView == Parent())
		width = std::min(width, std::max(fMinWidth, Parent()->Bounds().right - Frame().left));
	if (width == Bounds().Width())
		return;
	ResizeTo(width, Bounds().Height());
	// Set directly, without a new layout: MakeResizable() turned wrap off, so the breaks do not
	// depend on the width.
	fTextRect.right = fTextRect.left + std::max(0.0f, width - fTextRect.left * 2);
	if (fResizeView != NULL)
		fResizeView->Invalidate();
}

// #pragma mark - behaviour

void
BTextView::MakeEditable(bool editable)
{
	if (editable == fEditable)
		return;
	fEditable = editable;
	// Undo() does nothing in a view that cannot be edited, so the record is dropped and an old
	// edit cannot be reversed after editing is allowed again.
	if (!editable)
		fUndo->Clear();
	_InvalidateCaret();
}

bool
BTextView::IsEditable() const
{
	return fEditable;
}

void
BTextView::MakeSelectable(bool selectable)
{
	if (selectable == fSelectable)
		return;
	fSelectable = selectable;
	// Falls back to an insertion point at the end that moved last, without scrolling.
	if (!selectable && fAnchor != fCaret)
		_SetSelection(fCaret, fCaret, false);
}

bool
BTextView::IsSelectable() const
{
	return fSelectable;
}

void
BTextView::SetWordWrap(bool wrap)
{
	if (wrap == fLayout->Wrap())
		return;
	fLayout->SetWrap(wrap);
	_Relayout();
	Invalidate();
}

bool
BTextView::DoesWordWrap() const
{
	return fLayout->Wrap();
}

void
BTextView::SetMaxBytes(int32 max)
{
	// A negative limit counts as 0. Text already too long is cut at once after the last whole
	// character that fits, and the undo record goes with it.
	fMaxBytes = std::max(0, max);
	if (TextLength() > fMaxBytes) {
		int32 keep = BPrivate::WholeCharsLength(fText.data(), fMaxBytes);
		fUndo->Clear();
		DeleteText(keep, TextLength());
	}
}

int32
BTextView::MaxBytes() const
{
	return fMaxBytes;
}

void
BTextView::DisallowChar(uint32 character)
{
	// Only ASCII characters can be kept out, as the list holds single bytes; one already listed is
	// not added twice.
	if (character < 0x80 && fDisallowed.find((char)character) == std::string::npos)
		fDisallowed.push_back((char)character);
}

void
BTextView::AllowChar(uint32 character)
{
	size_t found = fDisallowed.find((char)character);
	// The range test matters because the cast drops the high bits: 0x141 would otherwise pass for
	// 0x41 and remove 'A'.
	if (character < 0x80 && found != std::string::npos)
		fDisallowed.erase(found, 1);
}

void
BTextView::SetAlignment(alignment flag)
{
	if (flag == fAlignment)
		return;
	fAlignment = flag;
	// Alignment only shifts whole lines when they are drawn, so no new layout is needed.
	Invalidate();
}

alignment
BTextView::Alignment() const
{
	return fAlignment;
}

void
BTextView::SetTabWidth(float width)
{
	if (width == fLayout->TabWidth())
		return;
	fLayout->SetTabWidth(width);
	// Tabs change the width of lines and, with wrap, where they break.
	_Relayout();
	Invalidate();
}

float
BTextView::TabWidth() const
{
	return fLayout->TabWidth();
}

void
BTextView::MakeResizable(bool resize, BView* resizeView)
{
	fResizable = resize;
	fResizeView = resize ? resizeView : NULL;
	if (!resize)
		return;
	// The present width becomes the least the view will shrink to. Wrap is turned off since the
	// width is to follow the text; turning resizing off later does not bring it back.
	fMinWidth = Bounds().Width();
	SetWordWrap(false);
	_AutoResize();
}

bool
BTextView::IsResizable() const
{
	return fResizable;
}
