/*
 * Stores a row's state in a few bytes and moves what does not fit into a RowFamily. The accessors
 * pick the place by a flag, by a zero height or by the lowest bit of fOwner, so these markers must
 * change together with the data they describe. Once the fields have moved to the family they stay
 * there. Replacing a field goes through _SetField, which tells the list before the old field is
 * destroyed and again once the new one is stored.
 */
#include <Row.h>

#include <ColumnListView.h>
#include <Field.h>

#include "RowList.h"

#include <cstdint>

BRow::BRow(float height) : fOwner(0), fSlot(0), fFlags(0), fHeight(0)
{
	fFieldSteps[0] = kNotCounted;
	fFieldSteps[1] = kNotCounted;
	// Written as a negation so that a NaN height, which fails every comparison, also becomes 1.
	if (!(height > 0))
		height = 1;
	// 16 fits the byte; 16.5 and 300 go to the family and leave fHeight at 0, which sends Height
	// there. The range is tested first because converting a larger float to uint8 is undefined.
	if (height < 256 && height == (float)(uint8)height)
		fHeight = (uint8)height;
	else
		_Family()->height = height;
}

// The fields that are members of a subclass are gone already: they are only skipped.
BRow::~BRow()
{
	BPrivate::RowFamily* family = _FamilyIfAny();
	if (family != NULL && family->children != NULL) {
		std::vector<BRow*> children;
		family->children->TakeAll(&children);
		// Each child is cut off from its parent and list before it is deleted, so a subclass
		// destructor that calls Invalidate, for example, finds no list to reach.
		for (BRow* child : children) {
			child->_SetParent(NULL);
			child->_SetList(NULL);
			delete child;
		}
		delete family->children;
	}
	for (int32 index = 0; index < CountFields(); index++) {
		if (!_IsMemberField(index))
			delete GetField(index);
	}
	// Deleted last, as the loop above may read the fields from it.
	delete family;
}

bool
BRow::HasLatch() const
{
	BPrivate::RowFamily* family = _FamilyIfAny();
	// A list of children that has become empty stays allocated, so its presence alone does not
	// mean a latch.
	return family != NULL && family->children != NULL && family->children->CountRows() > 0;
}

int32
BRow::CountFields() const
{
	if ((fFlags & kFieldsInFamily) != 0)
		return (int32)_FamilyIfAny()->fields.size();
	return _CountFieldsHere();
}

BField*
BRow::GetField(int32 logicalFieldIndex)
{
	if ((fFlags & kFieldsInFamily) != 0) {
		const std::vector<std::pair<BField*, bool>>& fields = _FamilyIfAny()->fields;
		if (logicalFieldIndex < 0 || (size_t)logicalFieldIndex >= fields.size())
			return NULL;
		return fields[(size_t)logicalFieldIndex].first;
	}
	if (logicalFieldIndex < 0 || logicalFieldIndex >= kFieldsHere)
		return NULL;
	int8 steps = fFieldSteps[logicalFieldIndex];
	if (steps == 0 || steps == kNotCounted)
		return NULL;
	// The step is signed, as a field may lie before the row. With an alignment of 8, a step of 3
	// leads to a field 24 bytes past the row's start.
	return (BField*)((uintptr_t)this + (intptr_t)steps * (intptr_t)alignof(BField));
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
	// The next field of a row in no list, as a subclass installs its members while it is
	// made: nothing is replaced and no list is told, so the distance is all there is to keep.
	if (field != NULL && (fFlags & kFieldsInFamily) == 0 && logicalFieldIndex < kFieldsHere &&
		logicalFieldIndex == _CountFieldsHere() && _List() == NULL) {
		const intptr_t kStep = (intptr_t)alignof(BField);
		intptr_t offset = (intptr_t)((uintptr_t)field - (uintptr_t)this);
		// Steps from -127 to 127 fit, which is 1016 bytes either way at an alignment of 8. 0 and
		// -128 are excluded because they stand for a NULL field and an uncounted index.
		if (offset != 0 && (offset & (kStep - 1)) == 0 && offset > kNotCounted * kStep &&
			offset <= INT8_MAX * kStep) {
			fFieldSteps[logicalFieldIndex] = (int8)(offset / kStep);
			fFlags |= (uint8)(kFirstMemberField << logicalFieldIndex);
			return;
		}
	}
	_SetField(field, logicalFieldIndex, true);
}

float
BRow::Height() const
{
	// A zero here implies a family, since the constructor made one to hold the height.
	return fHeight != 0 ? (float)fHeight : _FamilyIfAny()->height;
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
	if (BColumnListView* list = _List())
		list->UpdateRow(this);
}

