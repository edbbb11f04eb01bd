#ifndef _MESSAGE_BODY_H
#define _MESSAGE_BODY_H

// The fields of a message and their items, apart from any stored format.
//
// Fields are kept in creation order in one array; their names sit in one pool and their
// items in one data arena, so that a message of many fields costs a few large blocks
// rather than an allocation per field. Each field owns a region of the arena with room
// to grow; a field that outgrows its region while another lies behind it moves to the
// end, and the arena is compacted once the space left behind outweighs the live data. A
// name is found through an index by hash (BHashIndex) of the first field of each name,
// and the fields of one type through a list per type, so that both lookups cost the same
// whatever the number of fields. A message read from stored data is filled first and
// indexed once.
//
// Items are stored in host byte order. Fixed-size fields hold items of one size back to
// back; variable-size fields hold their items back to back as well, with the start of
// each kept in a list of its own once the field has more than one. The regions of
// fixed-size fields are 8-byte aligned, for callers that read their items in place.

#include <HashIndex.h>
#include <LargeBlock.h>
#include <SupportDefs.h>

#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace BPrivate {

// The blocks of a large message (its arena, names and fields: megabytes for a language of
// 100,000 entries) come in huge pages, which a message read into fresh memory faults in at
// a tenth of the cost of small ones.
template <typename T>
struct LargeBlockAllocator {
	using value_type = T;

	LargeBlockAllocator() = default;
	template <typename U>
	LargeBlockAllocator(const LargeBlockAllocator<U>&)
	{
	}

	T* allocate(size_t count)
	{
		if (count > SIZE_MAX / sizeof(T))
			throw std::bad_alloc();
		void* block = AllocateLargeBlock(count * sizeof(T));
		if (block == NULL)
			throw std::bad_alloc();
		return (T*)block;
	}
	void deallocate(T* block, size_t) { FreeLargeBlock(block); }

	template <typename U>
	bool operator==(const LargeBlockAllocator<U>&) const
	{
		return true;
	}
	template <typename U>
	bool operator!=(const LargeBlockAllocator<U>&) const
	{
		return false;
	}
};

class MessageBody {
public:
	struct Field {
		uint32 nameOffset; // in the name pool, NUL-terminated there
		uint32 hash;
		type_code type;
		int32 count;
		// Where the starts of the items of a variable-size field with two or more items
		// are kept, or -1.
		int32 starts;
		uint16 nameLength;
		bool fixedSize;
		size_t dataOffset;
		size_t dataSize;
		size_t dataCapacity;
	};

	MessageBody();
	MessageBody(const MessageBody& other);
	~MessageBody();

	MessageBody& operator=(const MessageBody& other) = delete;

	int32 CountFields() const { return (int32)fFields.size(); }
	const Field& FieldAt(int32 index) const { return fFields[index]; }
	const char* NameOf(const Field& field) const { return fNames.data() + field.nameOffset; }

	// Index of the first field of that name, or -1.
	int32 IndexOf(const char* name) const;
	int32 IndexOf(const char* name, size_t length) const;

	int32 CountFieldsOfType(type_code type) const;
	// Index of the index-th field of that type, or -1.
	int32 FieldOfType(type_code type, int32 index) const;

	// True when two fields share a name (only a stored 'HMF1' message can do that).
	bool HasDuplicateNames() const { return fDuplicateNames > 0; }

	// The index-th item of a field; index must be below the field's count.
	void ItemAt(const Field& field, int32 index, const uint8** data, size_t* size) const;

	// Adds one item to the field of that name, creating the field after all others when
	// there is none (or always, with newField). B_BAD_TYPE when the field has another
	// type; B_BAD_VALUE for an empty item, a string without its NUL, or an item of
	// another size in a fixed-size field. fieldIndex receives the field, stored the
	// item's bytes in the arena (valid until the next change).
	status_t AddItem(const char* name, size_t nameLength, type_code type, bool fixedSize,
					 const void* data, size_t size, bool newField = false, int32* fieldIndex = NULL,
					 uint8** stored = NULL);
	// Adds count items of itemSize that lie back to back in data.
	status_t AddItems(const char* name, size_t nameLength, type_code type, bool fixedSize,
					  const void* data, size_t itemSize, size_t count, bool newField = false,
					  int32* fieldIndex = NULL, uint8** stored = NULL);
	// Adds one more item to an existing field.
	status_t AppendItem(int32 fieldIndex, const void* data, size_t size, uint8** stored = NULL);

	status_t ReplaceItem(int32 fieldIndex, int32 index, const void* data, size_t size);
	// Removes an item; a field loses its last item by being removed.
	void RemoveItem(int32 fieldIndex, int32 index);
	void RemoveField(int32 fieldIndex);
	status_t RenameField(int32 fieldIndex, const char* name, size_t length);
	void MakeEmpty();

