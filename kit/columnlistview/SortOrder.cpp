/*
 * Orders rows by the list's sort keys, the first key deciding and later ones breaking ties. Less
 * compares two rows field by field. SortRange does the same for a whole range, but when the first
 * key is a plain string column it makes one byte key per row up front and goes back to the fields
 * only for ties.
 */
#include "SortOrder.h"

#include <ColumnListView.h>
#include <StringColumn.h>
#include <StringField.h>

#include "CaseFold.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace BPrivate {

namespace {

// One row with its key: the key's first eight bytes as a number (which compares as the
// bytes do), and where the whole key lies in the buffer.
struct KeyedRow {
	uint64 prefix;
	uint32 offset;
	uint32 length;
	bool missing; // the row has no field for the key
	BRow* row;
};

// Shorter keys are padded with zero bytes at the low end: "ab" becomes 0x6162000000000000. Padding
// can make keys of different length look equal, which CompareKeys settles by length.
uint64
Prefix(const char* key, size_t length)
{
	uint64 prefix = 0;
	for (size_t i = 0; i < 8; i++)
		prefix = (prefix << 8) | (i < length ? (uint8)key[i] : 0);
	return prefix;
}

int
CompareKeys(const KeyedRow& a, const KeyedRow& b, const char* keys)
{
	// A missing field sorts before a present one, as in _Compare; both paths have to agree.
	if (a.missing != b.missing)
		return a.missing ? -1 : 1;
	if (a.prefix != b.prefix)
		return a.prefix < b.prefix ? -1 : 1;
	// Equal prefixes mean the first eight bytes already match, so only the bytes behind them are
	// left to compare.
	uint32 common = std::min(a.length, b.length);
	if (common > 8) {
		int result = memcmp(keys + a.offset + 8, keys + b.offset + 8, common - 8);
		if (result != 0)
			return result;
	}
	return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

} // namespace

bool
SortOrder::Less(const BRow* a, const BRow* b) const
{
	return _Compare(a, b, 0) < 0;
}

int
SortOrder::_Compare(const BRow* a, const BRow* b, size_t firstKey) const
{
	const std::vector<BColumnListView::SortKey>& keys = fList->fSortKeys;
	for (size_t i = firstKey; i < keys.size(); i++) {
		const BColumnListView::SortKey& key = keys[i];
		int32 index = key.column->LogicalFieldNum();
		BField* first = ((BRow*)a)->GetField(index);
		BField* second = ((BRow*)b)->GetField(index);
		int result;
		// Gives -1 when only the first field is missing, 1 when only the second is, and 0 when
		// both are.
		if (first == NULL || second == NULL)
			result = (first != NULL) - (second != NULL);
		else
			result = key.column->CompareFields(first, second);
		if (result != 0)
			return key.ascending ? result : -result;
	}
	return 0;
}

void
SortOrder::SortRange(BRow** first, BRow** last) const
{
	const std::vector<BColumnListView::SortKey>& sortKeys = fList->fSortKeys;
	// Only a plain string column is known to compare as its keys do; a subclass may
	// compare its own way.
	if (sortKeys.empty() || typeid(*sortKeys[0].column) != typeid(BStringColumn)) {
		RowOrder::SortRange(first, last);
		return;
	}
	const BColumnListView::SortKey& key = sortKeys[0];
	int32 index = key.column->LogicalFieldNum();
	size_t count = (size_t)(last - first);
	std::string keys;
	keys.reserve(count * 16);
	std::vector<KeyedRow> rows(count);
	for (size_t i = 0; i < count; i++) {
		KeyedRow& keyed = rows[i];
		keyed.row = first[i];
		const BField* field = first[i]->GetField(index);
		keyed.missing = field == NULL;
		const BStringField* stringField = dynamic_cast<const BStringField*>(field);
		keyed.offset = (uint32)keys.size();
		if (stringField != NULL)
			append_sort_key(stringField->String(), &keys);
		keyed.length = (uint32)(keys.size() - keyed.offset);
	}
	// Taken only now, since appending may move the string's storage; until then rows hold offsets,
	// not pointers.
	const char* buffer = keys.data();
	for (KeyedRow& keyed : rows)
		keyed.prefix = Prefix(buffer + keyed.offset, keyed.length);

	bool ascending = key.ascending;
	std::stable_sort(rows.begin(), rows.end(), [&](const KeyedRow& a, const KeyedRow& b) {
		int result = CompareKeys(a, b, buffer);
		// _Compare applies each further key's own direction, so its result must not be turned
		// round by the first key's.
		if (result == 0)
			return _Compare(a.row, b.row, 1) < 0;
		return ascending ? result < 0 : result > 0;
	});
	for (size_t i = 0; i < count; i++)
		first[i] = rows[i].row;
}

} // namespace BPrivate
