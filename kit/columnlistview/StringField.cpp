#include <StringField.h>

BStringField::BStringField(const char* string)
	: fString(string != NULL ? string : ""), fClippedWidth(-1), fClipGeneration(0)
{
}

void
BStringField::SetString(const char* string)
{
	fString = string != NULL ? string : "";
	fClippedString = "";
	fClippedWidth = -1;
}

const char*
BStringField::String() const
{
	return fString.String();
}

void
BStringField::SetClippedString(const char* string)
{
	fClippedString = string != NULL ? string : "";
}

const char*
BStringField::ClippedString() const
{
	return fClippedString.String();
}

bool
BStringField::HasClippedString() const
{
	return fClippedWidth >= 0;
}

void
BStringField::SetWidth(float width)
{
	fClippedWidth = width;
}

float
BStringField::Width() const
{
	return fClippedWidth;
}
