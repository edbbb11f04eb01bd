#ifndef _ROW_H
#define _ROW_H

// One row of a column list: its fields by logical index and its height. A row may have
// child rows, shown below it while it is expanded. A row in a list belongs to the list;
// a row removed from it belongs to whoever removed it, and destroying a row destroys its
// fields and its child rows.
//
// A list may hold a million rows, so a row keeps little of its own (24 bytes on a 64-bit
// system): its first two fields as their distances from the row when they lie near it
// (fields laid out with the row always do), its height when it is a whole number of
// pixels below 256, and only what a nested row or one of many fields needs (its parent,
// its children, its place among the rows shown, its fields, any other height) in a part
// of its own, made when first needed, which then also keeps the list the row is in.

#include <SupportDefs.h>

class BColumnListView;
class BField;

namespace BPrivate {
class RowList;
struct RowFamily;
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
	// A hidden row stays in its list, counted and addressed as before, but is not shown
	// (BColumnListView::SetRowHidden).
	bool IsHidden() const;

	// A marked row is drawn with the list's mark colour beside its first cell: a row that
	// needs the user's attention.
	void SetMarked(bool marked);
	bool IsMarked() const;

	// Draws the row again in its list, after its fields changed.
	void Invalidate();

protected:
	// Installs a field that is part of the row itself, a member of the subclass laid out
	// with it, as SetField installs any other: the list shows, edits and sorts it alike.
	// The row never deletes such a field, not even when another replaces it: it goes with
	// the subclass's members.
	void SetMemberField(BField* field, int32 logicalFieldIndex);

private:
	friend class BColumnListView;
	friend class BPrivate::RowList;

	enum {
		kExpanded = 0x01,
		kSelected = 0x02,
		kFieldsInFamily = 0x04,   // every field is in the family's list
		kFirstMemberField = 0x08, // and the next bit: fields kept here that are members
		kHidden = 0x20,
		kMarked = 0x40
	};
	static const int32 kFieldsHere = 2;
	// The distance of a field kept here, in steps of a field's alignment; kNotCounted for
	// an index past the row's fields, 0 for a field that is NULL.
	static const int8 kNotCounted = -128;

	BRow(const BRow&);
	BRow& operator=(const BRow&);

	void _SetField(BField* field, int32 logicalFieldIndex, bool member);
	void _StoreField(BField* field, int32 logicalFieldIndex, bool member);
	bool _IsMemberField(int32 logicalFieldIndex) const;
	int32 _CountFieldsHere() const;

	BPrivate::RowFamily* _Family(); // made on first use
	BPrivate::RowFamily* _FamilyIfAny() const;
	BColumnListView* _List() const;
	void _SetList(BColumnListView* list);
	BRow* _Parent() const;
	void _SetParent(BRow* parent);
	BPrivate::RowList* _Children() const;
	BPrivate::RowList* _MakeChildren();
	void _SetExpanded(bool expanded);
	void _MarkSelected(bool selected);
	void _SetHidden(bool hidden);

	// The list the row is in (or NULL); once the row has a family, the family with its
	// lowest bit set, which then keeps the list.
	uintptr_t fOwner;
	uint32 fSlot;                  // its place among its siblings, for their RowList
	int8 fFieldSteps[kFieldsHere]; // from the row to the field
	uint8 fFlags;
	uint8 fHeight; // 0: the family keeps it
};

inline int32
BRow::_CountFieldsHere() const
{
	if (fFieldSteps[1] != kNotCounted)
		return 2;
	return fFieldSteps[0] != kNotCounted ? 1 : 0;
}

inline BPrivate::RowFamily*
BRow::_FamilyIfAny() const
{
	return (fOwner & 1) != 0 ? (BPrivate::RowFamily*)(fOwner & ~(uintptr_t)1) : NULL;
}

#endif // _ROW_H
