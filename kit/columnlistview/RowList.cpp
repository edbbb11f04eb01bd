#include "RowList.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

// The unused front is given back once it is both sizeable and most of the vector, so
// that taking rows from the front costs a constant amount per row.
const size_t kCompactAfter = 1024;

} // namespace

void
RowOrder::SortRange(BRow** first, BRow** last) const
{
	std::stable_sort(first, last, [this](const BRow* a, const BRow* b) { return Less(a, b); });
}

RowList::RowList(Place place)
	: fPlace(place), fHead(0), fFirstSlot(0), fValid(0), fPendingOrder(NULL), fTotalHeight(0)
{
}

int32
RowList::CountRows() const
{
	return (int32)(fRows.size() - fHead + fPending.size());
}

BRow*
RowList::RowAt(int32 index) const
{
	_Settle();
	if (index < 0 || (size_t)index >= fRows.size() - fHead)
		return NULL;
	return fRows[fHead + (size_t)index];
}

int32
RowList::IndexOf(const BRow* row) const
{
	if (row == NULL)
		return -1;
	_Settle();
	int32 count = (int32)(fRows.size() - fHead);
	for (int attempt = 0; attempt < 2; attempt++) {
		// A remembered slot that still holds the row is right, current or not.
		int64 index = (row->*fPlace).slot - fFirstSlot;
		if (index >= 0 && index < count && fRows[fHead + (size_t)index] == row)
			return (int32)index;
		if (fValid == count)
			return -1;
		_Repair(count);
	}
	return -1;
}

void
RowList::AddRow(BRow* row, int32 index)
{
	_Settle();
	int32 count = (int32)(fRows.size() - fHead);
	index = std::max(0, std::min(index, count));
	RowPlace& place = row->*fPlace;
	if (index == count) {
		fRows.push_back(row);
		place.slot = fFirstSlot + count;
		if (fValid == count) {
			const BRow* last = count > 0 ? fRows[fRows.size() - 2] : NULL;
			place.top = last != NULL ? (last->*fPlace).top + last->fHeight : 0;
			fValid++;
		}
	} else if (index == 0 && fHead > 0) {
		fHead--;
		fFirstSlot--;
		fRows[fHead] = row;
		place.slot = fFirstSlot;
		if (fValid > 0) {
			const BRow* next = fRows[fHead + 1];
			place.top = (next->*fPlace).top - row->fHeight;
		}
		fValid++;
	} else {
		fRows.insert(fRows.begin() + (ptrdiff_t)(fHead + (size_t)index), row);
		place.slot = -1;
		fValid = std::min(fValid, index);
	}
	fTotalHeight += row->fHeight;
	_CountHeight(row->fHeight, 1);
}

void
RowList::AddSorted(BRow* row, const RowOrder& order)
{
	fPending.push_back(row);
	fPendingOrder = &order;
	(row->*fPlace).slot = -1;
	fTotalHeight += row->fHeight;
	_CountHeight(row->fHeight, 1);
}

bool
RowList::RemoveRow(const BRow* row)
{
	int32 index = IndexOf(row);
	if (index < 0)
		return false;
	int32 count = (int32)(fRows.size() - fHead);
	if (index == 0) {
		fRows[fHead] = NULL;
		fHead++;
		fFirstSlot++;
		fValid = std::max(0, fValid - 1);
		_Compact();
	} else if (index == count - 1) {
		fRows.pop_back();
		fValid = std::min(fValid, index);
	} else {
		fRows.erase(fRows.begin() + (ptrdiff_t)(fHead + (size_t)index));
		fValid = std::min(fValid, index);
	}
	if (fHead == fRows.size()) {
		fRows.clear();
		fHead = 0;
	}
	const_cast<BRow*>(row)->*fPlace = RowPlace();
	fTotalHeight -= row->fHeight;
	_CountHeight(row->fHeight, -1);
	if (fRows.empty())
		fTotalHeight = 0;
	return true;
}

void
RowList::TakeAll(std::vector<BRow*>* rows)
{
	_Settle();
	rows->assign(fRows.begin() + (ptrdiff_t)fHead, fRows.end());
	for (BRow* row : *rows)
		row->*fPlace = RowPlace();
	fRows.clear();
	fHead = 0;
	fValid = 0;
	fTotalHeight = 0;
	fHeights.clear();
}

