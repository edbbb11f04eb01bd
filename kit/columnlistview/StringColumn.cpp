/*
 * Draws, measures, compares and edits string cells. Drawing is the costly path: DrawField replaces
 * line breaks by marks, truncates the result to the cell and stores it in the field, so later
 * draws can reuse it. A stored cut counts only while its width and generation match the column's;
 * a change of font or truncation mode raises the generation, which outdates the cuts in all fields
 * without visiting them.
 */
#include <StringColumn.h>

#include <StringField.h>
#include <View.h>

#include <string>

#include "CaseFold.h"
#include "CellMetrics.h"

#include <cmath>
#include <cstring>

namespace {

// Where a text breaks its line, a cell shows this mark in a dimmer colour: a cell has one
// line, and a break drawn as nothing would join the lines' words.
const char kLineBreakMark[] = "\xe2\x86\xb5"; // U+21B5, a downwards arrow with a corner
const size_t kLineBreakMarkLength = sizeof(kLineBreakMark) - 1;

// The text as a cell shows it: each line break ("\n", "\r\n" or "\r") as the mark.
void
MarkLineBreaks(const char* text, BString* shown)
{
	std::string marked;
	for (const char* c = text; *c != '\0'; c++) {
		// "\r\n" is one break and gives one mark, while "\n\r" gives two. Looking at c[1] stays
		// within the text, as at worst it is the terminating zero.
		if (*c == '\r' || *c == '\n') {
			marked.append(kLineBreakMark);
			if (c[0] == '\r' && c[1] == '\n')
				c++;
		} else {
			marked.push_back(*c);
		}
	}
	*shown = marked.c_str();
}

// Draws a cut text from `where` on, its marks in `dim` and the rest in the view's colour.
void
DrawMarkedString(BView* view, const BFont& font, const char* text, BPoint where, rgb_color dim)
{
	rgb_color high = view->HighColor();
	while (*text != '\0') {
		// Each round draws the plain piece before the next mark, then the mark, and moves the pen
		// by their widths. The view's colour is put back after each mark, so the caller finds it
		// unchanged.
		const char* mark = strstr(text, kLineBreakMark);
		size_t length = mark != NULL ? (size_t)(mark - text) : strlen(text);
		if (length > 0) {
			std::string piece(text, length);
			view->DrawString(piece.c_str(), where);
			where.x += font.StringWidth(piece.c_str());
		}
		if (mark == NULL)
			break;
		view->SetHighColor(dim);
		view->DrawString(kLineBreakMark, where);
		view->SetHighColor(high);
		where.x += font.StringWidth(kLineBreakMark);
		text = mark + kLineBreakMarkLength;
	}
}

} // namespace

BStringColumn::BStringColumn(const char* title, float width, float minWidth, float maxWidth,
							 uint32 truncate, alignment align)
	: BColumn(width, minWidth, maxWidth, align), fTitle(title != NULL ? title : ""),
	  fTruncate(truncate), fClipGeneration(0)
{
}

void
BStringColumn::DrawTitle(BRect rect, BView* parent)
{
	BColumn::DrawTitle(rect, parent);
}

