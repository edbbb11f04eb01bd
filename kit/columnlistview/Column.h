#ifndef _COLUMN_H
#define _COLUMN_H

// One column of a column list: it shows the field of one logical index of every row, has
// a title in the header, a width kept between its minimum and maximum, an alignment, and
// compares fields when the list sorts by it. Subclasses draw their kind of field.
//
// A column whose flags include B_ALLOW_COLUMN_EDIT edits its cells in place: a click on a
// cell opens a one-line editor over it. The column hands the editor the field's text and
// takes the edited text back (GetEditText, SetEditText). Its edit flags say what Enter
// does in the editor.

#include <InterfaceDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

class BColumnListView;
class BField;
class BString;
class BView;

// Column flags.
enum {
	B_ALLOW_COLUMN_NONE = 0,
	B_ALLOW_COLUMN_EDIT = 0x10 // a click on a cell edits it in place
};

// Edit flags.
enum {
	// Enter commits the edit and closes the editor; without it Enter commits and moves
	// the editor one row down.
	B_EDIT_ENDS_ON_ENTER = 0x01
};

class BColumn {
public:
	BColumn(float width, float minWidth, float maxWidth, alignment align = B_ALIGN_LEFT);
	virtual ~BColumn();

	// Hooks, called with the list's window locked. `parent` is the view being drawn,
	// with the list's row or header font and colours set.
	virtual void DrawTitle(BRect rect, BView* parent);
	virtual void DrawField(BField* field, BRect rect, BView* parent);
	// Less than, equal to or greater than 0, as field1 sorts before, with or after field2.
	virtual int CompareFields(BField* field1, BField* field2);
	virtual void GetColumnName(BString* into) const;
	virtual float GetPreferredWidth(BField* field, BView* parent) const;
	virtual bool AcceptsField(const BField* field) const;

	// In-place editing: the text an editor starts with (false if the field cannot be
	// edited as text), and the edited text, written into the field when the edit ends.
	virtual bool GetEditText(const BField* field, BString* text) const;
	virtual void SetEditText(BField* field, const char* text);

	float Width() const;
	void SetWidth(float width); // kept between the minimum and maximum width
	float MinWidth() const;
	float MaxWidth() const;
	void SetMinWidth(float width);
	void SetMaxWidth(float width);

	bool IsVisible() const;
	void SetVisible(bool visible);
	bool ShowHeading() const;
	void SetShowHeading(bool show);
	alignment Alignment() const;
	void SetAlignment(alignment align);

	uint32 ColumnFlags() const;
	void SetColumnFlags(uint32 flags);
	uint32 EditFlags() const;
	void SetEditFlags(uint32 flags);

	// The logical index of the fields this column shows; -1 until it is in a list.
	int32 LogicalFieldNum() const;
	BColumnListView* ListView() const;

protected:
	// Tells the list that the column's look changed: its title or how it draws.
	void ColumnChanged();

private:
	friend class BColumnListView;

	BColumn(const BColumn&);
	BColumn& operator=(const BColumn&);

	BColumnListView* fList;
	int32 fFieldIndex;
	float fWidth;
	float fMinWidth;
	float fMaxWidth;
	alignment fAlignment;
	uint32 fColumnFlags;
	uint32 fEditFlags;
	bool fVisible;
	bool fShowHeading;
};

#endif // _COLUMN_H
