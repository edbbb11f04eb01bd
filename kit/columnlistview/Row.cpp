#include <Row.h>

#include <ColumnListView.h>
#include <Field.h>

#include "RowList.h"

#include <cstdint>

BRow::BRow(float height)
	: fList(NULL), fFamily(NULL), fSlot(0), fHeight(height > 0 ? height : 1), fFieldCount(0),
	  fFlags(0)
{
	fFieldOffsets[0] = 0;
	fFieldOffsets[1] = 0;
}

// The fields that are members of a subclass are gone already: they are only skipped.
BRow::~BRow()
{
	if (fFamily != NULL && fFamily->children != NULL) {
		std::vector<BRow*> children;
		fFamily->children->TakeAll(&children);
		for (BRow* child : children) {
			child->_SetParent(NULL);
			child->fList = NULL;
			delete child;
		}
		delete fFamily->children;
	}
	for (int32 index = 0; index < CountFields(); index++) {
		if (!_IsMemberField(index))
			delete GetField(index);
	}
	delete fFamily;
}

bool
BRow::HasLatch() const
{
	return fFamily != NULL && fFamily->children != NULL && fFamily->children->CountRows() > 0;
}

int32
BRow::CountFields() const
{
	if ((fFlags & kFieldsInFamily) != 0)
		return (int32)fFamily->fields.size();
	return fFieldCount;
}

BField*
BRow::GetField(int32 logicalFieldIndex)
{
	if (logicalFieldIndex < 0 || logicalFieldIndex >= CountFields())
		return NULL;
	if ((fFlags & kFieldsInFamily) != 0)
		return fFamily->fields[(size_t)logicalFieldIndex].first;
	int16 offset = fFieldOffsets[logicalFieldIndex];
	if (offset == 0)
		return NULL;
	return (BField*)((uintptr_t)this + (intptr_t)offset);
}

const BField*
BRow::GetField(int32 logicalFieldIndex) const
{
	return ((BRow*)this)->GetField(logicalFieldIndex);
}

void
BRow::SetField(BField* field, int32 logicalFieldIndex)
{
	_SetField(field, logicalFieldIndex, false);
}

void
BRow::SetMemberField(BField* field, int32 logicalFieldIndex)
{
	_SetField(field, logicalFieldIndex, true);
}

float
BRow::Height() const
{
	return fHeight;
}

bool
BRow::IsExpanded() const
{
	return (fFlags & kExpanded) != 0;
}

bool
BRow::IsSelected() const
{
	return (fFlags & kSelected) != 0;
}

bool
BRow::IsHidden() const
{
	return (fFlags & kHidden) != 0;
}

void
BRow::SetMarked(bool marked)
{
	if (marked == IsMarked())
		return;
	if (marked)
		fFlags |= kMarked;
	else
		fFlags &= ~kMarked;
	Invalidate();
}

bool
BRow::IsMarked() const
{
	return (fFlags & kMarked) != 0;
}

void
BRow::Invalidate()
{
	if (fList != NULL)
		fList->UpdateRow(this);
}

void
BRow::_SetField(BField* field, int32 logicalFieldIndex, bool member)
{
	if (logicalFieldIndex < 0)
		return;
	BField* old = GetField(logicalFieldIndex);
	if (old == field)
		return;
	bool oldIsMember = old != NULL && _IsMemberField(logicalFieldIndex);
	if (fList != NULL && old != NULL)
		fList->_FieldGoing(this, old);
	_StoreField(field, logicalFieldIndex, member);
	if (!oldIsMember)
		delete old;
	if (fList != NULL)
		fList->_FieldInstalled(this, logicalFieldIndex);
}

// A field kept here is its distance from the row, which a field laid out with the row,
// or allocated just after it, has within reach; any other moves every field to the
// family's list.
void
BRow::_StoreField(BField* field, int32 logicalFieldIndex, bool member)
{
	if ((fFlags & kFieldsInFamily) == 0) {
		intptr_t offset = field != NULL ? (intptr_t)((uintptr_t)field - (uintptr_t)this) : 0;
		if (logicalFieldIndex < kFieldsHere &&
			(field == NULL || (offset != 0 && offset >= INT16_MIN && offset <= INT16_MAX))) {
			for (int32 index = fFieldCount; index < logicalFieldIndex; index++) {
				fFieldOffsets[index] = 0;
				fFlags &= ~(kFirstMemberField << index);
			}
			if (logicalFieldIndex >= fFieldCount)
				fFieldCount = (uint8)(logicalFieldIndex + 1);
			fFieldOffsets[logicalFieldIndex] = (int16)offset;
			if (member)
				fFlags |= kFirstMemberField << logicalFieldIndex;
			else
				fFlags &= ~(kFirstMemberField << logicalFieldIndex);
			return;
		}
		BPrivate::RowFamily* family = _Family();
		family->fields.clear();
		for (int32 index = 0; index < fFieldCount; index++)
			family->fields.emplace_back(GetField(index), _IsMemberField(index));
		fFlags |= kFieldsInFamily;
		fFieldCount = 0;
	}
	std::vector<std::pair<BField*, bool>>& fields = fFamily->fields;
	if ((size_t)logicalFieldIndex >= fields.size())
		fields.resize((size_t)logicalFieldIndex + 1, std::make_pair((BField*)NULL, false));
	fields[(size_t)logicalFieldIndex] = std::make_pair(field, member);
}

bool
BRow::_IsMemberField(int32 logicalFieldIndex) const
{
	if ((fFlags & kFieldsInFamily) != 0)
		return fFamily->fields[(size_t)logicalFieldIndex].second;
	return (fFlags & (kFirstMemberField << logicalFieldIndex)) != 0;
}

BPrivate::RowFamily*
BRow::_Family()
{
	if (fFamily == NULL)
		fFamily = new BPrivate::RowFamily;
	return fFamily;
}

BRow*
BRow::_Parent() const
{
	return fFamily != NULL ? fFamily->parent : NULL;
}

void
BRow::_SetParent(BRow* parent)
{
	if (parent != NULL || fFamily != NULL)
		_Family()->parent = parent;
}

BPrivate::RowList*
BRow::_Children() const
{
	return fFamily != NULL ? fFamily->children : NULL;
}

BPrivate::RowList*
BRow::_MakeChildren()
{
	BPrivate::RowFamily* family = _Family();
	if (family->children == NULL)
		family->children = new BPrivate::RowList(BPrivate::RowList::kSiblings);
	return family->children;
}

void
BRow::_SetExpanded(bool expanded)
{
	if (expanded)
		fFlags |= kExpanded;
	else
		fFlags &= ~kExpanded;
}

void
BRow::_MarkSelected(bool selected)
{
	if (selected)
		fFlags |= kSelected;
	else
		fFlags &= ~kSelected;
}

void
BRow::_SetHidden(bool hidden)
{
	if (hidden)
		fFlags |= kHidden;
	else
		fFlags &= ~kHidden;
}