	// Filling from stored data: fields are added without being indexed, and EndFilling
	// builds the index once. With mergeRepeated, a later field of a name that came before
	// gives its items to the first one and goes, as adding them one by one would have
	// done (B_BAD_TYPE for another type); without, both fields stay. While filling, every
	// AddItem or AddItems makes a new field, and the bytes it is given must not lie in
	// this body (stored data is read from outside it), except when it fills in place.
	//
	// In place: the stored data is the body's own, taken with GrowStored, and each field's
	// items move down to where they belong as the field is filled. The data must be read
	// in order, each field's items lying after its name, and never more item bytes stored
	// than the entries they came from took: 'FOB1' is laid out so. A field that would land
	// on bytes not read yet is refused (B_ERROR) rather than written.
	void BeginFilling(bool inPlace = false);
	status_t EndFilling(bool mergeRepeated);
	// While filling: a new field of count items of itemSize that lie back to back in data,
	// as AddItems makes it (the same checks, the same results). hash is the name's, as
	// BFlatMessageReader::HashName gives it.
	status_t FillField(const char* name, size_t nameLength, uint32 hash, type_code type,
					   bool fixedSize, const void* data, size_t itemSize, size_t count,
					   int32* fieldIndex = NULL, uint8** stored = NULL);

	// Stored data read into an empty body's own storage, for filling in place: size more
	// bytes after those taken so far, not initialized, where the caller puts them.
	uint8* GrowStored(size_t size) { return fData.Grow(size); }
	const uint8* Stored() const { return fData.Data(); }
	size_t StoredSize() const { return fData.Size(); }

	// Room for a message that is about to be filled; the index is sized when it is built.
	void Reserve(size_t fields, size_t dataBytes, size_t nameBytes = 0);
	// How many fields fit without growing; a body keeps its room when it is emptied.
	size_t FieldCapacity() const { return fFields.capacity(); }
	// Whether bytes lie in this body's own storage.
	bool Holds(const void* pointer, size_t size) const { return _Aliases(pointer, size); }

	// B_BAD_VALUE for a zero-size item, or a string item that does not end in its NUL.
	static status_t CheckItem(type_code type, const void* data, size_t size);

private:
	// A large block that grows without initializing what it adds.
	class Buffer {
	public:
		Buffer();
		Buffer(const Buffer& other);
		~Buffer();
		Buffer& operator=(const Buffer&) = delete;

		uint8* Data() const { return fData; }
		size_t Size() const { return fSize; }
		bool Contains(const void* pointer, size_t size) const;
		void Reserve(size_t capacity);
		uint8* Grow(size_t bytes);
		void Truncate(size_t size) { fSize = size; }
		void Swap(Buffer& other);

	private:
		uint8* fData;
		size_t fSize;
		size_t fCapacity;
	};

	class NamePool {
	public:
		const char* data() const { return fBytes.Size() == 0 ? "" : (const char*)fBytes.Data(); }
		size_t size() const { return fBytes.Size(); }
		bool Contains(const void* pointer) const { return fBytes.Contains(pointer, 1); }
		uint32 Append(const char* name, size_t length);
		void Clear() { fBytes.Truncate(0); }
		void Reserve(size_t size) { fBytes.Reserve(size); }
		void Swap(Buffer& bytes) { fBytes.Swap(bytes); }

	private:
		Buffer fBytes;
	};

	static uint32 _Hash(const char* name, size_t length);

	bool _Aliases(const void* pointer, size_t size) const;
	// The field of that name, or -1 and the free slot where it would go.
	int32 _Lookup(const char* name, size_t length, uint32 hash, size_t* freeSlot) const;
	int32 _CreateField(const char* name, size_t length, uint32 hash, type_code type, bool fixedSize,
					   size_t freeSlot);
	std::vector<int32>& _FieldsOfType(type_code type)
	{
		// Fields of one type tend to come in runs.
		if (fLastTypeList == NULL || fLastType != type)
			_FindTypeList(type);
		return *fLastTypeList;
	}
	void _FindTypeList(type_code type);
	uint8* _MakeRoom(Field& field, size_t extra);
	std::vector<size_t>& _Starts(Field& field);
	void _ReleaseStarts(Field& field);
	Field _NewField(const char* name, size_t length, uint32 hash, type_code type, bool fixedSize);
	// Indexes a field, with room for it in the index; the first field of its name when
	// there is one already, or -1.
	int32 _Index(int32 fieldIndex);
	void _GrowIndex();
	// With room for that many fields.
	void _IndexAll(std::vector<std::pair<int32, int32>>* repeated, bool listTypes = false,
				   size_t room = 0);
	void _CountFilledType(type_code type)
	{
		if (type == fRunType && fRunLength > 0) {
			fRunLength++;
			return;
		}
		_StartRun(type);
	}
	void _StartRun(type_code type);
	void _Rebuild();
	// True when names moved, which the index has to follow.
	bool _CompactIfWasteful();
	void _CompactData();

	std::vector<Field, LargeBlockAllocator<Field>> fFields;
	std::vector<std::vector<size_t>> fItemStarts;
	std::vector<int32> fFreeStarts;
	NamePool fNames;
	size_t fDeadNameBytes;
	Buffer fData;
	size_t fDeadDataBytes;
	// The first field of each name, by the name's hash, with where its name lies in the
	// pool: a lookup compares names without reaching for the fields.
	struct NameSlot {
		uint32 nameOffset;
		int32 field;
	};
	BHashIndex<NameSlot> fNameIndex;
	std::unordered_map<type_code, std::vector<int32>> fFieldsByType;
	int32 fDuplicateNames;
	type_code fLastType;
	std::vector<int32>* fLastTypeList; // into fFieldsByType
	bool fFilling;
	bool fFillingInPlace;
	// While filling: how many fields of each type came, so that the lists by type are
	// made at their size; the current run of one type is counted apart.
	std::unordered_map<type_code, size_t> fFilledTypes;
	type_code fRunType;
	size_t fRunLength;
};

} // namespace BPrivate

#endif // _MESSAGE_BODY_H
