#include <StringField.h>

#include <cstring>
#include <new>

// What a field knows of its cut text, placed behind the text in the field's block, with
// the cut text itself after it.
struct BStringField::Clip {
	float width; // below 0 while there is no cut text
	uint32 generation;

	char* Text() { return (char*)(this + 1); }
	const char* Text() const { return (const char*)(this + 1); }
};

namespace {

// The text of every empty field, so that an empty field costs no block.
char sEmpty[1] = {'\0'};

char*
AllocateText(size_t size)
{
	return (char*)(::operator new(size));
}

} // namespace

BStringField::BStringField(const char* string) : fOwnsText(false), fClipOffset(0), fText(sEmpty)
{
	SetString(string);
}

BStringField::BStringField(char* text, string_field_storage)
	: fOwnsText(false), fClipOffset(0), fText(text != NULL ? text : sEmpty)
{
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
	fClipOffset = 0;
	if (length == 0) {
		_Release();
		return;
	}
	// A text that fits is written over the old one, wherever that lies; it may be part
	// of the old text, which memmove allows for.
	if (fText != sEmpty && length <= strlen(fText)) {
		memmove(fText, string, length + 1);
		return;
	}
	char* text = AllocateText(length + 1);
	memcpy(text, string, length + 1);
	_Release();
	fText = text;
	fOwnsText = true;
}

const char*
BStringField::String() const
{
	return fText;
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

const BStringField::Clip*
BStringField::_Clip() const
{
	if (fClipOffset == 0)
		return NULL;
	return (const Clip*)(fText + fClipOffset);
}

BStringField::Clip*
BStringField::_Clip()
{
	if (fClipOffset == 0)
		return NULL;
	return (Clip*)(fText + fClipOffset);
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
	size_t textSize = strlen(fText) + 1;
	size_t clipOffset = (textSize + alignof(Clip) - 1) / alignof(Clip) * alignof(Clip);
	size_t clippedSize = strlen(clipped) + 1;
	char* block = AllocateText(clipOffset + sizeof(Clip) + clippedSize);
	memcpy(block, fText, textSize);
	Clip* clip = new (block + clipOffset) Clip;
	clip->width = width;
	clip->generation = generation;
	memcpy(clip->Text(), clipped, clippedSize);
	_Release();
	fText = block;
	fOwnsText = true;
	fClipOffset = (uint32)clipOffset;
}

void
BStringField::_Release()
{
	if (fOwnsText)
		::operator delete(fText);
	fText = sEmpty;
	fOwnsText = false;
	fClipOffset = 0;
}
