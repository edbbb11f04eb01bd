#include "MessageBody.h"

#include <TypeConstants.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace BPrivate {

static const size_t kRegionAlignment = 8;
// The arena is compacted once abandoned regions outweigh live data, and not below this.
static const size_t kCompactThreshold = 4096;

static inline size_t
AlignUp(size_t value)
{
	return (value + kRegionAlignment - 1) & ~(kRegionAlignment - 1);
}

// Room for `needed` elements, growing geometrically so that adding one at a time stays
// linear, and so that nothing after this call has to allocate.
template <typename Vector>
static void
ReserveFor(Vector& vector, size_t needed)
{
	if (needed > vector.capacity())
		vector.reserve(std::max(needed, vector.capacity() * 2));
}

// --- Buffer ---

MessageBody::Buffer::Buffer() : fData(NULL), fSize(0), fCapacity(0)
{
}

MessageBody::Buffer::Buffer(const Buffer& other) : fData(NULL), fSize(0), fCapacity(0)
{
	if (other.fSize == 0)
		return;
	Reserve(other.fSize);
	memcpy(fData, other.fData, other.fSize);
	fSize = other.fSize;
}

MessageBody::Buffer::~Buffer()
{
	free(fData);
}

bool
MessageBody::Buffer::Contains(const void* pointer, size_t size) const
{
	if (fData == NULL || pointer == NULL)
		return false;
	std::less<const void*> less;
	const uint8* bytes = static_cast<const uint8*>(pointer);
	// Any overlap counts, also of a range that starts in front of the block.
	return less(bytes, fData + fSize) && less(fData, bytes + std::max(size, size_t(1)));
}

void
MessageBody::Buffer::Reserve(size_t capacity)
{
	if (capacity <= fCapacity)
		return;
	uint8* data = static_cast<uint8*>(realloc(fData, capacity));
	if (data == NULL)
		throw std::bad_alloc();
	fData = data;
	fCapacity = capacity;
}

uint8*
MessageBody::Buffer::Grow(size_t bytes)
{
	if (bytes > SIZE_MAX / 2 - fSize)
		throw std::bad_alloc();
	if (fSize + bytes > fCapacity)
		Reserve(std::max({fSize + bytes, fCapacity * 2, size_t(256)}));
	uint8* added = fData + fSize;
	fSize += bytes;
	return added;
}

void
MessageBody::Buffer::Swap(Buffer& other)
{
	std::swap(fData, other.fData);
	std::swap(fSize, other.fSize);
	std::swap(fCapacity, other.fCapacity);
}

// --- NamePool ---

bool
MessageBody::NamePool::Contains(const void* pointer) const
{
	if (fBytes.empty() || pointer == NULL)
		return false;
	std::less_equal<const void*> lessEqual;
	std::less<const void*> less;
	return lessEqual(fBytes.data(), pointer) && less(pointer, fBytes.data() + fBytes.size());
}

uint32
MessageBody::NamePool::Append(const char* name, size_t length)
{
	if (length >= UINT32_MAX - fBytes.size())
		throw std::bad_alloc();
	uint32 offset = uint32(fBytes.size());
	fBytes.insert(fBytes.end(), name, name + length);
	fBytes.push_back('\0');
	return offset;
}

// --- MessageBody ---

MessageBody::MessageBody() : fDeadNameBytes(0), fDeadDataBytes(0), fDuplicateNames(0)
{
}

MessageBody::MessageBody(const MessageBody& other)
	: fFields(other.fFields), fNames(other.fNames), fDeadNameBytes(other.fDeadNameBytes),
	  fData(other.fData), fDeadDataBytes(other.fDeadDataBytes), fSlots(other.fSlots),
	  fFieldsByType(other.fFieldsByType), fDuplicateNames(other.fDuplicateNames)
{
}

MessageBody::~MessageBody()
{
}

uint32
MessageBody::_Hash(const char* name, size_t length)
{
	// Eight bytes at a time: names of forty bytes and more are common.
	uint64 hash = 0x9E3779B97F4A7C15ULL ^ length;
	while (length >= 8) {
		uint64 word;
		memcpy(&word, name, 8);
		hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
		hash ^= hash >> 32;
		name += 8;
		length -= 8;
	}
	if (length > 0) {
		uint64 word = 0;
		memcpy(&word, name, length);
		hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ULL;
	}
	hash ^= hash >> 29;
	hash *= 0xFF51AFD7ED558CCDULL;
	hash ^= hash >> 32;
	return uint32(hash);
}

