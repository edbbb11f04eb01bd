#include <Field.h>

BField::BField() : fEditable(false)
{
}

BField::~BField()
{
}

void
BField::SetEditable(bool editable)
{
	fEditable = editable;
}

bool
BField::IsEditable() const
{
	return fEditable;
}
