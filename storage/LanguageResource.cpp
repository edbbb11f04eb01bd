#include "LanguageResource.h"

#include <LanguageDefs.h>
#include <LanguageSlot.h>

#include <FlatMessageReader.h>
#include <FlatMessageWriter.h>
#include <HashIndex.h>

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

int32
LowestLanguageSlot(BResources* resources)
{
	if (resources == NULL)
		return -1;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		size_t size = 0;
		if (resources->LoadResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(slot), &size) !=
			NULL)
			return slot;
	}
	return -1;
}

int32
LanguageSlotNamed(BResources* resources, const char* name)
{
	if (resources == NULL || name == NULL)
		return -1;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		size_t size = 0;
		const char* found = NULL;
		int32 id = LanguageResourceID(slot);
		if (resources->LoadResource(LANGUAGE_RESOURCE_TYPE, id, &size) != NULL &&
			resources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &found, NULL) &&
			strcmp(found != NULL ? found : "", name) == 0)
			return slot;
	}
	return -1;
}

std::vector<LanguageSlotInfo>
ListLanguageSlots(BResources* resources)
{
	std::vector<LanguageSlotInfo> slots;
	if (resources == NULL)
		return slots;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		int32 id = LanguageResourceID(slot);
		size_t size = 0;
		const char* name = NULL;
		if (resources->LoadResource(LANGUAGE_RESOURCE_TYPE, id, &size) == NULL)
			continue;
		if (!resources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &name, NULL) || name == NULL)
			name = "";
		slots.push_back(LanguageSlotInfo{slot, id, name});
	}
	return slots;
}

status_t
ReadLanguageResource(BResources* resources, int32 slot, BMessage* message, std::string* name)
{
	message->MakeEmpty();
	if (resources == NULL)
		return B_ENTRY_NOT_FOUND;
	int32 id = LanguageResourceID(slot);
	size_t size = 0;
	const void* data = resources->LoadResource(LANGUAGE_RESOURCE_TYPE, id, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	if (name != NULL) {
		const char* found = NULL;
		if (!resources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &found, NULL) || found == NULL)
			found = "";
		name->assign(found);
	}
	status_t status = message->Unflatten((const char*)data, (ssize_t)size);
	if (status != B_OK)
		message->MakeEmpty();
	return status;
}

status_t
AddLanguageResource(BResources* resources, int32 slot, const char* name, const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	if (size <= 0)
		return B_NO_MEMORY;
	std::string buffer((size_t)size, '\0');
	status_t status = message.Flatten(&buffer[0], size);
	if (status != B_OK)
		return status;
	if (resources == NULL)
		return B_BAD_VALUE;
	return resources->AddResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(slot), buffer.data(),
								  buffer.size(), name != NULL ? name : "");
}

status_t
AddLanguageResource(BResources* resources, int32 slot, const char* name,
					const BFlatMessageWriter& writer)
{
	const void* data;
	size_t size;
	status_t status = writer.GetFlattened(&data, &size);
	if (status != B_OK)
		return status;
	if (resources == NULL)
		return B_BAD_VALUE;
	return resources->AddResource(LANGUAGE_RESOURCE_TYPE, LanguageResourceID(slot), data, size,
								  name != NULL ? name : "");
}

namespace {

// The items met so far: an index by hash of their places among the entries, compared
// through views of the entries' own texts. It is made for a known number of insertions
// and never grows, and it allocates nothing per item: a merge of a large table meets
// hundreds of thousands of them.
class ItemIndex {
public:
	explicit ItemIndex(size_t insertions)
	{
		if (fIndex.Reset(insertions) != B_OK)
			throw std::bad_alloc();
		fItems.reserve(insertions);
	}

	static uint32 Hash(std::string_view item)
	{
		return BFlatMessageReader::HashName(item.data(), item.size());
	}

	void Prefetch(uint32 hash) const { fIndex.Prefetch(hash); }

	// False when the item was there already.
	bool Insert(std::string_view item, uint32 hash)
	{
		size_t freeSlot;
		if (fIndex.Find(
				hash, [&](uint32 index) { return fItems[index] == item; }, &freeSlot) !=
			BHashIndex<uint32>::kNoSlot) {
			return false;
		}
		fIndex.PutValue(freeSlot, hash, (uint32)fItems.size());
		fItems.push_back(item);
		return true;
	}

private:
	BHashIndex<uint32> fIndex;
	std::vector<std::string_view> fItems;
};

inline std::string_view
ItemOf(const LanguageEntry& entry)
{
	return entry.item;
}

inline std::string_view
ItemOf(const LanguageEntryView& entry)
{
	return entry.item;
}

inline std::string_view
ItemOf(std::string_view item)
{
	return item;
}

// Offers every item of entries to the index in order, and calls added(entry) for each
// one it did not hold yet. The slots lie anywhere in the index: each is asked for a few
// items ahead.
template <typename Entries, typename Added>
void
InsertAll(ItemIndex& index, const Entries& entries, Added added)
{
	std::vector<uint32> hashes;
	hashes.reserve(entries.size());
	for (const auto& entry : entries)
		hashes.push_back(ItemIndex::Hash(ItemOf(entry)));
	const size_t kAhead = 16;
	for (size_t i = 0; i < entries.size(); i++) {
		if (i + kAhead < entries.size())
			index.Prefetch(hashes[i + kAhead]);
		if (index.Insert(ItemOf(entries[i]), hashes[i]))
			added(entries[i]);
	}
}

const char kMissingLine[] = "missing: ";

// Both forms of MissingEntries: the items the table has so far, growing with every entry
// appended, so that each source entry is looked up as a search over the growing table
// would find it.
template <typename Table, typename Source, typename Added>
void
AppendMissing(const Table& table, const Source& source, std::string* missing, Added added)
{
	ItemIndex items(table.size() + source.size());
	InsertAll(items, table, [](const auto&) {});
	InsertAll(items, source, [&](const auto& entry) {
		if (missing != NULL)
			missing->append(kMissingLine).append(ItemOf(entry)).append("\n");
		added(entry);
	});
}

} // namespace

const char kMissingLabelMark[] = "TRANSLATE:";

LanguageEntryList
MissingEntries(const LanguageEntryList& table, const LanguageEntryList& source,
			   std::string* missing)
{
	LanguageEntryList added;
	AppendMissing(table, source, missing, [&added](const LanguageEntry& entry) {
		std::string label;
		label.reserve(sizeof(kMissingLabelMark) - 1 + entry.label.size());
		label.append(kMissingLabelMark).append(entry.label);
		added.push_back(LanguageEntry{entry.item, std::move(label)});
	});
	return added;
}

std::vector<LanguageEntryView>
MissingEntries(const std::vector<std::string_view>& table, const FlatLanguageMessage& source,
			   std::string* missing)
{
	std::vector<LanguageEntryView> entries;
	entries.reserve(source.CountEntries(B_STRING_TYPE));
	source.Visit(B_STRING_TYPE, [&entries](const char* item, size_t itemLength, const char* label,
										   size_t labelLength) {
		entries.push_back(LanguageEntryView{std::string_view(item, itemLength),
											std::string_view(label, labelLength)});
	});
	std::vector<LanguageEntryView> added;
	AppendMissing(table, entries, missing,
				  [&added](const LanguageEntryView& entry) { added.push_back(entry); });
	return added;
}
