#include <Row.h>

#include <ColumnListView.h>
#include <Field.h>

#include "RowList.h"

#include <algorithm>

BRow::BRow(float height)
	: fChildren(NULL), fParent(NULL), fList(NULL), fHeight(height > 0 ? height : 1),
	  fExpanded(false), fSelected(false)
{
}

BRow::~BRow()
{
	if (fChildren != NULL) {
		std::vector<BRow*> children;
		fChildren->TakeAll(&children);
		for (BRow* child : children) {
			child->fParent = NULL;
			child->fList = NULL;
			delete child;
		}
		delete fChildren;
	}
	for (BField* field : fFields)
		delete field;
}

bool
BRow::HasLatch() const
{
	return fChildren != NULL && fChildren->CountRows() > 0;
}

int32
BRow::CountFields() const
{
	return (int32)fFields.size();
}

BField*
BRow::GetField(int32 logicalFieldIndex)
{
	if (logicalFieldIndex < 0 || (size_t)logicalFieldIndex >= fFields.size())
		return NULL;
	return fFields[(size_t)logicalFieldIndex];
}

const BField*
BRow::GetField(int32 logicalFieldIndex) const
{
	if (logicalFieldIndex < 0 || (size_t)logicalFieldIndex >= fFields.size())
		return NULL;
	return fFields[(size_t)logicalFieldIndex];
}

void
BRow::SetField(BField* field, int32 logicalFieldIndex)
{
	if (logicalFieldIndex < 0)
		return;
	if ((size_t)logicalFieldIndex >= fFields.size()) {
		// Rows get their fields one by one; room for a few at once saves reallocating.
		fFields.reserve(std::max<size_t>(4, (size_t)logicalFieldIndex + 1));
		fFields.resize((size_t)logicalFieldIndex + 1, NULL);
	}
	BField*& slot = fFields[(size_t)logicalFieldIndex];
	if (slot == field)
		return;
	if (fList != NULL && slot != NULL)
		fList->_FieldGoing(this, slot);
	delete slot;
	slot = field;
	if (fList != NULL)
		fList->_FieldInstalled(this, logicalFieldIndex);
}

float
BRow::Height() const
{
	return fHeight;
}

bool
BRow::IsExpanded() const
{
	return fExpanded;
}

bool
BRow::IsSelected() const
{
	return fSelected;
}

void
BRow::Invalidate()
{
	if (fList != NULL)
		fList->UpdateRow(this);
}
