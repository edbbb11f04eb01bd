/*
 * Builds a labelled one-line field out of a control and a text view inside it. Keys and focus
 * changes arrive at the inner view, which calls the control's Invoke() on Enter or when a changed
 * field loses the focus; each edit passes through its InsertText or DeleteText and sets the
 * control's fModified. The control paints the label and the frame, and places the inner view from
 * one computed field rectangle, so a change of divider or size has to be followed by a new layout
 * of that view.
 */
#include <TextControl.h>

#include <Message.h>
#include <TextView.h>
#include <Window.h>

#include <cmath>
#include <string>

namespace {

// The field's frame is one pixel; one more pixel of the field's colour lies between it
// and the text.
const float kFieldInset = 2;

} // namespace

namespace BPrivate {

// The text view inside a text control: one line, no wrap. Enter invokes the control and
// Tab moves on to the next control; a newline that comes in (pasted, say) becomes a space.
class TextControlInput : public BTextView {
public:
	TextControlInput(BTextControl* control, BRect frame, uint32 flags)
		: BTextView(frame, "_input_", BRect(1, 0, frame.Width() - 1, frame.Height()),
					B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, flags),
		  fControl(control)
	{
		// BTextView starts out wrapping, so wrap has to be turned off here.
		SetWordWrap(false);
	}

	// Enter is swallowed even when the control is disabled, so it never reaches the text as a
	// newline. Tab skips BTextView::KeyDown, which would type it.
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_ENTER) {
			if (fControl->IsEnabled()) {
				// Cleared before Invoke() so that leaving the field afterwards does not send the
				// same change a second time.
				fControl->fModified = false;
				fControl->Invoke();
			}
			return;
		}
		if (numBytes == 1 && bytes[0] == B_TAB) {
			BView::KeyDown(bytes, numBytes);
			return;
		}
		BTextView::KeyDown(bytes, numBytes);
	}

	// The window takes the focus away before it tells the view, so the view remembers
	// whether it had it.
	void MakeFocus(bool focus) override
	{
		bool had = fFocused;
		BTextView::MakeFocus(focus);
		fFocused = IsFocus();
		fControl->Invalidate(fControl->_FieldFrame());
		if (!had && IsFocus()) {
			// Coming in from the keyboard takes the whole text, ready to be typed over.
			BMessage* current = Window() != NULL ? Window()->CurrentMessage() : NULL;
			// Only a focus gained while a key press is being handled selects everything; a click
			// keeps the insertion point it sets.
			if (current != NULL && current->what == B_KEY_DOWN)
				SelectAll();
		} else if (had && !IsFocus() && fControl->fModified) {
			fControl->fModified = false;
			fControl->Invoke();
		}
	}

protected:
	void InsertText(const char* text, int32 length, int32 offset,
					const text_run_array* runs) override
	{
		// `text` is const, so the replacement works on a copy. One byte replaces one byte:
		// `length` and the offsets in `runs` stay right, and "a\r\nb" ends up with two spaces.
		std::string line(text, (size_t)length);
		for (char& c : line) {
			if (c == '\n' || c == '\r')
				c = ' ';
		}
		BTextView::InsertText(line.data(), length, offset, runs);
		// Runs for insertions by the program as well as by the user. Typing over a selection
		// deletes and then inserts, so it reports two changes.
		_Modified();
	}

	void DeleteText(int32 fromOffset, int32 toOffset) override
	{
		BTextView::DeleteText(fromOffset, toOffset);
		_Modified();
	}

private:
	void _Modified()
	{
		// fText is assigned only after the constructor has set the initial text, so that text
		// neither counts as a change nor sends a message.
		if (fControl->fText != this)
			return; // still being made
		fControl->fModified = true;
		if (fControl->fModificationMessage != NULL && Window() != NULL)
			fControl->Invoke(fControl->fModificationMessage);
	}

	BTextControl* fControl;
	bool fFocused = false;
};

} // namespace BPrivate

