#include <StringColumn.h>

#include <StringField.h>
#include <View.h>

#include "CaseFold.h"
#include "CellMetrics.h"

#include <cmath>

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
	if (!stringField->HasClippedString() || stringField->Width() != available ||
		stringField->_ClipGeneration() != fClipGeneration) {
		BString clipped(stringField->String());
		font.TruncateString(&clipped, fTruncate, available);
		stringField->SetClippedString(clipped.String());
		stringField->SetWidth(available);
		stringField->_SetClipGeneration(fClipGeneration);
	}
	const char* text = stringField->ClippedString();
	font_height height;
	font.GetHeight(&height);
	float x = rect.left + BPrivate::kCellTextMargin;
	if (Alignment() != B_ALIGN_LEFT) {
		float width = font.StringWidth(text);
		if (Alignment() == B_ALIGN_RIGHT)
			x = rect.right - BPrivate::kCellTextMargin - width;
		else
			x = rect.left + std::floor((rect.Width() - width) / 2);
	}
	parent->DrawString(text, BPoint(x, BPrivate::CellBaseline(rect, height)));
}

int
BStringColumn::CompareFields(BField* field1, BField* field2)
{
	const BStringField* first = dynamic_cast<const BStringField*>(field1);
	const BStringField* second = dynamic_cast<const BStringField*>(field2);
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
	fClipGeneration++;
	ColumnChanged();
}
