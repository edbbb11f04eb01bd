#ifndef _STRING_FIELD_H
#define _STRING_FIELD_H

// A field that holds a string: its own copy of the text it is given. The string column
// remembers how it last cut the text to fit, so that redrawing an unchanged cell does not
// measure the text again.

#include <Field.h>
#include <String.h>

class BStringField : public BField {
public:
	BStringField(const char* string);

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

	BString fString;
	BString fClippedString;
	float fClippedWidth; // below 0 when there is no clipped string
	uint32 fClipGeneration;
};

#endif // _STRING_FIELD_H
