/*
 * Holds a column's settings and the default hooks that a subclass replaces to draw, compare and
 * edit its fields. Widths pass through SetWidth, which keeps them between the two limits and tells
 * the owning list only when the value changed. Setters that notify store first, so the list reads
 * the new value when it lays out again. A column in no list has fList NULL and changes silently.
 */
#include <Column.h>

#include <ColumnListView.h>
#include <String.h>
#include <View.h>

#include "CellMetrics.h"

#include <algorithm>

// A negative minimum becomes 0 and a maximum below the minimum is raised to it: width 20 with
// limits 50 and 30 gives limits 50 and 50 and a width of 50.
BColumn::BColumn(float width, float minWidth, float maxWidth, alignment align)
	: fList(NULL), fFieldIndex(-1), fMinWidth(std::max(0.0f, minWidth)),
	  fMaxWidth(std::max(std::max(0.0f, minWidth), maxWidth)), fAlignment(align),
	  fColumnFlags(B_ALLOW_COLUMN_NONE), fEditFlags(0), fVisible(true), fShowHeading(true)
{
	// Set in the body because fWidth is declared before the limits, and an initializer would read
	// them before they have values.
	fWidth = std::min(fMaxWidth, std::max(fMinWidth, width));
}

BColumn::~BColumn()
{
}

void
BColumn::DrawTitle(BRect rect, BView* parent)
{
	BString name;
	GetColumnName(&name);
	if (name.Length() == 0)
		return;
	BFont font;
	parent->GetFont(&font);
	// The margin comes off both sides before the cut, and the width below is measured from the cut
	// text, so right and centre alignment place what is really drawn.
	font.TruncateString(&name, B_TRUNCATE_END, rect.Width() - 2 * BPrivate::kCellTextMargin);
	font_height height;
	font.GetHeight(&height);
	float x = rect.left + BPrivate::kCellTextMargin;
	float width = font.StringWidth(name.String());
	if (fAlignment == B_ALIGN_RIGHT)
		x = rect.right - BPrivate::kCellTextMargin - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = rect.left + std::floor((rect.Width() - width) / 2);
	parent->DrawString(name.String(), BPoint(x, BPrivate::CellBaseline(rect, height)));
}

void
BColumn::DrawField(BField*, BRect, BView*)
{
}

int
BColumn::CompareFields(BField*, BField*)
{
	return 0;
}

void
BColumn::GetColumnName(BString* into) const
{
	*into = "";
}

float
BColumn::GetPreferredWidth(BField*, BView*) const
{
	return fWidth;
}

bool
BColumn::AcceptsField(const BField*) const
{
	return true;
}

bool
BColumn::GetEditText(const BField*, BString*) const
{
	return false;
}

void
BColumn::SetEditText(BField*, const char*)
{
}

float
BColumn::Width() const
{
	return fWidth;
}

void
BColumn::SetWidth(float width)
{
	width = std::min(fMaxWidth, std::max(fMinWidth, width));
	if (width == fWidth)
		return;
	fWidth = width;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

float
BColumn::MinWidth() const
{
	return fMinWidth;
}

float
BColumn::MaxWidth() const
{
	return fMaxWidth;
}

void
BColumn::SetMinWidth(float width)
{
	fMinWidth = std::max(0.0f, width);
	// The maximum is lifted before SetWidth runs, since SetWidth clamps against both: with limits
	// 10 and 40, a new minimum of 60 makes both 60, and the width follows.
	fMaxWidth = std::max(fMaxWidth, fMinWidth);
	SetWidth(fWidth < fMinWidth ? fMinWidth : fWidth);
}

void
BColumn::SetMaxWidth(float width)
{
	fMaxWidth = std::max(fMinWidth, width);
	SetWidth(fWidth > fMaxWidth ? fMaxWidth : fWidth);
}

bool
BColumn::IsVisible() const
{
	return fVisible;
}

void
BColumn::SetVisible(bool visible)
{
	if (visible == fVisible)
		return;
	fVisible = visible;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

bool
BColumn::ShowHeading() const
{
	return fShowHeading;
}

void
BColumn::SetShowHeading(bool show)
{
	fShowHeading = show;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

alignment
BColumn::Alignment() const
{
	return fAlignment;
}

void
BColumn::SetAlignment(alignment align)
{
	fAlignment = align;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

uint32
BColumn::ColumnFlags() const
{
	return fColumnFlags;
}

void
BColumn::SetColumnFlags(uint32 flags)
{
	if (flags == fColumnFlags)
		return;
	fColumnFlags = flags;
	if (fList != NULL)
		fList->_ColumnFlagsChanged(this);
}

uint32
BColumn::EditFlags() const
{
	return fEditFlags;
}

void
BColumn::SetEditFlags(uint32 flags)
{
	fEditFlags = flags;
}

int32
BColumn::LogicalFieldNum() const
{
	return fFieldIndex;
}

void
BColumn::ColumnChanged()
{
	if (fList != NULL)
		fList->_ColumnsChanged();
}

BColumnListView*
BColumn::ListView() const
{
	return fList;
}