int32
MessageBody::IndexOf(const char* name) const
{
	if (name == NULL)
		return -1;
	return IndexOf(name, strlen(name));
}

int32
MessageBody::IndexOf(const char* name, size_t length) const
{
	if (fSlots.empty())
		return -1;
	uint32 hash = _Hash(name, length);
	size_t mask = fSlots.size() - 1;
	for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
		int32 index = fSlots[slot];
		if (index < 0)
			return -1;
		const Field& field = fFields[index];
		if (field.hash == hash && field.nameLength == length &&
			memcmp(fNames.data() + field.nameOffset, name, length) == 0) {
			return index;
		}
	}
}

int32
MessageBody::CountFieldsOfType(type_code type) const
{
	auto found = fFieldsByType.find(type);
	return found == fFieldsByType.end() ? 0 : int32(found->second.size());
}

int32
MessageBody::FieldOfType(type_code type, int32 index) const
{
	auto found = fFieldsByType.find(type);
	if (found == fFieldsByType.end() || index < 0 || size_t(index) >= found->second.size())
		return -1;
	return found->second[index];
}

void
MessageBody::ItemAt(const Field& field, int32 index, const uint8** data, size_t* size) const
{
	const uint8* region = fData.Data() + field.dataOffset;
	if (field.fixedSize) {
		*data = region + size_t(index) * field.itemSize;
		*size = field.itemSize;
		return;
	}
	if (field.count == 1) {
		*data = region;
		*size = field.dataSize;
		return;
	}
	size_t start = field.itemStarts[index];
	size_t end = index + 1 < field.count ? field.itemStarts[index + 1] : field.dataSize;
	*data = region + start;
	*size = end - start;
}

status_t
MessageBody::CheckItem(type_code type, const void* data, size_t size)
{
	if (data == NULL || size == 0)
		return B_BAD_VALUE;
	if (type == B_STRING_TYPE && static_cast<const char*>(data)[size - 1] != '\0')
		return B_BAD_VALUE;
	return B_OK;
}

bool
MessageBody::_Aliases(const void* pointer, size_t size) const
{
	return fData.Contains(pointer, size) || fNames.Contains(pointer);
}

int32
MessageBody::_CreateField(const char* name, size_t length, type_code type, bool fixedSize)
{
	if (fFields.size() >= size_t(INT32_MAX))
		throw std::bad_alloc();
	// Reserve first so that nothing below can fail halfway.
	ReserveFor(fFields, fFields.size() + 1);
	if ((fFields.size() + 1) * 2 > fSlots.size())
		_GrowIndex();
	std::vector<int32>& ofType = fFieldsByType[type];
	ReserveFor(ofType, ofType.size() + 1);

	Field field;
	field.nameOffset = fNames.Append(name, length);
	field.nameLength = uint32(length);
	field.hash = _Hash(name, length);
	field.type = type;
	field.count = 0;
	field.fixedSize = fixedSize;
	field.itemSize = 0;
	size_t padding = AlignUp(fData.Size()) - fData.Size();
	if (padding > 0)
		memset(fData.Grow(padding), 0, padding);
	field.dataOffset = fData.Size();
	field.dataSize = 0;
	field.dataCapacity = 0;

	int32 index = int32(fFields.size());
	fFields.push_back(std::move(field));
	ofType.push_back(index);
	_Index(index);
	return index;
}

uint8*
MessageBody::_MakeRoom(Field& field, size_t extra)
{
	if (extra > SIZE_MAX / 4 - field.dataSize)
		throw std::bad_alloc();
	size_t needed = field.dataSize + extra;
	if (needed > field.dataCapacity) {
		if (field.dataOffset + field.dataCapacity == fData.Size()) {
			// The last region grows in place; the arena grows geometrically.
			fData.Grow(needed - field.dataCapacity);
			field.dataCapacity = needed;
		} else {
			size_t capacity = std::max(needed, field.dataCapacity * 2);
			size_t padding = AlignUp(fData.Size()) - fData.Size();
			fData.Grow(padding + capacity);
			size_t offset = fData.Size() - capacity;
			memcpy(fData.Data() + offset, fData.Data() + field.dataOffset, field.dataSize);
			fDeadDataBytes += field.dataCapacity;
			field.dataOffset = offset;
			field.dataCapacity = capacity;
		}
	}
	return fData.Data() + field.dataOffset + field.dataSize;
}

