#include "RowList.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

// The unused front is given back once it is both sizeable and most of the vector, so
// that taking rows from the front costs a constant amount per row.
const size_t kCompactAfter = 1024;

// The slot of a row that is in no list of this level.
const uint32 kNoSlot = 0xffffffff;

} // namespace

void
RowOrder::SortRange(BRow** first, BRow** last) const
{
	std::stable_sort(first, last, [this](const BRow* a, const BRow* b) { return Less(a, b); });
}

RowList::RowList(Level level)
	: fLevel(level), fHead(0), fFirstSlot(0), fValid(0), fValidTops(0), fPendingOrder(NULL),
	  fTotalHeight(0)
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
		uint32 index = _SlotOf(row) - fFirstSlot;
		if (index < (uint32)count && fRows[fHead + index] == row)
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
	if (index == count) {
		fRows.push_back(row);
		_SetSlot(row, fFirstSlot + (uint32)count);
		if (fValid == count)
			fValid++;
	} else if (index == 0 && fHead > 0) {
		fHead--;
		fFirstSlot--;
		fRows[fHead] = row;
		_SetSlot(row, fFirstSlot);
		fValid++;
		// The others keep their tops; the new first one lies its height above them.
		if (fValidTops > 0 && fTops.size() > fHead + 1) {
			fTops[fHead] = fTops[fHead + 1] - row->Height();
			fValidTops++;
		} else {
			_ForgetTopsFrom(0);
		}
	} else {
		fRows.insert(fRows.begin() + (ptrdiff_t)(fHead + (size_t)index), row);
		_SetSlot(row, kNoSlot);
		fValid = std::min(fValid, index);
		_ForgetTopsFrom(index);
	}
	fTotalHeight += row->Height();
	_CountHeight(row->Height(), 1);
}

void
RowList::Reserve(int32 count)
{
	_Settle();
	size_t needed = fHead + (size_t)std::max(0, count);
	// Exactly what a first fill asks for; half as much again on later ones, so that
	// adding many batches still copies each row a bounded number of times.
	if (needed > fRows.capacity())
		fRows.reserve(fRows.empty() ? needed : std::max(needed, fRows.capacity() * 3 / 2));
}

void
RowList::AddSorted(BRow* row, const RowOrder& order)
{
	fPending.push_back(row);
	fPendingOrder = &order;
	_SetSlot(row, kNoSlot);
	fTotalHeight += row->Height();
	_CountHeight(row->Height(), 1);
}

bool
RowList::RemoveRow(const BRow* row)
{
	int32 index = IndexOf(row);
	if (index < 0)
		return false;
	int32 count = (int32)(fRows.size() - fHead);
	if (index == 0) {
		// The tops behind stay right: they are measured from the first row's.
		fRows[fHead] = NULL;
		fHead++;
		fFirstSlot++;
		fValid = std::max(0, fValid - 1);
		fValidTops = std::max(0, fValidTops - 1);
		_Compact();
	} else if (index == count - 1) {
		fRows.pop_back();
		fValid = std::min(fValid, index);
		_ForgetTopsFrom(index);
	} else {
		fRows.erase(fRows.begin() + (ptrdiff_t)(fHead + (size_t)index));
		fValid = std::min(fValid, index);
		_ForgetTopsFrom(index);
	}
	if (fHead == fRows.size()) {
		fRows.clear();
		fHead = 0;
		_ForgetTopsFrom(0);
	}
	_SetSlot((BRow*)row, kNoSlot);
	fTotalHeight -= row->Height();
	_CountHeight(row->Height(), -1);
	if (fRows.empty())
		fTotalHeight = 0;
	return true;
}

int32
RowList::RemoveRows(const BRow* const* rows, int32 count)
{
	_Settle();
	std::vector<int32> indices;
	indices.reserve((size_t)std::max(count, 0));
	for (int32 i = 0; i < count; i++) {
		int32 index = IndexOf(rows[i]);
		if (index >= 0)
			indices.push_back(index);
	}
	if (indices.empty())
		return 0;
	std::sort(indices.begin(), indices.end());
	indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

	// The rows behind the first one taken close up; each goes with its height.
	size_t write = fHead + (size_t)indices[0];
	size_t next = 0;
	for (size_t read = write; read < fRows.size(); read++) {
		BRow* row = fRows[read];
		if (next < indices.size() && read == fHead + (size_t)indices[next]) {
			next++;
			_SetSlot(row, kNoSlot);
			fTotalHeight -= row->Height();
			_CountHeight(row->Height(), -1);
			continue;
		}
		fRows[write++] = row;
	}
	fRows.resize(write);
	fValid = std::min(fValid, indices[0]);
	_ForgetTopsFrom(indices[0]);
	if (fHead == fRows.size()) {
		fRows.clear();
		fHead = 0;
		_ForgetTopsFrom(0);
	}
	if (fRows.empty())
		fTotalHeight = 0;
	return (int32)indices.size();
}

