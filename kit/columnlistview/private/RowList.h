#ifndef _ROW_LIST_H
#define _ROW_LIST_H

// The rows of one level of a column list (the top level, or the children of one row) in
// their current order, or the rows a nested list shows, one after the other.
//
// Appending a row, taking the first or the last, and finding a row's index or the row at
// a height cost the same for ten rows as for a million. The rows sit in a vector whose
// front may lie unused, so that taking the first row only moves the start. Each row
// remembers its slot in the list; after an insertion or a removal in the middle the slots
// behind it are stale, and they are put right the next time they are asked for, all at
// once. Slots count on from the first row's and may wrap around: only their differences
// matter. While the rows' heights differ, their top edges are kept beside them in the
// same way; while they are all alike (the usual case) a top is an index times the height.
// Rows added to a sorted list are held back and merged into the order when the list is
// next looked at, so that filling a sorted list costs one sort, not one insertion each.
//
// A RowList never deletes rows.

#include <Row.h>

#include <map>
#include <utility>
#include <vector>

namespace BPrivate {

// What a row needs only when it is nested or has many fields: its children, its parent,
// its slot among the rows shown, and its fields once they no longer fit in the row (each
// with whether it is a member of the row, which the row does not delete); and, once it is
// made, the list the row is in, which the row kept itself before, and a height the row
// cannot keep itself.
struct RowFamily {
	BColumnListView* list = NULL;
	float height = 0;
	RowList* children = NULL;
	BRow* parent = NULL;
	uint32 shownSlot = 0;
	std::vector<std::pair<BField*, bool>> fields;
};

// The order of a sorted list.
class RowOrder {
public:
	virtual ~RowOrder() {}
	virtual bool Less(const BRow* a, const BRow* b) const = 0;
	// A stable sort of the rows; an order that can compare faster than row by row
	// (by keys made once per row) does it its own way.
	virtual void SortRange(BRow** first, BRow** last) const;
};

class RowList {
public:
	// Which slot of its rows the list keeps: the one among their siblings, or (for the
	// list of the rows shown) the one in their family.
	enum Level { kSiblings, kShown };

	explicit RowList(Level level);

	int32 CountRows() const;
	BRow* RowAt(int32 index) const;       // NULL past either end
	int32 IndexOf(const BRow* row) const; // -1 when the row is not in the list

	// At `index` (kept within 0 and the count).
	void AddRow(BRow* row, int32 index);
	// Room for `count` rows in all, so that appending them allocates at most once.
	void Reserve(int32 count);
	// At its place in `order`, which must outlive the list's next look at its rows.
	void AddSorted(BRow* row, const RowOrder& order);
	bool RemoveRow(const BRow* row);
	// Takes out those of the rows that are in the list, in one pass over it; the number
	// taken out. A row named twice is taken once.
	int32 RemoveRows(const BRow* const* rows, int32 count);
	// Every row leaves the list; they are handed back in order.
	void TakeAll(std::vector<BRow*>* rows);
	// Every row leaves the list, which touches none of them: for a list of rows that may
	// have been destroyed since.
	void Forget();

	// A stable sort: rows that compare equal keep their order.
	void Sort(const RowOrder& order);

	// Geometry, from the rows' heights; the first row's top is 0.
	float TopOf(int32 index) const;
	int32 IndexAt(float y) const; // the row whose span holds y, or -1
	float TotalHeight() const;

	template <typename Function>
	void ForEach(Function function) const
	{
		_Settle();
		for (size_t slot = fHead; slot < fRows.size(); slot++)
			function(fRows[slot]);
	}

private:
	RowList(const RowList&);
	RowList& operator=(const RowList&);

	uint32 _SlotOf(const BRow* row) const;
	void _SetSlot(BRow* row, uint32 slot) const;
	void _Settle() const;
	void _Repair(int32 count) const;
	void _RepairTops(int32 count) const;
	void _ForgetTopsFrom(int32 index);
	void _Compact();
	bool _UniformHeight(float* height) const;
	void _CountHeight(float height, int32 change);

	Level fLevel;
	mutable std::vector<BRow*> fRows; // the rows from fHead on
	mutable size_t fHead;
	mutable uint32 fFirstSlot; // slot number of the first row
	mutable int32 fValid;      // leading rows whose slots are current
	// Top edges beside fRows (same indices), while heights differ: current for the first
	// fValidTops rows from fHead, measured from any base; the first row's top is the base.
	mutable std::vector<double> fTops;
	mutable int32 fValidTops;
	mutable std::vector<BRow*> fPending;
	mutable const RowOrder* fPendingOrder;
	double fTotalHeight;
	std::map<float, int32> fHeights; // how many rows there are of each height
};

} // namespace BPrivate

#endif // _ROW_LIST_H
