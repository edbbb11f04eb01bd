/*
 * Stores the texts as NUL-terminated strings in one growing block and finds them through a hash
 * index of entry numbers. Add only appends; the first lookup builds the index, and later ones
 * reuse it while the number of entries is unchanged. The two factories return a new object that
 * the caller owns.
 */
#include "ReferenceLanguage.h"

#include <cstring>
#include <functional>

ReferenceLanguage::ReferenceLanguage(const char* name)
	: fName(name != NULL ? name : ""), fIndexed(0)
{
}

ReferenceLanguage*
ReferenceLanguage::FromLanguageMessage(const BMessage& message, const char* name)
{
	ReferenceLanguage* reference = new ReferenceLanguage(name);
	VisitStringFields(
		message, [reference](const char* item, const char* label) { reference->Add(item, label); });
	return reference;
}

ReferenceLanguage*
ReferenceLanguage::FromMessageFile(const BMessage& message, const char* name)
{
	ReferenceLanguage* reference = new ReferenceLanguage(name);
	VisitMessageFields(
		message, [reference](const char* item, const char* label) { reference->Add(item, label); });
	return reference;
}

void
ReferenceLanguage::Add(const char* item, const char* label)
{
	if (item == NULL)
		item = "";
	if (label == NULL)
		label = "";
	size_t itemLength = strlen(item);
	size_t labelLength = strlen(label);
	// Offsets stay valid when the block grows, where pointers would not. In an empty block, "Open"
	// with "Ouvrir" gives item 0, label 5 and length 4, and the block ends at 12.
	Entry entry{fTexts.size(), fTexts.size() + itemLength + 1, itemLength};
	fTexts.insert(fTexts.end(), item, item + itemLength + 1);
	fTexts.insert(fTexts.end(), label, label + labelLength + 1);
	fEntries.push_back(entry);
}

size_t
ReferenceLanguage::_Hash(std::string_view item)
{
	return std::hash<std::string_view>()(item);
}

std::string_view
ReferenceLanguage::_Item(const Entry& entry) const
{
	return std::string_view(fTexts.data() + entry.item, entry.itemLength);
}

// At most half the slots are used, so that every probe ends soon at a free one. A
// repeated item keeps its first entry.
void
ReferenceLanguage::_Index() const
{
	if (fIndexed == fEntries.size() && !fSlots.empty())
		return;
	// The size stays a power of two so that the mask can stand in for a modulo: 100 entries need
	// 200 slots and get 256.
	size_t size = 16;
	while (size < fEntries.size() * 2)
		size *= 2;
	fSlots.assign(size, 0);
	size_t mask = size - 1;
	for (size_t i = 0; i < fEntries.size(); i++) {
		std::string_view item = _Item(fEntries[i]);
		for (size_t slot = _Hash(item) & mask;; slot = (slot + 1) & mask) {
			if (fSlots[slot] == 0) {
				fSlots[slot] = (uint32)(i + 1);
				break;
			}
			if (_Item(fEntries[fSlots[slot] - 1]) == item)
				break;
		}
	}
	fIndexed = fEntries.size();
}

const char*
ReferenceLanguage::LabelFor(const char* item) const
{
	if (item == NULL || fEntries.empty())
		return NULL;
	_Index();
	std::string_view wanted(item);
	size_t mask = fSlots.size() - 1;
	// This ends for an unknown item only because _Index leaves free slots.
	for (size_t slot = _Hash(wanted) & mask;; slot = (slot + 1) & mask) {
		uint32 index = fSlots[slot];
		if (index == 0)
			return NULL;
		const Entry& entry = fEntries[index - 1];
		if (_Item(entry) == wanted)
			return fTexts.data() + entry.label;
	}
}

char*
ReferenceLanguage::LabelFor(const char* item)
{
	// The cast to const picks the other overload; without it this method would call itself without
	// end.
	return (char*)(((const ReferenceLanguage*)this)->LabelFor(item));
}
