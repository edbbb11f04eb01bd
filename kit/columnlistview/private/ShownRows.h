#ifndef _SHOWN_ROWS_H
#define _SHOWN_ROWS_H

// The rows a column list shows, top to bottom, with their geometry: what drawing,
// clicks, scrolling and the keys go by. In the usual case (no row hidden, none with
// children) these are the top-level rows themselves, and this only passes their list on.
// While rows are hidden the rows shown are the others, kept as their indices among the
// top-level rows in a vector beside them, so that a filter over a million rows costs no
// allocation per row: a row's place among the rows shown is found from its index by a
// binary search. A nested list shows the rows of a list made for it, hidden rows left out.
//
// The list makes the indices again, all at once, the first time they are asked for after
// the rows changed, never once per change.

#include <Row.h>

#include <vector>

namespace BPrivate {

class RowList;

class ShownRows {
public:
	ShownRows();

	// Every row of `rows`, in their order: the top-level rows, or the list made for a
	// nested list.
	void ShowAll(const RowList* rows);
	// The rows of `rows` that are not hidden; the indices are made from them now.
	void ShowUnhidden(const RowList* rows);

	int32 CountRows() const;
	BRow* RowAt(int32 index) const;       // NULL past either end
	int32 IndexOf(const BRow* row) const; // -1 for a row not shown
	float TopOf(int32 index) const;
	int32 IndexAt(float y) const; // the row whose span holds y, or -1
	float TotalHeight() const;

private:
	ShownRows(const ShownRows&);
	ShownRows& operator=(const ShownRows&);

	const RowList* fRows; // every row, or the list made for a nested list
	bool fFiltered;       // only the rows at fIndices
	std::vector<int32> fIndices;
	float fHeight;             // of every row shown, while they are alike; else 0
	std::vector<double> fTops; // while heights differ: each row's top, then the total
};

} // namespace BPrivate

#endif // _SHOWN_ROWS_H
