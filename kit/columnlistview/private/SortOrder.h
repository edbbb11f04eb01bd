#ifndef _SORT_ORDER_H
#define _SORT_ORDER_H

// A column list's sort keys as an order of rows: the first key that tells two rows apart
// decides; a row without the key's field sorts before one with it.
//
// Sorting many rows compares each row with many others, and a comparison that goes from
// row to field to text and folds case as it goes spends its time waiting for memory. When
// the first key is a plain string column, each row's text is therefore folded once into
// a key (CaseFold.h), the keys lie together in one buffer with their first bytes beside
// the row, and the rows are sorted by those; the other keys are asked only for ties.

#include "RowList.h"

class BColumnListView;

namespace BPrivate {

class SortOrder : public RowOrder {
public:
	explicit SortOrder(const BColumnListView* list) : fList(list) {}

	bool Less(const BRow* a, const BRow* b) const override;
	void SortRange(BRow** first, BRow** last) const override;

private:
	// Compares by the keys from `firstKey` on.
	int _Compare(const BRow* a, const BRow* b, size_t firstKey) const;

	const BColumnListView* fList;
};

} // namespace BPrivate

#endif // _SORT_ORDER_H