status_t
MessageBody::AddItem(const char* name, size_t nameLength, type_code type, bool fixedSize,
					 const void* data, size_t size, bool newField, int32* fieldIndex,
					 uint8** stored)
{
	return AddItems(name, nameLength, type, fixedSize, data, size, 1, newField, fieldIndex, stored);
}

status_t
MessageBody::AddItems(const char* name, size_t nameLength, type_code type, bool fixedSize,
					  const void* data, size_t itemSize, size_t count, bool newField,
					  int32* fieldIndex, uint8** stored)
{
	if (name == NULL || data == NULL || count == 0 || itemSize == 0 || count > size_t(INT32_MAX) ||
		itemSize > SIZE_MAX / count) {
		return B_BAD_VALUE;
	}
	size_t total = itemSize * count;
	if (_Aliases(name, nameLength) || _Aliases(data, total)) {
		std::string nameCopy(name, nameLength);
		std::string dataCopy(static_cast<const char*>(data), total);
		return AddItems(nameCopy.data(), nameLength, type, fixedSize, dataCopy.data(), itemSize,
						count, newField, fieldIndex, stored);
	}
	const uint8* bytes = static_cast<const uint8*>(data);
	for (size_t i = 0; i < count; i++) {
		status_t status = CheckItem(type, bytes + i * itemSize, itemSize);
		if (status != B_OK)
			return status;
	}

	int32 index = newField ? -1 : IndexOf(name, nameLength);
	if (index >= 0) {
		const Field& field = fFields[index];
		if (field.type != type)
			return B_BAD_TYPE;
		if (field.fixedSize && field.itemSize != itemSize)
			return B_BAD_VALUE;
		if (size_t(field.count) + count > size_t(INT32_MAX))
			return B_BAD_VALUE;
	}
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2)
		_CompactData();

	bool created = false;
	if (index < 0) {
		index = _CreateField(name, nameLength, type, fixedSize);
		created = true;
	}
	Field& field = fFields[index];
	size_t firstNew = field.dataSize;
	try {
		size_t newCount = size_t(field.count) + count;
		if (!field.fixedSize && newCount >= 2)
			ReserveFor(field.itemStarts, newCount);
		memcpy(_MakeRoom(field, total), bytes, total);
	} catch (...) {
		if (created)
			RemoveField(index);
		throw;
	}
	if (created && field.fixedSize)
		field.itemSize = itemSize;
	if (!field.fixedSize && size_t(field.count) + count >= 2) {
		if (field.count == 1)
			field.itemStarts.push_back(0);
		for (size_t i = 0; i < count; i++)
			field.itemStarts.push_back(firstNew + i * itemSize);
	}
	field.dataSize += total;
	field.count += int32(count);

	if (fieldIndex != NULL)
		*fieldIndex = index;
	if (stored != NULL)
		*stored = fData.Data() + field.dataOffset + firstNew;
	return B_OK;
}

status_t
MessageBody::AppendItem(int32 fieldIndex, const void* data, size_t size, uint8** stored)
{
	if (data == NULL)
		return B_BAD_VALUE;
	if (_Aliases(data, size)) {
		std::string copy(static_cast<const char*>(data), size);
		return AppendItem(fieldIndex, copy.data(), size, stored);
	}
	Field* field = &fFields[fieldIndex];
	status_t status = CheckItem(field->type, data, size);
	if (status != B_OK)
		return status;
	if (field->fixedSize && field->itemSize != size)
		return B_BAD_VALUE;
	if (field->count == INT32_MAX)
		return B_BAD_VALUE;
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2) {
		_CompactData();
		field = &fFields[fieldIndex];
	}

	bool tracksStarts = !field->fixedSize && field->count >= 1;
	if (tracksStarts)
		ReserveFor(field->itemStarts, size_t(field->count) + 1);
	uint8* room = _MakeRoom(*field, size);
	memcpy(room, data, size);
	if (tracksStarts) {
		if (field->count == 1)
			field->itemStarts.push_back(0);
		field->itemStarts.push_back(field->dataSize);
	}
	field->dataSize += size;
	field->count++;
	if (stored != NULL)
		*stored = room;
	return B_OK;
}

