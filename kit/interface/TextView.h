#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

// A view that shows and edits UTF-8 text: laid out in its text rectangle, with or without
// word wrap, in one font and colour or, when stylable, in runs of them. The user selects
// with the mouse (a double click takes a word, a triple click a line) and with Shift and
// the cursor keys; types, deletes, cuts, copies and pastes (through the system clipboard)
// and undoes the last edit with Ctrl+Z. Offsets count bytes, and no offset the user
// reaches ever lies inside a character.
//
// The insertion point blinks with the window's pulse. A text view without word wrap that
// is narrower than its text scrolls itself sideways to keep the insertion point in sight,
// as a one-line field does; a taller text scrolls up and down the same way.
//
// A view that contains a text view and wants some keys itself (Enter, Tab, the arrows at
// the ends of the text) subclasses it, overrides KeyDown for those keys and hands the rest
// to BTextView::KeyDown; CurrentLine, CountLines and GetSelection tell where the
// insertion point is. InsertText and DeleteText see every change of the text.

#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <string>

class BClipboard;
class BMessage;

namespace BPrivate {
class TextLayout;
class TextStyleRuns;
class TextUndo;
} // namespace BPrivate

struct text_run {
	int32 offset;
	BFont font;
	rgb_color color;
};

struct text_run_array {
	int32 count;
	text_run runs[1];
};

enum undo_state {
	B_UNDO_UNAVAILABLE,
	B_UNDO_TYPING,
	B_UNDO_CUT,
	B_UNDO_PASTE,
	B_UNDO_CLEAR,
	B_UNDO_DROP
};

class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);
	BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
			  const rgb_color* initialColor, uint32 resizingMode, uint32 flags);
	virtual ~BTextView();

	// Hooks.
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void Pulse();
	virtual void MakeFocus(bool focus = true);
	virtual void WindowActivated(bool active);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);

	// The text.
	void SetText(const char* text, const text_run_array* runs = NULL);
	void SetText(const char* text, int32 length, const text_run_array* runs = NULL);
	// At the selection (the insertion point), or at `offset`.
	void Insert(const char* text, const text_run_array* runs = NULL);
	void Insert(const char* text, int32 length, const text_run_array* runs = NULL);
	void Insert(int32 offset, const char* text, int32 length, const text_run_array* runs = NULL);
	// The selection, or the bytes from `startOffset` to `endOffset`.
	void Delete();
	void Delete(int32 startOffset, int32 endOffset);

	const char* Text() const;
	int32 TextLength() const;
	void GetText(int32 offset, int32 length, char* buffer) const; // adds a terminating 0
	uint8 ByteAt(int32 offset) const;

	int32 CountLines() const;
	int32 CurrentLine() const; // the line of the insertion point
	void GoToLine(int32 lineNumber);

	// Editing through a clipboard, and undoing.
	virtual void Cut(BClipboard* clipboard);
	virtual void Copy(BClipboard* clipboard);
	virtual void Paste(BClipboard* clipboard);
	void Clear(); // deletes the selection, as an edit that can be undone
	virtual bool AcceptsPaste(BClipboard* clipboard);
	void Undo(BClipboard* clipboard); // a second Undo redoes
	undo_state UndoState(bool* isRedo) const;
	void SetDoesUndo(bool undo);
	bool DoesUndo() const;

	// The selection: from start to end; both equal for an insertion point.
	virtual void Select(int32 startOffset, int32 endOffset);
	void SelectAll();
	void GetSelection(int32* startOffset, int32* endOffset) const;

	// Fonts and colours. Unless the view is stylable, they apply to all the text; in a
	// stylable view, to the selection or to the given range.
	void SetFontAndColor(const BFont* font, uint32 mode = B_FONT_ALL,
						 const rgb_color* color = NULL);
	void SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font,
						 uint32 mode = B_FONT_ALL, const rgb_color* color = NULL);
	void GetFontAndColor(int32 offset, BFont* font, rgb_color* color = NULL) const;
	// Of the selection: `mode` tells which properties its whole text shares.
	void GetFontAndColor(BFont* font, uint32* mode, rgb_color* color = NULL,
						 bool* sameColor = NULL) const;
	void SetStylable(bool stylable);
	bool IsStylable() const;

	// Geometry, in the view's coordinates: PointAt gives the left top of the character at
	// `offset` (and the line's height).
	BPoint PointAt(int32 offset, float* height = NULL) const;
	int32 OffsetAt(BPoint point) const;
	int32 OffsetAt(int32 line) const;
	int32 LineAt(int32 offset) const;
	int32 LineAt(BPoint point) const;
	float LineWidth(int32 lineNumber = 0) const;
	float LineHeight(int32 lineNumber = 0) const;
	float TextHeight(int32 startLine, int32 endLine) const;

	void ScrollToOffset(int32 offset);
	void ScrollToSelection();

	void SetTextRect(BRect rect);
	BRect TextRect() const;

	// Behaviour.
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const;
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;
	void DisallowChar(uint32 character);
	void AllowChar(uint32 character);
	void SetAlignment(alignment flag);
	alignment Alignment() const;
	void SetTabWidth(float width);
	float TabWidth() const;
	// A resizable view grows and shrinks its width with its text (without word wrap),
	// never narrower than it was made; `resizeView` is redrawn as it does.
	void MakeResizable(bool resize, BView* resizeView = NULL);
	bool IsResizable() const;

