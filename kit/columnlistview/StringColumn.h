#ifndef _STRING_COLUMN_H
#define _STRING_COLUMN_H

// A column of string fields: draws each string cut to the column's width as its
// truncation mode says (B_TRUNCATE_END, ...), each line break shown as a dim mark in the
// one line a cell has, sorts them without regard to case, and edits them in place as text.

#include <Column.h>
#include <Font.h>
#include <String.h>

class BStringColumn : public BColumn {
public:
	BStringColumn(const char* title, float width, float minWidth, float maxWidth, uint32 truncate,
				  alignment align = B_ALIGN_LEFT);

	virtual void DrawTitle(BRect rect, BView* parent);
	virtual void DrawField(BField* field, BRect rect, BView* parent);
	virtual int CompareFields(BField* field1, BField* field2);
	virtual void GetColumnName(BString* into) const;
	virtual float GetPreferredWidth(BField* field, BView* parent) const;
	virtual bool AcceptsField(const BField* field) const;
	virtual bool GetEditText(const BField* field, BString* text) const;
	virtual void SetEditText(BField* field, const char* text);

	void SetTitle(const char* title);
	const char* Title() const;
	uint32 Truncation() const;
	void SetTruncation(uint32 truncate);

private:
	BString fTitle;
	uint32 fTruncate;
	BFont fClipFont;        // the font the clipped strings were cut for
	uint32 fClipGeneration; // changes with the font and the truncation
};

#endif // _STRING_COLUMN_H
