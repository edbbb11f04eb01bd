/*
 * Keeps a field's editable flag as one bit, leaving the subclass's bit untouched.
 */
#include <Field.h>

BField::BField() : fFlags(0)
{
}

BField::~BField()
{
}

void
BField::SetEditable(bool editable)
{
	fFlags = (uint8)(editable ? (fFlags | kEditable) : (fFlags & ~kEditable));
}

bool
BField::IsEditable() const
{
	return (fFlags & kEditable) != 0;
}