using BPrivate::TextControlInput;

BTextControl::BTextControl(BRect frame, const char* name, const char* label,
						   const char* initialText, BMessage* message, uint32 resizingMode,
						   uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags & ~(uint32)B_NAVIGABLE),
	  fText(NULL), fModificationMessage(NULL),
	  fDivider(label != NULL ? std::floor(frame.Width() / 2) : 0), fLabelAlignment(B_ALIGN_LEFT),
	  fModified(false)
{
	// A BRect's height is one less than its rows of pixels: a 15 pixel line needs 15 + 4 = 19
	// rows, so a height of 18.
	float height = _LineHeight() + 2 * kFieldInset - 1;
	if (Bounds().Height() < height)
		ResizeTo(Bounds().Width(), height);

	// The field is what the keyboard navigates to.
	uint32 inputFlags = B_WILL_DRAW | (flags & B_NAVIGABLE);
	// The 10 by 10 frame is provisional; _LayoutTextView() sets the real one once fText is
	// assigned.
	TextControlInput* input = new TextControlInput(this, BRect(0, 0, 10, 10), inputFlags);
	AddChild(input);
	input->SetText(initialText);
	fText = input;
	_LayoutTextView();
}

BTextControl::~BTextControl()
{
	delete fModificationMessage;
}

void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	_LayoutTextView();
}

float
BTextControl::_LineHeight() const
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent) + std::ceil(height.descent + height.leading);
}

// The field is centred vertically. With 31 rows of pixels and a field of 19, top is (31 - 19) / 2
// = 6 and the bottom row is 24, which leaves six rows on either side.
BRect
BTextControl::_FieldFrame() const
{
	BRect bounds = Bounds();
	float height = _LineHeight() + 2 * kFieldInset;
	float top = bounds.top + std::floor((bounds.Height() + 1 - height) / 2);
	return BRect(bounds.left + fDivider, top, bounds.right, top + height - 1);
}

void
BTextControl::_LayoutTextView()
{
	// The frame keeps a width of at least 1 even when the divider lies at or past the right edge.
	if (fText == NULL)
		return;
	BRect frame = _FieldFrame().InsetByCopy(kFieldInset, kFieldInset);
	if (frame.Width() < 1)
		frame.right = frame.left + 1;
	fText->MoveTo(frame.LeftTop());
	fText->ResizeTo(frame.Width(), frame.Height());
	fText->SetTextRect(BRect(1, 0, frame.Width() - 1, frame.Height()));
}

void
BTextControl::Draw(BRect)
{
	BRect field = _FieldFrame();
	bool enabled = IsEnabled();
	SetDrawingMode(B_OP_COPY);
	rgb_color border = ui_color(B_CONTROL_BORDER_COLOR);
	// The focus colour needs an active window too, which is why WindowActivated() redraws the
	// field.
	if (fText->IsFocus() && Window() != NULL && Window()->IsActive())
		border = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	else if (!enabled)
		border = tint_color(border, B_LIGHTEN_1_TINT);
	SetHighColor(border);
	StrokeRect(field);
	// Takes the text view's own background, so the gap inside the border follows the enabled and
	// disabled colours set by SetEnabled().
	SetHighColor(fText->ViewColor());
	StrokeRect(field.InsetByCopy(1, 1));

	const char* label = Label();
	if (label == NULL || label[0] == '\0')
		return;
	font_height height;
	GetFontHeight(&height);
	// The label sits on the baseline of the field's text.
	float baseline = field.top + kFieldInset + fText->TextRect().top + std::ceil(height.ascent);
	float width = StringWidth(label);
	float x = 0;
	// With the divider at 100 and a label 60 wide, x is 37 for right alignment and 20 for centred.
	// A label too wide gives a negative x, which is raised to 0 below so that its beginning stays
	// visible.
	if (fLabelAlignment == B_ALIGN_RIGHT)
		x = fDivider - 3 - width;
	else if (fLabelAlignment == B_ALIGN_CENTER)
		x = std::floor((fDivider - width) / 2);
	rgb_color text = ui_color(B_PANEL_TEXT_COLOR);
	if (!enabled)
		text = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
	SetHighColor(text);
	SetDrawingMode(B_OP_OVER);
	DrawString(label, BPoint(std::max(0.0f, x), baseline));
}