void
RowList::Forget()
{
	fRows.clear();
	fHead = 0;
	fValid = 0;
	fPending.clear();
	fPendingOrder = NULL;
	fTotalHeight = 0;
	fHeights.clear();
}

void
RowList::Sort(const RowOrder& order)
{
	_Settle();
	order.SortRange(fRows.data() + fHead, fRows.data() + fRows.size());
	fValid = 0;
}

float
RowList::TopOf(int32 index) const
{
	_Settle();
	int32 count = (int32)(fRows.size() - fHead);
	if (index <= 0 || count == 0)
		return 0;
	float height;
	if (_UniformHeight(&height))
		return index * height;
	if (index >= count)
		return TotalHeight();
	_Repair(index + 1);
	return (float)((fRows[fHead + (size_t)index]->*fPlace).top - (fRows[fHead]->*fPlace).top);
}

int32
RowList::IndexAt(float y) const
{
	_Settle();
	int32 count = (int32)(fRows.size() - fHead);
	if (count == 0 || y < 0)
		return -1;
	float height;
	if (_UniformHeight(&height)) {
		int32 index = height > 0 ? (int32)std::floor(y / height) : 0;
		return index < count ? index : -1;
	}
	_Repair(count);
	double base = (fRows[fHead]->*fPlace).top;
	auto first = fRows.begin() + (ptrdiff_t)fHead;
	// The first row that starts below y; the one before it holds y if it reaches it.
	auto after =
		std::upper_bound(first, fRows.end(), y, [this, base](float value, const BRow* row) {
			return value < (row->*fPlace).top - base;
		});
	if (after == first)
		return -1;
	const BRow* row = *(after - 1);
	if (y >= (row->*fPlace).top - base + row->fHeight)
		return -1;
	return (int32)(after - 1 - first);
}

float
RowList::TotalHeight() const
{
	float height;
	if (_UniformHeight(&height))
		return CountRows() * height;
	return (float)fTotalHeight;
}

// Merges the rows held back into the order: a stable merge, so that a row comes after
// the rows already there that compare equal to it.
void
RowList::_Settle() const
{
	if (fPending.empty())
		return;
	const RowOrder& order = *fPendingOrder;
	auto less = [&order](const BRow* a, const BRow* b) { return order.Less(a, b); };
	order.SortRange(fPending.data(), fPending.data() + fPending.size());
	std::vector<BRow*> merged;
	merged.reserve(fRows.size() - fHead + fPending.size());
	std::merge(fRows.begin() + (ptrdiff_t)fHead, fRows.end(), fPending.begin(), fPending.end(),
			   std::back_inserter(merged), less);
	fRows.swap(merged);
	fHead = 0;
	fValid = 0;
	fPending.clear();
	fPendingOrder = NULL;
}

// Makes the places of the first `count` rows current.
void
RowList::_Repair(int32 count) const
{
	for (int32 index = fValid; index < count; index++) {
		BRow* row = fRows[fHead + (size_t)index];
		RowPlace& place = row->*fPlace;
		place.slot = fFirstSlot + index;
		if (index == 0) {
			place.top = 0;
		} else {
			const BRow* previous = fRows[fHead + (size_t)index - 1];
			place.top = (previous->*fPlace).top + previous->fHeight;
		}
	}
	fValid = std::max(fValid, count);
}

void
RowList::_Compact()
{
	if (fHead < kCompactAfter || fHead * 2 < fRows.size())
		return;
	// Slots count from fFirstSlot, so moving the rows down changes none of them.
	fRows.erase(fRows.begin(), fRows.begin() + (ptrdiff_t)fHead);
	fHead = 0;
}

bool
RowList::_UniformHeight(float* height) const
{
	if (fHeights.size() != 1)
		return false;
	*height = fHeights.begin()->first;
	return true;
}

void
RowList::_CountHeight(float height, int32 change)
{
	auto found = fHeights.find(height);
	if (found == fHeights.end()) {
		if (change > 0)
			fHeights[height] = change;
		return;
	}
	found->second += change;
	if (found->second <= 0)
		fHeights.erase(found);
}

} // namespace BPrivate
