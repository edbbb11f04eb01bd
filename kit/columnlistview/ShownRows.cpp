/*
 * Maps positions in a displayed list to rows of a RowList and to their pixel geometry. After
 * ShowAll, queries go straight to the RowList; after ShowUnhidden, they are answered from a
 * snapshot of the unhidden rows' indices and top edges. The snapshot does not follow the RowList,
 * so ShowUnhidden must run again once rows are added, removed, reordered, hidden or resized.
 */
#include "ShownRows.h"

#include "RowList.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

ShownRows::ShownRows() : fRows(NULL), fFiltered(false), fHeight(0)
{
}

void
ShownRows::ShowAll(const RowList* rows)
{
	fRows = rows;
	fFiltered = false;
	fIndices.clear();
	fTops.clear();
}

void
ShownRows::ShowUnhidden(const RowList* rows)
{
	fRows = rows;
	fFiltered = true;
	fIndices.clear();
	fTops.clear();
	fHeight = 0;
	bool uniform = true;
	float height = -1;
	int32 index = 0;
	rows->ForEach([&](BRow* row) {
		if (!row->IsHidden()) {
			fIndices.push_back(index);
			if (height < 0)
				height = row->Height();
			else if (row->Height() != height)
				uniform = false;
		}
		index++;
	});
	// An empty fTops marks equal heights: a top is then the index times fHeight. With no unhidden
	// row, height is still -1 and fHeight becomes 0.
	if (uniform) {
		fHeight = height > 0 ? height : 0;
		return;
	}
	fTops.reserve(fIndices.size() + 1);
	double top = 0;
	for (int32 shown : fIndices) {
		fTops.push_back(top);
		top += rows->RowAt(shown)->Height();
	}
	fTops.push_back(top);
}

int32
ShownRows::CountRows() const
{
	if (fFiltered)
		return (int32)fIndices.size();
	return fRows != NULL ? fRows->CountRows() : 0;
}

BRow*
ShownRows::RowAt(int32 index) const
{
	if (!fFiltered)
		return fRows != NULL ? fRows->RowAt(index) : NULL;
	if (index < 0 || (size_t)index >= fIndices.size())
		return NULL;
	return fRows->RowAt(fIndices[(size_t)index]);
}

int32
ShownRows::IndexOf(const BRow* row) const
{
	if (!fFiltered)
		return fRows != NULL ? fRows->IndexOf(row) : -1;
	if (row == NULL || row->IsHidden())
		return -1;
	int32 index = fRows->IndexOf(row);
	if (index < 0)
		return -1;
	// ForEach ran in list order, so fIndices ascends: with {0, 2, 5}, the row at 2 gives 1 and the
	// row at 3 gives -1.
	auto found = std::lower_bound(fIndices.begin(), fIndices.end(), index);
	if (found == fIndices.end() || *found != index)
		return -1;
	return (int32)(found - fIndices.begin());
}

float
ShownRows::TopOf(int32 index) const
{
	if (!fFiltered)
		return fRows != NULL ? fRows->TopOf(index) : 0;
	int32 count = CountRows();
	if (index <= 0 || count == 0)
		return 0;
	if (index > count)
		index = count;
	if (fTops.empty())
		return index * fHeight;
	return (float)fTops[(size_t)index];
}

int32
ShownRows::IndexAt(float y) const
{
	if (!fFiltered)
		return fRows != NULL ? fRows->IndexAt(y) : -1;
	int32 count = CountRows();
	if (count == 0 || y < 0)
		return -1;
	if (fTops.empty()) {
		int32 index = fHeight > 0 ? (int32)std::floor(y / fHeight) : 0;
		return index < count ? index : -1;
	}
	// The first row that starts below y; the one before it holds y if it reaches it.
	auto after = std::upper_bound(fTops.begin(), fTops.end() - 1, (double)y);
	if (after == fTops.begin())
		return -1;
	// Heights 20, 30, 20 make fTops 0, 20, 50, 70: y = 25 stops at 50 and gives row 1; y = 70
	// reaches the end of row 2 and gives -1.
	int32 index = (int32)(after - 1 - fTops.begin());
	if (y >= fTops[(size_t)index + 1])
		return -1;
	return index;
}

float
ShownRows::TotalHeight() const
{
	if (!fFiltered)
		return fRows != NULL ? fRows->TotalHeight() : 0;
	if (fTops.empty())
		return CountRows() * fHeight;
	return (float)fTops.back();
}

} // namespace BPrivate
