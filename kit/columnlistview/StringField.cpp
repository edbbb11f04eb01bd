#include <StringField.h>

#include <cstdint>
#include <cstring>
#include <new>

// In front of a text that has a block of its own: where the cut text lies in the block.
struct BStringField::Block {
	uint32 clipOffset; // from the block's start; 0 without a cut text

	char* Text() { return (char*)(this + 1); }
};

// What a field knows of its cut text, placed behind the text in the field's block, with
// the cut text itself after it.
struct BStringField::Clip {
	float width; // below 0 while there is no cut text
	uint32 generation;

	char* Text() { return (char*)(this + 1); }
	const char* Text() const { return (const char*)(this + 1); }
};

static_assert(sizeof(void*) < 8 || sizeof(BStringField) == 16,
			  "a string field is the base and the text's address");

namespace {

// The text of every empty field, so that an empty field costs no block.
char sEmpty[1] = {'\0'};

// Whether the field's bytes hold the address. Every address of a process's own memory
// does (user space ends below 2^56); one with bits above them (a tagged pointer) does not.
bool
Addressable(const void* address)
{
	if (sizeof(void*) < 8)
		return true;
	return ((uint64)(uintptr_t)address >> 56) == 0;
}

// A block the field's bytes cannot address is as good as none.
void*
AllocateBlock(size_t size)
{
	void* block = ::operator new(size);
	if (!Addressable(block)) {
		::operator delete(block);
		throw std::bad_alloc();
	}
	return block;
}

} // namespace

BStringField::BStringField(const char* string)
{
	_SetText(sEmpty, false);
	SetString(string);
}

BStringField::BStringField(char* text, string_field_storage)
{
	if (text == NULL)
		text = sEmpty;
	if (Addressable(text)) {
		_SetText(text, false);
	} else {
		_SetText(sEmpty, false);
		SetString(text);
	}
}

BStringField::~BStringField()
{
	_Release();
}

void
BStringField::SetString(const char* string)
{
	if (string == NULL)
		string = "";
	size_t length = strlen(string);
	if (Block* block = _Block())
		block->clipOffset = 0;
	if (length == 0) {
		_Release();
		return;
	}
	// A text that fits is written over the old one, wherever that lies; it may be part
	// of the old text, which memmove allows for.
	char* text = _Text();
	if (text != sEmpty && length <= strlen(text)) {
		memmove(text, string, length + 1);
		return;
	}
	Block* block = (Block*)AllocateBlock(sizeof(Block) + length + 1);
	block->clipOffset = 0;
	memcpy(block->Text(), string, length + 1);
	_Release();
	_SetText(block->Text(), true);
}

const char*
BStringField::String() const
{
	return _Text();
}

void
BStringField::SetClippedString(const char* string)
{
	const Clip* clip = _Clip();
	_Rebuild(string != NULL ? string : "", clip != NULL ? clip->width : -1,
			 clip != NULL ? clip->generation : 0);
}

const char*
BStringField::ClippedString() const
{
	const Clip* clip = _Clip();
	return clip != NULL ? clip->Text() : "";
}

bool
BStringField::HasClippedString() const
{
	return Width() >= 0;
}

void
BStringField::SetWidth(float width)
{
	if (Clip* clip = _Clip())
		clip->width = width;
	else
		_Rebuild("", width, 0);
}

float
BStringField::Width() const
{
	const Clip* clip = _Clip();
	return clip != NULL ? clip->width : -1;
}

char*
BStringField::_Text() const
{
	uintptr_t address = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	if (kTextBytes == 7) {
		// Two overlapping four-byte reads, which agree on the byte they share.
		uint32 low, high;
		memcpy(&low, fText, 4);
		memcpy(&high, fText + kTextBytes - 4, 4);
		return (char*)(uintptr_t)((uint64)low | ((uint64)high << 24));
	}
	memcpy(&address, fText, kTextBytes);
#else
	for (int32 i = kTextBytes - 1; i >= 0; i--)
		address = (address << 8) | fText[i];
#endif
	return (char*)address;
}

void
BStringField::_SetText(char* text, bool owned)
{
	uintptr_t address = (uintptr_t)text;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	if (kTextBytes == 7) {
		uint32 low = (uint32)(uint64)address;
		uint32 high = (uint32)((uint64)address >> 24);
		memcpy(fText, &low, 4);
		memcpy(fText + kTextBytes - 4, &high, 4);
	} else {
		memcpy(fText, &address, kTextBytes);
	}
#else
	for (int32 i = 0; i < kTextBytes; i++) {
		fText[i] = (uint8)(address & 0xff);
		address >>= 8;
	}
#endif
	_SetSubclassFlag(owned);
}

BStringField::Block*
BStringField::_Block() const
{
	if (!_OwnsText())
		return NULL;
	return (Block*)(_Text() - sizeof(Block));
}

const BStringField::Clip*
BStringField::_Clip() const
{
	Block* block = _Block();
	if (block == NULL || block->clipOffset == 0)
		return NULL;
	return (const Clip*)((const char*)block + block->clipOffset);
}

BStringField::Clip*
BStringField::_Clip()
{
	return (Clip*)((const BStringField*)this)->_Clip();
}

uint32
BStringField::_ClipGeneration() const
{
	const Clip* clip = _Clip();
	return clip != NULL ? clip->generation : 0;
}

void
BStringField::_SetClipGeneration(uint32 generation)
{
	if (Clip* clip = _Clip())
		clip->generation = generation;
	else
		_Rebuild("", -1, generation);
}

void
BStringField::_Rebuild(const char* clipped, float width, uint32 generation)
{
	const char* text = _Text();
	size_t textSize = strlen(text) + 1;
	size_t clipOffset = sizeof(Block) + textSize;
	clipOffset = (clipOffset + alignof(Clip) - 1) / alignof(Clip) * alignof(Clip);
	size_t clippedSize = strlen(clipped) + 1;
	Block* block = (Block*)AllocateBlock(clipOffset + sizeof(Clip) + clippedSize);
	memcpy(block->Text(), text, textSize);
	Clip* clip = new ((char*)block + clipOffset) Clip;
	clip->width = width;
	clip->generation = generation;
	memcpy(clip->Text(), clipped, clippedSize);
	_Release();
	block->clipOffset = (uint32)clipOffset;
	_SetText(block->Text(), true);
}

void
BStringField::_Release()
{
	if (Block* block = _Block())
		::operator delete(block);
	_SetText(sEmpty, false);
}