status_t
MessageBody::ReplaceItem(int32 fieldIndex, int32 index, const void* data, size_t size)
{
	if (_Aliases(data, size)) {
		if (size == 0)
			return B_BAD_VALUE;
		std::string copy(static_cast<const char*>(data), size);
		return ReplaceItem(fieldIndex, index, copy.data(), size);
	}
	Field& field = fFields[fieldIndex];
	status_t status = CheckItem(field.type, data, size);
	if (status != B_OK)
		return status;
	if (field.fixedSize) {
		if (size != field.itemSize)
			return B_BAD_VALUE;
		memcpy(fData.Data() + field.dataOffset + size_t(index) * size, data, size);
		return B_OK;
	}

	const uint8* oldData;
	size_t oldSize;
	ItemAt(field, index, &oldData, &oldSize);
	size_t start = oldData - (fData.Data() + field.dataOffset);
	size_t end = start + oldSize;
	if (size > oldSize)
		_MakeRoom(field, size - oldSize);
	uint8* region = fData.Data() + field.dataOffset;
	memmove(region + start + size, region + end, field.dataSize - end);
	memcpy(region + start, data, size);
	field.dataSize = field.dataSize - oldSize + size;
	if (field.count > 1) {
		for (int32 i = index + 1; i < field.count; i++)
			field.itemStarts[i] = field.itemStarts[i] - oldSize + size;
	}
	return B_OK;
}

void
MessageBody::RemoveItem(int32 fieldIndex, int32 index)
{
	Field& field = fFields[fieldIndex];
	if (field.count <= 1) {
		RemoveField(fieldIndex);
		return;
	}
	const uint8* itemData;
	size_t itemSize;
	ItemAt(field, index, &itemData, &itemSize);
	uint8* region = fData.Data() + field.dataOffset;
	size_t start = itemData - region;
	memmove(region + start, region + start + itemSize, field.dataSize - start - itemSize);
	field.dataSize -= itemSize;
	field.count--;
	if (!field.fixedSize) {
		field.itemStarts.erase(field.itemStarts.begin() + index);
		for (size_t i = index; i < field.itemStarts.size(); i++)
			field.itemStarts[i] -= itemSize;
		if (field.count == 1)
			field.itemStarts.clear();
	}
}

void
MessageBody::RemoveField(int32 fieldIndex)
{
	fDeadDataBytes += fFields[fieldIndex].dataCapacity;
	fDeadNameBytes += fFields[fieldIndex].nameLength + 1;
	if (fDuplicateNames > 0) {
		// Another field of the name may have to take its place in the index.
		fFields.erase(fFields.begin() + fieldIndex);
		_Rebuild();
		return;
	}

	// Take the field out of the index, moving later entries of its probe sequence back
	// so that no lookup stops short of them.
	size_t mask = fSlots.size() - 1;
	size_t hole = fFields[fieldIndex].hash & mask;
	while (fSlots[hole] != fieldIndex)
		hole = (hole + 1) & mask;
	fSlots[hole] = -1;
	for (size_t slot = (hole + 1) & mask; fSlots[slot] >= 0; slot = (slot + 1) & mask) {
		size_t home = fFields[fSlots[slot]].hash & mask;
		bool movable = hole <= slot ? (home <= hole || home > slot) : (home <= hole && home > slot);
		if (movable) {
			fSlots[hole] = fSlots[slot];
			fSlots[slot] = -1;
			hole = slot;
		}
	}

	type_code type = fFields[fieldIndex].type;
	fFields.erase(fFields.begin() + fieldIndex);
	for (int32& slot : fSlots) {
		if (slot > fieldIndex)
			slot--;
	}
	for (auto& entry : fFieldsByType) {
		std::vector<int32>& ofType = entry.second;
		if (entry.first == type)
			ofType.erase(std::find(ofType.begin(), ofType.end(), fieldIndex));
		for (int32& index : ofType) {
			if (index > fieldIndex)
				index--;
		}
	}
	if (fFieldsByType[type].empty())
		fFieldsByType.erase(type);
	_CompactIfWasteful();
}