void
BStringColumn::DrawField(BField* field, BRect rect, BView* parent)
{
	BStringField* stringField = dynamic_cast<BStringField*>(field);
	// Leaving before any cut is made also keeps an empty field from being given a block for one.
	if (stringField == NULL || stringField->String()[0] == '\0')
		return;
	float available = rect.Width() - 2 * BPrivate::kCellTextMargin;
	if (available <= 0)
		return;
	BFont font;
	parent->GetFont(&font);
	if (font != fClipFont) {
		fClipFont = font;
		fClipGeneration++;
	}
	// A cut made for this width, font and truncation is used again; anything else, or
	// a new text, cuts anew.
	const char* string = stringField->String();
	// Worked out before the cut is stored: SetClippedString moves the text to a new block and may
	// free the old one, so `string` must not be read after it.
	bool breaks = strpbrk(string, "\r\n") != NULL;
	if (!stringField->HasClippedString() || stringField->Width() != available ||
		stringField->_ClipGeneration() != fClipGeneration) {
		// The breaks are marked before truncating, so that the marks' widths count towards the
		// available width.
		BString clipped(string);
		if (breaks)
			MarkLineBreaks(string, &clipped);
		font.TruncateString(&clipped, fTruncate, available);
		// Goes first because it makes the field's block with room for the cut; the width and
		// generation are then written into that block. Setting the width first would build a block
		// twice.
		stringField->SetClippedString(clipped.String());
		stringField->SetWidth(available);
		stringField->_SetClipGeneration(fClipGeneration);
	}
	const char* text = stringField->ClippedString();
	font_height height;
	font.GetHeight(&height);
	float x = rect.left + BPrivate::kCellTextMargin;
	// For a cell from 0 to 100 and a text 30 wide, right alignment starts at 100 - 8 - 30 = 62 and
	// centring at 35.
	if (Alignment() != B_ALIGN_LEFT) {
		float width = font.StringWidth(text);
		if (Alignment() == B_ALIGN_RIGHT)
			x = rect.right - BPrivate::kCellTextMargin - width;
		else
			x = rect.left + std::floor((rect.Width() - width) / 2);
	}
	BPoint where(x, BPrivate::CellBaseline(rect, height));
	if (!breaks) {
		parent->DrawString(text, where);
		return;
	}
	rgb_color high = parent->HighColor();
	rgb_color low = parent->LowColor();
	// Halfway between text and background colour, so the mark stays dimmer than the text on light
	// and dark rows alike.
	rgb_color dim =
		make_color((uint8)((high.red + low.red) / 2), (uint8)((high.green + low.green) / 2),
				   (uint8)((high.blue + low.blue) / 2), 255);
	DrawMarkedString(parent, font, text, where, dim);
}

int
BStringColumn::CompareFields(BField* field1, BField* field2)
{
	const BStringField* first = dynamic_cast<const BStringField*>(field1);
	const BStringField* second = dynamic_cast<const BStringField*>(field2);
	// A missing field or one of another type compares as the empty text.
	return BPrivate::compare_without_case(first != NULL ? first->String() : "",
										  second != NULL ? second->String() : "");
}

void
BStringColumn::GetColumnName(BString* into) const
{
	*into = fTitle;
}

float
BStringColumn::GetPreferredWidth(BField* field, BView* parent) const
{
	const BStringField* stringField = dynamic_cast<const BStringField*>(field);
	if (stringField == NULL)
		return MinWidth();
	// DrawField takes the same two margins off again: a text 40.2 wide asks for 41 + 16 = 57,
	// which leaves 41 for it.
	return std::ceil(parent->StringWidth(stringField->String())) + 2 * BPrivate::kCellTextMargin;
}

bool
BStringColumn::AcceptsField(const BField* field) const
{
	return dynamic_cast<const BStringField*>(field) != NULL;
}

bool
BStringColumn::GetEditText(const BField* field, BString* text) const
{
	const BStringField* stringField = dynamic_cast<const BStringField*>(field);
	if (stringField == NULL)
		return false;
	*text = stringField->String();
	return true;
}

void
BStringColumn::SetEditText(BField* field, const char* text)
{
	// SetString also drops the field's stored cut, so the next draw makes a new one.
	if (BStringField* stringField = dynamic_cast<BStringField*>(field))
		stringField->SetString(text);
}

void
BStringColumn::SetTitle(const char* title)
{
	fTitle = title != NULL ? title : "";
	ColumnChanged();
}

const char*
BStringColumn::Title() const
{
	return fTitle.String();
}

uint32
BStringColumn::Truncation() const
{
	return fTruncate;
}

void
BStringColumn::SetTruncation(uint32 truncate)
{
	if (truncate == fTruncate)
		return;
	fTruncate = truncate;
	// Without this, cells would go on showing cuts made in the old mode.
	fClipGeneration++;
	ColumnChanged();
}
