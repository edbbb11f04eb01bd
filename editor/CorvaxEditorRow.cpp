#include "CorvaxEditorRow.h"

#include <StringField.h>

namespace {

const float kRowHeight = 16;

} // namespace

CorvaxEditorRow::CorvaxEditorRow(const char* item, const char* label)
	: BRow(kRowHeight), fItemField(new BStringField(item)), fLabelField(new BStringField(label))
{
	fItemField->SetEditable(true);
	fLabelField->SetEditable(true);
	SetField(fItemField, 0);
	SetField(fLabelField, 1);
}

CorvaxEditorRow::~CorvaxEditorRow()
{
}

void
CorvaxEditorRow::SetItem(const char* item)
{
	fItemField->SetString(item);
	Invalidate();
}

void
CorvaxEditorRow::SetLabel(const char* label)
{
	fLabelField->SetString(label);
	Invalidate();
}

const char*
CorvaxEditorRow::GetItem() const
{
	return fItemField->String();
}

const char*
CorvaxEditorRow::GetLabel() const
{
	return fLabelField->String();
}