void
BTextControl::MouseDown(BPoint)
{
	// Reached by clicks beside the text view, such as on the label. A field that has the focus
	// already keeps its selection.
	if (IsEnabled() && !fText->IsFocus())
		fText->MakeFocus(true);
}

void
BTextControl::MakeFocus(bool focus)
{
	// The field takes the focus for the control.
	if (focus != fText->IsFocus())
		fText->MakeFocus(focus);
}

void
BTextControl::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
	if (fText->IsFocus())
		Invalidate(_FieldFrame());
}

// The width never comes out smaller than the present one; the 20 leaves a minimum of room for the
// field beside the label.
void
BTextControl::GetPreferredSize(float* width, float* height)
{
	if (width != NULL) {
		const char* label = Label();
		float labelWidth =
			label != NULL && label[0] != '\0' ? std::ceil(StringWidth(label)) + 3 : 0;
		*width = std::max(Bounds().Width(), labelWidth + 2 * kFieldInset + 20);
	}
	if (height != NULL)
		*height = _LineHeight() + 2 * kFieldInset - 1;
}

void
BTextControl::SetText(const char* text)
{
	// This goes through the input's editing hooks, so a modification message is sent here as well
	// once the control is in a window. They also set fModified, which must be cleared afterwards
	// or leaving the field would invoke the control.
	fText->SetText(text);
	fModified = false;
}

const char*
BTextControl::Text() const
{
	return fText->Text();
}

BTextView*
BTextControl::TextView() const
{
	return fText;
}

void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
	Invalidate();
}

void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	BControl::SetEnabled(enabled);
	fText->MakeEditable(enabled);
	fText->MakeSelectable(enabled);
	// Giving up the focus invokes the control if the user's change has not been reported yet.
	if (!enabled && fText->IsFocus())
		fText->MakeFocus(false);
	rgb_color field = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
	rgb_color text = ui_color(B_DOCUMENT_TEXT_COLOR);
	if (!enabled) {
		field = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_LIGHTEN_1_TINT);
		text = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
	}
	fText->SetViewColor(field);
	fText->SetLowColor(field);
	// A text view that is not stylable recolours its whole text here, whatever the selection.
	fText->SetFontAndColor(NULL, 0, &text);
	fText->Invalidate();
	Invalidate();
}

// The control owns the message and deletes the one it replaces. The test for the same pointer
// keeps it from deleting the message it is about to hold.
void
BTextControl::SetModificationMessage(BMessage* message)
{
	if (message == fModificationMessage)
		return;
	delete fModificationMessage;
	fModificationMessage = message;
}

BMessage*
BTextControl::ModificationMessage() const
{
	return fModificationMessage;
}

void
BTextControl::SetAlignment(alignment forLabel, alignment forText)
{
	fLabelAlignment = forLabel;
	fText->SetAlignment(forText);
	Invalidate();
}

void
BTextControl::GetAlignment(alignment* forLabel, alignment* forText) const
{
	if (forLabel != NULL)
		*forLabel = fLabelAlignment;
	if (forText != NULL)
		*forText = fText->Alignment();
}

void
BTextControl::SetDivider(float position)
{
	// Kept on a whole pixel and never negative: 60.7 becomes 60. The inner view must be placed
	// again, since its left edge derives from the divider.
	fDivider = std::floor(std::max(0.0f, position));
	_LayoutTextView();
	Invalidate();
}

float
BTextControl::Divider() const
{
	return fDivider;
}