protected:
	// Every change of the text passes through these two.
	virtual void InsertText(const char* text, int32 length, int32 offset,
							const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

private:
	BTextView(const BTextView&);
	BTextView& operator=(const BTextView&);

	void _Init(BRect textRect, const BFont* font, const rgb_color* color);
	int32 _Modifiers() const;
	int32 _Clamp(int32 offset) const;

	// Edits by the user: at the selection, recorded for undo.
	void _Type(const char* bytes, int32 length);
	void _Erase(bool forward, bool word);
	void _Replace(int32 from, int32 to, const char* text, int32 length, const text_run_array* runs);
	void _Changed(int32 offset, int32 removed, int32 inserted);
	int32 _Fit(const char* text, int32 length, int32 replaced) const;

	// Moving the insertion point with the keys.
	void _MoveTo(int32 offset, bool extend);
	int32 _LineLimit(int32 line) const;
	int32 _OffsetOnLine(int32 line, float x) const;
	int32 _WordStart(int32 offset) const;
	int32 _WordEnd(int32 offset) const;
	int32 _LineStart(int32 offset) const;
	int32 _LineEnd(int32 offset) const;
	void _HandleArrow(char key, bool shift, bool word);

	// Mouse selection.
	void _TrackTo(BPoint where);

	void _SetSelection(int32 anchor, int32 caret, bool scroll);
	float _LineLeft(int32 line) const;
	BRect _LineRect(int32 line) const;
	BRect _CaretRect() const;
	BRect _SelectionRect(int32 from, int32 to) const;
	void _InvalidateLines(int32 first, int32 last);
	void _InvalidateSelection(int32 from, int32 to);
	void _InvalidateCaret();
	bool _ShowsCaret() const;
	bool _HighlightsSelection() const;
	void _ShowCaretNow();
	void _Relayout();
	void _AutoResize();
	void _DrawLine(int32 line);
	void _ApplyViewFont();

	std::string fText;
	BPrivate::TextStyleRuns* fStyles;
	BPrivate::TextLayout* fLayout;
	BPrivate::TextUndo* fUndo;
	BRect fTextRect;
	int32 fAnchor; // the end of the selection that stays put
	int32 fCaret;  // the end that moves
	float fGoalX;  // where Up and Down aim, or below 0 when unset
	int32 fMaxBytes;
	alignment fAlignment;
	bool fEditable;
	bool fSelectable;
	bool fStylable;
	bool fResizable;
	bool fDoesUndo;
	bool fCaretOn;
	bool fTracking;
	int32 fTrackClicks;
	int32 fTrackStart; // the word or line a double or triple click took
	int32 fTrackEnd;
	float fMinWidth;
	BView* fResizeView;
	std::string fDisallowed;
};

#endif // _TEXT_VIEW_H