void
RowList::TakeAll(std::vector<BRow*>* rows)
{
	_Settle();
	rows->assign(fRows.begin() + (ptrdiff_t)fHead, fRows.end());
	for (BRow* row : *rows)
		_SetSlot(row, kNoSlot);
	fRows.clear();
	fHead = 0;
	fValid = 0;
	_ForgetTopsFrom(0);
	fTotalHeight = 0;
	fHeights.clear();
}

void
RowList::Forget()
{
	fRows.clear();
	fHead = 0;
	fValid = 0;
	_ForgetTopsFrom(0);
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
	_ForgetTopsFrom(0);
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
	_RepairTops(index + 1);
	return (float)(fTops[fHead + (size_t)index] - fTops[fHead]);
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
	_RepairTops(count);
	double base = fTops[fHead];
	auto first = fTops.begin() + (ptrdiff_t)fHead;
	auto last = first + count;
	// The first row that starts below y; the one before it holds y if it reaches it.
	auto after = std::upper_bound(first, last, y,
								  [base](float value, double top) { return value < top - base; });
	if (after == first)
		return -1;
	int32 index = (int32)(after - 1 - first);
	const BRow* row = fRows[fHead + (size_t)index];
	if (y >= *(after - 1) - base + row->Height())
		return -1;
	return index;
}

float
RowList::TotalHeight() const
{
	float height;
	if (_UniformHeight(&height))
		return CountRows() * height;
	return (float)fTotalHeight;
}

uint32
RowList::_SlotOf(const BRow* row) const
{
	if (fLevel == kSiblings)
		return row->fSlot;
	RowFamily* family = row->_FamilyIfAny();
	return family != NULL ? family->shownSlot : kNoSlot;
}

void
RowList::_SetSlot(BRow* row, uint32 slot) const
{
	if (fLevel == kSiblings)
		row->fSlot = slot;
	else if (row->_FamilyIfAny() != NULL || slot != kNoSlot)
		row->_Family()->shownSlot = slot;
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
	fTops.clear();
	fValidTops = 0;
	fPending.clear();
	fPendingOrder = NULL;
}

// Makes the slots of the first `count` rows current.
void
RowList::_Repair(int32 count) const
{
	for (int32 index = fValid; index < count; index++)
		_SetSlot(fRows[fHead + (size_t)index], fFirstSlot + (uint32)index);
	fValid = std::max(fValid, count);
}

// Makes the tops of the first `count` rows current.
void
RowList::_RepairTops(int32 count) const
{
	if (fTops.size() < fHead + (size_t)count)
		fTops.resize(fHead + (size_t)count);
	for (int32 index = fValidTops; index < count; index++) {
		size_t at = fHead + (size_t)index;
		fTops[at] = index == 0 ? 0 : fTops[at - 1] + fRows[at - 1]->Height();
	}
	fValidTops = std::max(fValidTops, count);
}

// The tops from the index-th row on are stale, and the vector beside the rows no longer
// lines up behind it.
void
RowList::_ForgetTopsFrom(int32 index)
{
	fValidTops = std::min(fValidTops, index);
	size_t keep = fHead + (size_t)fValidTops;
	if (fValidTops == 0) {
		fTops.clear();
	} else if (fTops.size() > keep) {
		fTops.resize(keep);
	}
}

void
RowList::_Compact()
{
	if (fHead < kCompactAfter || fHead * 2 < fRows.size())
		return;
	// Slots count from fFirstSlot, so moving the rows down changes none of them.
	fRows.erase(fRows.begin(), fRows.begin() + (ptrdiff_t)fHead);
	if (fTops.size() > fHead)
		fTops.erase(fTops.begin(), fTops.begin() + (ptrdiff_t)fHead);
	else
		fTops.clear();
	fHead = 0;
	if (fTops.empty())
		fValidTops = 0;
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
	// Nearly always the rows' one height, which is the first.
	auto found = fHeights.begin();
	if (found == fHeights.end() || found->first != height)
		found = fHeights.find(height);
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
