#ifndef _ROW_H
#define _ROW_H

// One row of a column list: its fields by logical index and its height. A row may have
// child rows, shown below it while it is expanded. A row in a list belongs to the list;
// a row removed from it belongs to whoever removed it, and destroying a row destroys its
// fields and its child rows.

#include <SupportDefs.h>

#include <vector>

class BColumnListView;
class BField;

namespace BPrivate {

class RowList;

// Where a row sits in one ordered list of rows: its slot there and its top edge, both
// remembered by the list and trusted only while the list says they are current.
struct RowPlace {
	int64 slot = -1;
	double top = 0;
};

} // namespace BPrivate

class BRow {
public:
	BRow(float height = 16.0f);
	virtual ~BRow();

	// Whether the row shows a latch that expands and collapses its children.
	virtual bool HasLatch() const;

	int32 CountFields() const;
	BField* GetField(int32 logicalFieldIndex);
	const BField* GetField(int32 logicalFieldIndex) const;
	// The row takes the field; one that was there before at that index is destroyed.
	void SetField(BField* field, int32 logicalFieldIndex);

	float Height() const;
	bool IsExpanded() const;
	bool IsSelected() const;

	// Draws the row again in its list, after its fields changed.
	void Invalidate();

private:
	friend class BColumnListView;
	friend class BPrivate::RowList;

	BRow(const BRow&);
	BRow& operator=(const BRow&);

	std::vector<BField*> fFields;
	BPrivate::RowList* fChildren; // NULL until the row has had a child
	BRow* fParent;
	BColumnListView* fList;
	BPrivate::RowPlace fSiblingPlace; // among its siblings
	BPrivate::RowPlace fDisplayPlace; // among the rows shown, when rows are nested
	float fHeight;
	bool fExpanded;
	bool fSelected;
};

#endif // _ROW_H
