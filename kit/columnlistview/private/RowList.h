#ifndef _ROW_LIST_H
#define _ROW_LIST_H

// The rows of one level of a column list (the top level, or the children of one row) in
// their current order, or the rows a nested list shows, one after the other.
//
// Appending a row, taking the first or the last, and finding a row's index or the row at
// a height cost the same for ten rows as for a million. The rows sit in a vector whose
// front may lie unused, so that taking the first row only moves the start. Each row
// remembers its slot and its top edge in the list (a RowPlace); after an insertion or a
// removal in the middle the places behind it are stale, and they are put right the next
// time they are asked for, all at once. Rows added to a sorted list are held back and
// merged into the order when the list is next looked at, so that filling a sorted list
// costs one sort, not one insertion each.
//
// A RowList never deletes rows.

#include <Row.h>

#include <map>
#include <vector>

namespace BPrivate {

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
	typedef RowPlace BRow::*Place;

	// `place` names the member of BRow that this list keeps its places in.
	explicit RowList(Place place);

	int32 CountRows() const;
	BRow* RowAt(int32 index) const;       // NULL past either end
	int32 IndexOf(const BRow* row) const; // -1 when the row is not in the list

	// At `index` (kept within 0 and the count).
	void AddRow(BRow* row, int32 index);
	// At its place in `order`, which must outlive the list's next look at its rows.
	void AddSorted(BRow* row, const RowOrder& order);
	bool RemoveRow(const BRow* row);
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

	void _Settle() const;
	void _Repair(int32 count) const;
	void _Compact();
	bool _UniformHeight(float* height) const;
	void _CountHeight(float height, int32 change);

	Place fPlace;
	mutable std::vector<BRow*> fRows; // the rows from fHead on
	mutable size_t fHead;
	mutable int64 fFirstSlot; // slot number of the first row
	mutable int32 fValid;     // leading rows whose places are current
	mutable std::vector<BRow*> fPending;
	mutable const RowOrder* fPendingOrder;
	double fTotalHeight;
	std::map<float, int32> fHeights; // how many rows there are of each height
};

} // namespace BPrivate

#endif // _ROW_LIST_H