status_t
MessageBody::RenameField(int32 fieldIndex, const char* name, size_t length)
{
	if (fNames.Contains(name)) {
		std::string copy(name, length);
		return RenameField(fieldIndex, copy.data(), length);
	}
	Field& field = fFields[fieldIndex];
	uint32 offset = fNames.Append(name, length);
	fDeadNameBytes += field.nameLength + 1;
	field.nameOffset = offset;
	field.nameLength = uint32(length);
	field.hash = _Hash(name, length);
	_Rebuild();
	return B_OK;
}

void
MessageBody::MakeEmpty()
{
	fFields.clear();
	fNames.Clear();
	fDeadNameBytes = 0;
	fData.Truncate(0);
	fDeadDataBytes = 0;
	fSlots.clear();
	fFieldsByType.clear();
	fDuplicateNames = 0;
}

void
MessageBody::Reserve(size_t fields, size_t dataBytes)
{
	fFields.reserve(fields);
	fData.Reserve(dataBytes);
	size_t slots = 16;
	while (slots < fields * 2)
		slots *= 2;
	if (slots > fSlots.size()) {
		fSlots.assign(slots, -1);
		fDuplicateNames = 0;
		for (size_t i = 0; i < fFields.size(); i++)
			_Index(int32(i));
	}
}

void
MessageBody::_Index(int32 fieldIndex)
{
	if (size_t(fieldIndex + 1) * 2 > fSlots.size()) {
		_GrowIndex();
		return;
	}
	const Field& field = fFields[fieldIndex];
	const char* name = fNames.data() + field.nameOffset;
	size_t mask = fSlots.size() - 1;
	for (size_t slot = field.hash & mask;; slot = (slot + 1) & mask) {
		int32 other = fSlots[slot];
		if (other < 0) {
			fSlots[slot] = fieldIndex;
			return;
		}
		const Field& existing = fFields[other];
		if (existing.hash == field.hash && existing.nameLength == field.nameLength &&
			memcmp(fNames.data() + existing.nameOffset, name, field.nameLength) == 0) {
			// Lookups find the first field of a name.
			fDuplicateNames++;
			return;
		}
	}
}

void
MessageBody::_GrowIndex()
{
	size_t slots = std::max(size_t(16), fSlots.size() * 2);
	while (slots < (fFields.size() + 1) * 2)
		slots *= 2;
	fSlots.assign(slots, -1);
	fDuplicateNames = 0;
	for (size_t i = 0; i < fFields.size(); i++)
		_Index(int32(i));
}

void
MessageBody::_Rebuild()
{
	_CompactIfWasteful();
	fFieldsByType.clear();
	for (size_t i = 0; i < fFields.size(); i++)
		fFieldsByType[fFields[i].type].push_back(int32(i));
	size_t slots = 16;
	while (slots < fFields.size() * 2 + 2)
		slots *= 2;
	fSlots.assign(slots, -1);
	fDuplicateNames = 0;
	for (size_t i = 0; i < fFields.size(); i++)
		_Index(int32(i));
}

void
MessageBody::_CompactIfWasteful()
{
	if (fDeadNameBytes > kCompactThreshold && fDeadNameBytes > fNames.size() / 2) {
		std::vector<char> names;
		for (Field& field : fFields) {
			uint32 offset = uint32(names.size());
			const char* name = fNames.data() + field.nameOffset;
			names.insert(names.end(), name, name + field.nameLength + 1);
			field.nameOffset = offset;
		}
		fNames.Swap(names);
		fDeadNameBytes = 0;
	}
	if (fDeadDataBytes > kCompactThreshold && fDeadDataBytes > fData.Size() / 2)
		_CompactData();
}

void
MessageBody::_CompactData()
{
	size_t total = 0;
	for (const Field& field : fFields)
		total = AlignUp(total) + field.dataSize;
	Buffer data;
	data.Reserve(total);
	for (Field& field : fFields) {
		size_t padding = AlignUp(data.Size()) - data.Size();
		if (padding > 0)
			memset(data.Grow(padding), 0, padding);
		size_t offset = data.Size();
		if (field.dataSize > 0)
			memcpy(data.Grow(field.dataSize), fData.Data() + field.dataOffset, field.dataSize);
		field.dataOffset = offset;
		field.dataCapacity = field.dataSize;
	}
	fData.Swap(data);
	fDeadDataBytes = 0;
}

} // namespace BPrivate
