#ifndef _STRING_FIELD_H
#define _STRING_FIELD_H

// A field that holds a string: its own copy of the text it is given. The string column
// remembers how it last cut the text to fit, so that redrawing an unchanged cell does not
// measure the text again.
//
// A list may hold a million of these, so a field is small (16 bytes on a 64-bit system:
// the base and the text's address): its text is one block of its own (none for the empty
// text), and the cut text, which only cells that were drawn have, lies in that same block
// behind the text, with where it lies in front of it. A row that lays its fields out with
// itself can also keep their texts in its own storage (B_STRING_FIELD_TEXT_IN_PLACE): the
// field then reads the text where it lies and writes a text that fits over it, and takes a
// block of its own only for a longer text or once it is drawn.

#include <Field.h>

enum string_field_storage {
	// The text lies in writable storage that outlives the field and is not the field's to
	// free: the row's own, laid out with it.
	B_STRING_FIELD_TEXT_IN_PLACE = 1
};

class BStringField : public BField {
public:
	BStringField(const char* string);
	BStringField(char* text, string_field_storage storage);
	virtual ~BStringField();

	void SetString(const char* string);
	const char* String() const; // never NULL

	// The text as the column last drew it, for the width it was cut to.
	void SetClippedString(const char* string);
	const char* ClippedString() const;
	bool HasClippedString() const;
	void SetWidth(float width);
	float Width() const;

private:
	friend class BStringColumn;

	struct Block;
	struct Clip;

	char* _Text() const;
	// Whether the text is in a block of the field's own (the base's subclass flag).
	bool _OwnsText() const { return _SubclassFlag(); }
	void _SetText(char* text, bool owned);
	Block* _Block() const; // NULL when the text is not in a block of the field's own
	const Clip* _Clip() const;
	Clip* _Clip();
	uint32 _ClipGeneration() const;
	void _SetClipGeneration(uint32 generation);
	// Gives the field a block of its own holding the text and the cut text.
	void _Rebuild(const char* clipped, float width, uint32 generation);
	void _Release();

	// The text's address, in the room behind the base's flags: its low seven bytes, which
	// hold every address of a 64-bit process's own memory.
	static const int32 kTextBytes = sizeof(void*) >= 8 ? 7 : (int32)sizeof(void*);
	uint8 fText[kTextBytes];
};

#endif // _STRING_FIELD_H