void
BRow::_SetField(BField* field, int32 logicalFieldIndex, bool member)
{
	if (logicalFieldIndex < 0)
		return;
	BField* old = GetField(logicalFieldIndex);
	// Setting the same field again must stop here, or it would be deleted below while still in
	// use. Its ownership stays as it was, too.
	if (old == field)
		return;
	// Read before _StoreField overwrites the flag that tells who owns the old field.
	bool oldIsMember = old != NULL && _IsMemberField(logicalFieldIndex);
	BColumnListView* list = _List();
	if (list != NULL && old != NULL)
		list->_FieldGoing(this, old);
	_StoreField(field, logicalFieldIndex, member);
	// Deleted after the new field is stored, so the row at no point refers to a destroyed one.
	if (!oldIsMember)
		delete old;
	if (list != NULL)
		list->_FieldInstalled(this, logicalFieldIndex);
}

// A field kept here is its distance from the row, which a field laid out with the row,
// or allocated just after it, has within reach; any other moves every field to the
// family's list.
void
BRow::_StoreField(BField* field, int32 logicalFieldIndex, bool member)
{
	if ((fFlags & kFieldsInFamily) == 0) {
		const intptr_t kStep = (intptr_t)alignof(BField);
		intptr_t offset = field != NULL ? (intptr_t)((uintptr_t)field - (uintptr_t)this) : 0;
		if (logicalFieldIndex < kFieldsHere &&
			(field == NULL || (offset != 0 && (offset & (kStep - 1)) == 0 &&
							   offset > kNotCounted * kStep && offset <= INT8_MAX * kStep))) {
			// The first field of a row given only its second is there, and NULL.
			if (logicalFieldIndex == 1 && fFieldSteps[0] == kNotCounted) {
				fFieldSteps[0] = 0;
				fFlags &= ~kFirstMemberField;
			}
			fFieldSteps[logicalFieldIndex] = (int8)(offset / kStep);
			uint8 bit = (uint8)(kFirstMemberField << logicalFieldIndex);
			fFlags = (uint8)(member ? (fFlags | bit) : (fFlags & ~bit));
			return;
		}
		// The near fields are copied before kFieldsInFamily is set, because GetField and
		// _IsMemberField look at them only while it is clear.
		BPrivate::RowFamily* family = _Family();
		family->fields.clear();
		int32 count = _CountFieldsHere();
		for (int32 index = 0; index < count; index++)
			family->fields.emplace_back(GetField(index), _IsMemberField(index));
		fFlags |= kFieldsInFamily;
		fFieldSteps[0] = kNotCounted;
		fFieldSteps[1] = kNotCounted;
	}
	std::vector<std::pair<BField*, bool>>& fields = _FamilyIfAny()->fields;
	// Skipped indices become NULL fields: setting index 5 on a row with one field gives six
	// entries, of which 1 to 4 are NULL.
	if ((size_t)logicalFieldIndex >= fields.size())
		fields.resize((size_t)logicalFieldIndex + 1, std::make_pair((BField*)NULL, false));
	fields[(size_t)logicalFieldIndex] = std::make_pair(field, member);
}

bool
BRow::_IsMemberField(int32 logicalFieldIndex) const
{
	// The index is not checked, so it must be one the row has; for fields kept here, an index of 2
	// would test the kHidden bit instead.
	if ((fFlags & kFieldsInFamily) != 0)
		return _FamilyIfAny()->fields[(size_t)logicalFieldIndex].second;
	return (fFlags & (kFirstMemberField << logicalFieldIndex)) != 0;
}

BPrivate::RowFamily*
BRow::_Family()
{
	BPrivate::RowFamily* family = _FamilyIfAny();
	if (family == NULL) {
		family = new BPrivate::RowFamily;
		// The list pointer moves into the family before fOwner is overwritten. The lowest bit is
		// free as a tag because the family's address is even.
		family->list = (BColumnListView*)fOwner;
		fOwner = (uintptr_t)family | 1;
	}
	return family;
}

BColumnListView*
BRow::_List() const
{
	if ((fOwner & 1) != 0)
		return _FamilyIfAny()->list;
	return (BColumnListView*)fOwner;
}

void
BRow::_SetList(BColumnListView* list)
{
	if ((fOwner & 1) != 0)
		_FamilyIfAny()->list = list;
	else
		fOwner = (uintptr_t)list;
}

BRow*
BRow::_Parent() const
{
	BPrivate::RowFamily* family = _FamilyIfAny();
	return family != NULL ? family->parent : NULL;
}

void
BRow::_SetParent(BRow* parent)
{
	// Clearing the parent of a row without a family makes none, as _Parent already answers NULL
	// for it.
	if (parent != NULL || _FamilyIfAny() != NULL)
		_Family()->parent = parent;
}

BPrivate::RowList*
BRow::_Children() const
{
	BPrivate::RowFamily* family = _FamilyIfAny();
	return family != NULL ? family->children : NULL;
}

BPrivate::RowList*
BRow::_MakeChildren()
{
	BPrivate::RowFamily* family = _Family();
	// Made once and kept until the row is destroyed, even if the children are all removed.
	if (family->children == NULL)
		family->children = new BPrivate::RowList(BPrivate::RowList::kSiblings);
	return family->children;
}

// Like _MarkSelected and _SetHidden, this changes the flag alone; unlike SetMarked, it asks the
// list for no redraw.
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
